// The editor's model services: texts from the main window's translation table, the main
// window's settings store, the progress window, and message boxes through the
// replaceable dialog services.
#pragma once

#include "model/services/ModelServices.h"

#include <QtCore/QPointer>

class TfrmVelmoraMain;
class QWidget;

class TEditorServices : public ModelServices
{
public:
    // store: the main window's settings store (not owned); window: the main window,
    // the parent of message boxes (may be null).
    TEditorServices(TRegistryCenter *store, QWidget *window);

    QString MainText(const QString &id) override;
    TRegistryCenter *SettingsStore() override { return m_store; }

    void SetActiveDocumentModified() override;
    void ActiveCanvasResized(int width, int height) override;
    int ActiveDocumentZoom() override;

    void ShowProgress(const QString &text, int maximum) override;
    void StepProgress(int step = 1) override;
    bool ProgressCancelled() override;
    void CloseProgress() override;

    void ShowError(const QString &text) override;
    bool AskYesNo(const QString &text) override;
    bool AskOkCancel(const QString &text) override;
    bool OpenUrl(const QString &url) override;
    void ShowHelp(int context) override;
    int FocusedHelpContext() override;
    // The view colours of the current theme.
    TColor ThemeViewColor(int viewType) override;

private:
    TRegistryCenter *m_store;
    QPointer<QWidget> m_window;
};
