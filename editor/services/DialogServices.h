// Modal windows of the editor go through one replaceable service, so that a test can
// answer them without ever waiting on a modal event loop.
#pragma once

#include <QtCore/QString>

class QDialog;
class QMessageBox;
class QWidget;

class DialogServices
{
public:
    virtual ~DialogServices();

    // Shows a dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int RunModal(QDialog &dialog);
    // A translated error with an OK button.
    virtual void ShowError(QWidget *parent, const QString &text);
    // A translated note with an OK button, shown with the information icon.
    virtual void ShowInformation(QWidget *parent, const QString &text);
    // A translated warning with an OK button, shown with the warning icon.
    virtual void ShowWarning(QWidget *parent, const QString &text);
    // A translated confirmation with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(QWidget *parent, const QString &text);
    // The same confirmation shown with the warning icon; true for Yes.
    virtual bool WarnYesNo(QWidget *parent, const QString &text);
    // Whether to replace files already there: a warning whose default answer is No, so that
    // Enter keeps the user's files; true for Yes.
    virtual bool AskReplace(QWidget *parent, const QString &text);
    // A translated question with Yes, No and Cancel buttons.
    enum TAnswer { Yes, No, Cancel };
    virtual TAnswer AskYesNoCancel(QWidget *parent, const QString &text);
    // A plain message of the program-wide error handler (no translation needed).
    virtual void ShowFatal(QWidget *parent, const QString &text);
};

// Shows a message box modally within the screen: a long file name or address in its text
// wraps instead of widening the box past the screen's edge. Returns the box's result.
int RunMessageBox(QMessageBox &box);

// The installed dialog services; the default shows real windows.
DialogServices &Dialogs();
// Installs services (not owned); nullptr restores the default.
void SetDialogs(DialogServices *dialogs);
