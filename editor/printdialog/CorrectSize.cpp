/*
 * Asks how to go on when a label's size in the layout differs from the design, and returns the
 * answer as one of the cs values. CorrectSizeDialog builds the window, runs it modally and reads
 * Choice only after OK. The constructor makes each radio button and its explanation from one
 * table, translates the window and then puts the type's name into the warning.
 */
#include "editor/printdialog/CorrectSize.h"

#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

TfrmCorrectSize::TfrmCorrectSize(const QString &typeName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCorrectSize"));
    setWindowTitle(QStringLiteral("Label sizes"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Formatted with the type's name once its text is in the user's language.
    Label1 = new QLabel(QStringLiteral("WARNING:\nLayout and design sizes do not match (%s).\nPlease, choose action to "
                                       "be performed."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    auto *group = new QGroupBox(QStringLiteral("Action"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *inner = new QVBoxLayout(group);
    struct Choice { const char *name, *caption, *hint, *explanation; };
    // Row order ties each text to its button: row 0 fills RadioButton1, which Choice reports as
    // csPrintAnyway, and row 2 fills RadioButton3, reported as csResizeLayout. Moving a row
    // without the pointer list below would give a button the wrong text.
    static const Choice choices[] = {
        {"RadioButton1", "Print anyway", "Scale and print anyway",
         "Printout will be scaled so it matches output layout. Depending on difference, quality can be reduced."},
        {"RadioButton2", "Resize label in design", "Change size of the label in the design and edit  label after that",
         "It will be necessary to correct your design after this."},
        {"RadioButton3", "Resize label in layout", "Change size of the label in the layout",
         "Recommended only for printouts on plain paper. If you are printing to premade paper, please DO NOT choose "
         "this option."},
    };
    QRadioButton **buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(choices[i].caption), group);
        radio->setObjectName(QLatin1String(choices[i].name));
        radio->setToolTip(QString::fromUtf8(choices[i].hint));
        QFont bold = radio->font();
        bold.setBold(true);
        radio->setFont(bold);
        inner->addWidget(radio);
        auto *text = new QLabel(QString::fromUtf8(choices[i].explanation), group);
        // Label1 is the warning, so the explanations are numbered from 2: i = 0 gives Label2 and i
        // = 2 gives Label4.
        text->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        text->setWordWrap(true);
        text->setIndent(20);
        inner->addWidget(text);
        *buttons[i] = radio;
    }
    // The buttons share a parent and exclude one another, so with one checked from the start OK
    // has an answer.
    RadioButton1->setChecked(true);
    layout->addWidget(group);

    auto *box = new QDialogButtonBox(this);
    auto *ok = box->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKB"));
    ok->setDefault(true);
    box->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelB"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    setMinimumWidth(420);

    auto *translator = new TWindowTranslator(this);
    translator->CaptureDesign();
    translator->Apply();
    // Plain replacement, not formatting: a percent sign in the name does no harm, and a text
    // without %s stays as it is.
    Label1->setText(Label1->text().replace(QStringLiteral("%s"), typeName));
}

int TfrmCorrectSize::Choice() const
{
    if (RadioButton2->isChecked())
        return csResizeDesign;
    if (RadioButton3->isChecked())
        return csResizeLayout;
    return csPrintAnyway;
}

// csCancel is -1 and csPrintAnyway is 0, so compare the result with the constants instead of
// testing it as true or false.
int CorrectSizeDialog(const QString &typeName, QWidget *parent)
{
    TfrmCorrectSize dialog(typeName, parent);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return csCancel;
    return dialog.Choice();
}
