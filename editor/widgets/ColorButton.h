// A colour button with a drop-down: an optional "Default" entry (no colour), a palette of
// common colours and "Other Colors..." opening the full colour dialog. The face shows
// the chosen colour as a bar under the caption (a dithered frame for no colour).
#pragma once

#include "platform/TColor.h"

#include <QtWidgets/QToolButton>

class QMenu;

class TColorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TColorButton(QWidget *parent = nullptr, bool withDefault = false);

    TColor Color() const { return m_color; }
    // Sets the colour shown; emits nothing.
    void SetColor(TColor color);
    // The palette's colours, in their order on the drop-down.
    static const QList<TColor> &PaletteColors();

    // Chooses a colour as a user would: sets it and emits ColorChanged when it differs.
    void ChooseColor(TColor color);
    // Opens the full colour dialog on the current colour (through the dialog services).
    void ChooseOtherColor();

Q_SIGNALS:
    void ColorChanged(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *m_menu = nullptr;
    TColor m_color = clBlack;
};
