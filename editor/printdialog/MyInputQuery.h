// A multi-line text input: a prompt above a growing edit box, OK and Cancel.
#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;

class TfrmMyInputQuery : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMyInputQuery(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};

// The text with every trailing carriage return and line feed removed.
QString TrimTrailingLineBreaks(const QString &text);

// True on OK, with value set to the edited text (trailing line breaks removed); Cancel
// leaves value unchanged.
bool MyInputQuery(const QString &caption, const QString &prompt, QString &value, QWidget *parent = nullptr);
