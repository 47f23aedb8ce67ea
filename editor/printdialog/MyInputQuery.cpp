/*
 * Asks for a text of several lines in a modal dialog that is built afresh for each question.
 * MyInputQuery fills the boxes, runs the dialog through the shared dialog services and writes the
 * result back only after OK, so the caller's text survives a cancel.
 */
#include "editor/printdialog/MyInputQuery.h"

#include "editor/services/DialogServices.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmMyInputQuery::TfrmMyInputQuery(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMyInputQuery"));
    resize(401, 133);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Button1"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Button2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only line breaks at the very end go: "a", an empty line and "b" followed by two breaks keeps the
// inner empty line, and trailing spaces stay. A text of nothing but line breaks becomes empty.
QString TrimTrailingLineBreaks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && (text.at(n - 1) == QLatin1Char('\r') || text.at(n - 1) == QLatin1Char('\n')))
        --n;
    return text.left(n);
}

bool MyInputQuery(const QString &caption, const QString &prompt, QString &value, QWidget *parent)
{
    TfrmMyInputQuery dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.Label1->setText(prompt);
    dialog.Memo1->setPlainText(value);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    value = TrimTrailingLineBreaks(dialog.Memo1->toPlainText());
    return true;
}
