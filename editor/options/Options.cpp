/*
 * Shows the options dialog and carries values between its controls and the settings store. A
 * control is bound to a setting by its "Tag" property, an index into a table of setting names;
 * LoadSettings and ApplySettings walk the tagged controls and leave the type-dependent part to
 * ReadControl and ControlValue. Edits reach ControlChanged, which marks the page and enables
 * Apply, while m_loading mutes it during a load. The background colour, the default font and the
 * backgrounds folder need more than a plain binding and are handled by hand. LoadSettings has to
 * run before ApplySettings, since it sets the font and colour that are written back.
 */
#include "editor/options/Options.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/about/Help.h"
#include "editor/dialogs/FileDialogs.h"
#include "editor/language/WindowTranslator.h"
#include "editor/options/OptionsFiles.h"
#include "editor/progress/ProgressDialog.h"
#include "editor/services/DialogServices.h"
#include "model/services/MainTexts.h"
#include "model/globals/DataFolders.h"
#include "model/globals/FolderFiles.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsRawValues.h"
#include "model/text/CDText.h"
#include "editor/widgets/ScreenFit.h"
#include "platform/drives/OpticalDriveList.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <array>
#include <exception>

namespace {

constexpr int kWindowHelpContext = 1640;
// Indexed by page, so page 2 gives 1670. HelpContext falls back to kWindowHelpContext for an index
// outside the table.
constexpr std::array<int, 5> kPageHelpContexts{1650, 1660, 1670, 1680, 1690};

// Setting names by Tag. "DefaultFont", "AutoReduce" and "AutoReduceDPI" are not in the
// store, so their controls (if any) are skipped.
const char *const kSettingNames[51] = {
    "",
    "CDDrive", "AutoCheck", "", "DefaultZoom", "MeasUnit", "DefaultBackColor", "UppercaseMenu",
    "BackgroundsHomeFolder", "", "MaxUndoLevel", "ClearUndoAfterSave", "SpineDirLeft", "SpineDirRight",
    "GridSize", "GridDots", "SnapToGrid", "SpineDirDVD", "SnapToEdges", "AllowMoveOutside", "DefaultFont",
    "DefaultLargePictureAction", "AutoReduce", "AutoReduceDPI", "", "", "", "", "", "", "PrintCutLine",
    "PrintFoldLine", "PrintDiskLabel", "PrintBothSides", "PrintReverse", "PrintPageNumbers", "ShowSizeWarning",
    "", "", "", "Enabled", "Server", "TitleOnSpine", "Numerate", "UseProxy", "ProxyServer", "ProxyPort",
    "", "", "", "",
};

// Two groups of ids are reached by arithmetic and must keep their numbers: IDS_0 to IDS_4 are the
// tooltips of list rows 0 to 4, and IDS_5 to IDS_9 their names, so row 3 uses IDS_3 and IDS_8.
QHash<QString, QString> Messages()
{
    return {
        {QStringLiteral("IDS_0"), QStringLiteral("General options")},
        {QStringLiteral("IDS_1"), QStringLiteral("Editing options")},
        {QStringLiteral("IDS_2"), QStringLiteral("Default settings")},
        {QStringLiteral("IDS_3"), QStringLiteral("Print options")},
        {QStringLiteral("IDS_4"), QStringLiteral("CDDB options")},
        {QStringLiteral("IDS_5"), QStringLiteral("General")},
        {QStringLiteral("IDS_6"), QStringLiteral("Editing")},
        {QStringLiteral("IDS_7"), QStringLiteral("Defaults")},
        {QStringLiteral("IDS_8"), QStringLiteral("Print")},
        {QStringLiteral("IDS_9"), QStringLiteral("CDDB")},
        {QStringLiteral("IDS_10"), QStringLiteral("Backgrounds folder changed. Do you want to move existing files?")},
        {QStringLiteral("IDS_11"), QStringLiteral("The backgrounds folder was not changed to \"%1\": %2")},
        {QStringLiteral("IDS_12"),
         QStringLiteral("These could not be moved from \"%1\" to \"%2\" and stay in the old folder:\n%3")},
        {QStringLiteral("IDS_13"), QStringLiteral("The default template was not replaced by \"%1\": %2")},
        {QStringLiteral("IDS_14"), QStringLiteral("The default text font could not be stored: %1")},
        {QStringLiteral("IDS_15"), QStringLiteral("... and %1 more")},
        {QStringLiteral("IDS_16"),
         QStringLiteral("\"%1\" already exists. Do you want to replace it with \"%2\"?")},
        {QStringLiteral("IDS_17"), QStringLiteral("&Replace")},
        {QStringLiteral("IDS_18"), QStringLiteral("Replace &All")},
        {QStringLiteral("IDS_19"), QStringLiteral("&Skip")},
        {QStringLiteral("IDS_20"), QStringLiteral("Cancel")},
        {QStringLiteral("IDS_21"),
         QStringLiteral("These files stay in \"%1\", because you kept the files of the same names in \"%2\":\n%3")},
        {QStringLiteral("IDS_22"), QStringLiteral("The folder cannot be created.")},
        {QStringLiteral("IDS_23"), QStringLiteral("The backgrounds folder could not be stored in the settings: %1")},
        {QStringLiteral("IDS_24"), QStringLiteral("Moving the backgrounds to \"%1\"...")},
        {QStringLiteral("IDS_25"), QStringLiteral("The move was cancelled. These stay in \"%1\":\n%2")},
        {QStringLiteral("IDS_26"), QStringLiteral("Backgrounds folder")},
        // Made in OptionsFiles.cpp with the same English.
        {QStringLiteral("IDS_27"), QStringLiteral("No folder was given.")},
        {QStringLiteral("IDS_28"), QStringLiteral("\"%1\" and \"%2\" lie one inside the other.")},
        {QStringLiteral("IDS_29"), QStringLiteral("The file cannot be read.")},
    };
}

// Null when there is no settings store or no value of that name, so callers test the result before
// using it.
TKeyValue *Setting(const QString &name)
{
    TRegistryCenter *store = SettingsStore();
    return store ? store->Values()->FindValue(name) : nullptr;
}

// An empty folder stays empty, as a slash would turn "no folder" into the root. It also makes
// "/a/b" and "/a/b/" compare equal.
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Style 0 is solid, 1 dashed, anything else stays transparent. At 110 by 14 the line runs from x 5
// to x 104 at y 7, which leaves 5 pixels free at both ends.
QPixmap LinePixmap(int style, QSize size, const QColor &colour)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (style == 0 || style == 1) {
        QPainter p(&pixmap);
        p.setPen(QPen(colour, 1, style == 0 ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(5, size.height() / 2, size.width() - 6, size.height() / 2);
    }
    return pixmap;
}

// The list of a line-style box: each item a line across it in its style (none for
// "Clear"), the highlighted item in the highlight colours, in whatever theme.
class TLineStyleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row number is the style, so the box must hold its items in the order solid, dashed,
    // clear. The background is painted for each row, and row 2 ends after that.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        painter->fillRect(option.rect, option.palette.color(highlighted ? QPalette::Highlight : QPalette::Base));
        const int style = index.row();
        if (style != 0 && style != 1)
            return;
        painter->save();
        painter->setPen(QPen(option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text), 1,
                             style == 0 ? Qt::SolidLine : Qt::DashLine));
        const int y = option.rect.center().y();
        painter->drawLine(option.rect.left() + 5, y, option.rect.right() - 5, y);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(60, 18));
    }
};

