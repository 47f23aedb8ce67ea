/*
 * Carries out requests of the model by passing them to the editor's own parts: the main window and
 * its active document, the free progress routines, the dialog services, help and the theme.
 * Methods that need the main window cast m_window on each call and take a fallback, or do nothing,
 * when it is gone or of another class. The message boxes use the same pointer as their parent.
 */
#include "editor/services/EditorServices.h"

#include "editor/about/Help.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/main/DocumentWindow.h"
#include "editor/main/VelmoraMain.h"
#include "editor/progress/ProgressDialog.h"
#include "editor/services/DialogServices.h"
#include "editor/theme/ThemeSwitcher.h"
#include "model/services/MainTexts.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

// m_window is a QPointer and turns null when the window is destroyed, whereas m_store is a plain
// pointer, so the store has to outlive its use through this object.
TEditorServices::TEditorServices(TRegistryCenter *store, QWidget *window) : m_store(store), m_window(window) {}

QString TEditorServices::MainText(const QString &id)
{
    if (auto *main = qobject_cast<TfrmVelmoraMain *>(m_window.data()))
        return main->Text(id);
    return EnglishMainText(id);
}

void TEditorServices::SetActiveDocumentModified()
{
    if (auto *main = qobject_cast<TfrmVelmoraMain *>(m_window.data()))
        if (TDocumentWindow *doc = main->ActiveDocument())
            doc->SetModified(true);
}

void TEditorServices::ActiveCanvasResized(int width, int height)
{
    if (auto *main = qobject_cast<TfrmVelmoraMain *>(m_window.data()))
        if (TDocumentWindow *doc = main->ActiveDocument())
            doc->CanvasResized(width, height);
}

int TEditorServices::ActiveDocumentZoom()
{
    if (auto *main = qobject_cast<TfrmVelmoraMain *>(m_window.data()))
        if (TDocumentWindow *doc = main->ActiveDocument())
            return doc->Zoom();
    return 100;
}

void TEditorServices::ShowProgress(const QString &text, int maximum)
{
    ::ShowProgress(text, maximum);
}

void TEditorServices::StepProgress(int step)
{
    ::StepProgress(step);
}

bool TEditorServices::ProgressCancelled()
{
    // The leading :: picks the free routine; without it the method would call itself.
    return ::ProgressCancelled();
}

void TEditorServices::CloseProgress()
{
    ::CloseProgress();
}

void TEditorServices::ShowError(const QString &text)
{
    Dialogs().ShowError(m_window, text);
}

bool TEditorServices::AskYesNo(const QString &text)
{
    return Dialogs().AskYesNo(m_window, text);
}

bool TEditorServices::AskOkCancel(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::NoButton, m_window);
    box.setObjectName(QStringLiteral("OkCancelBox"));
    auto caption = [this](const char *id, const char *fallback) {
        const QString text = MainText(QLatin1String(id));
        return text.isEmpty() ? QLatin1String(fallback) : text;
    };
    QPushButton *ok = box.addButton(caption("IDS_6", "OK"), QMessageBox::AcceptRole);
    box.addButton(caption("IDS_7", "Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    Dialogs().RunModal(box);
    // The buttons are added with custom captions, so the answer is read from the clicked button,
    // not from the result of RunModal. Escape picks the lone reject button and gives false, as
    // does a service that returns without a click.
    return box.clickedButton() == ok;
}

bool TEditorServices::OpenUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

void TEditorServices::ShowHelp(int context)
{
    if (DialogRoutines().ShowHelp)
        DialogRoutines().ShowHelp(context);
}

int TEditorServices::FocusedHelpContext()
{
    QWidget *focus = QApplication::focusWidget();
    // With no focused widget the active window supplies the context; that is null as well when no
    // window of the program is active.
    return HelpContextOf(focus ? focus : QApplication::activeWindow());
}

TColor TEditorServices::ThemeViewColor(int viewType)
{
    // An active switcher with an empty theme name counts as no theme, and the base class supplies
    // the colour.
    if (TThemeSwitcher *switcher = TThemeSwitcher::Active(); switcher && !switcher->Theme().isEmpty())
        return switcher->ViewColor(viewType);
    return ModelServices::ThemeViewColor(viewType);
}
