// The drive selection before a drive is read: which optical drive, whether only folders
// are listed and how many levels deep.
#pragma once

#include "platform/drives/OpticalDriveList.h"

#include <QtWidgets/QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TCDLabel;
class TWindowTranslator;

class TfrmSelectDrive : public QDialog
{
public:
    explicit TfrmSelectDrive(QWidget *parent = nullptr);

    // Lists the drives; the one that path names (node or mount point) is selected, none
    // when path is empty or names none of them.
    void SetDrives(const std::vector<TOpticalDrive> &drives, const QString &path);
    // The selected drive's read path; empty when none is selected.
    QString SelectedPath() const;
    // A message of the window ("IDS_0": no drive found) in the active language.
    QString Text(const QString &id) const;

    QLabel *Label1;
    QComboBox *JvDriveCombo1;
    QCheckBox *CheckBox1;
    QLabel *Label2;
    QSpinBox *SpinEdit1;
    QPushButton *Button1; // OK
    QPushButton *Button2; // Cancel

private:
    // OK needs a drive.
    void UpdateOk();

    std::vector<TOpticalDrive> m_drives;
    TWindowTranslator *m_translator;
};

// The drive selection dialog. OK: drivePath becomes the chosen drive's read path (its
// mount point, else its device node), onlyFolders and depth the dialog's values; true.
// Cancel changes nothing; false. Without any optical drive a message says so instead
// of the dialog, and nothing changes; false.
bool ChooseDrive(QWidget *parent, QString &drivePath, bool &onlyFolders, int &depth);
// ChooseDrive on a document's DrivePath, OnlyFolders and ContentsDepth.
bool RunSelectDrive(QWidget *parent, TCDLabel &label);