// A dynamic property, so widgets of different classes can carry the number without being
// subclassed. It must match the position in kSettingNames: 14 is "GridSize".
void Tag(QWidget *w, int tag)
{
    w->setProperty("Tag", tag);
}

template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(const QString &name, const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    // The items are named after the group ("RadioGroup20" ...), so each is translated.
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        button->setObjectName(objectName() + QString::number(i));
        // The id is the item's position. ItemIndex() returns it and it is stored as the setting,
        // so changing the order of the items changes the meaning of stored values.
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    // The items are named after the group ("RadioGroup10"), so that each has its own
    // translation; the group gets its name after it is made.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        for (QAbstractButton *button : m_buttons->buttons())
            button->setObjectName(name + QString::number(m_buttons->id(button)));
    });
}

int TRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

// An index without a button, such as -1, or 5 in a group of five, clears the group; ItemIndex() is
// then -1. setChecked sends no idClicked, so loading a value does not count as a change by the
// user.
void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // No ticked item: an exclusive group has to be opened for a moment to clear it.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

// Tag 0 stands for "not bound" and, like a number outside the table, gives an empty name. Some
// positions in between are empty too, for example 3 and 9.
QString OptionsSettingName(int tag)
{
    return tag >= 1 && tag <= 50 ? QLatin1String(kSettingNames[tag]) : QString();
}

// ---- TfrmOptions ----

TfrmOptions::TfrmOptions(QWidget *parent) : QDialog(parent), TemplatesDir(TemplatesFolder())
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));

    ListView1 = Named(new QListWidget(this), "ListView1");
    ListView1->setToolTip(QStringLiteral("Choose options page"));
    ListView1->setMouseTracking(true);
    ListView1->setFixedWidth(120);
    for (const char *text : {"General", "Editing", "Defaults", "Print", "CDDB"})
        ListView1->addItem(QLatin1String(text));
    Pages = Named(new QStackedWidget(this), "PageControl1");
    // The order must match the names in the list above, the help numbers and the message ids,
    // which are reached by the same index.
    Pages->addWidget(BuildGeneral());
    Pages->addWidget(BuildEditing());
    Pages->addWidget(BuildDefaults());
    Pages->addWidget(BuildPrint());
    Pages->addWidget(BuildCDDB());
    HintPanel = Named(new QLabel(this), "Panel2");
    HintPanel->setFrameShape(QFrame::StyledPanel);
    HintPanel->setMinimumHeight(22);
    // A long hint is cut at the window's edge rather than widening the window.
    HintPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    OkButton = Named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    OkButton->setDefault(true);
    CancelButton = Named(new QPushButton(QStringLiteral("Cancel"), this), "Button2");
    ApplyButton = Named(new QPushButton(QStringLiteral("&Apply"), this), "Button3");
    HelpButton = Named(new QPushButton(QStringLiteral("&Help"), this), "Button4");
    // OK only closes the dialog, and ShowOptions calls ApplySettings afterwards. Apply calls it
    // directly and keeps the window open.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyButton, &QPushButton::clicked, this, &TfrmOptions::ApplySettings);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (DialogRoutines().ShowHelp)
            DialogRoutines().ShowHelp(HelpContext());
    });
    connect(ListView1, &QListWidget::currentRowChanged, Pages, &QStackedWidget::setCurrentIndex);
    // F1 anywhere in the window opens the help of the page shown, as "&Help" does.
    connect(Pages, &QStackedWidget::currentChanged, this, [this] { setProperty(kHelpContextProperty, HelpContext()); });
    // The list has one tooltip, rewritten as the mouse enters a row: row 0 shows IDS_0, "General
    // options". The signal needs the mouse tracking switched on above.
    connect(ListView1, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        ListView1->setToolTip(m_translator->Text(QStringLiteral("IDS_%1").arg(ListView1->row(item))));
    });

    auto *body = new QHBoxLayout;
    body->addWidget(ListView1);
    // A translation with long texts scrolls the pages rather than widening the window.
    body->addWidget(ScrollWhenTooLarge(Pages, this), 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {OkButton, CancelButton, ApplyButton, HelpButton})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    layout->addWidget(HintPanel);

    for (QWidget *control : BoundControls())
        ConnectBound(control);
    connect(mbTBXCheckBox9, &QCheckBox::toggled, this, &TfrmOptions::UpdateEnabledStates);
    connect(mbTBXCheckBox3, &QCheckBox::toggled, this, &TfrmOptions::UpdateEnabledStates);
    connect(CheckBox2, &QCheckBox::toggled, this, &TfrmOptions::UpdateEnabledStates);
    connect(CheckBox3, &QCheckBox::toggled, this, &TfrmOptions::UpdateEnabledStates);

    m_translator = new TWindowTranslator(this, Messages());
    m_translator->CaptureDesign();
    m_translator->Apply();
    // List items are not widgets, so their names are set here by row: row 0 takes IDS_5,
    // "General", and row 4 takes IDS_9, "CDDB".
    for (int i = 0; i < ListView1->count(); ++i)
        ListView1->item(i)->setText(m_translator->Text(QStringLiteral("IDS_%1").arg(i + 5)));
    // Installed on the application because an Enter event goes to the control under the mouse, not
    // to the dialog.
    qApp->installEventFilter(this);
    SetPage(0);
    // Set by hand for the start: the stack already shows page 0, so SetPage(0) sends no
    // currentChanged.
    setProperty(kHelpContextProperty, HelpContext());
    KeepOnScreenWhenShown(this);
}

