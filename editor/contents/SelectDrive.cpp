/*
 * Asks which optical drive to read, whether to list only folders and how many levels deep, and
 * writes the answers back through references. ChooseDrive builds the dialog, fetches the drives,
 * fills the window through SetDrives, runs it modally and copies the values out only after an
 * accepted choice. The combo box and m_drives share one order, so the current index leads
 * SelectedPath back to the drive, and UpdateOk ties the OK button to that index.
 */
#include "editor/contents/SelectDrive.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "model/document/CDLabel.h"

#include <QtGui/QIcon>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

TfrmSelectDrive::TfrmSelectDrive(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectDrive"));
    setWindowTitle(QStringLiteral("Select Drive"));
    Label1 = new QLabel(QStringLiteral("Please select drive to read"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    JvDriveCombo1 = new QComboBox(this);
    JvDriveCombo1->setObjectName(QStringLiteral("JvDriveCombo1"));
    JvDriveCombo1->setIconSize(QSize(32, 32));
    JvDriveCombo1->setMinimumWidth(300);
    Label1->setBuddy(JvDriveCombo1);
    CheckBox1 = new QCheckBox(QStringLiteral("Only folders"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label2 = new QLabel(QStringLiteral("Max. levels:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 7);
    SpinEdit1->setToolTip(QStringLiteral("Max. number of levels to read (0 = only root)"));
    Label2->setBuddy(SpinEdit1);
    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(JvDriveCombo1, &QComboBox::currentIndexChanged, this, &TfrmSelectDrive::UpdateOk);

    auto *levels = new QHBoxLayout;
    levels->addWidget(CheckBox1);
    levels->addStretch();
    levels->addWidget(Label2);
    levels->addWidget(SpinEdit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(JvDriveCombo1);
    layout->addLayout(levels);
    layout->addLayout(buttons);
    // The window keeps to its layout's size hint: longer translated captions widen it, and the
    // user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes after every child has its object name and English text, so the captured design is
    // complete before Apply runs.
    m_translator = new TWindowTranslator(
        this, {{QStringLiteral("IDS_0"), QStringLiteral("No CD or DVD drive was found on this computer.")}});
    m_translator->CaptureDesign();
    m_translator->Apply();
    UpdateOk();
}

void TfrmSelectDrive::SetDrives(const std::vector<TOpticalDrive> &drives, const QString &path)
{
    m_drives = drives;
    JvDriveCombo1->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveCDIcon);
    int selected = -1;
    for (size_t i = 0; i < drives.size(); ++i) {
        const TOpticalDrive &d = drives[i];
        // A drive at /dev/sr0 mounted on /media/a with volume MUSIC reads "/dev/sr0 (MUSIC,
        // /media/a)", without a volume name "/dev/sr0 (/media/a)", and unmounted just "/dev/sr0".
        QString text = d.DeviceNode;
        if (!d.MountPoint.isEmpty())
            text += d.VolumeName.isEmpty() ? QStringLiteral(" (%1)").arg(d.MountPoint)
                                           : QStringLiteral(" (%1, %2)").arg(d.VolumeName, d.MountPoint);
        JvDriveCombo1->addItem(icon, text);
        // The first match wins; later drives that match too don't move the selection.
        if (selected < 0 && d.Matches(path))
            selected = int(i);
    }
    // Needed even for -1: Qt makes the first item added to an empty combo box current, which would
    // preselect a drive nobody chose.
    JvDriveCombo1->setCurrentIndex(selected);
    // An unchanged index sends no signal, so the button is brought up to date here as well.
    UpdateOk();
}

QString TfrmSelectDrive::SelectedPath() const
{
    const int i = JvDriveCombo1->currentIndex();
    // The index is compared as a signed int, so -1 gives an empty path instead of wrapping to a
    // huge position.
    return i >= 0 && i < int(m_drives.size()) ? m_drives[size_t(i)].ReadPath() : QString();
}

QString TfrmSelectDrive::Text(const QString &id) const
{
    return m_translator->Text(id);
}

void TfrmSelectDrive::UpdateOk()
{
    Button1->setEnabled(JvDriveCombo1->currentIndex() >= 0);
}

bool ChooseDrive(QWidget *parent, QString &drivePath, bool &onlyFolders, int &depth)
{
    // Built before the drives are known, because its translator supplies the message for an empty
    // list.
    TfrmSelectDrive dialog(parent);
    const std::vector<TOpticalDrive> drives = OpticalDrives();
    if (drives.empty()) {
        // An empty list with a greyed OK would not say why nothing can be read.
        Dialogs().ShowError(parent, dialog.Text(QStringLiteral("IDS_0")));
        return false;
    }
    dialog.SetDrives(drives, drivePath);
    dialog.CheckBox1->setChecked(onlyFolders);
    // The spin box clamps to 0..7: a depth of 9 shows as 7, and OK then stores 7.
    dialog.SpinEdit1->setValue(depth);
    // OK without a drive would store a path naming no drive: OK waits for a choice.
    if (Dialogs().RunModal(dialog) != QDialog::Accepted || dialog.SelectedPath().isEmpty())
        return false;
    drivePath = dialog.SelectedPath();
    onlyFolders = dialog.CheckBox1->isChecked();
    depth = dialog.SpinEdit1->value();
    return true;
}

bool RunSelectDrive(QWidget *parent, TCDLabel &label)
{
    // The label's fields are passed by reference, so OK writes straight into it; true doesn't mean
    // that a value differs.
    return ChooseDrive(parent, label.DrivePath, label.OnlyFolders, label.ContentsDepth);
}
