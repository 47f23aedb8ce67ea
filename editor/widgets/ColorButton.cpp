/*
 * Builds the whole drop-down once, in the button's constructor, and routes each pick from it
 * through ChooseColor. That method stores the colour through SetColor and then sends the signals,
 * while SetColor alone stays silent, so a caller can load a value without being told of it. The
 * check mark, the start of the colour dialog and the painted bar all follow m_color, where clNone
 * stands for no colour.
 */
#include "editor/widgets/ColorButton.h"

#include "editor/services/DialogServices.h"

#include <QtGui/QPainter>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidgetAction>

namespace {

constexpr int kPaletteColumns = 8;

} // namespace

const QList<TColor> &TColorButton::PaletteColors()
{
    static const QList<TColor> colors = {
        RGBColor(0, 0, 0),       RGBColor(153, 51, 0),    RGBColor(51, 51, 0),     RGBColor(0, 51, 0),
        RGBColor(0, 51, 102),    RGBColor(0, 0, 128),     RGBColor(51, 51, 153),   RGBColor(51, 51, 51),
        RGBColor(128, 0, 0),     RGBColor(255, 102, 0),   RGBColor(128, 128, 0),   RGBColor(0, 128, 0),
        RGBColor(0, 128, 128),   RGBColor(0, 0, 255),     RGBColor(102, 102, 153), RGBColor(128, 128, 128),
        RGBColor(255, 0, 0),     RGBColor(255, 153, 0),   RGBColor(153, 204, 0),   RGBColor(51, 153, 102),
        RGBColor(51, 204, 204),  RGBColor(51, 102, 255),  RGBColor(128, 0, 128),   RGBColor(153, 153, 153),
        RGBColor(255, 0, 255),   RGBColor(255, 204, 0),   RGBColor(255, 255, 0),   RGBColor(0, 255, 0),
        RGBColor(0, 255, 255),   RGBColor(0, 204, 255),   RGBColor(153, 51, 102),  RGBColor(192, 192, 192),
        RGBColor(255, 153, 204), RGBColor(255, 204, 153), RGBColor(255, 255, 153), RGBColor(204, 255, 204),
        RGBColor(204, 255, 255), RGBColor(153, 204, 255), RGBColor(204, 153, 255), RGBColor(255, 255, 255),
    };
    return colors;
}

TColorButton::TColorButton(QWidget *parent, bool withDefault, TColor defaultColor)
    : QToolButton(parent), m_defaultColor(defaultColor)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMinimumSize(40, 24);
    m_menu = new QMenu(this);
    if (withDefault) {
        m_default = m_menu->addAction(tr("Default"));
        m_default->setObjectName(QStringLiteral("Default"));
        m_default->setCheckable(true);
        m_default->setChecked(m_color == m_defaultColor);
        // Triggering a checkable action flips its check mark first. ChooseColor goes through
        // SetColor, which sets the mark anew, so picking Default twice in a row leaves it checked.
        connect(m_default, &QAction::triggered, this, [this] { ChooseColor(m_defaultColor); });
    }
    auto *grid = new QWidget(m_menu);
    grid->setObjectName(QStringLiteral("Palette"));
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    const QList<TColor> &colors = PaletteColors();
    for (int i = 0; i < colors.size(); ++i) {
        auto *cell = new QToolButton(grid);
        const TColor c = colors[i];
        cell->setFixedSize(16, 16);
        cell->setAutoRaise(false);
        cell->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                                .arg(TColorToQColor(c).name()));
        connect(cell, &QToolButton::clicked, this, [this, c] {
            // A click on a widget inside the menu does not close the menu as a plain action does,
            // so the cell closes it itself.
            m_menu->close();
            ChooseColor(c);
        });
        // The 40 colours make five rows of eight; colour 10 lands in row 1, column 2, both counted
        // from 0.
        layout->addWidget(cell, i / kPaletteColumns, i % kPaletteColumns);
    }
    auto *gridAction = new QWidgetAction(m_menu);
    gridAction->setDefaultWidget(grid);
    m_menu->addAction(gridAction);
    QAction *more = m_menu->addAction(tr("Other Colors..."));
    more->setObjectName(QStringLiteral("OtherColors"));
    connect(more, &QAction::triggered, this, &TColorButton::ChooseOtherColor);
    setMenu(m_menu);
}

void TColorButton::SetColor(TColor color)
{
    m_color = color;
    // Null when the button was made without the default entry. setChecked does not emit triggered,
    // so this cannot lead back into ChooseColor.
    if (m_default)
        m_default->setChecked(color == m_defaultColor);
    update();
}

void TColorButton::ChooseColor(TColor color)
{
    // Compared before SetColor overwrites m_color. Both signals go out after it, so a slot that
    // reads Color() gets the new colour.
    const bool changed = color != m_color;
    SetColor(color);
    Q_EMIT ColorPicked(color);
    if (changed)
        Q_EMIT ColorChanged(color);
}

void TColorButton::ChooseOtherColor()
{
    QColorDialog dialog(window());
    dialog.setObjectName(QStringLiteral("CD"));
    // With no colour chosen the dialog starts on white; accepting that picks real white, not
    // clNone.
    dialog.setCurrentColor(m_color == clNone ? QColor(Qt::white) : TColorToQColor(m_color));
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    ChooseColor(QColorToTColor(chosen));
}

void TColorButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    // At the minimum size of 40 by 24 the bar starts at x 5, y 16 and is 22 wide and 4 high.
    const QRect bar(5, height() - 8, width() - 18, 4);
    if (m_color == clNone) {
        p.setPen(palette().color(QPalette::Dark));
        p.setBrush(QBrush(palette().color(QPalette::Dark), Qt::Dense4Pattern));
        // The outline of drawRect reaches one pixel past the given width and height; the smaller
        // rectangle covers the same pixels as the fillRect below.
        p.drawRect(bar.adjusted(0, 0, -1, -1));
    } else {
        p.fillRect(bar, TColorToQColor(m_color));
    }
}
