/*
 * Lets captions shrink below their full width by lowering the minimum size and cutting the text
 * only while painting. The paintEvent methods fall back to the Qt class when the caption fits and
 * otherwise draw the result of ShrunkCaption. The stored text is not changed, so the preferred
 * size still comes from the whole caption, which returns once there is room. The label and the
 * push button also manage a tooltip with the full text.
 */
#include "editor/printdialog/ShrinkingCaptions.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionToolButton>
#include <QtWidgets/QStylePainter>

#include <algorithm>

namespace {

// What a cut caption keeps at least: a few letters on each side of the ellipsis.
constexpr int kShortestCaption = 6;

int ShortestTextWidth(const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(QStringLiteral("xx\u2026xx"));
}

// The caption's own width as drawn (the accelerator's "&" takes no room).
int CaptionWidth(const QString &caption, const QFontMetrics &metrics)
{
    return metrics.size(Qt::TextShowMnemonic, caption).width();
}

} // namespace

QString ShrunkCaption(const QString &caption, const QFontMetrics &metrics, int width)
{
    if (CaptionWidth(caption, metrics) <= width)
        return caption;
    // The width can arrive negative, when a button is narrower than the frame around its caption,
    // hence the floor of 0.
    return metrics.elidedText(caption, Qt::ElideMiddle, std::max(width, 0), Qt::TextShowMnemonic);
}

// ------------------------------------------------------------------ label

QSize TShrinkingLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (wordWrap() || textFormat() == Qt::RichText)
        return size;
    // A label wanting 110 pixels for a 100 pixel caption has a frame of 10; if the short sample
    // text takes 35, the minimum becomes at most 45.
    const int frame = QLabel::sizeHint().width() - CaptionWidth(text(), fontMetrics());
    size.setWidth(std::min(size.width(), frame + ShortestTextWidth(fontMetrics())));
    return size;
}

void TShrinkingLabel::paintEvent(QPaintEvent *event)
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (wordWrap() || textFormat() == Qt::RichText || CaptionWidth(text(), fontMetrics()) <= room.width()) {
        // Removes only a tooltip that equals the caption, which is what the cut state sets below;
        // a different tooltip is left while the caption fits.
        if (toolTip() == QString(text()).remove(QLatin1Char('&')))
            setToolTip(QString());
        QLabel::paintEvent(event);
        return;
    }
    setToolTip(QString(text()).remove(QLatin1Char('&')));
    QPainter p(this);
    style()->drawItemText(&p, room, QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextShowMnemonic,
                          palette(), isEnabled(), ShrunkCaption(text(), fontMetrics(), room.width()), foregroundRole());
}

// ------------------------------------------------------------------ push button

QSize TShrinkingButton::minimumSizeHint() const
{
    QSize size = sizeHint();
    const int frame = size.width() - CaptionWidth(text(), fontMetrics());
    size.setWidth(std::min(size.width(), frame + ShortestTextWidth(fontMetrics())));
    return size;
}

void TShrinkingButton::paintEvent(QPaintEvent *event)
{
    const int frame = sizeHint().width() - CaptionWidth(text(), fontMetrics());
    if (width() >= sizeHint().width()) {
        if (toolTip() == QString(text()).remove(QLatin1Char('&')))
            setToolTip(QString());
        QPushButton::paintEvent(event);
        return;
    }
    setToolTip(QString(text()).remove(QLatin1Char('&')));
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the style option gets the cut text; calling setText here would change sizeHint and the
    // next comparison with it. With a hint of 120 and a caption of 90 the frame is 30, so a width
    // of 80 leaves 50 for the text.
    option.text = ShrunkCaption(text(), fontMetrics(), width() - frame);
    p.drawControl(QStyle::CE_PushButton, option);
}

// ------------------------------------------------------------------ tool button

QSize TShrinkingToolButton::minimumSizeHint() const
{
    QSize size = sizeHint();
    if (toolButtonStyle() == Qt::ToolButtonIconOnly)
        return size;
    const int frame = size.width() - CaptionWidth(text(), fontMetrics());
    size.setWidth(std::min(size.width(), frame + ShortestTextWidth(fontMetrics())));
    return size;
}

void TShrinkingToolButton::paintEvent(QPaintEvent *event)
{
    // An icon-only button draws no caption, so there is nothing to cut however narrow it gets.
    if (width() >= sizeHint().width() || toolButtonStyle() == Qt::ToolButtonIconOnly) {
        QToolButton::paintEvent(event);
        return;
    }
    const int frame = sizeHint().width() - CaptionWidth(text(), fontMetrics());
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = ShrunkCaption(text(), fontMetrics(), width() - frame);
    p.drawComplexControl(QStyle::CC_ToolButton, option);
}
