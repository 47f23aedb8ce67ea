// The options dialog: five pages of settings, each control bound to its setting by the
// number in its "Tag" property, plus the background colour, the default text font, the
// default template and the backgrounds folder, which need work of their own.
#pragma once

#include "model/globals/FontRec.h"
#include "platform/TColor.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class TWindowTranslator;

// A group of radio buttons read and written as the index of the ticked one.
class TRadioGroup : public QGroupBox
{
public:
    TRadioGroup(const QString &name, const QString &title, const QStringList &items, QWidget *parent);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QButtonGroup *Buttons() const { return m_buttons; }

private:
    QButtonGroup *m_buttons;
};

// The setting bound to a Tag (1..50); empty where none is.
QString OptionsSettingName(int tag);

class TfrmOptions : public QDialog
{
public:
    explicit TfrmOptions(QWidget *parent = nullptr);
    ~TfrmOptions() override;

    // The page shown (0 General .. 4 CDDB).
    void SetPage(int page);
    int Page() const;

    // Controls from the settings store, the default text font and the background colour;
    // no page counts as changed afterwards.
    void LoadSettings();
    // Writes the dialog back (also run by Apply): moves the backgrounds folder when it
    // changed, stores the colour, the font record and every bound control, then tells
    // the windows (Applied).
    void ApplySettings();
    // A bound control (or the colour or font button) changed: its page counts as changed.
    void ControlChanged();
    void UpdateEnabledStates();

    // The controls with a Tag; a control's value in its setting's terms, and the reverse.
    QList<QWidget *> BoundControls() const;
    QVariant ControlValue(QWidget *control) const;
    void ReadControl(QWidget *control, const QVariant &value);

    const QSet<int> &ChangedPages() const { return m_changed; }
    TColor SwatchColor() const;
    void SetSwatchColor(TColor color);
    const TFontRec &SampleFont() const { return m_font; }

    // Where "Default.vlt" lives; the program's templates folder unless a test sets it.
    QString TemplatesDir;
    // Run after every apply so the main window and the documents take the settings.
    std::function<void()> Applied;
    // The image browser's shown folder and a way to send it home; empty when there is
    // no browser.
    std::function<QString()> BrowserRoot;
    std::function<void()> BrowserHome;

    QListWidget *ListView1;
    QStackedWidget *Pages;
    QLabel *HintPanel;
    QPushButton *OkButton;
    QPushButton *CancelButton;
    QPushButton *ApplyButton;
    QPushButton *HelpButton;
    // General
    QComboBox *JvDriveCombo1;
    QCheckBox *CheckBox26;
    QComboBox *CB_Zoom;
    QComboBox *mbTBXComboBox1;
    QCheckBox *mbTBXCheckBox9;
    QToolButton *SB_BkColor;
    QCheckBox *mbTBXCheckBox10;
    QLineEdit *mbTBXEdit1;
    QToolButton *SB_Backgrounds;
    // Editing
    QSpinBox *SE_UndoL;
    QCheckBox *Chk_UndoC;
    QComboBox *CB_SDirLeft;
    QComboBox *CB_SDirRight;
    QComboBox *CB_SDirDVD;
    QSpinBox *mbTBXSpinEdit1;
    QCheckBox *mbTBXCheckBox1;
    QCheckBox *mbTBXCheckBox2;
    QCheckBox *mbTBXCheckBox8;
    QCheckBox *mbTBXCheckBox7;
    // Defaults
    TRadioGroup *RadioGroup2;
    QLabel *Panel1; // "Sample text" in the default text font
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton1;
    // Print
    QCheckBox *mbTBXCheckBox6;
    TRadioGroup *RadioGroup1;
    QComboBox *ComboBox2;
    QComboBox *ComboBox3;
    QCheckBox *mbTBXCheckBox3;
    QCheckBox *mbTBXCheckBox4;
    QCheckBox *mbTBXCheckBox5;
    // CDDB
    QCheckBox *CheckBox2;
    QLabel *Label14;
    QLineEdit *Edit1;
    QCheckBox *CheckBox4;
    QCheckBox *CheckBox5;
    QCheckBox *CheckBox3;
    QLabel *Label16;
    QLineEdit *Edit3;
    QLabel *Label17;
    QLineEdit *Edit4;

    void SB_BkColorClick();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SB_BackgroundsClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildGeneral();
    QWidget *BuildEditing();
    QWidget *BuildDefaults();
    QWidget *BuildPrint();
    QWidget *BuildCDDB();
    void ConnectBound(QWidget *control);
    // Moves the backgrounds folder when its edit differs from the setting; false when the
    // new folder is refused (the setting then stays as it was).
    bool ApplyBackgroundsFolder(bool &browserWasHome);
    // Whether a file of the old backgrounds folder may replace the one of the same name
    // in the new folder.
    enum TReplaceAnswer { rqReplace, rqReplaceAll, rqSkip, rqCancel };
    TReplaceAnswer AskReplace(const QString &source, const QString &target);
    void RefreshPageList();
    int HelpContext() const;

    TWindowTranslator *m_translator;
    QImage m_swatch;
    TFontRec m_font;
    QSet<int> m_changed;
    bool m_loading = false;
};

// Opens the options dialog on a page (0..4); prepare (when given) sets the dialog's links
// to the windows before it loads. True when closed with OK (the settings are then applied).
bool ShowOptions(int page, const std::function<void(TfrmOptions &)> &prepare = {});
