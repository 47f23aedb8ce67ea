/*
 * Runs a five-page modal dialog that writes settings and the default template while the user moves
 * through it, not at the end. SetPage stores the page being left, switches the stack and loads the
 * page entered; LoadPage fills the controls from the settings or the template file, and StorePage
 * writes them back. Pages are known by their index 0 to 4, so the order in which the constructor
 * adds them, the captions and the case numbers must agree. The template page works on a TCDLabel
 * held in m_template from load to store, and m_readOnly guards a file that could not be read.
 */
#include "editor/options/ConfigWizard.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/widgets/ScreenFit.h"

#include <QtWidgets/QScrollArea>
#include "editor/language/WindowTranslator.h"
#include "editor/options/OptionsFiles.h"
#include "editor/services/DialogServices.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/FrontSide.h"
#include "platform/drives/OpticalDriveList.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

// Bounds SetPage, sizes both caption tables and gives the total in the "n/5" counter. A new page
// also needs its caption here, its message id in PageChanged and its cases in LoadPage and
// StorePage, or the indexes drift apart.
constexpr int kPageCount = 5;
const char *const kCaptions[kPageCount] = {"Configuration Wizard", "General", "CDDB", "Default label template",
                                           "Finished"};

// English texts by message id, handed to the translator. The ids do not follow the page order:
// page 0 takes its caption from IDS_7, pages 1 to 4 take IDS_3 to IDS_6. The table in PageChanged
// maps them.
QHash<QString, QString> Messages()
{
    return {
        {QStringLiteral("IDS_0"), QStringLiteral("Velmora configuration wizard.")},
        {QStringLiteral("IDS_1"), QStringLiteral("\"%1\" could not be read (%2). It is shown as it is and left unchanged.")},
        {QStringLiteral("IDS_2"), QStringLiteral("The default template could not be saved to \"%1\": %2")},
        {QStringLiteral("IDS_3"), QStringLiteral("General")},
        {QStringLiteral("IDS_4"), QStringLiteral("CDDB")},
        {QStringLiteral("IDS_5"), QStringLiteral("Default label template")},
        {QStringLiteral("IDS_6"), QStringLiteral("Finished")},
        {QStringLiteral("IDS_7"), QStringLiteral("Configuration Wizard")},
    };
}

template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel *Text(const QString &text, QWidget *parent, const char *name)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmConfigWizard::TfrmConfigWizard(QWidget *parent) : QDialog(parent), TemplatesDir(TemplatesFolder())
{
    setObjectName(QStringLiteral("frmConfigWizard"));
    setWindowTitle(QStringLiteral("Configuration Wizard"));
    Label1 = Named(new QLabel(this), "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    Label1->setFont(bold);
    Label1->setWordWrap(true);
    Label25 = Named(new QLabel(this), "Label25");
    PageControl1 = Named(new QStackedWidget, "PageControl1");
    // The order of these calls fixes the indexes used in LoadPage and StorePage: 0 welcome, 1
    // drive, 2 CDDB, 3 template, 4 finished. The first widget added becomes the current one, so
    // Page() is 0 from here on.
    PageControl1->addWidget(BuildWelcome());
    PageControl1->addWidget(BuildDrive());
    PageControl1->addWidget(BuildCDDB());
    PageControl1->addWidget(BuildTemplate());
    PageControl1->addWidget(BuildFinished());
    BackBtn = Named(new QPushButton(QStringLiteral("<  &Back"), this), "BackBtn");
    NextBtn = Named(new QPushButton(QStringLiteral("&Next  >"), this), "NextBtn");
    FinishBtn = Named(new QPushButton(QStringLiteral("&Finish"), this), "FinishBtn");
    connect(BackBtn, &QPushButton::clicked, this, &TfrmConfigWizard::BackBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TfrmConfigWizard::NextBtnClick);
    connect(FinishBtn, &QPushButton::clicked, this, &TfrmConfigWizard::FinishBtnClick);

    auto *header = new QHBoxLayout;
    header->addWidget(Label1, 1);
    header->addWidget(Label25);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackBtn);
    buttons->addWidget(NextBtn);
    buttons->addSpacing(12);
    buttons->addWidget(FinishBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    // Pages wider or taller than the screen allows (a language with long texts) scroll.
    layout->addWidget(ScrollWhenTooLarge(PageControl1, this), 1);
    layout->addLayout(buttons);

    m_translator = new TWindowTranslator(this, Messages());
    m_translator->CaptureDesign();
    m_translator->Apply();
    // The name inside the message gives way to the application's display name; if that is empty,
    // the word is replaced by itself and the text stays as it is. This comes after Apply, so the
    // assembled text is the one that remains.
    Label2->setText(m_translator->Text(QStringLiteral("IDS_0"))
                        .replace(QStringLiteral("Velmora"), QApplication::applicationDisplayName().isEmpty()
                                                                ? QStringLiteral("Velmora")
                                                                : QApplication::applicationDisplayName()));
    // At least 520 by 380, and more where the layout asks for it: a hint of 600 by 300 gives 600
    // by 380.
    resize(QSize(520, 380).expandedTo(sizeHint()));
    KeepOnScreenWhenShown(this);
    // Called directly because SetPage(0) would return at once, as the stack already shows page 0.
    // It uses the translator, the labels and the buttons, so it has to come last.
    PageChanged();
}

// Defined here because the header only declares TCDLabel, and unique_ptr needs the complete type
// to delete the template.
TfrmConfigWizard::~TfrmConfigWizard() = default;

QWidget *TfrmConfigWizard::BuildWelcome()
{
    auto *page = Named(new QWidget, "TabSheet1");
    Label2 = Text(QString(), page, "Label2");
    QFont big = Label2->font();
    big.setBold(true);
    Label2->setFont(big);
    Label4 = Text(QStringLiteral("When you finish setting of one page, click Next button to change to other. You can go "
                                 "back in any time by clicking Back button."),
                  page, "Label4");
    Label20 = Text(QStringLiteral("If you are not sure how to set some of options, don't worry - just leave defauls."),
                   page, "Label20");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Label2);
    layout->addWidget(Label4);
    layout->addStretch();
    layout->addWidget(Label20);
    return page;
}

