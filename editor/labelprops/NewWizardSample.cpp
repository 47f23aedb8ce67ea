/*
 * Draws a title preview of fixed height whose lettering shrinks to fit. The setters store their
 * value and ask for a repaint; painting then goes from TextRect to ShownFont to ShownText, so the
 * cut is measured in the font already scaled. No scaled result is stored: m_text and m_font keep
 * what was given.
 */
#include "editor/labelprops/NewWizardSample.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kPad = 4;
constexpr int kHeight = 70;
} // namespace

TTitleSample::TTitleSample(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TTitleSample::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void TTitleSample::SetTitleFont(const QFont &font)
{
    m_font = font;
    update();
}

void TTitleSample::SetTitleColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize TTitleSample::sizeHint() const
{
    // The width counts characters of the widget's own font, not of m_text, so the layout does not
    // react to the title's length.
    return QSize(30 * fontMetrics().averageCharWidth(), kHeight);
}

QSize TTitleSample::minimumSizeHint() const
{
    return QSize(4 * fontMetrics().averageCharWidth(), kHeight);
}

QRect TTitleSample::TextRect() const
{
    return rect().adjusted(kPad, kPad, -kPad, -kPad);
}

QFont TTitleSample::ShownFont() const
{
    QFont font = m_font;
    const QRect room = TextRect();
    if (m_text.isEmpty() || room.width() <= 0 || room.height() <= 0)
        return font;
    // Sizes given in pixels are worked in points here.
    double points = font.pointSizeF();
    // A font set in pixels reports a point size of -1: 32 pixels at 96 dpi become 32 * 72 / 96 =
    // 24 points.
    if (points <= 0)
        points = font.pixelSize() > 0 ? font.pixelSize() * 72.0 / std::max(1, logicalDpiY()) : 24.0;
    font.setPointSizeF(points);
    // Text widths are not quite proportional to the size: a few steps settle it.
    for (int step = 0; step < 6 && points > kSmallestPoints; ++step) {
        const QFontMetricsF metrics(font, this);
        const double width = metrics.horizontalAdvance(m_text);
        const double height = metrics.height();
        const double scale = std::min(room.width() / std::max(1.0, width), room.height() / std::max(1.0, height));
        if (scale >= 1.0)
            break;
        // Rounded down to a tenth, so that rounding does not make the text wider again: 310 wide
        // in a room of 200 takes 24 points to 15.4.
        points = std::max(kSmallestPoints, std::floor(points * scale * 10.0) / 10.0);
        font.setPointSizeF(points);
    }
    return font;
}

QString TTitleSample::ShownText() const
{
    const QFontMetricsF metrics(ShownFont(), this);
    return metrics.elidedText(m_text, Qt::ElideRight, TextRect().width());
}

void TTitleSample::paintEvent(QPaintEvent *)
{
    // The title as it will stand on a white label; the theme does not recolour it.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::gray);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    painter.setFont(ShownFont());
    painter.setPen(m_color);
    painter.drawText(TextRect(), Qt::AlignCenter | Qt::TextSingleLine, ShownText());
}
