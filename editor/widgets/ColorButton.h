// A colour button with a drop-down: an optional "Default" entry (no colour unless another
// default is given; checked while that colour is chosen), a palette of common colours and
// "Other Colors..." opening the full colour dialog. The face shows the chosen colour as a
// bar under the caption (a dithered frame for no colour).
#pragma once

#include "platform/TColor.h"

#include <QtWidgets/QToolButton>

class QMenu;

class TColorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TColorButton(QWidget *parent = nullptr, bool withDefault = false, TColor defaultColor = clNone);

    TColor Color() const { return m_color; }
    // Sets the colour shown; emits nothing.
    void SetColor(TColor color);
    // The palette's colours, in their order on the drop-down.
    static const QList<TColor> &PaletteColors();

    // Chooses a colour as a user would: sets it, emits ColorPicked, and ColorChanged when
    // it differs from the colour before.
    void ChooseColor(TColor color);
    // Opens the full colour dialog on the current colour (through the dialog services).
    void ChooseOtherColor();

Q_SIGNALS:
    void ColorChanged(TColor color);
    // Every choice from the drop-down, also of the colour already shown.
    void ColorPicked(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *m_menu = nullptr;
    QAction *m_default = nullptr;
    TColor m_defaultColor = clNone;
    TColor m_color = clBlack;
};
