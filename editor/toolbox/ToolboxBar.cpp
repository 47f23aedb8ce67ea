/*
 * A header button paints itself from colours kept in the bar that owns it, and a click on it
 * reverses the bar's collapsed state. The constructor stacks the header over the body and leaves
 * the body's grid empty for the bar's owner to fill. Folding hides the body and turns the arrow
 * before it announces the change, so a listener already finds the new state. Until a valid
 * gradient start colour has been set, the header is drawn as an ordinary tool button.
 */
#include "editor/toolbox/ToolboxBar.h"

#include "editor/theme/ModernStyle.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionToolButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The bar's header: the caption on the bar's gradient, lightened under the pointer.
class THeaderButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    // Not owned: the button is a child of this bar and reads the colours afresh at each paint, so
    // new colours need no more than an update().
    const TToolboxBar *bar = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!bar || !bar->GradientStart().isValid()) {
            QToolButton::paintEvent(event);
            return;
        }
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, bar->GradientStart());
        g.setColorAt(1, bar->GradientEnd());
        p.fillRect(rect(), g);
        if (underMouse() && isEnabled())
            p.fillRect(rect(), QColor(255, 255, 255, 40));
        QStyleOption arrow;
        arrow.initFrom(this);
        const int h = height();
        // The arrow is centred vertically: in a header 24 high its top is at (24 - 10) / 2 = 7. It
        // ends before x = 18, where the caption starts.
        arrow.rect = QRect(4, (h - 10) / 2, 10, 10);
        // Styles differ in the palette role they draw an arrow with, so all three get the
        // caption's colour.
        arrow.palette.setColor(QPalette::ButtonText, bar->HeaderTextColor());
        arrow.palette.setColor(QPalette::WindowText, bar->HeaderTextColor());
        arrow.palette.setColor(QPalette::Text, bar->HeaderTextColor());
        style()->drawPrimitive(arrowType() == Qt::RightArrow ? QStyle::PE_IndicatorArrowRight
                                                             : QStyle::PE_IndicatorArrowDown,
                               &arrow, &p, this);
        p.setPen(bar->HeaderTextColor());
        p.setFont(font());
        const QRect textRect = rect().adjusted(18, 0, -4, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    }
};

} // namespace

TToolboxBar::TToolboxBar(const QString &name, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    // A bar is as tall as its header and body: the space below the bars stays empty.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *header = new THeaderButton(this);
    header->bar = this;
    m_header = header;
    m_header->setObjectName(name + QStringLiteral("Header"));
    m_header->setText(caption);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setAutoRaise(true);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);

    m_body = new QWidget(this);
    m_body->setObjectName(name + QStringLiteral("Body"));
    m_grid = new QGridLayout(m_body);
    m_grid->setContentsMargins(6, 2, 6, 6);
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    connect(m_header, &QToolButton::clicked, this, [this] { SetCollapsed(!m_collapsed); });
}

QString TToolboxBar::Caption() const
{
    return m_header->text();
}

void TToolboxBar::SetCaption(const QString &caption)
{
    m_header->setText(caption);
}

void TToolboxBar::SetCollapsed(bool collapsed)
{
    // Leaving early on an unchanged state means CollapsedChanged reports real changes only, and a
    // listener that sets the same state again cannot start a loop.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_body->setVisible(!collapsed);
    m_header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    Q_EMIT CollapsedChanged(collapsed);
}

void TToolboxBar::SetColors(const QColor &body, const QColor &gradientStart, const QColor &gradientEnd,
                            const QColor &headerText, const QColor &checked)
{
    m_bodyColor = body;
    m_gradientStart = gradientStart;
    m_gradientEnd = gradientEnd;
    m_headerText = headerText;
    m_checked = checked;
    QPalette palette = m_body->palette();
    palette.setColor(QPalette::Window, body);
    m_body->setPalette(palette);
    m_body->setAutoFillBackground(true);
    // The checked colour travels as a dynamic property, so code that holds just the body widget
    // can read it.
    m_body->setProperty(kCheckedColorProperty, checked);
    m_header->update();
    m_body->update();
}