// The box stays empty here; LoadPage fills it anew on each visit to the page.
QWidget *TfrmConfigWizard::BuildDrive()
{
    auto *page = Named(new QWidget, "TabSheet2");
    JvDriveCombo1 = Named(new QComboBox(page), "JvDriveCombo1");
    // A drive mounted under a long path is cut in the box rather than widening the window.
    JvDriveCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    JvDriveCombo1->setMinimumContentsLength(24);
    auto *form = new QFormLayout(page);
    form->addRow(Named(new QLabel(QStringLiteral("CD drive:"), page), "Label5"), JvDriveCombo1);
    return page;
}

QWidget *TfrmConfigWizard::BuildCDDB()
{
    auto *page = Named(new QWidget, "TabSheet3");
    CheckBox2 = Named(new QCheckBox(QStringLiteral("Enabled"), page), "CheckBox2");
    Label8 = Named(new QLabel(QStringLiteral("Server"), page), "Label8");
    Edit1 = Named(new QLineEdit(page), "Edit1");
    Edit1->setToolTip(QStringLiteral("CDDB server"));
    auto *proxy = Named(new QGroupBox(QStringLiteral("Proxy"), page), "GroupBox1");
    CheckBox3 = Named(new QCheckBox(QStringLiteral("Use proxy server"), proxy), "CheckBox3");
    Label10 = Named(new QLabel(QStringLiteral("Server"), proxy), "Label10");
    Edit3 = Named(new QLineEdit(proxy), "Edit3");
    Edit3->setToolTip(QStringLiteral("Proxy server host"));
    Label11 = Named(new QLabel(QStringLiteral("Port"), proxy), "Label11");
    Edit4 = Named(new QLineEdit(proxy), "Edit4");
    Edit4->setToolTip(QStringLiteral("Proxy server port"));
    SetupProxyPortEdit(Edit4, 0);
    // clicked is sent for the user's clicks but not for setChecked, so LoadPage has to call
    // UpdateEnabledStates itself after setting the ticks.
    connect(CheckBox2, &QCheckBox::clicked, this, &TfrmConfigWizard::UpdateEnabledStates);
    connect(CheckBox3, &QCheckBox::clicked, this, &TfrmConfigWizard::UpdateEnabledStates);

    auto *proxyForm = new QFormLayout(proxy);
    proxyForm->addRow(CheckBox3);
    proxyForm->addRow(Label10, Edit3);
    proxyForm->addRow(Label11, Edit4);
    auto *form = new QFormLayout(page);
    form->addRow(CheckBox2);
    form->addRow(Label8, Edit1);
    form->addRow(proxy);
    return page;
}

