// The language dialog: a sorted list of English and the languages of the ".sil" files
// in the language folder.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QComboBox;
class TWindowTranslator;

class TfrmLanguage : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLanguage(QWidget *parent = nullptr);

    // Fills the list (it sorts itself) and selects current when it is listed.
    void Fill(const QStringList &names, const QString &current);
    // The selected entry; empty when nothing is selected.
    QString Selected() const;
    QComboBox *ComboBox1() const { return m_combo; }

private:
    QComboBox *m_combo;
    TWindowTranslator *m_translator;
};

// "English" and the base name of every "*.sil" file in folder.
QStringList AvailableLanguages(const QString &folder);

// Runs the dialog with the languages of folder; on OK with a selected entry, name
// becomes that entry. Returns whether OK was pressed.
bool ChooseLanguage(QString &name, const QString &folder, QWidget *parent = nullptr);