TfrmOptions::~TfrmOptions()
{
    // The filter sits on an object that outlives the dialog, so it is taken off before the
    // dialog's members go.
    qApp->removeEventFilter(this);
}

QWidget *TfrmOptions::BuildGeneral()
{
    auto *page = Named(new QWidget, "TabSheet1");
    JvDriveCombo1 = Named(new QComboBox(page), "JvDriveCombo1");
    JvDriveCombo1->setToolTip(QStringLiteral("CD drive"));
    Tag(JvDriveCombo1, 1);
    CheckBox26 = Named(new QCheckBox(QStringLiteral("Auto check for updates"), page), "CheckBox26");
    Tag(CheckBox26, 2);
    CB_Zoom = Named(new QComboBox(page), "CB_Zoom");
    // Eight items from 25% to 200%. ControlValue turns an index back with index * 25 + 25, so item
    // 3 gives 100; a new start or step here has to be made there too.
    for (int z = 25; z <= 200; z += 25)
        CB_Zoom->addItem(QStringLiteral("%1%").arg(z));
    Tag(CB_Zoom, 4);
    mbTBXComboBox1 = Named(new QComboBox(page), "mbTBXComboBox1");
    // The index is what gets stored: 0 inches, 1 centimeters, 2 millimeters. A unit inserted
    // before another would change the meaning of stored settings.
    mbTBXComboBox1->addItems({QStringLiteral("Inches"), QStringLiteral("Centimeters"), QStringLiteral("Millimeters")});
    mbTBXComboBox1->setProperty("TranslatedItems", true);
    Tag(mbTBXComboBox1, 5);
    mbTBXCheckBox9 = Named(new QCheckBox(QStringLiteral("Default"), page), "mbTBXCheckBox9");
    Tag(mbTBXCheckBox9, 6);
    // Carries no tag: its colour lives in m_swatch and is loaded and stored separately, under
    // "BackColor".
    SB_BkColor = Named(new QToolButton(page), "SB_BkColor");
    SB_BkColor->setToolTip(QStringLiteral("Set background color"));
    SB_BkColor->setIconSize(QSize(15, 15));
    connect(SB_BkColor, &QToolButton::clicked, this, &TfrmOptions::SB_BkColorClick);
    mbTBXCheckBox10 = Named(new QCheckBox(QStringLiteral("Uppercase main menu labels"), page), "mbTBXCheckBox10");
    Tag(mbTBXCheckBox10, 7);
    mbTBXEdit1 = Named(new QLineEdit(page), "mbTBXEdit1");
    Tag(mbTBXEdit1, 8);
    SB_Backgrounds = Named(new QToolButton(page), "SB_Backgrounds");
    SB_Backgrounds->setText(QStringLiteral("..."));
    SB_Backgrounds->setToolTip(QStringLiteral("Set default folder for background images"));
    connect(SB_Backgrounds, &QToolButton::clicked, this, &TfrmOptions::SB_BackgroundsClick);

    auto *colour = new QHBoxLayout;
    colour->addWidget(mbTBXCheckBox9);
    colour->addWidget(SB_BkColor);
    colour->addStretch();
    auto *folder = new QHBoxLayout;
    folder->addWidget(mbTBXEdit1, 1);
    folder->addWidget(SB_Backgrounds);
    auto *form = new QFormLayout(page);
    form->addRow(Named(new QLabel(QStringLiteral("CD drive:"), page), "Label1"), JvDriveCombo1);
    form->addRow(Named(new QLabel(QStringLiteral("Default zoom:"), page), "Label2"), CB_Zoom);
    form->addRow(Named(new QLabel(QStringLiteral("Measurement units:"), page), "Label3"), mbTBXComboBox1);
    form->addRow(Named(new QLabel(QStringLiteral("Background color:"), page), "Label4"), colour);
    form->addRow(Named(new QLabel(QStringLiteral("Backgrounds folder:"), page), "Label5"), folder);
    form->addRow(CheckBox26);
    form->addRow(mbTBXCheckBox10);
    return page;
}