QWidget *TfrmConfigWizard::BuildTemplate()
{
    auto *page = Named(new QWidget, "TabSheet4");
    TemplateWarning = Text(QString(), page, "TemplateWarning");
    TemplateWarning->hide();
    auto *read = Named(new QGroupBox(QStringLiteral("Read drive options"), page), "GroupBox2");
    CheckBox4 = Named(new QCheckBox(QStringLiteral("Only folders"), read), "CheckBox4");
    SpinEdit1 = Named(new QSpinBox(read), "SpinEdit1");
    // A spin box pulls a value into its range. A template with a depth of 9 is shown as 7, and
    // StorePage then writes 7 back; the column count below is held to 1..5 in the same way.
    SpinEdit1->setRange(0, 7);
    SpinEdit1->setToolTip(QStringLiteral("Max. number of levels to read (0 = only root)"));
    SpinEdit2 = Named(new QSpinBox(read), "SpinEdit2");
    SpinEdit2->setRange(1, 5);
    CheckBox5 = Named(new QCheckBox(QStringLiteral("Column separators"), read), "CheckBox5");
    auto *readForm = new QFormLayout(read);
    readForm->addRow(CheckBox4);
    readForm->addRow(Named(new QLabel(QStringLiteral("Max. levels"), read), "Label13"), SpinEdit1);
    readForm->addRow(Named(new QLabel(QStringLiteral("Columns"), read), "Label14"), SpinEdit2);
    readForm->addRow(CheckBox5);
    auto *draw = Named(new QGroupBox(QStringLiteral("Draw on"), page), "GroupBox3");
    CheckBox6 = Named(new QCheckBox(QStringLiteral("Front"), draw), "CheckBox6");
    CheckBox7 = Named(new QCheckBox(QStringLiteral("Inside"), draw), "CheckBox7");
    CheckBox8 = Named(new QCheckBox(QStringLiteral("Back"), draw), "CheckBox8");
    mbTBXCheckBox1 = Named(new QCheckBox(QStringLiteral("DVD Box"), draw), "mbTBXCheckBox1");
    mbTBXCheckBox2 = Named(new QCheckBox(QStringLiteral("Booklet"), draw), "mbTBXCheckBox2");
    auto *drawLayout = new QGridLayout(draw);
    drawLayout->addWidget(CheckBox6, 0, 0);
    drawLayout->addWidget(CheckBox7, 1, 0);
    drawLayout->addWidget(CheckBox8, 2, 0);
    drawLayout->addWidget(mbTBXCheckBox1, 0, 1);
    drawLayout->addWidget(mbTBXCheckBox2, 1, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(TemplateWarning);
    layout->addWidget(read);
    layout->addWidget(draw);
    layout->addStretch();
    return page;
}

QWidget *TfrmConfigWizard::BuildFinished()
{
    auto *page = Named(new QWidget, "TabSheet5");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Text(QStringLiteral("Thank you for your time! Now you are ready for using of Velmora. Click "
                                          "Finish to continue."),
                           page, "Label21"));
    layout->addStretch();
    layout->addWidget(
        Text(QStringLiteral("Note: all these and other options you can change at later point."), page, "Label22"));
    return page;
}

int TfrmConfigWizard::Page() const
{
    return PageControl1->currentIndex();
}

void TfrmConfigWizard::SetPage(int page)
{
    // An index outside 0..4 is ignored, which lets the Back and Next handlers pass Page() - 1 and
    // Page() + 1 unchecked. Asking for the page already shown neither stores nor reloads it, so
    // edits in progress stay.
    if (page < 0 || page >= kPageCount || page == Page())
        return;
    // Stored before the switch, while Page() still names the page being left. Leaving the template
    // page writes the template file even when nothing was changed, unless it is read-only.
    StorePage(Page());
    PageControl1->setCurrentIndex(page);
    PageChanged();
}

void TfrmConfigWizard::BackBtnClick()
{
    SetPage(Page() - 1);
}

void TfrmConfigWizard::NextBtnClick()
{
    SetPage(Page() + 1);
}

