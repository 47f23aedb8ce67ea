/*
 * Shows a picture at a zoom and turns mouse input into panning, selecting or reported presses,
 * depending on the mode. The selection is held in zoomed pixels counted from the picture's corner:
 * Origin relates these to widget positions, SelectionInPicture to the picture's own pixels.
 * Setting or cropping the picture resets pan and selection, and changes of the selection go
 * through SetSelection, which emits the signal.
 */
#include "editor/picturedialogs/ImageView.h"

#include "model/image/PNGObjectFunctions.h"
#include "model/objects/CDImage.h"
#include "platform/DelphiMath.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

TImageView::TImageView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(100, 80);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

void TImageView::SetImage(const QImage &image)
{
    m_image = image;
    m_pan = QPoint();
    SetSelection(QRect());
    update();
}

void TImageView::SetTransparentColor(TColor color)
{
    if (color == m_transparentColor)
        return;
    m_transparentColor = color;
    update();
}

QImage TImageView::ShownImage() const
{
    if (m_transparentColor == clNone || m_image.isNull())
        return m_image;
    // The picture is edited in place (flips, effects): a changed picture has a new key.
    if (m_shown.isNull() || m_shownKey != m_image.cacheKey() || m_shownColor != m_transparentColor) {
        // The colour is keyed out of a copy for display, so cropping still takes the picture's own
        // colours.
        QImage keyed = m_image;
        MakeColorTransparent(keyed, m_transparentColor, kImageTransparentTolerance);
        m_shown = keyed;
        m_shownKey = m_image.cacheKey();
        m_shownColor = m_transparentColor;
    }
    return m_shown;
}

void TImageView::SetZoom(double percent)
{
    // A zoom of 0 would make SelectionInPicture divide by zero, so values not above 0 become 100.
    m_zoom = percent > 0 ? percent : 100.0;
    m_pan = QPoint();
    update();
}

void TImageView::SetMode(TMode mode)
{
    m_mode = mode;
    setCursor(mode == Pan ? Qt::OpenHandCursor : mode == Select ? Qt::CrossCursor : Qt::PointingHandCursor);
}

void TImageView::SetSelection(const QRect &r)
{
    m_selection = r.normalized();
    update();
    Q_EMIT SelectionChanged(m_selection);
}

QPoint TImageView::Origin() const
{
    const int w = int(m_image.width() * m_zoom / 100.0);
    const int h = int(m_image.height() * m_zoom / 100.0);
    // Centred while it fits, else from the corner; moved by panning.
    return QPoint(std::max(0, (width() - w) / 2), std::max(0, (height() - h) / 2)) + m_pan;
}

QRect TImageView::SelectionInPicture() const
{
    const double f = 100.0 / m_zoom;
    const int l = DelphiRoundInt(m_selection.left() * f);
    const int t = DelphiRoundInt(m_selection.top() * f);
    // At zoom 50 a selection starting at 10 and 20 wide gives 20 and 60. QRect's second corner is
    // inclusive, so the result runs from 20 to 59, 40 pixels wide.
    const int r = DelphiRoundInt((m_selection.left() + m_selection.width()) * f);
    const int b = DelphiRoundInt((m_selection.top() + m_selection.height()) * f);
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void TImageView::CropToSelection()
{
    // Rounding can reach past the picture's edge. An empty result, as without a selection, leaves
    // the picture alone.
    const QRect r = SelectionInPicture().intersected(m_image.rect());
    if (r.isEmpty())
        return;
    m_image = m_image.copy(r);
    m_pan = QPoint();
    SetSelection(QRect());
}

void TImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull())
        return;
    const QPoint o = Origin();
    const QRectF target(o, QSizeF(m_image.width() * m_zoom / 100.0, m_image.height() * m_zoom / 100.0));
    // Smoothing applies when shrinking; enlarged pictures keep hard pixel edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 100.0);
    p.drawImage(target, ShownImage());
    if (!m_selection.isEmpty()) {
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline paints one pixel beyond the rectangle's size, so taking 1 off keeps
        // it inside the selection.
        p.drawRect(m_selection.translated(o).adjusted(0, 0, -1, -1));
    }
}

void TImageView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    // The position is reported in zoomed pixels from the picture's corner and can lie outside the
    // picture. m_dragging stays off, so later moves are ignored.
    if (m_mode == None) {
        Q_EMIT ImagePressed(at - Origin());
        return;
    }
    m_dragging = true;
    m_dragStart = at;
    m_panStart = m_pan;
    // A plain click therefore clears the selection.
    if (m_mode == Select)
        SetSelection(QRect());
}

void TImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint at = event->position().toPoint();
    if (m_mode == Pan) {
        // Counted from the press, not from the previous move, so the picture stays under the
        // pointer.
        m_pan = m_panStart + (at - m_dragStart);
        update();
    } else if (m_mode == Select) {
        const QRect pic(QPoint(0, 0), QSize(int(m_image.width() * m_zoom / 100.0), int(m_image.height() * m_zoom / 100.0)));
        // normalized allows dragging up or to the left, and the clip keeps the selection on the
        // picture.
        SetSelection(QRect(m_dragStart - Origin(), at - Origin()).normalized().intersected(pic));
    }
}

void TImageView::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void TImageView::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT ImageDoubleClicked();
}
