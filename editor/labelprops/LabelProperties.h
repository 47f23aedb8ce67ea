// The label properties dialog: which sides a design has and their sizes, one tab per
// kind of label, in a unit of the user's choice, with named presets kept in
// "Presets.ini".
#pragma once

#include "editor/labelprops/Presets.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QToolButton;
class TCDLabel;
class TLabelLengthEdit;
class TWindowTranslator;

class TfrmLabelProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLabelProperties(QWidget *parent = nullptr);
    ~TfrmLabelProperties() override;

    // Fills the dialog from the design (in inches), the presets and the unit, and selects
    // the tab of the side index.
    void Fill(const TCDLabel &label, const TPresetArray &presets, int units, int sideIndex);
    // Writes the values into the design, in inches.
    void WriteTo(TCDLabel &label) const;

    // The side entry shown on a tab, and the tab of a design's side index.
    static int TabEntry(int tab);
    static int TabOfSide(int sideIndex);

    // The sizes of a print layout's labels into the dialog's values (as the design would
    // take them); the current tab is shown again.
    void ApplyLayoutSizesToDialog(const TPrintLayout &layout);

    // Preset actions (exposed for tests): choose the entry of the presets box, save under
    // a name (asks before overwriting), delete the selected one (asks).
    void ChoosePreset(int boxIndex);
    void SavePreset(const QString &name);
    void DeletePreset();

    // Re-shows the current tab from Current.
    void ShowTab();
    // The sketch of the current tab (what Image1 shows).
    QImage Sketch() const;

    QString Text(const QString &id) const;

    TPresetArray Presets;
    TPreset Current;
    bool Updating = false;

    QComboBox *mbTBXComboBox1 = nullptr; // presets
    QToolButton *DeletePresetB = nullptr;
    QToolButton *SavePresetB = nullptr;
    QComboBox *mbTBXComboBox2 = nullptr; // units
    QPushButton *GetDimB = nullptr;
    QTabBar *JvTabBar1 = nullptr;
    QCheckBox *CheckBox1 = nullptr; // Visible
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    TLabelLengthEdit *Dim1Edit = nullptr;
    TLabelLengthEdit *Dim2Edit = nullptr;
    TLabelLengthEdit *Dim3Edit = nullptr;
    TLabelLengthEdit *Dim4Edit = nullptr;
    QCheckBox *CheckBox2 = nullptr; // Rectangular
    QLabel *Label5 = nullptr; // (Same as front)
    QLabel *Image1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void done(int result) override;

private:
    TLabelLengthEdit *DimEdit(int i) const;
    void DimChanged(int i);
    // A disc's or card's hole left larger than its label shrinks to fit, in its box too.
    void KeepHole();
    // A length box typed into takes its value (limited) for the entry it shows, however
    // it is left: by the focus, a tab change, a unit change, a preset or OK.
    void CommitEdits();
    void UnitsChanged(int units);
    void FillPresetBox(int selectPreset);
    void AskSavePreset();

    TWindowTranslator *m_translator = nullptr;
    int m_shownEntry = pkFront; // the entry the side panel shows
};

// The dialog while RunLabelProperties shows it, else null.
extern TfrmLabelProperties *frmLabelProperties;

// Opens the dialog on a design; true on OK (the design changed, the presets were
// written).
bool RunLabelProperties(TCDLabel &label, int sideIndex);

// Sets RunLabelProperties in the dialog routines.
void RegisterLabelPropertiesDialogs();