// The button stays enabled on each page. Pages left earlier are already stored, so the current one
// is what remains, and pages not visited keep their settings. Closing the dialog another way skips
// this but does not undo what earlier pages stored.
void TfrmConfigWizard::FinishBtnClick()
{
    StorePage(Page());
    SetSetting(QStringLiteral("ConfigWizard"), true);
    accept();
}

void TfrmConfigWizard::PageChanged()
{
    const int page = Page();
    LoadPage(page);
    static const char *const ids[kPageCount] = {"IDS_7", "IDS_3", "IDS_4", "IDS_5", "IDS_6"};
    const QString caption = m_translator->Text(QLatin1String(ids[page]));
    Label1->setText(caption.isEmpty() ? QLatin1String(kCaptions[page]) : caption);
    Label25->setText(QStringLiteral("%1/%2").arg(page + 1).arg(kPageCount));
    BackBtn->setEnabled(page > 0);
    NextBtn->setEnabled(page < kPageCount - 1);
    // Exactly one of the two is the default button, so Enter walks forward through the pages and
    // finishes on the last one.
    NextBtn->setDefault(NextBtn->isEnabled());
    FinishBtn->setDefault(!NextBtn->isEnabled());
}

// Built on each call, so a TemplatesDir changed after construction takes effect at the next load
// or store.
QString TfrmConfigWizard::TemplateFile() const
{
    return QDir(TemplatesDir).filePath(QStringLiteral("Default.vlt"));
}

void TfrmConfigWizard::UpdateEnabledStates()
{
    const bool cddb = CheckBox2->isChecked();
    // The proxy counts only while CDDB is on. With CDDB off and the proxy ticked, host and port
    // are greyed out, but the tick stays and StorePage still saves it.
    const bool proxy = cddb && CheckBox3->isChecked();
    Edit1->setEnabled(cddb);
    Label8->setEnabled(cddb);
    CheckBox3->setEnabled(cddb);
    Edit3->setEnabled(proxy);
    Label10->setEnabled(proxy);
    Edit4->setEnabled(proxy);
    Label11->setEnabled(proxy);
}

// Runs at each entry to a page, so a case must start from a clean state instead of adding to the
// last visit: the drive list is cleared, the template made anew. Pages 0 and 4 have nothing to
// load.
void TfrmConfigWizard::LoadPage(int page)
{
    switch (page) {
    case 1: {
        JvDriveCombo1->clear();
        const QIcon icon = style()->standardIcon(QStyle::SP_DriveCDIcon);
        // An item shows the device, with the mount point in brackets if there is one, while its
        // data holds the ReadPath() that StorePage saves.
        for (const TOpticalDrive &d : OpticalDrives())
            JvDriveCombo1->addItem(icon, d.MountPoint.isEmpty() ? d.DeviceNode
                                                                : QStringLiteral("%1 (%2)").arg(d.DeviceNode, d.MountPoint),
                                   d.ReadPath());
        // The last drive in the list is the one taken, and it is stored at once.
        JvDriveCombo1->setCurrentIndex(JvDriveCombo1->count() - 1);
        StorePage(1);
        break;
    }
    case 2:
        CheckBox2->setChecked(GetSetting(QStringLiteral("Enabled")).toBool());
        Edit1->setText(GetSetting(QStringLiteral("Server")).toString());
        CheckBox3->setChecked(GetSetting(QStringLiteral("UseProxy")).toBool());
        Edit3->setText(GetSetting(QStringLiteral("ProxyServer")).toString());
        Edit4->setText(QString::number(ProxyPortFromText(GetSetting(QStringLiteral("ProxyPort")).toString())));
        UpdateEnabledStates();
        break;
    case 3: {
        // If there is no file yet, problem stays empty and the page shows the values of this new
        // object, which StorePage then writes as the first default template.
        m_template = std::make_unique<TCDLabel>();
        m_readOnly = false;
        QString problem;
        if (QFileInfo::exists(TemplateFile()))
            problem = ReadTemplateFile(TemplateFile(), *m_template);
        // A template that cannot be read is never saved over: the page only shows it.
        m_readOnly = !problem.isEmpty();
        // A file deep in folders is named cut in the middle, so the warning wraps within
        // the page.
        const QString shownFile = TemplateWarning->fontMetrics().elidedText(
            QDir::toNativeSeparators(TemplateFile()), Qt::ElideMiddle, std::max(200, AvailableArea(this).width() / 3));
        // The two-value arg fills both places in one pass, so a "%2" inside a file name is not
        // taken for a place to fill. shownFile is limited to a third of the available width but at
        // least 200 pixels: 1500 gives 500, 450 gives 200.
        TemplateWarning->setText(m_translator->Text(QStringLiteral("IDS_1")).arg(shownFile, problem));
        TemplateWarning->setVisible(m_readOnly);
        const TCDLabel &t = *m_template;
        CheckBox4->setChecked(t.OnlyFolders);
        SpinEdit1->setValue(t.ContentsDepth);
        SpinEdit2->setValue(t.ContentsColumns);
        CheckBox5->setChecked(t.ShowContents);
        CheckBox6->setChecked(t.FrontSide->ShowContents);
        CheckBox7->setChecked(t.InsideSide->ShowContents);
        CheckBox8->setChecked(t.BackSide->ShowContents);
        mbTBXCheckBox1->setChecked(t.DVDSide->ShowContents);
        mbTBXCheckBox2->setChecked(t.BookletSide->ShowContents);
        // Set both ways, so the controls are usable again when a later visit finds a readable
        // file.
        for (QWidget *w : std::initializer_list<QWidget *>{CheckBox4, SpinEdit1, SpinEdit2, CheckBox5, CheckBox6,
                                                           CheckBox7, CheckBox8, mbTBXCheckBox1, mbTBXCheckBox2})
            w->setEnabled(!m_readOnly);
        break;
    }
    default:
        break;
    }
}

