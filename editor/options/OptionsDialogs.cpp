/*
 * Fills in two entries of DialogRoutines, through which the options dialog and the wizard are
 * opened. An opening options dialog receives three callbacks: one passes applied settings on to
 * the main window and its active document, the other two read and reset the image browser's
 * folder.
 */
#include "editor/options/OptionsDialogs.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/options/ConfigWizard.h"
#include "editor/options/Options.h"
#include "model/globals/DataFolders.h"

#include <QtCore/QPointer>

void RegisterOptionsDialogs(TfrmVelmoraMain &main)
{
    // QPointer turns null once the window is destroyed, so a callback that runs later does nothing
    // or gives an empty result instead of using a dead pointer.
    QPointer<TfrmVelmoraMain> window(&main);
    DialogRoutines().ShowOptions = [window](int page) {
        return ShowOptions(page, [window](TfrmOptions &dialog) {
            if (!window)
                return;
            dialog.Applied = [window] {
                if (!window)
                    return;
                if (auto *commands = window->findChild<TMainCommands *>()) {
                    commands->UpdateSpinIncrements();
                    commands->UpdatePositionEdits();
                }
                window->UpdateCaptions();
                // The cast gives null when there is no active document or it is of another type.
                // The redraw comes last so that it shows the new unit and settings.
                if (auto *doc = dynamic_cast<TfrmDoc *>(window->ActiveDocument())) {
                    doc->ApplyMeasUnit();
                    doc->PushSettings();
                    doc->RefreshCanvas();
                }
            };
            auto browser = [window]() -> TfrmImageBrowser * {
                return window ? window->findChild<TfrmImageBrowser *>() : nullptr;
            };
            dialog.BrowserRoot = [browser] {
                TfrmImageBrowser *b = browser();
                return b ? b->Root() : QString();
            };
            dialog.BrowserHome = [browser] {
                if (TfrmImageBrowser *b = browser())
                    b->SetRoot(BackgroundsFolder());
            };
        });
    };
    DialogRoutines().ShowConfigWizard = [] { ShowConfigWizard(); };
}
