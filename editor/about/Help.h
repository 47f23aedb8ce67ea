// The help: HTML pages installed in the program's data folder ("help/"), one per
// group of windows and commands, reached by help context. A window's context comes from
// the table below (by the window's objectName) or from a control's "HelpContext"
// property; F1 in any window opens the page of the focused control or its window.
#pragma once

#include <QtCore/QString>
#include <span>

class QWidget;

enum THelpContext : int {
    hcContents = 0,
    hcGettingStarted = 1000,
    hcSidesAndObjects = 1100,
    hcTexts = 1200,
    hcPictures = 1300,
    hcMergeFields = 1400,
    hcPrinting = 1550,
    // The text editor's, one per kind of text.
    hcPlainText = 1590,
    hcSpineText = 1600,
    hcCircledText = 1610,
    hcDiscContents = 1700,
    hcOptions = 1800,
};

// One help page (or a section of it) and the context that opens it.
struct THelpTopic
{
    int Context;
    const char *Page;              // file name inside the help folder
    const char *Section = nullptr; // the id of a heading in the page; none: its top
};
std::span<const THelpTopic> HelpTopics();

// The help context of each window that has one, by the window's objectName.
struct TWindowHelp
{
    const char *WindowName;
    int Context;
};
std::span<const TWindowHelp> WindowHelpContexts();

// The dynamic property that gives a control a help context of its own.
inline constexpr char kHelpContextProperty[] = "HelpContext";

// The help context of a control: its own, or that of its nearest parent that has one
// (a property, or the table by window name); 0 when none.
int HelpContextOf(const QWidget *widget);

// The installed help folder, ending with "/".
QString HelpFolder();
// The page file of a context; the contents page for an unknown context or 0.
QString HelpPage(int context);
// The address that opens a context: its page, at its section when it has one.
QString HelpUrl(int context);

// The help's messages ("IDS_n") in the active language; language files give them under
// the name below, as the help has no window of its own.
inline constexpr char kHelpWindowName[] = "Help";
QString HelpText(const char *id);

// Opens the page of a context in the desktop's browser; a negative context means the
// focused control's. A missing page, or a page no browser could open, gives a message
// naming the page's file.
void ShowHelp(int context);

// F1 in every window (dialogs included) opens the help of the focused control.
void InstallHelpKey();