QWidget *TfrmOptions::BuildEditing()
{
    auto *page = Named(new QWidget, "TabSheet2");
    SE_UndoL = Named(new QSpinBox(page), "SE_UndoL");
    SE_UndoL->setRange(0, 100);
    Tag(SE_UndoL, 10);
    Chk_UndoC = Named(new QCheckBox(QStringLiteral("Clear after save"), page), "Chk_UndoC");
    Tag(Chk_UndoC, 11);
    const QStringList directions{QStringLiteral("Top to Bottom"), QStringLiteral("Bottom to Top")};
    CB_SDirLeft = Named(new QComboBox(page), "CB_SDirLeft");
    CB_SDirRight = Named(new QComboBox(page), "CB_SDirRight");
    CB_SDirDVD = Named(new QComboBox(page), "CB_SDirDVD");
    for (QComboBox *c : {CB_SDirLeft, CB_SDirRight, CB_SDirDVD}) {
        c->addItems(directions);
        c->setProperty("TranslatedItems", true);
    }
    Tag(CB_SDirLeft, 12);
    Tag(CB_SDirRight, 13);
    Tag(CB_SDirDVD, 17);
    mbTBXSpinEdit1 = Named(new QSpinBox(page), "mbTBXSpinEdit1");
    // A stored grid size of 2 is pulled up to 5 by the spin box and written back as 5 at the next
    // apply.
    mbTBXSpinEdit1->setRange(5, 99);
    Tag(mbTBXSpinEdit1, 14);
    mbTBXCheckBox1 = Named(new QCheckBox(QStringLiteral("Grid dots"), page), "mbTBXCheckBox1");
    Tag(mbTBXCheckBox1, 15);
    mbTBXCheckBox2 = Named(new QCheckBox(QStringLiteral("Snap to grid"), page), "mbTBXCheckBox2");
    Tag(mbTBXCheckBox2, 16);
    mbTBXCheckBox8 = Named(new QCheckBox(QStringLiteral("Snap to label edges"), page), "mbTBXCheckBox8");
    Tag(mbTBXCheckBox8, 18);
    mbTBXCheckBox7 = Named(new QCheckBox(QStringLiteral("Allow moving outside labels"), page), "mbTBXCheckBox7");
    Tag(mbTBXCheckBox7, 19);

    auto *undo = Named(new QGroupBox(QStringLiteral("Undo"), page), "GroupBox1");
    auto *undoForm = new QFormLayout(undo);
    undoForm->addRow(Named(new QLabel(QStringLiteral("Number of undo levels:"), undo), "Label6"), SE_UndoL);
    undoForm->addRow(Chk_UndoC);
    auto *spine = Named(new QGroupBox(QStringLiteral("Spine text direction"), page), "GroupBox2");
    auto *spineForm = new QFormLayout(spine);
    spineForm->addRow(Named(new QLabel(QStringLiteral("Left spine:"), spine), "Label7"), CB_SDirLeft);
    spineForm->addRow(Named(new QLabel(QStringLiteral("Right spine:"), spine), "Label8"), CB_SDirRight);
    spineForm->addRow(Named(new QLabel(QStringLiteral("DVD box spine:"), spine), "Label9"), CB_SDirDVD);
    auto *grid = Named(new QGroupBox(QStringLiteral("Grid"), page), "GroupBox3");
    auto *gridForm = new QFormLayout(grid);
    gridForm->addRow(Named(new QLabel(QStringLiteral("Grid size:"), grid), "Label10"), mbTBXSpinEdit1);
    gridForm->addRow(mbTBXCheckBox1);
    gridForm->addRow(mbTBXCheckBox2);
    gridForm->addRow(mbTBXCheckBox8);
    gridForm->addRow(mbTBXCheckBox7);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(undo);
    layout->addWidget(spine);
    layout->addWidget(grid);
    layout->addStretch();
    return page;
}

