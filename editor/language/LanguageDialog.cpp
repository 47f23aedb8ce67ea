/*
 * Lets the user pick a language by name and hands the choice back to the caller. ChooseLanguage
 * gathers the names from the folder's .sil files, fills the dialog, runs it modally and changes
 * the caller's name only on acceptance. Loading or switching the language is not done here.
 */
#include "editor/language/LanguageDialog.h"

#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmLanguage::TfrmLanguage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLanguage"));
    setWindowTitle(QStringLiteral("Choose language"));

    auto *label = new QLabel(QStringLiteral("Please select language"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ComboBox1"));
    m_combo->setEditable(false);
    m_combo->setMinimumWidth(220);
    auto *note = new QLabel(QStringLiteral("Note:\n- Some languages are not complete. Contact us if you wish to "
                                           "contribute\n- Help file is currently available only in English"),
                            this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setWordWrap(true);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_combo);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // Only now do all the widgets exist with their object names and English texts, which is the
    // design to capture. The capture precedes Apply, which puts in the translated texts.
    m_translator = new TWindowTranslator(this);
    m_translator->CaptureDesign();
    m_translator->Apply();
    // Sized for the texts in the language they are shown in.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void TfrmLanguage::Fill(const QStringList &names, const QString &current)
{
    QStringList sorted = names;
    // The default language is listed in any case and would appear twice if the folder also had a
    // file of that name.
    sorted.removeDuplicates();
    sorted.sort(Qt::CaseInsensitive);
    m_combo->clear();
    m_combo->addItems(sorted);
    // A current name that is not in the list gives -1, which leaves the box without a selection.
    m_combo->setCurrentIndex(int(sorted.indexOf(current)));
}

QString TfrmLanguage::Selected() const
{
    return m_combo->currentIndex() < 0 ? QString() : m_combo->currentText();
}

QStringList AvailableLanguages(const QString &folder)
{
    // Needs no file, so the list has at least this name even when the folder is empty or missing.
    QStringList names{TLanguageDispatcher::DefaultLanguage()};
    const QFileInfoList files =
        QDir(folder).entryInfoList(QStringList{QStringLiteral("*.sil")}, QDir::Files | QDir::Readable);
    // Only the last suffix is dropped: "A.B.sil" is listed as "A.B".
    for (const QFileInfo &file : files)
        names << file.completeBaseName();
    return names;
}

bool ChooseLanguage(QString &name, const QString &folder, QWidget *parent)
{
    TfrmLanguage dialog(parent);
    dialog.Fill(AvailableLanguages(folder), name);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    // With nothing selected, OK still returns true but the name stays as it was.
    if (!dialog.Selected().isEmpty())
        name = dialog.Selected();
    return true;
}