// Reached from SetPage, from FinishBtnClick and, for the drive, from LoadPage itself. Pages 0 and
// 4 hold nothing to store.
void TfrmConfigWizard::StorePage(int page)
{
    switch (page) {
    case 1: {
        // No drive listed: the stored one is kept.
        const QString drive = JvDriveCombo1->currentData().toString();
        if (!drive.isEmpty())
            SetSetting(QStringLiteral("CDDrive"), drive);
        break;
    }
    case 2: {
        SetSetting(QStringLiteral("Enabled"), int(CheckBox2->isChecked()));
        // An emptied server box keeps the stored server, whereas the proxy host below is stored
        // even when empty.
        if (!Edit1->text().trimmed().isEmpty())
            SetSetting(QStringLiteral("Server"), Edit1->text().trimmed());
        SetSetting(QStringLiteral("UseProxy"), int(CheckBox3->isChecked()));
        SetSetting(QStringLiteral("ProxyServer"), Edit3->text());
        SetSetting(QStringLiteral("ProxyPort"), ProxyPortFromText(Edit4->text(), 0));
        break;
    }
    case 3: {
        // Null once the template has been written, so a second store of the same page does
        // nothing.
        if (!m_template)
            break;
        if (m_readOnly) {
            m_template.reset();
            break;
        }
        TCDLabel &t = *m_template;
        t.OnlyFolders = CheckBox4->isChecked();
        t.ContentsDepth = SpinEdit1->value();
        t.ContentsColumns = SpinEdit2->value();
        // Called before the per-side flags are written, so the five ticks below have the last word
        // on their sides.
        t.SetShowContents(CheckBox5->isChecked());
        t.FrontSide->ShowContents = CheckBox6->isChecked();
        t.InsideSide->ShowContents = CheckBox7->isChecked();
        t.BackSide->ShowContents = CheckBox8->isChecked();
        t.DVDSide->ShowContents = mbTBXCheckBox1->isChecked();
        t.BookletSide->ShowContents = mbTBXCheckBox2->isChecked();
        QDir().mkpath(TemplatesDir);
        const QString problem = WriteTemplateFile(TemplateFile(), t);
        if (problem.isEmpty())
            m_template.reset();
        else
            Dialogs().ShowError(this, m_translator->Text(QStringLiteral("IDS_2")).arg(TemplateFile(), problem));
        break;
    }
    default:
        break;
    }
}

// The dialog lives on the stack, and the result of RunModal is not used, since the pages store
// their own values while it runs.
void ShowConfigWizard()
{
    TfrmConfigWizard wizard(QApplication::activeWindow());
    Dialogs().RunModal(wizard);
}