QWidget *TfrmOptions::BuildDefaults()
{
    auto *page = Named(new QWidget, "TabSheet3");
    RadioGroup2 = Named(new TRadioGroup(QStringLiteral("RadioGroup2"), QStringLiteral("Default large picture action"),
                                        {QStringLiteral("Ask"), QStringLiteral("Resize (keep aspect ratio)"),
                                         QStringLiteral("Resize"), QStringLiteral("Crop"), QStringLiteral("Leave as is")},
                                        page),
                        "RadioGroup2");
    Tag(RadioGroup2, 21);
    // Carries no tag; it previews the font held in m_font. LoadSettings and SpeedButton2Click set
    // the two together.
    Panel1 = Named(new QLabel(QStringLiteral("Sample text"), page), "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setMinimumSize(200, 50);
    SpeedButton2 = Named(new QToolButton(page), "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("Font..."));
    SpeedButton2->setToolTip(QStringLiteral("Default font for new text objects"));
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmOptions::SpeedButton2Click);
    SpeedButton1 = Named(new QToolButton(page), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("Set default template"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setToolTip(QStringLiteral("Default template for new files"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmOptions::SpeedButton1Click);

    auto *font = Named(new QGroupBox(QStringLiteral("Default text font"), page), "GroupBox4");
    auto *fontRow = new QHBoxLayout(font);
    fontRow->addWidget(Panel1, 1);
    fontRow->addWidget(SpeedButton2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(RadioGroup2);
    layout->addWidget(font);
    layout->addWidget(SpeedButton1, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget *TfrmOptions::BuildPrint()
{
    auto *page = Named(new QWidget, "TabSheet4");
    mbTBXCheckBox6 = Named(new QCheckBox(QStringLiteral("Show warning if size don't match"), page), "mbTBXCheckBox6");
    Tag(mbTBXCheckBox6, 36);
    RadioGroup1 = Named(new TRadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Disc label"),
                                        {QStringLiteral("Print over edge"), QStringLiteral("Print exact edge")}, page),
                        "RadioGroup1");
    Tag(RadioGroup1, 32);
    ComboBox2 = Named(new QComboBox(page), "ComboBox2");
    ComboBox3 = Named(new QComboBox(page), "ComboBox3");
    // The line styles are shown as lines: each item a line across the list in its style.
    const QSize lineSize(110, 14);
    for (QComboBox *c : {ComboBox2, ComboBox3}) {
        c->setIconSize(lineSize);
        c->setItemDelegate(new TLineStyleDelegate(c));
        int style = 0;
        for (const char *name : {"Solid", "Dash", "Clear"}) {
            // style counts up with the row, so the icon agrees with the row that the delegate
            // paints and that is stored as the setting: 0 solid, 1 dash, 2 clear. The item's text
            // is empty, so the next two lines give the name to screen readers and to the tooltip.
            c->addItem(QIcon(LinePixmap(style++, lineSize, c->palette().color(QPalette::Text))), QString());
            c->setItemData(c->count() - 1, QLatin1String(name), Qt::AccessibleTextRole);
            c->setItemData(c->count() - 1, QLatin1String(name), Qt::ToolTipRole);
        }
    }
    Tag(ComboBox2, 30);
    Tag(ComboBox3, 31);
    mbTBXCheckBox3 = Named(new QCheckBox(QStringLiteral("Print on both sides (two batches)"), page), "mbTBXCheckBox3");
    Tag(mbTBXCheckBox3, 33);
    mbTBXCheckBox4 = Named(new QCheckBox(QStringLiteral("Print second batch in reverse order"), page), "mbTBXCheckBox4");
    Tag(mbTBXCheckBox4, 34);
    mbTBXCheckBox5 = Named(new QCheckBox(QStringLiteral("Print page numbers under label"), page), "mbTBXCheckBox5");
    Tag(mbTBXCheckBox5, 35);

    auto *lines = new QFormLayout;
    lines->addRow(Named(new QLabel(QStringLiteral("Cut line:"), page), "Label11"), ComboBox2);
    lines->addRow(Named(new QLabel(QStringLiteral("Fold line:"), page), "Label12"), ComboBox3);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(mbTBXCheckBox6);
    layout->addWidget(RadioGroup1);
    layout->addLayout(lines);
    layout->addWidget(mbTBXCheckBox3);
    layout->addWidget(mbTBXCheckBox4);
    layout->addWidget(mbTBXCheckBox5);
    layout->addStretch();
    return page;
}

QWidget *TfrmOptions::BuildCDDB()
{
    auto *page = Named(new QWidget, "TabSheet5");
    CheckBox2 = Named(new QCheckBox(QStringLiteral("Enabled"), page), "CheckBox2");
    Tag(CheckBox2, 40);
    Label14 = Named(new QLabel(QStringLiteral("Server:"), page), "Label14");
    Edit1 = Named(new QLineEdit(page), "Edit1");
    Edit1->setToolTip(QStringLiteral("CDDB server"));
    Tag(Edit1, 41);
    CheckBox4 = Named(new QCheckBox(QStringLiteral("Place title on spine"), page), "CheckBox4");
    Tag(CheckBox4, 42);
    CheckBox5 = Named(new QCheckBox(QStringLiteral("Numerate songs"), page), "CheckBox5");
    Tag(CheckBox5, 43);
    CheckBox3 = Named(new QCheckBox(QStringLiteral("Use proxy server"), page), "CheckBox3");
    Tag(CheckBox3, 44);
    Label16 = Named(new QLabel(QStringLiteral("Server:"), page), "Label16");
    Edit3 = Named(new QLineEdit(page), "Edit3");
    Edit3->setToolTip(QStringLiteral("Proxy server host"));
    Tag(Edit3, 45);
    Label17 = Named(new QLabel(QStringLiteral("Port:"), page), "Label17");
    Edit4 = Named(new QLineEdit(page), "Edit4");
    Edit4->setToolTip(QStringLiteral("Proxy server port"));
    SetupProxyPortEdit(Edit4);
    Tag(Edit4, 46);

    auto *cddb = Named(new QGroupBox(QStringLiteral("CDDB"), page), "GroupBox5");
    auto *cddbForm = new QFormLayout(cddb);
    cddbForm->addRow(CheckBox2);
    cddbForm->addRow(Label14, Edit1);
    cddbForm->addRow(CheckBox4);
    cddbForm->addRow(CheckBox5);
    auto *proxy = Named(new QGroupBox(QStringLiteral("Proxy"), page), "GroupBox6");
    auto *proxyForm = new QFormLayout(proxy);
    proxyForm->addRow(CheckBox3);
    proxyForm->addRow(Label16, Edit3);
    proxyForm->addRow(Label17, Edit4);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(cddb);
    layout->addWidget(proxy);
    layout->addStretch();
    return page;
}

// Searches the whole child tree on each call. A widget without the property yields an invalid
// QVariant, whose toInt() is 0, and is passed over. A new control takes part in loading, storing
// and change tracking once it has a tag, provided ConnectBound, ReadControl and ControlValue know
// its type.
QList<QWidget *> TfrmOptions::BoundControls() const
{
    QList<QWidget *> bound;
    for (QWidget *w : findChildren<QWidget *>())
        if (w->property("Tag").toInt() > 0)
            bound << w;
    return bound;
}

// Picks the change signal by type. The signals of the first four types are also sent when code
// changes the value, which is why LoadSettings raises m_loading; idClicked of a radio group comes
// from clicks alone. A control of another type gets no connection.
void TfrmOptions::ConnectBound(QWidget *control)
{
    if (auto *c = qobject_cast<QCheckBox *>(control))
        connect(c, &QCheckBox::toggled, this, &TfrmOptions::ControlChanged);
    else if (auto *c = qobject_cast<QComboBox *>(control))
        connect(c, &QComboBox::currentIndexChanged, this, &TfrmOptions::ControlChanged);
    else if (auto *c = qobject_cast<QSpinBox *>(control))
        connect(c, &QSpinBox::valueChanged, this, &TfrmOptions::ControlChanged);
    else if (auto *c = qobject_cast<QLineEdit *>(control))
        connect(c, &QLineEdit::textChanged, this, &TfrmOptions::ControlChanged);
    else if (auto *c = dynamic_cast<TRadioGroup *>(control))
        connect(c->Buttons(), &QButtonGroup::idClicked, this, &TfrmOptions::ControlChanged);
}

// The drive box, the zoom box and the port edit have value formats of their own. They are a combo
// box, another combo box and a line edit, so they must be tested before the general types, which
// would otherwise take them.
void TfrmOptions::ReadControl(QWidget *control, const QVariant &value)
{
    const QString name = OptionsSettingName(control->property("Tag").toInt());
    if (control == JvDriveCombo1) {
        const QString stored = value.toString();
        JvDriveCombo1->clear();
        JvDriveCombo1->addItem(QString(), QString()); // no drive
        const QIcon icon = style()->standardIcon(QStyle::SP_DriveCDIcon);
        // 0 means both "no drive" and "not found yet". That works because item 0 is not a real
        // drive, and it makes the first match win: if the second of two drives matches, selected
        // becomes 2 and stays.
        int selected = 0;
        for (const TOpticalDrive &d : OpticalDrives()) {
            JvDriveCombo1->addItem(icon, d.MountPoint.isEmpty() ? d.DeviceNode
                                                                : QStringLiteral("%1 (%2)").arg(d.DeviceNode, d.MountPoint),
                                   d.ReadPath());
            if (selected == 0 && !stored.isEmpty() && d.Matches(stored))
                selected = JvDriveCombo1->count() - 1;
        }
        // A stored drive that is not there now is kept, not silently dropped.
        if (selected == 0 && !stored.isEmpty()) {
            // After two listed drives this becomes item 3. Its data is the stored text itself, so
            // applying writes the same drive back.
            JvDriveCombo1->addItem(icon, stored, stored);
            selected = JvDriveCombo1->count() - 1;
        }
        JvDriveCombo1->setCurrentIndex(selected);
    } else if (control == CB_Zoom) {
        // The setting is a percentage, such as 100, and has to become a position in the list;
        // ControlValue does the reverse.
        CB_Zoom->setCurrentIndex(ZoomIndexOfSetting(value.toInt()));
    } else if (control == Edit4) {
        Edit4->setText(QString::number(ProxyPortFromText(value.toString())));
    } else if (auto *c = qobject_cast<QCheckBox *>(control)) {
        c->setChecked(value.toBool());
    } else if (auto *c = qobject_cast<QComboBox *>(control)) {
        // An index outside the list, say 3 with three items, leaves the box without a selection
        // instead of showing a wrong one.
        c->setCurrentIndex(value.toInt() >= 0 && value.toInt() < c->count() ? value.toInt() : -1);
    } else if (auto *c = qobject_cast<QSpinBox *>(control)) {
        c->setValue(value.toInt());
    } else if (auto *c = qobject_cast<QLineEdit *>(control)) {
        c->setText(value.toString());
    } else if (auto *c = dynamic_cast<TRadioGroup *>(control)) {
        c->SetItemIndex(value.toInt());
    }
    Q_UNUSED(name);
}

// The reverse of ReadControl, with the special controls first for the same reason. The value has
// the control's own type, and ApplySettings converts it to that of the setting. An unknown kind of
// control gives an invalid QVariant.
QVariant TfrmOptions::ControlValue(QWidget *control) const
{
    // The path in the item's data, not the text shown. A stored name that was recognised through
    // Matches() is therefore replaced by the drive's ReadPath() at the next apply.
    if (control == JvDriveCombo1)
        return JvDriveCombo1->currentData().toString();
    if (control == CB_Zoom)
        return CB_Zoom->currentIndex() * 25 + 25;
    if (control == Edit4)
        return ProxyPortFromText(Edit4->text());
    if (auto *c = qobject_cast<QCheckBox *>(control))
        return c->isChecked();
    if (auto *c = qobject_cast<QComboBox *>(control))
        return c->currentIndex();
    if (auto *c = qobject_cast<QSpinBox *>(control))
        return c->value();
    if (auto *c = qobject_cast<QLineEdit *>(control))
        return c->text();
    if (auto *c = dynamic_cast<const TRadioGroup *>(control))
        return c->ItemIndex();
    return {};
}

void TfrmOptions::SetPage(int page)
{
    // Unlike in the wizard, an index outside the pages is not ignored but opens the first page.
    if (page < 0 || page >= Pages->count())
        page = 0;
    // A new row switches the stack through currentRowChanged. The call below covers a row that was
    // already current, for which no signal is sent.
    ListView1->setCurrentRow(page);
    Pages->setCurrentIndex(page);
}

int TfrmOptions::Page() const
{
    return Pages->currentIndex();
}

int TfrmOptions::HelpContext() const
{
    const int page = Page();
    return page >= 0 && page < int(kPageHelpContexts.size()) ? kPageHelpContexts[size_t(page)] : kWindowHelpContext;
}

// The button's image is the store of the chosen colour. It is filled with a single colour, so
// pixel (1, 1) speaks for the whole. SetSwatchColor must have run first, as it does in
// LoadSettings; before that the image has no pixels.
TColor TfrmOptions::SwatchColor() const
{
    return QColorToTColor(m_swatch.pixelColor(1, 1));
}

void TfrmOptions::SetSwatchColor(TColor color)
{
    m_swatch = QImage(15, 15, QImage::Format_RGB32);
    m_swatch.fill(TColorToQColor(color));
    SB_BkColor->setIcon(QIcon(QPixmap::fromImage(m_swatch)));
}

void TfrmOptions::LoadSettings()
{
    // The setters below send change signals. While this is set, ControlChanged ignores them, so
    // loading neither marks pages nor enables Apply.
    m_loading = true;
    m_font = DefaultTextFontRec();
    QFont font;
    FontRecToFont(m_font, font);
    Panel1->setFont(font);
    const TKeyValue *back = Setting(QStringLiteral("BackColor"));
    SetSwatchColor(back ? TColor(back->Value().toInt()) : TColor(0xE8D4C5));
    for (QWidget *control : BoundControls())
        if (const TKeyValue *v = Setting(OptionsSettingName(control->property("Tag").toInt())))
            ReadControl(control, v->Value());
    m_loading = false;
    m_changed.clear();
    ApplyButton->setEnabled(false);
    RefreshPageList();
    // Needed because toggled is not sent when a tick already had the loaded value, and the
    // dependent controls would then keep the state they were built with.
    UpdateEnabledStates();
}

// Slot of the bound controls, also called by the colour and font handlers, whose choices send no
// such signal.
void TfrmOptions::ControlChanged()
{
    if (m_loading)
        return;
    // The page that holds the changed control (a control can change while another page
    // is shown); the shown page when the change came from elsewhere.
    int page = Page();
    // Climbs from the sender to the first ancestor that is a page of the stack. It follows QObject
    // parents because the sender for a radio group is its QButtonGroup, which is not a widget but
    // has the TRadioGroup as parent.
    for (QObject *o = sender(); o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o); w && Pages->indexOf(w) >= 0) {
            page = Pages->indexOf(w);
            break;
        }
    m_changed.insert(page);
    ApplyButton->setEnabled(true);
    RefreshPageList();
    UpdateEnabledStates();
}

// Pages with unapplied changes are shown in bold. Each font starts from the list's own, so the
// mark goes away once m_changed no longer holds the row.
void TfrmOptions::RefreshPageList()
{
    for (int i = 0; i < ListView1->count(); ++i) {
        QFont f = ListView1->font();
        f.setBold(m_changed.contains(i));
        ListView1->item(i)->setFont(f);
    }
}

void TfrmOptions::UpdateEnabledStates()
{
    SB_BkColor->setEnabled(!mbTBXCheckBox9->isChecked());
    mbTBXCheckBox4->setEnabled(mbTBXCheckBox3->isChecked());
    const bool cddb = CheckBox2->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{Label14, Edit1, CheckBox4, CheckBox5})
        w->setEnabled(cddb);
    // The proxy fields follow their own tick here, whether or not CDDB is on.
    const bool proxy = CheckBox3->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{Label16, Edit3, Label17, Edit4})
        w->setEnabled(proxy);
}

// Puts the typed folder into force and moves the files if the user agrees. False means the change
// was refused or cancelled and the box shows the old folder again; true also covers "nothing to
// change". browserWasHome reports that the browser showed the old folder, so that ApplySettings
// can send it to the new one.
bool TfrmOptions::ApplyBackgroundsFolder(bool &browserWasHome)
{
    TKeyValue *setting = Setting(QStringLiteral("BackgroundsHomeFolder"));
    if (!setting)
        return true;
    const QString oldFolder = setting->Value().toString();
    const QString typed = mbTBXEdit1->text().trimmed();
    if (oldFolder == typed)
        return true;
    // The way out when the old folder stays: the box is put back without sending textChanged, and
    // the browser is left where it is.
    auto keepOld = [&] {
        browserWasHome = false;
        const QSignalBlocker block(mbTBXEdit1);
        mbTBXEdit1->setText(oldFolder);
        return false;
    };
    auto refuse = [&](const QString &folder, const QString &cause) {
        Dialogs().ShowError(this, m_translator->Text(QStringLiteral("IDS_11")).arg(folder, cause));
        return keepOld();
    };
    if (typed.isEmpty())
        return refuse(typed, BackgroundsMoveProblem(oldFolder, typed));
    // The folder is kept as the absolute folder it names now, so that it names the same
    // folder whatever folder the program is started from later.
    const QString newFolder = AbsoluteFolder(typed);
    // Worked out before the setting changes, while its home is still the old folder.
    browserWasHome = BrowserRoot && !oldFolder.isEmpty() && WithSlash(BrowserRoot()) == WithSlash(oldFolder);
    // A change of spelling only ("/a/b" for "/a/b/", a link to the same folder) moves nothing.
    const bool sameFolder = !oldFolder.isEmpty() && SameFolder(oldFolder, newFolder);
    // Answering No leads to the branch at the end, which creates the new folder and leaves the
    // files where they are. A missing old folder or a mere change of spelling goes there too,
    // without a question.
    if (!sameFolder && !oldFolder.isEmpty() && QDir(oldFolder).exists()
        && Dialogs().AskYesNo(this, m_translator->Text(QStringLiteral("IDS_10")))) {
        // Asked before the new folder is created, so a refused move leaves no empty folder behind.
        const QString problem = BackgroundsMoveProblem(oldFolder, newFolder);
        if (!problem.isEmpty())
            return refuse(newFolder, problem);
        if (!QDir().mkpath(newFolder))
            return refuse(newFolder, m_translator->Text(QStringLiteral("IDS_22")));
        // Files of the same names in the new folder are the user's: each is replaced only
        // when the user says so, and Cancel leaves everything as it was.
        QSet<QString> kept;
        // Once set, the questions stop, but earlier skips stay in force: with conflicts a, b and
        // c, Skip for a and Replace All for b means that c is replaced unasked and a is kept.
        bool replaceAll = false;
        const QDir old(oldFolder);
        for (const QString &source : MoveConflicts(oldFolder, newFolder)) {
            if (replaceAll)
                break;
            const QString target = QDir(newFolder).filePath(old.relativeFilePath(source));
            switch (AskReplace(source, target)) {
            case rqReplace:
                break;
            case rqReplaceAll:
                replaceAll = true;
                break;
            case rqSkip:
                kept.insert(source);
                break;
            default:
                return keepOld();
            }
        }
        // The move shows its progress and can be cancelled; what is not moved by then stays.
        int files = 0;
        for (QDirIterator it(oldFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++files;
        // processEvents in the callback below lets user input in while the files are moving; a
        // disabled dialog cannot start a second apply from it.
        setEnabled(false);
        ShowProgress(m_translator->Text(QStringLiteral("IDS_24")).arg(newFolder), files);
        bool cancelled = false;
        // The first callback names the files to leave alone. The second advances the progress,
        // lets its window repaint and take a click on Cancel, and returns false to stop the move.
        // The result lists the paths that were not moved.
        const QStringList stayed = MoveFolderContents(
            oldFolder, newFolder, [&kept](const QString &path) { return kept.contains(path); },
            [&cancelled] {
                StepProgress();
                QCoreApplication::processEvents();
                cancelled = ProgressCancelled();
                return !cancelled;
            });
        CloseProgress();
        setEnabled(true);
        QStringList failed;
        QStringList skipped;
        QStringList left;
        // Sorts the rest into three messages. A file the user chose to keep is no failure. After a
        // cancel, a file still in the old folder with nothing of its name in the new one counts as
        // not reached. The others are reported as failed.
        for (const QString &path : stayed) {
            if (kept.contains(path))
                skipped << path;
            else if (cancelled && QFileInfo::exists(path)
                     && !QFileInfo::exists(QDir(newFolder).filePath(old.relativeFilePath(path))))
                left << path;
            else
                failed << path;
        }
        // Gives paths relative to the old folder, one to a line and twelve at most: 15 paths make
        // 12 lines and "... and 3 more".
        auto names = [&](const QStringList &paths) {
            constexpr int kListed = 12;
            QStringList listed;
            for (const QString &path : paths.mid(0, kListed))
                listed << old.relativeFilePath(path);
            if (paths.size() > kListed)
                listed << m_translator->Text(QStringLiteral("IDS_15")).arg(paths.size() - kListed);
            return listed.join(QLatin1Char('\n'));
        };
        // None of these messages takes the change back. Even after a cancel during the move the
        // new folder is stored, because some files may already lie there; Cancel in AskReplace
        // comes before the move and does keep the old folder.
        if (!failed.isEmpty())
            Dialogs().ShowError(
                this, m_translator->Text(QStringLiteral("IDS_12")).arg(oldFolder, newFolder, names(failed)));
        if (!left.isEmpty())
            Dialogs().ShowInformation(
                this, m_translator->Text(QStringLiteral("IDS_25")).arg(oldFolder, names(left)));
        if (!skipped.isEmpty())
            Dialogs().ShowInformation(
                this, m_translator->Text(QStringLiteral("IDS_21")).arg(oldFolder, newFolder, names(skipped)));
    } else if (!QDir().mkpath(newFolder)) {
        return refuse(newFolder, m_translator->Text(QStringLiteral("IDS_22")));
    }
    {
        // Blocked so that writing the absolute path into the box does not mark the page as
        // changed.
        const QSignalBlocker block(mbTBXEdit1);
        mbTBXEdit1->setText(newFolder);
    }
    // Stored at once: the files already lie in the new folder, whatever ends the program.
    setting->SetValue(newFolder);
    // A failed save is reported, but the value stays set and the result is still true, as the
    // files are not moved back.
    try {
        setting->Save();
    } catch (const std::exception &error) {
        Dialogs().ShowError(
            this, m_translator->Text(QStringLiteral("IDS_23")).arg(QString::fromLocal8Bit(error.what())));
    }
    return true;
}

// Asks about one file that exists in both folders. Enter means Skip and Escape means Cancel, so
// neither key replaces a file. A box closed without one of the first three buttons counts as
// Cancel.
TfrmOptions::TReplaceAnswer TfrmOptions::AskReplace(const QString &source, const QString &target)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    m_translator->Text(QStringLiteral("IDS_16")).arg(target, source), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ReplaceQuestion"));
    QPushButton *replace = box.addButton(m_translator->Text(QStringLiteral("IDS_17")), QMessageBox::YesRole);
    replace->setObjectName(QStringLiteral("Replace"));
    QPushButton *replaceAll = box.addButton(m_translator->Text(QStringLiteral("IDS_18")), QMessageBox::YesRole);
    replaceAll->setObjectName(QStringLiteral("ReplaceAll"));
    QPushButton *skip = box.addButton(m_translator->Text(QStringLiteral("IDS_19")), QMessageBox::NoRole);
    skip->setObjectName(QStringLiteral("Skip"));
    QPushButton *cancel = box.addButton(m_translator->Text(QStringLiteral("IDS_20")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel"));
    box.setDefaultButton(skip);
    box.setEscapeButton(cancel);
    Dialogs().RunModal(box);
    const QAbstractButton *clicked = box.clickedButton();
    return clicked == replace ? rqReplace : clicked == replaceAll ? rqReplaceAll : clicked == skip ? rqSkip : rqCancel;
}

// Runs from the Apply button, or from ShowOptions after OK. The backgrounds folder goes first,
// since it can ask questions and rewrite its own box. Its result is not looked at, so a refused
// folder does not hold up the other settings.
void TfrmOptions::ApplySettings()
{
    bool browserWasHome = false;
    ApplyBackgroundsFolder(browserWasHome);
    if (TKeyValue *back = Setting(QStringLiteral("BackColor")))
        back->SetValue(int(SwatchColor()));
    // The shared font record is replaced first, then its bytes go to the store. A failure there is
    // reported and the remaining settings are still applied.
    DefaultTextFontRec() = m_font;
    if (TRegistryCenter *store = SettingsStore()) {
        try {
            WriteDefaultTextFont(*store, m_font.ToBytes());
        } catch (const std::exception &error) {
            Dialogs().ShowError(this,
                                m_translator->Text(QStringLiteral("IDS_14")).arg(QString::fromLocal8Bit(error.what())));
        }
    }
    for (QWidget *control : BoundControls()) {
        if (control == mbTBXEdit1)
            continue; // stored (or refused) above
        TKeyValue *v = Setting(OptionsSettingName(control->property("Tag").toInt()));
        if (!v)
            continue;
        // A tick gives true here; for a setting whose default is an integer it is stored as 1.
        QVariant value = ControlValue(control);
        // Keep the setting's own type (a tick stored in an integer setting stays an integer).
        value.convert(v->DefaultValue().metaType());
        v->SetValue(value);
    }
    m_changed.clear();
    ApplyButton->setEnabled(false);
    RefreshPageList();
    if (Applied)
        Applied();
    // Comes after the new folder is stored and after Applied, so the browser goes to the new home.
    // A refused or cancelled folder change has reset the flag.
    if (browserWasHome && BrowserHome)
        BrowserHome();
}

void TfrmOptions::SB_BkColorClick()
{
    QColorDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setCurrentColor(TColorToQColor(SwatchColor()));
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return;
    // selectedColor() is valid only once the dialog has recorded a choice on closing; otherwise
    // the colour last shown in it is taken.
    const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    SetSwatchColor(QColorToTColor(chosen));
    ControlChanged();
}

// Changes only the preview and m_font; the shared font record follows in ApplySettings.
void TfrmOptions::SpeedButton2Click()
{
    QFontDialog dialog(Panel1->font(), this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return;
    const QFont font = dialog.currentFont();
    Panel1->setFont(font);
    // A QFont carries neither colour nor charset, so those already in m_font are passed along.
    FontToFontRec(font, m_font.Color, m_font.Charset, m_font);
    ControlChanged();
}

// Acts at once: the chosen file is copied as the default template on the click, without waiting
// for Apply, and Cancel in the options dialog does not undo it.
void TfrmOptions::SpeedButton1Click()
{
    // The main window's template dialog, started in the templates folder.
    TFileDialogSetup setup = DesignedFileDialog(QStringLiteral("frmVelmoraMain"), QStringLiteral("OTD"));
    setup.InitialDir = TemplatesDir;
    QString name = WithSlash(TemplatesDir) + QStringLiteral("*.vlt");
    if (!ExecuteOpenDialog(name, setup) || name.isEmpty())
        return;
    const QString problem = CopyDefaultTemplate(name, TemplatesDir);
    if (!problem.isEmpty())
        Dialogs().ShowError(this, m_translator->Text(QStringLiteral("IDS_13")).arg(name, TranslatedCause(problem)));
}

// Only fills the box. setText sends textChanged, which marks the page, and the move itself waits
// for ApplySettings.
void TfrmOptions::SB_BackgroundsClick()
{
    QFileDialog dialog(this, m_translator->Text(QStringLiteral("IDS_26")), mbTBXEdit1->text());
    dialog.setObjectName(QStringLiteral("BrowseFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    mbTBXEdit1->setText(WithSlash(dialog.selectedFiles().first()));
}

bool TfrmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // The hint of the control under the mouse goes into the bottom panel.
    if (event->type() == QEvent::Enter) {
        // The filter sees events of the whole application. The cast gives null for objects that
        // are not widgets, and the window test leaves out other windows. A control without a
        // tooltip clears the panel.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && w != this)
            HintPanel->setText(w->toolTip());
    }
    return QDialog::eventFilter(watched, event);
}

// prepare runs before the settings are loaded, so callbacks and TemplatesDir can be in place by
// then. The result is true only for OK. After Cancel it is false even if Apply was pressed, and
// what Apply stored stays stored.
bool ShowOptions(int page, const std::function<void(TfrmOptions &)> &prepare)
{
    TfrmOptions dialog(QApplication::activeWindow());
    if (prepare)
        prepare(dialog);
    dialog.SetPage(page);
    dialog.LoadSettings();
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    dialog.ApplySettings();
    return true;
}
