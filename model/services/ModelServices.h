// The few services the model reaches in the editor: translated texts, the settings
// store, the active document window, the progress window, message boxes, the clock
// and URL opening. The editor installs its implementation; tests install their own,
// so no test ever waits on a modal window.
#pragma once

#include "platform/TColor.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

class TRegistryCenter;

class ModelServices
{
public:
    virtual ~ModelServices();

    // A text of the main window's translation table ("IDS_0", "IDS_1", ...).
    virtual QString MainText(const QString &id);

    // The one settings store of the program; never null.
    virtual TRegistryCenter *SettingsStore();

    // Active document window: marks its document changed (after a printed sheet) and
    // resizes its canvas while an object is dragged beyond it.
    virtual void SetActiveDocumentModified() {}
    virtual void ActiveCanvasResized(int width, int height) {}
    // Zoom of the active document in percent; 100 when there is none.
    virtual int ActiveDocumentZoom() { return 100; }

    // The program-wide progress window.
    virtual void ShowProgress(const QString &text, int maximum) {}
    virtual void StepProgress(int step = 1) {}
    virtual bool ProgressCancelled() { return false; }
    virtual void CloseProgress() {}

    // Translated message boxes: an error with an OK button, a question with Yes and No,
    // a note with OK and Cancel (true for OK).
    virtual void ShowError(const QString &text) {}
    virtual bool AskYesNo(const QString &text) { return false; }
    virtual bool AskOkCancel(const QString &text) { return AskYesNo(text); }

    // Opens an address with the desktop's default handler.
    virtual bool OpenUrl(const QString &url) { return false; }
    // Opens the help page for a help context.
    virtual void ShowHelp(int context) {}
    // The help context of the focused control or of its nearest parent that has one;
    // 0 when none.
    virtual int FocusedHelpContext() { return 0; }

    // The current theme's view colour for a view type (0x1000 toolbar, 0x1002 menu bar,
    // 0x2000 dock panel, 0x4000 popup); clNone when the theme gives none. The default
    // answers from the built-in "Modern Dark" and "Modern Light" tables by the setting
    // "Style".
    virtual TColor ThemeViewColor(int viewType);

    virtual QDateTime Now() { return QDateTime::currentDateTime(); }
};

// The installed services; a headless default (English texts, an in-memory settings
// store, no windows) until the editor or a test installs its own.
ModelServices &Services();

// Installs services (not owned); nullptr restores the default.
void SetServices(ModelServices *services);

// Shorthands for the one store of the program (Services().SettingsStore()).
TRegistryCenter *SettingsStore();
QVariant GetSetting(const QString &name);
void SetSetting(const QString &name, const QVariant &value);
