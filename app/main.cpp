// Program start: "--help" and "--version" answered without a window; otherwise the
// application object, the splash, the main window, the files named on the command line,
// then the event loop.
#include "CommandLineOptions.h"
#include "editor/about/EXEVersionData.h"
#include "editor/about/RegisterAbout.h"
#include "editor/contents/ContentsDialogs.h"
#include "editor/picturedialogs/PictureDialogs.h"
#include "editor/shapedialog/EditShape.h"
#include "editor/imagebrowser/ImageBrowser.h"
#include "editor/imagebrowser/webengine/WebEngineView.h"
#include "editor/labelprops/FieldsEditor.h"
#include "editor/labelprops/LabelProperties.h"
#include "editor/labelprops/NewWizard.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/PrintCommands.h"
#include "editor/main/MainCommands.h"
#include "editor/main/VelmoraMain.h"
#include "editor/options/OptionsDialogs.h"
#include "editor/progress/ProgressDialog.h"
#include "editor/startup/EndSignals.h"
#include "editor/startup/FileAssociations.h"
#include "editor/startup/Splash.h"
#include "editor/startup/VelmoraApplication.h"
#include "editor/texteditor/TextEdit.h"

#include <QtGui/QImageReader>
#include <exception>
#include <optional>

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = HandleInfoOptions(argc, argv))
        return *exitCode;
    // Large photos are normal in label designs: allow decoding pictures up to 1 GB.
    QImageReader::setAllocationLimit(1024);
    InstallTerminateHandler();
    TVelmoraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Quillark Software"));
    ApplyProgramVersion();
    RegisterAboutDialogs();

    // Logging out, `kill` or Ctrl+C: every event loop ends (dialogs as if cancelled, a
    // print or an export stops), then the program ends as when its window closes, without
    // any question and without writing a document.
    TEndSignals endSignals;
    QObject::connect(&endSignals, &TEndSignals::EndRequested, &app, [] {
        CloseProgress();
        QCoreApplication::exit(0);
    });
    const auto ending = [&endSignals] { return endSignals.Received() != 0; };

    RunSplash();
    if (ending())
        return 0;
    RegisterContentsDialogs();
    RegisterLabelPropertiesDialogs();
    RegisterFieldsEditor();
    RegisterNewWizard();
    RegisterShapeDialog();
    RegisterTextEditor();
    RegisterPictureDialogs();
    RegisterWebPageView();

    int result = 0;
    try {
        TfrmVelmoraMain mainWindow;
        if (mainWindow.FileTypesChanged())
            RefreshDesktopDatabases();
        // Before the commands are built, so that their first states see the routines.
        RegisterOptionsDialogs(mainWindow);
        new TDocumentManager(&mainWindow); // owned by the main window
        new TPrintCommands(&mainWindow);   // owned by the main window
        new TMainCommands(&mainWindow);    // owned by the main window
        try {
            CreateImageBrowser(mainWindow); // owned by the main window's dock
        } catch (const std::exception &) {
            // The program runs on without its image browser.
        }
        mainWindow.CommandLineFiles = QApplication::arguments().mid(1);
        mainWindow.Start();
        if (!ending())
            mainWindow.OpenCommandLineFiles();
        if (!ending())
            result = app.exec();
        if (ending())
            mainWindow.EndWithoutQuestions();
    } catch (const std::exception &error) {
        ReportUnhandledException(QString::fromLocal8Bit(error.what()));
        result = 1;
    } catch (...) {
        ReportUnhandledException(QStringLiteral("unknown exception"), false);
        result = 1;
    }
    return result;
}
