// The new-label wizard: four pages that edit the wizard's record (start from a print
// layout or a template, title and its sides, background and its sides, save and print
// at once). It creates no document itself.
#pragma once

#include "editor/labelprops/NewWizardRec.h"
#include "editor/labelprops/NewWizardSample.h"

#include <QtGui/QFont>
#include <QtWidgets/QDialog>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TCDLabel;
class TPrintLayout;
class TWindowTranslator;

class TfrmNewWizard : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewWizard(QWidget *parent = nullptr);
    ~TfrmNewWizard() override;

    // Every "*.xml" of the folder that reads and places labels.
    void LoadLayouts(const QString &folder, const QString &lastLayoutName);
    // The layout box after a change of the search words.
    void FillLayoutBox();
    // Starts on page 0 filled from the record.
    void Start(const TNewWizardRec &rec);

    int Page() const;
    // Writes the page into the record; false (with a message) keeps the wizard there.
    bool WritePage(int page);
    void FillPage(int page);
    // Back, Next and Finish.
    void GoTo(int page);
    void Finish();

    QString Text(const QString &id) const;

    TNewWizardRec Rec;
    // The design whose enabled sides decide the side boxes (from the template that
    // will be used).
    std::unique_ptr<TCDLabel> Scratch;
    std::vector<std::unique_ptr<TPrintLayout>> Layouts;
    QString LastLayoutName;
    QFont SampleFont;
    TColor SampleColor = 0;
    uint8_t SampleCharset = 1;

    QLabel *HeaderLabel = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    // Page 0
    QRadioButton *RadioButton1 = nullptr; // Print Layout
    QLineEdit *FindEdit = nullptr;
    QListWidget *LayoutBox = nullptr;
    QLabel *NotesLabel = nullptr;
    QRadioButton *RadioButton2 = nullptr; // Template file
    QLineEdit *TemplateEdit = nullptr;
    QPushButton *BrowseTemplateB = nullptr;
    QCheckBox *ReadDriveBox = nullptr;
    QCheckBox *ReplaceTitleBox = nullptr;
    // Page 1
    QLineEdit *TitleEdit = nullptr;
    QCheckBox *TitleSide[8] = {}; // Front, Inside, Spines, Disc, DVD box, Booklet, Business Card, Sleeve
    QPushButton *FontB = nullptr;
    TTitleSample *SamplePanel = nullptr;
    // Page 2
    QLineEdit *BackgroundEdit = nullptr;
    QPushButton *BrowseBackgroundB = nullptr;
    QCheckBox *TiledBox = nullptr;
    QCheckBox *BackSide[8] = {}; // Front, Inside, Back, Disc, DVD box, Booklet, Business, Sleeve
    QLabel *PreviewImage = nullptr;
    // Page 3
    QCheckBox *SaveBox = nullptr;
    QCheckBox *PrintBox = nullptr;
    QPushButton *BackB = nullptr;
    QPushButton *NextB = nullptr;
    QPushButton *FinishB = nullptr;
    QPushButton *CancelB = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateSourceControls();
    // The Font button: the title's face, size, style, colour and character set.
    void ChooseTitleFont();
    void ShowSampleFont();
    void ShowNotes();
    void LoadPreview(const QString &fileName);
    // quiet: at opening, where a bad template is reported only when the page is left.
    bool LoadScratch(bool quiet);
    // The chosen print layout's sides added to the scratch design.
    void ApplyChosenLayout();
    void UpdateButtons();

    TWindowTranslator *m_translator = nullptr;
};

// Shows the wizard on a copy of the record; the record receives the wizard's copy in
// every case. True when it ended with Finish.
bool RunNewWizard(TNewWizardRec &rec);

// The record stored in the settings, or the defaults when there is none of 964 bytes.
TNewWizardRec StoredNewWizardRec();

// Sets RunNewWizard in the dialog routines: on Finish the record is stored (without its
// title) and a new document is opened from the chosen template.
void RegisterNewWizard();
