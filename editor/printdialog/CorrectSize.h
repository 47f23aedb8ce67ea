// The question asked before printing when a label of the layout has its own size that
// differs from the design: print scaled, resize the design, or resize the layout.
#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QRadioButton;

// Answers of CorrectSizeDialog.
enum : int {
    csCancel = -1,
    csPrintAnyway = 0,
    csResizeDesign = 1,
    csResizeLayout = 2,
};

class TfrmCorrectSize : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCorrectSize(const QString &typeName, QWidget *parent = nullptr);

    // The chosen action (csPrintAnyway .. csResizeLayout).
    int Choice() const;

    QLabel *Label1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
};

// csCancel, or the chosen action on OK.
int CorrectSizeDialog(const QString &typeName, QWidget *parent = nullptr);
