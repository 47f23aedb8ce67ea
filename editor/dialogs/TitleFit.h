// Dialogs wide enough for their titles: a window manager cuts a title that does not fit
// its title bar ("Outpu… lmora"), so a dialog is never narrower than its whole title.
#pragma once

class QWidget;

// The width, in the window's own pixels, that shows the window's whole title as the
// window system shows it (with the program's name appended) in a bold title font, beside
// the title bar's icon and buttons.
int TitleWidth(const QWidget &window);

// Makes the window at least TitleWidth wide: its minimum width grows (never shrinks); a
// window of a fixed width gets the wider fixed width; a window whose vertical layout
// fixes its size, and a message box (which fixes its size when
// shown), are widened through their layouts. A message box is fitted once its texts and
// buttons are set.
void FitTitle(QWidget &window);

// Fits the window's title each time it is shown (after the window built its layout, which
// some dialogs do only then).
void KeepTitleFitted(QWidget &window);
