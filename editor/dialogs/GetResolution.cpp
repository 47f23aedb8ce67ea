/*
 * Asks for the export resolution and two yes/no choices in a modal dialog. GetOutputResolution
 * fills the controls from the caller's values, runs the dialog and reads the controls back only
 * when it is accepted, so Cancel changes nothing. The combo's entries and the Resolutions table
 * are matched by position alone, so both must keep the same order and length.
 */
#include "editor/dialogs/GetResolution.h"

#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "ui_GetResolution.h"

const int TfrmGetResolution::Resolutions[7] = {0, 120, 200, 300, 600, 1200, 2400};

TfrmGetResolution::TfrmGetResolution(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmGetResolution>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmGetResolution"));
    m_ui->mbTBXComboBox1->setProperty("TranslatedItems", true);
    auto *translator = new TWindowTranslator(this);
    translator->CaptureDesign();
    translator->Apply();
}

TfrmGetResolution::~TfrmGetResolution() = default;

// Rounds up to the first listed resolution that is high enough: 150 gives entry 2 (200) and 600
// gives entry 4 exactly. Nothing is compared with 2400, so 1201 and 5000 both give entry 6.
int TfrmGetResolution::EntryForDpi(int dpi)
{
    if (dpi <= 0)
        return 0;
    for (int i = 1; i < 6; ++i)
        if (Resolutions[i] >= dpi)
            return i;
    return 6;
}

void TfrmGetResolution::Fill(int dpi, bool bleed, bool join, bool booklet, bool hasBleed)
{
    m_ui->mbTBXComboBox1->setCurrentIndex(EntryForDpi(dpi));
    m_ui->CheckBox1->setChecked(bleed);
    m_ui->CheckBox1->setEnabled(hasBleed);
    m_ui->mbTBXCheckBox1->setChecked(join);
    m_ui->mbTBXCheckBox1->setEnabled(booklet);
}

void TfrmGetResolution::Read(int &dpi, bool &bleed, bool &join) const
{
    const int index = m_ui->mbTBXComboBox1->currentIndex();
    // The screen's entry is kept as 0, so that the next export offers it again.
    dpi = index >= 0 && index < 7 ? Resolutions[index] : 0;
    // A disabled box can hold a tick that does not apply to this export, so the caller's value
    // stays.
    if (m_ui->CheckBox1->isEnabled())
        bleed = m_ui->CheckBox1->isChecked();
    if (m_ui->mbTBXCheckBox1->isEnabled())
        join = m_ui->mbTBXCheckBox1->isChecked();
}

QComboBox *TfrmGetResolution::mbTBXComboBox1() const
{
    return m_ui->mbTBXComboBox1;
}

QCheckBox *TfrmGetResolution::CheckBox1() const
{
    return m_ui->CheckBox1;
}

QCheckBox *TfrmGetResolution::mbTBXCheckBox1() const
{
    return m_ui->mbTBXCheckBox1;
}

bool GetOutputResolution(QWidget *parent, int &dpi, bool &bleed, bool &join, bool booklet, bool hasBleed)
{
    TfrmGetResolution dialog(parent);
    dialog.Fill(dpi, bleed, join, booklet, hasBleed);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    dialog.Read(dpi, bleed, join);
    return true;
}
