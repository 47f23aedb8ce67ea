// The theme lists of the main window: the VIEW menu's "&Style" submenu and the theme
// button beside the main menu, both in the theme menu's order with the current theme
// checked; choosing an entry makes it the current theme.
#pragma once

class QMenu;
class QToolButton;
class QWidget;
class TThemeSwitcher;

void FillThemeMenu(QMenu *menu, TThemeSwitcher *switcher);
// A drop-down button listing the themes (objectName "ThemeButton").
QToolButton *CreateThemeButton(QWidget *parent, TThemeSwitcher *switcher);
