// The export options dialog: the resolution of the exported picture, whether it keeps
// its bleed border and whether booklet pages are paired.
#pragma once

#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class frmGetResolution;
}
class QCheckBox;
class QComboBox;

class TfrmGetResolution : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGetResolution(QWidget *parent = nullptr);
    ~TfrmGetResolution() override;

    // The resolutions of the combo's entries in order; 0 stands for the screen's.
    static const int Resolutions[7];
    // The entry shown for a resolution: "Screen" for 0 (or less), else the first entry
    // of at least dpi, the last one above 1200.
    static int EntryForDpi(int dpi);

    // Fills the controls; the bleed box is enabled only when the side has bleed, the
    // pair box only for the booklet.
    void Fill(int dpi, bool bleed, bool join, bool booklet, bool hasBleed);
    // The chosen values; bleed and join change only where their boxes are enabled.
    void Read(int &dpi, bool &bleed, bool &join) const;

    QComboBox *mbTBXComboBox1() const;
    QCheckBox *CheckBox1() const;
    QCheckBox *mbTBXCheckBox1() const;

private:
    std::unique_ptr<Ui::frmGetResolution> m_ui;
};

// Runs the dialog modally; true on OK with the values updated, false leaves them as
// they were.
bool GetOutputResolution(QWidget *parent, int &dpi, bool &bleed, bool &join, bool booklet, bool hasBleed);
