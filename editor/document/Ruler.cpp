/*
 * Draws a measuring scale for one edge of the canvas. The setters store a value and call update(),
 * and paintEvent derives tick spacing, label spacing and the page's rectangle anew from the stored
 * fields. The layers go down in a fixed order, page, selection, ticks, pointer, base line, because
 * later ones cover earlier ones. Horizontal and vertical rulers share the arithmetic and differ in
 * the axis they draw along.
 */
#include "editor/document/Ruler.h"

#include "platform/ScreenMetrics.h"

#include <QtCore/QLocale>
#include <QtGui/QPainter>
#include <cmath>

TRuler::TRuler(Qt::Orientation orientation, QWidget *parent) : QWidget(parent), m_orientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(23);
    else
        setFixedWidth(23);
}

void TRuler::SetUnit(TUnit unit, double step)
{
    m_unit = unit;
    // A step of zero or less becomes 1, which keeps the spacing computed in paintEvent positive.
    m_step = step > 0 ? step : 1;
    update();
}

void TRuler::SetPageOffsets(int start, int end)
{
    m_pageStart = start;
    m_pageEnd = end;
    update();
}

void TRuler::SetZoom(int percent)
{
    m_zoom = percent > 0 ? percent : 100;
    update();
}

void TRuler::SetPointer(int position)
{
    m_pointer = position;
    update();
}

void TRuler::SetSelection(int from, int to)
{
    m_selFrom = from;
    m_selTo = to;
    update();
}

void TRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int depth = horizontal ? height() : width();
    p.fillRect(rect(), palette().color(QPalette::Window));
    m_labels.clear();
    // Numbers with the user's decimal separator, as the size boxes show them.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);

    // The page's span in white, the rest in the window colour.
    const int pageFrom = m_pageStart;
    const int pageTo = length - m_pageEnd;
    const QRect page = horizontal ? QRect(pageFrom, 2, pageTo - pageFrom, depth - 4)
                                  : QRect(2, pageFrom, depth - 4, pageTo - pageFrom);
    p.fillRect(page, Qt::white);
    if (m_selFrom != m_selTo) {
        const QRect sel = horizontal ? QRect(m_selFrom, 2, m_selTo - m_selFrom, depth - 4)
                                     : QRect(2, m_selFrom, depth - 4, m_selTo - m_selFrom);
        p.fillRect(sel, QColor(0xC0, 0xD8, 0xF0));
    }

    // Ticks from the page's start in both directions; a labelled tick every step.
    const double unitInches = m_unit == ruInches ? 1.0 : (m_unit == ruCentimetres ? 1 / 2.54 : 1 / 25.4);
    // At 96 pixels per inch, in centimetres, at 50 percent zoom and a step of 1, pxPerUnit and
    // stepPx both come to about 18.9.
    const double pxPerUnit = ScreenPPI() * unitInches * m_zoom / 100.0;
    const double stepPx = pxPerUnit * m_step;
    // Below 4 px per step no ticks are drawn and m_labels stays empty.
    if (stepPx >= 4) {
        int minors = 4;
        // Halves the subdivision until small ticks stand at least 5 px apart or none are left: for
        // 18.9 px, four parts would be 4.7 px each, so two of 9.4 px remain.
        while (minors > 1 && stepPx / minors < 5)
            minors /= 2;
        const double minorPx = stepPx / minors;
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        p.setPen(Qt::black);
        // Labels on every k-th major tick, so that they never crowd.
        long k = 1;
        // With 18.9 px per step k becomes 2, so labels stand 37.8 px apart.
        while (stepPx * k < 32)
            k *= 2;
        // Tick 0 lies on the page's start and negative ticks before it; floor and ceil take in the
        // ticks at or just beyond both ends of the ruler.
        const long first = long(std::floor(-pageFrom / minorPx));
        const long last = long(std::ceil((length - pageFrom) / minorPx));
        for (long i = first; i <= last; ++i) {
            // Rounding the whole product, not adding up rounded steps, keeps errors from growing
            // along the scale.
            const int pos = pageFrom + int(std::lround(i * minorPx));
            const bool major = i % minors == 0;
            const int tick = major ? depth / 2 : depth / 5;
            if (horizontal)
                p.drawLine(pos, depth - 1, pos, depth - 1 - tick);
            else
                p.drawLine(depth - 1, pos, depth - 1 - tick, pos);
            if (major && (i / minors) % k == 0) {
                // The division is exact for negative ticks too, since only multiples of minors get
                // here; fabs then labels them without a minus sign.
                const double value = double(i / minors) * m_step;
                const QString text = locale.toString(std::fabs(value), 'g', 4);
                m_labels << text;
                if (horizontal)
                    p.drawText(pos + 2, 10, text);
                else {
                    p.save();
                    p.translate(10, pos + 2);
                    p.rotate(90);
                    p.drawText(0, 0, text);
                    p.restore();
                }
            }
        }
    }
    // A negative position, such as the initial -1, hides the pointer line.
    if (m_pointer >= 0) {
        p.setPen(Qt::red);
        if (horizontal)
            p.drawLine(m_pointer, 0, m_pointer, depth);
        else
            p.drawLine(0, m_pointer, depth, m_pointer);
    }
    p.setPen(Qt::gray);
    if (horizontal)
        p.drawLine(0, depth - 1, length, depth - 1);
    else
        p.drawLine(depth - 1, 0, depth - 1, length);
}
