// The grid dialog: replaces the labels of a print layout by rows and columns of one label
// type, from the margins, the label size and the gaps, and keeps those values in the layout.
#pragma once

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QSpinBox;
class TCDLabel;
class TLengthEdit;
class TPrintLayout;

class TfrmGridLayout : public QDialog
{
    Q_OBJECT
public:
    // design: where the label sizes of a newly chosen type come from (may be null).
    TfrmGridLayout(TPrintLayout &layout, const TCDLabel *design, QWidget *parent = nullptr);

    // Side index of the chosen type entry.
    int SelectedSideIndex() const;
    // Shows the stored grid values of the layout (the type without its change handling).
    void ShowStoredValues();
    // Replaces the layout's labels by the grid of the boxes' values.
    void ApplyGrid();
    // The message for values that would place labels of no printable size or overlapping
    // by gaps below zero; empty when the grid can be placed.
    QString GridProblem() const;

    // OK closes only with a grid that can be printed; otherwise the message is shown.
    void accept() override;

    QComboBox *ComboBox1 = nullptr;
    QSpinBox *SpinRows = nullptr;
    QSpinBox *SpinColumns = nullptr;
    TLengthEdit *EdgeLeft = nullptr;
    TLengthEdit *EdgeTop = nullptr;
    TLengthEdit *LabWidth = nullptr;
    TLengthEdit *LabHeight = nullptr;
    TLengthEdit *DistHor = nullptr;
    TLengthEdit *DistVer = nullptr;
    QLabel *LabelWidth = nullptr;
    QLabel *LabelHeight = nullptr;

private:
    void ComboBox1Change();
    void SelectSideIndex(int sideIndex);

    TPrintLayout &m_layout;
    const TCDLabel *m_design;
};

// True when the user pressed OK and the layout's labels were replaced.
bool RunGridLayoutDialog(TPrintLayout &layout, const TCDLabel *design, QWidget *parent = nullptr);
