// The configuration wizard: five pages that walk through the CD drive, the CDDB look-up
// and the disc-contents options of the default template "Default.vlt".
#pragma once

#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class TCDLabel;
class TWindowTranslator;

class TfrmConfigWizard : public QDialog
{
public:
    explicit TfrmConfigWizard(QWidget *parent = nullptr);
    ~TfrmConfigWizard() override;

    // Shows a page (0..4): stores the page left, loads the page entered.
    void SetPage(int page);
    int Page() const;
    void BackBtnClick();
    void NextBtnClick();
    // Stores the current page, sets "ConfigWizard" and closes with OK.
    void FinishBtnClick();
    // Server and proxy edits follow "Enabled" and "Use proxy server".
    void UpdateEnabledStates();

    // Where "Default.vlt" lives; the program's templates folder unless a test sets it.
    QString TemplatesDir;
    // The template being edited on page 4; null on the other pages.
    TCDLabel *Template() const { return m_template.get(); }
    // Page 4 shows a template that could not be read: it is shown read-only and never
    // saved over.
    bool TemplateReadOnly() const { return m_readOnly; }

    QLabel *Label1;  // caption of the page
    QLabel *Label25; // "n/5"
    QLabel *Label2;
    QLabel *Label4;
    QLabel *Label20;
    QStackedWidget *PageControl1;
    QPushButton *BackBtn;
    QPushButton *NextBtn;
    QPushButton *FinishBtn;
    // page 2
    QComboBox *JvDriveCombo1;
    // page 3
    QCheckBox *CheckBox2;
    QLabel *Label8;
    QLineEdit *Edit1;
    QCheckBox *CheckBox3;
    QLabel *Label10;
    QLineEdit *Edit3;
    QLabel *Label11;
    QLineEdit *Edit4;
    // page 4
    QLabel *TemplateWarning;
    QCheckBox *CheckBox4;
    QSpinBox *SpinEdit1;
    QSpinBox *SpinEdit2;
    QCheckBox *CheckBox5;
    QCheckBox *CheckBox6;
    QCheckBox *CheckBox7;
    QCheckBox *CheckBox8;
    QCheckBox *mbTBXCheckBox1;
    QCheckBox *mbTBXCheckBox2;

private:
    QWidget *BuildWelcome();
    QWidget *BuildDrive();
    QWidget *BuildCDDB();
    QWidget *BuildTemplate();
    QWidget *BuildFinished();
    void LoadPage(int page);
    void StorePage(int page);
    void PageChanged();
    QString TemplateFile() const;

    TWindowTranslator *m_translator;
    std::unique_ptr<TCDLabel> m_template;
    bool m_readOnly = false;
};

// Runs the wizard modally over the active window.
void ShowConfigWizard();
