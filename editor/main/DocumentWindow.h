// What the main window needs of a document window. The document window implements it;
// the main window keeps them in its tabs and forwards document commands to the active one.
#pragma once

#include <QtCore/QString>

class QAction;
class QWidget;
struct TCommandContext;

class TDocumentWindow
{
public:
    virtual ~TDocumentWindow() = default;

    // The window's widget, placed on the main window's page of its tab.
    virtual QWidget *Widget() = 0;
    // The window's action whose objectName is name, or nullptr.
    virtual QAction *FindAction(const QString &name) = 0;
    // The tab caption.
    virtual QString Caption() const = 0;

    virtual bool Modified() const = 0;
    virtual void SetModified(bool modified) = 0;
    // Offers to save a modified document; false keeps it (and the program) open.
    virtual bool CloseQuery() = 0;

    virtual void CanvasResized(int width, int height) {}
    // The program's language changed: texts the window draws itself follow at once.
    virtual void LanguageChanged() {}
    // The theme changed: the canvas takes the theme's background colour and redraws.
    virtual void ThemeChanged() {}
    virtual int Zoom() const { return 100; }
    // Fills what the command states depend on (the main window fills the rest); a window
    // that tells nothing leaves the document's commands as for an empty design.
    virtual void FillCommandContext(TCommandContext &context) const {}
};
