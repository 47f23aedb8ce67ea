/*
 * Shows the editor's modal windows through whichever service is installed. Callers reach it by
 * Dialogs(), which returns the object given to SetDialogs or a built-in default. The message
 * methods of the default build a box and hand it to RunMessageBox, which executes it directly, so
 * replacing RunModal alone does not catch them.
 */
#include "editor/services/DialogServices.h"

#include "editor/widgets/ScreenFit.h"
#include "model/services/ModelServices.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {
DialogServices *g_dialogs = nullptr;
} // namespace

DialogServices::~DialogServices() = default;

int DialogServices::RunModal(QDialog &dialog)
{
    return dialog.exec();
}

int RunMessageBox(QMessageBox &box)
{
    const QString text = box.text();
    // Only text that Qt will show as plain is changed; rich text is left alone, since altering
    // long words there could hit the markup.
    if (box.textFormat() == Qt::PlainText || (box.textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        box.setText(BreakLongWords(text));
    // Has to come before exec, which does not return until the box is closed.
    KeepOnScreenWhenShown(&box);
    return box.exec();
}

namespace {

void ShowMessage(QMessageBox::Icon icon, QWidget *parent, const QString &text)
{
    // Starts without standard buttons because the single button added below carries its own
    // caption.
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::NoButton, parent);
    // "&Ok" of the main window's table, so the button follows the language.
    QString ok = Services().MainText(QStringLiteral("IDS_6"));
    box.addButton(ok.isEmpty() ? QStringLiteral("OK") : ok, QMessageBox::AcceptRole);
    RunMessageBox(box);
}

} // namespace

void DialogServices::ShowError(QWidget *parent, const QString &text)
{
    ShowMessage(QMessageBox::Critical, parent, text);
}

void DialogServices::ShowInformation(QWidget *parent, const QString &text)
{
    ShowMessage(QMessageBox::Information, parent, text);
}

void DialogServices::ShowWarning(QWidget *parent, const QString &text)
{
    ShowMessage(QMessageBox::Warning, parent, text);
}

namespace {

bool YesNo(QMessageBox::Icon icon, QWidget *parent, const QString &text,
           QMessageBox::StandardButton byDefault = QMessageBox::Yes)
{
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(byDefault);
    // No is the only button with a refusing role, so Qt also takes it for Escape: dismissing the
    // question that way returns false.
    return RunMessageBox(box) == QMessageBox::Yes;
}

} // namespace

bool DialogServices::AskYesNo(QWidget *parent, const QString &text)
{
    return YesNo(QMessageBox::Question, parent, text);
}

bool DialogServices::WarnYesNo(QWidget *parent, const QString &text)
{
    return YesNo(QMessageBox::Warning, parent, text);
}

bool DialogServices::AskReplace(QWidget *parent, const QString &text)
{
    return YesNo(QMessageBox::Warning, parent, text, QMessageBox::No);
}

DialogServices::TAnswer DialogServices::AskYesNoCancel(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    switch (RunMessageBox(box)) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    // Escape lands here too, as Qt maps it to the Cancel button.
    default: return Cancel;
    }
}

void DialogServices::ShowFatal(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    RunMessageBox(box);
}

DialogServices &Dialogs()
{
    static DialogServices fallback;
    return g_dialogs ? *g_dialogs : fallback;
}

void SetDialogs(DialogServices *dialogs)
{
    // The pointer is kept as given, so an installed object must be uninstalled with nullptr before
    // it is destroyed.
    g_dialogs = dialogs;
}
