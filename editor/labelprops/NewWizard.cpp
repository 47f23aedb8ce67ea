/*
 * Runs a four-page dialog that gathers the choices for a new label design in Rec, and registers it
 * with the dialog routines. FillPage shows a page from Rec and WritePage takes it back when the
 * page is left, so edits on the page in view are not in Rec until then. Leaving page 0 also
 * rebuilds Scratch, a throwaway label made from the chosen template or print layout, and its
 * enabled sides decide which side boxes pages 1 and 2 offer. LoadLayouts has to run before Start,
 * because Start already reads the selected layout. After Finish the record is stored for next time
 * and applied through the document manager.
 */
#include "editor/labelprops/NewWizard.h"
#include "editor/labelprops/NewWizardApply.h"
#include "editor/labelprops/NewWizardSample.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/dialogs/FileDialogs.h"
#include "editor/dialogs/PicturePreview.h"
#include "editor/widgets/ScreenFit.h"

#include <QtWidgets/QScrollArea>
#include "editor/language/WindowTranslator.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "editor/services/DialogServices.h"
#include "editor/widgets/FontDialog.h"
#include "platform/TColor.h"
#include "model/document/CDLabel.h"
#include "model/format/DocumentFormat.h"
#include "model/globals/DataFolders.h"
#include "model/layouts/LayoutSearch.h"
#include "model/layouts/PrintLayout.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsRawValues.h"
#include "model/sides/CDSide.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

// Has to equal the number of pages the constructor adds to PageControl1. A further page also needs
// a case in FillPage and in WritePage, and a header caption whose id follows IDS_7.
constexpr int kPageCount = 4;

// Both strings are read as Latin-1, so a caption with UTF-8 characters outside ASCII would come
// out garbled.
QCheckBox *Box(QWidget *parent, const char *name, const char *caption)
{
    auto *box = new QCheckBox(QLatin1String(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A file name as typed, made absolute ("~" standing for the home folder, a relative name
// taken from the working folder), so the record names the same file whatever folder the
// program starts from next time. Empty stays empty.
QString AbsoluteFile(const QString &typed)
{
    // Without this an empty name would turn into the working folder itself, and "no file" could no
    // longer be told from a file.
    if (typed.isEmpty())
        return typed;
    QString name = typed;
    // Just "~" and "~/..." are expanded; a name such as "~other/a.vlt" counts as relative. mid(1)
    // keeps the slash: with the home folder /home/u, "~/a.vlt" becomes "/home/u/a.vlt".
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        name = QDir::homePath() + name.mid(1);
    // An absolute name passes through absoluteFilePath unchanged. cleanPath then folds the dots:
    // "../a.png" typed while in /work/x gives "/work/a.png".
    return QDir::cleanPath(QDir::current().absoluteFilePath(name));
}

// A missing label or a missing side counts as switched off, so callers can pass Scratch.get()
// without a check of their own.
bool SideOn(const TCDLabel *label, int index)
{
    const TCDSide *side = label ? label->GetSide(index) : nullptr;
    return side && side->GetEnabled();
}

} // namespace

// Builds the widgets and connections but shows no record; Start does that. The order in which the
// pages are added to PageControl1 gives them the numbers that FillPage, WritePage and the header
// captions rely on.
TfrmNewWizard::TfrmNewWizard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewWizard"));
    setWindowTitle(QStringLiteral("New Label Wizard"));
    HeaderLabel = new QLabel(this);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    QFont bold = HeaderLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    HeaderLabel->setFont(bold);
    HeaderLabel->setWordWrap(true);
    PageControl1 = new QStackedWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Page 0: where the design starts.
    auto *general = new QWidget(PageControl1);
    RadioButton1 = new QRadioButton(QStringLiteral("Print Layout"), general);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    FindEdit = new QLineEdit(general);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(QStringLiteral("Find"));
    FindEdit->installEventFilter(this);
    LayoutBox = new QListWidget(general);
    LayoutBox->setObjectName(QStringLiteral("LayoutBox"));
    // The rows stand in alphabetical order, not in the order of Layouts, so a row number is no
    // index into Layouts. The other methods find the layout by its name instead.
    LayoutBox->setSortingEnabled(true);
    NotesLabel = new QLabel(general);
    NotesLabel->setObjectName(QStringLiteral("NotesLabel"));
    NotesLabel->setWordWrap(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Template file"), general);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    TemplateEdit = new QLineEdit(general);
    TemplateEdit->setObjectName(QStringLiteral("TemplateEdit"));
    BrowseTemplateB = new QPushButton(QStringLiteral("Browse"), general);
    BrowseTemplateB->setObjectName(QStringLiteral("BrowseTemplateB"));
    ReadDriveBox = Box(general, "ReadDriveBox", "Read drive");
    ReplaceTitleBox = Box(general, "ReplaceTitleBox", "Replace title (for audio CDs)");
    {
        auto *grid = new QGridLayout(general);
        grid->addWidget(RadioButton1, 0, 0, 1, 2);
        grid->addWidget(FindEdit, 1, 0, 1, 2);
        grid->addWidget(LayoutBox, 2, 0, 1, 2);
        grid->addWidget(NotesLabel, 3, 0, 1, 2);
        grid->addWidget(RadioButton2, 4, 0, 1, 2);
        grid->addWidget(TemplateEdit, 5, 0);
        grid->addWidget(BrowseTemplateB, 5, 1);
        grid->addWidget(ReadDriveBox, 6, 0, 1, 2);
        grid->addWidget(ReplaceTitleBox, 7, 0, 1, 2);
    }
    PageControl1->addWidget(general);

    // Page 1: the title.
    auto *title = new QWidget(PageControl1);
    TitleEdit = new QLineEdit(title);
    TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
    // The order is shared with the flags and enabled arrays for page 1 in FillPage and WritePage,
    // which go by index alone. Moving an entry here without moving it there would tie a box to
    // another side's flag.
    const char *const titleSides[8][2] = {{"TitleFront", "Front"},    {"TitleInside", "Inside"},
                                          {"TitleSpines", "Spines"},  {"TitleDisc", "Disc"},
                                          {"TitleDVD", "DVD box"},    {"TitleBooklet", "Booklet (first page)"},
                                          {"TitleBusiness", "Business Card"}, {"TitleSleeve", "Sleeve"}};
    FontB = new QPushButton(QStringLiteral("Font"), title);
    FontB->setObjectName(QStringLiteral("FontB"));
    SamplePanel = new TTitleSample(title);
    SamplePanel->setObjectName(QStringLiteral("SamplePanel"));
    {
        auto *grid = new QGridLayout(title);
        auto *caption = new QLabel(QStringLiteral("Title"), title);
        caption->setObjectName(QStringLiteral("Label1"));
        grid->addWidget(caption, 0, 0, 1, 2);
        grid->addWidget(TitleEdit, 1, 0, 1, 2);
        for (int i = 0; i < 8; ++i) {
            TitleSide[i] = Box(title, titleSides[i][0], titleSides[i][1]);
            // Two boxes to a row: i = 5 lands in row 4, column 1. The eight boxes fill rows 2 to
            // 5, which is why the font button starts at row 6.
            grid->addWidget(TitleSide[i], 2 + i / 2, i % 2);
        }
        grid->addWidget(FontB, 6, 0);
        grid->addWidget(SamplePanel, 7, 0, 1, 2);
        grid->setRowStretch(8, 1);
    }
    PageControl1->addWidget(title);

    // Page 2: the background.
    auto *background = new QWidget(PageControl1);
    BackgroundEdit = new QLineEdit(background);
    BackgroundEdit->setObjectName(QStringLiteral("BackgroundEdit"));
    BrowseBackgroundB = new QPushButton(QStringLiteral("Browse"), background);
    BrowseBackgroundB->setObjectName(QStringLiteral("BrowseBackgroundB"));
    TiledBox = Box(background, "TiledBox", "Tiled");
    // Same order as the flags and sides arrays for page 2 in FillPage and WritePage. It differs
    // from the title list: the third entry is the back here and the spines there.
    const char *const backSides[8][2] = {{"BackFront", "Front"}, {"BackInside", "Inside"},
                                         {"BackBack", "Back"},   {"BackDisc", "Disc"},
                                         {"BackDVD", "DVD box"}, {"BackBooklet", "Booklet"},
                                         {"BackBusiness", "Business"}, {"BackSleeve", "Sleeve"}};
    PreviewImage = new QLabel(background);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    // The size is fixed because LoadPreview scales the picture to it; a label that grew with its
    // picture would change the layout of the page.
    PreviewImage->setFixedSize(160, 120);
    PreviewImage->setAlignment(Qt::AlignCenter);
    PreviewImage->setFrameShape(QFrame::StyledPanel);
    {
        auto *grid = new QGridLayout(background);
        auto *caption = new QLabel(QStringLiteral("Background picture"), background);
        caption->setObjectName(QStringLiteral("Label2"));
        grid->addWidget(caption, 0, 0, 1, 2);
        grid->addWidget(BackgroundEdit, 1, 0, 1, 2);
        grid->addWidget(BrowseBackgroundB, 1, 2);
        grid->addWidget(TiledBox, 2, 0, 1, 2);
        for (int i = 0; i < 8; ++i) {
            BackSide[i] = Box(background, backSides[i][0], backSides[i][1]);
            // The boxes fill rows 3 to 6: i = 7 lands in row 6, column 1. The preview beside them
            // spans rows 2 to 6 in the third column, and row 7 takes the spare height.
            grid->addWidget(BackSide[i], 3 + i / 2, i % 2);
        }
        grid->addWidget(PreviewImage, 2, 2, 5, 1, Qt::AlignTop);
        grid->setRowStretch(7, 1);
    }
    PageControl1->addWidget(background);

    // Page 3: what happens at the end.
    auto *finish = new QWidget(PageControl1);
    SaveBox = Box(finish, "SaveBox", "Save immediately");
    PrintBox = Box(finish, "PrintBox", "Print immediately");
    {
        auto *column = new QVBoxLayout(finish);
        column->addWidget(SaveBox);
        column->addWidget(PrintBox);
        column->addStretch();
    }
    PageControl1->addWidget(finish);

    BackB = new QPushButton(QStringLiteral("<  &Back"), this);
    BackB->setObjectName(QStringLiteral("BackB"));
    NextB = new QPushButton(QStringLiteral("&Next  >"), this);
    NextB->setObjectName(QStringLiteral("NextB"));
    FinishB = new QPushButton(QStringLiteral("&Finish"), this);
    FinishB->setObjectName(QStringLiteral("FinishB"));
    CancelB = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BackB, NextB, FinishB, CancelB})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(HeaderLabel);
    // Pages wider or taller than the screen allows (a language with long texts) scroll.
    layout->addWidget(ScrollWhenTooLarge(PageControl1, this), 1);
    layout->addLayout(buttons);

    // IDS_4 to IDS_7 have to stay consecutive and in page order, since UpdateButtons computes the
    // id from the page number. The "%s" in the two error texts is replaced by the file name when
    // they are shown.
    m_translator = new TWindowTranslator(
        this, {
                  {QStringLiteral("IDS_1"), QStringLiteral("Error loading file \"%s\"")},
                  {QStringLiteral("IDS_2"), QStringLiteral("Error loading image \"%s\"")},
                  // The page captions of the header.
                  {QStringLiteral("IDS_4"), QStringLiteral("General")},
                  {QStringLiteral("IDS_5"), QStringLiteral("Title")},
                  {QStringLiteral("IDS_6"), QStringLiteral("Background")},
                  {QStringLiteral("IDS_7"), QStringLiteral("Finish")},
              });
    m_translator->CaptureDesign();
    m_translator->Apply();
    // The header is put together from a caption and the page number, so it has to be built anew
    // whenever the texts are applied again. Its first text comes from Start.
    connect(m_translator, &TWindowTranslator::Applied, this, [this] { UpdateButtons(); });
    // 520 x 460 is a lower bound taken separately for width and height: a size hint of 600 x 400
    // gives 600 x 460.
    resize(QSize(520, 460).expandedTo(sizeHint()));
    KeepOnScreenWhenShown(this);

    connect(BackB, &QPushButton::clicked, this, [this] { GoTo(Page() - 1); });
    connect(NextB, &QPushButton::clicked, this, [this] { GoTo(Page() + 1); });
    connect(FinishB, &QPushButton::clicked, this, [this] { Finish(); });
    connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);
    // The two buttons exclude each other, so one click toggles both and runs the update twice.
    // Both runs read RadioButton1 and arrive at the same result.
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { UpdateSourceControls(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this] { UpdateSourceControls(); });
    connect(ReadDriveBox, &QCheckBox::toggled, ReplaceTitleBox, &QWidget::setEnabled);
    connect(FindEdit, &QLineEdit::textChanged, this, [this] { FillLayoutBox(); });
    connect(LayoutBox, &QListWidget::currentRowChanged, this, [this] { ShowNotes(); });
    connect(TitleEdit, &QLineEdit::textChanged, this, [this](const QString &text) { SamplePanel->setText(text); });
    connect(FontB, &QPushButton::clicked, this, [this] { ChooseTitleFont(); });
    connect(BrowseTemplateB, &QPushButton::clicked, this, [this] {
        TFileDialogSetup setup = DesignedFileDialog(QStringLiteral("frmVelmoraMain"), QStringLiteral("OTD"));
        QString name = TemplateEdit->text();
        setup.InitialDir = QFileInfo(name).absolutePath();
        if (ExecuteOpenDialog(name, setup))
            TemplateEdit->setText(name);
    });
    connect(BrowseBackgroundB, &QPushButton::clicked, this, [this] {
        // The setup is held by reference, unlike the copy made for the template dialog. The chosen
        // name written into it is therefore what the next call starts from, rather than the text
        // typed in BackgroundEdit.
        TFileDialogSetup &setup = OpenPictureSetup();
        QString name = setup.FileName;
        if (ExecuteOpenPictureDialog(name, setup)) {
            setup.FileName = name;
            BackgroundEdit->setText(name);
            // Setting the text does not refresh the preview. A name that is typed instead of
            // chosen is previewed when the page is left.
            LoadPreview(name);
        }
    });
}

TfrmNewWizard::~TfrmNewWizard() = default;

QString TfrmNewWizard::Text(const QString &id) const
{
    return m_translator->Text(id);
}

int TfrmNewWizard::Page() const
{
    return PageControl1->currentIndex();
}

// Replaces the offered layouts with those read from the folder's *.xml files. lastLayoutName is
// the one FillLayoutBox selects as long as the box has no selection of its own. A folder without
// such files leaves the box empty.
void TfrmNewWizard::LoadLayouts(const QString &folder, const QString &lastLayoutName)
{
    Layouts.clear();
    LastLayoutName = lastLayoutName;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        try {
            auto layout = TPrintLayout::CreateWithOwnItems(QDir(folder).filePath(file));
            // A layout without items has no label to take sizes from, so it is not offered.
            if (layout && !layout->Items.empty())
                Layouts.push_back(std::move(layout));
        } catch (const std::exception &) {
            // An unreadable layout is left out; the others are still offered.
        }
    }
    FillLayoutBox();
}

// Rebuilds the list for the words in the search box and tries to keep the selection. If the
// selected layout is filtered out, the first row takes its place and is the one kept from then on:
// with B selected and a search leaving A and C, A is selected and stays so after the search is
// cleared.
void TfrmNewWizard::FillLayoutBox()
{
    // Read before the box is cleared, as the item is gone afterwards. If the last search found
    // nothing there is no current item, and the choice falls back to LastLayoutName.
    const QString keep = LayoutBox->currentItem() ? LayoutBox->currentItem()->text() : LastLayoutName;
    // Spaces, commas and semicolons all separate words and empty parts are dropped, so "cd,
    // a4;disc" gives three words. A search of nothing but separators gives none and lists all
    // layouts.
    const QStringList words =
        FindEdit->text().split(QRegularExpression(QStringLiteral("[ ,;]")), Qt::SkipEmptyParts);
    // Clearing and refilling would otherwise run ShowNotes for passing selections. As the signal
    // is blocked up to the end of the method, ShowNotes has to be called by hand below.
    const QSignalBlocker block(LayoutBox);
    LayoutBox->clear();
    for (const auto &layout : Layouts)
        if (words.isEmpty() || LayoutMatchesWords(*layout, words))
            LayoutBox->addItem(layout->Name);
    NotesLabel->clear();
    const QList<QListWidgetItem *> found = LayoutBox->findItems(keep, Qt::MatchExactly);
    if (!found.isEmpty())
        LayoutBox->setCurrentItem(found.first());
    else if (LayoutBox->count() > 0)
        LayoutBox->setCurrentRow(0);
    ShowNotes();
}

// Takes the notes from the first layout with the selected name, so layouts sharing a name show the
// same notes. Without a selection the label is emptied.
void TfrmNewWizard::ShowNotes()
{
    const QListWidgetItem *item = LayoutBox->currentItem();
    QString notes;
    if (item)
        for (const auto &layout : Layouts)
            if (layout->Name == item->text()) {
                notes = layout->Notes;
                break;
            }
    // Gives the word wrap a place to break after each comma. The second step removes the space
    // doubled where one was already there: "A4,matt, white" becomes "A4, matt,  white" and then
    // "A4, matt, white".
    notes.replace(QLatin1String(","), QLatin1String(", "));
    notes.replace(QLatin1String("  "), QLatin1String(" "));
    NotesLabel->setText(notes);
}

bool TfrmNewWizard::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down typed in the search box move in the layout box.
    if (watched == FindEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // With nothing selected the current row is -1, so Down selects row 0 and Up gives -2,
            // which the range check drops. In an empty list Down gives 0, which is dropped too.
            const int row = LayoutBox->currentRow() + (key == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < LayoutBox->count())
                LayoutBox->setCurrentRow(row);
            // The key is used up even at either end of the list, so it does not reach the edit
            // box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The controls of the source not chosen are greyed but keep their contents, and WritePage stores
// both sources whichever is selected.
void TfrmNewWizard::UpdateSourceControls()
{
    const bool layout = RadioButton1->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(FindEdit), static_cast<QWidget *>(LayoutBox),
                       static_cast<QWidget *>(NotesLabel)})
        w->setEnabled(layout);
    TemplateEdit->setEnabled(!layout);
    BrowseTemplateB->setEnabled(!layout);
}

void TfrmNewWizard::LoadPreview(const QString &fileName)
{
    // The program's own picture readers, so every kind of picture a background can be
    // (PCX, TGA, metafiles, PDF too) shows here and passes the check on leaving the page.
    const QImage image =
        TPicturePreview::LoadPicture(fileName, std::max(PreviewImage->width(), PreviewImage->height()) - 4);
    // The emptied label is also the sign of failure: WritePage looks at its pixmap to tell whether
    // the picture could be loaded. An earlier picture left standing would let a bad name pass.
    if (image.isNull())
        PreviewImage->clear();
    else
        PreviewImage->setPixmap(QPixmap::fromImage(
            image.scaled(PreviewImage->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Rebuilds Scratch from the controls of page 0, not from Rec. False means that the user has to
// stay on the page, which happens just for a chosen template file that cannot be opened or read.
// With quiet set, no message is shown and the result is true in every case.
bool TfrmNewWizard::LoadScratch(bool quiet)
{
    // The template that will be used decides the sides: the default template when the
    // design starts from a print layout, else the chosen file.
    Scratch = std::make_unique<TCDLabel>();
    const bool fromLayout = RadioButton1->isChecked();
    const QString name = fromLayout ? TemplatesFolder() + QStringLiteral("Default.vlt") : TemplateEdit->text();
    // Just the template choice can get here with an empty name, and then Scratch stays a new
    // label. No layout has to be applied, since ApplyChosenLayout does nothing for that choice.
    if (name.isEmpty())
        return true;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        ApplyChosenLayout();
        // A default template that cannot be opened is passed over without a message when starting
        // from a layout: the layout's sizes on a new label are enough to go on.
        if (fromLayout || quiet)
            return true;
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_1")).replace(QLatin1String("%s"), name));
        return false;
    }
    // A file the document reader refuses is told in the reader's words (the file and the
    // cause), over the wizard.
    auto loaded = std::make_unique<TCDLabel>();
    const QString refusal = LoadDocumentUnshown(*loaded, file.readAll(), name);
    if (!refusal.isEmpty()) {
        ApplyChosenLayout();
        if (quiet)
            return true;
        Dialogs().ShowError(this, refusal);
        // A refused default template is reported, but the wizard still goes on with the layout; a
        // refused template of the user's choice keeps the page open.
        return fromLayout;
    }
    Scratch = std::move(loaded);
    // Has to come after the exchange: the sizes go into the label Scratch holds at that moment,
    // and would be lost with the old one.
    ApplyChosenLayout();
    return true;
}

void TfrmNewWizard::ApplyChosenLayout()
{
    // A design started from a print layout has the sides of the layout's labels as well.
    if (!RadioButton1->isChecked() || !LayoutBox->currentItem() || !Scratch)
        return;
    const QString name = LayoutBox->currentItem()->text();
    for (const auto &layout : Layouts)
        if (layout->Name == name) {
            Scratch->ApplyLayoutSizes(*layout);
            return;
        }
}

// The order matters: FillPage sets the source and the template name that LoadScratch then reads.
// Loading is quiet, so a stored template that has since disappeared brings up no message before
// the user has done anything; it is reported on leaving page 0.
void TfrmNewWizard::Start(const TNewWizardRec &rec)
{
    Rec = rec;
    PageControl1->setCurrentIndex(0);
    FillPage(0);
    LoadScratch(true);
    UpdateButtons();
}

// Copies one page's values from Rec into its controls. Pages 1 and 2 also read Scratch, so it has
// to match the source chosen on page 0 by the time they are shown.
void TfrmNewWizard::FillPage(int page)
{
    switch (page) {
    case 0:
        (Rec.UseLayout == 1 ? RadioButton1 : RadioButton2)->setChecked(true);
        // Called directly because setChecked sends no toggled signal when the button is already in
        // that state. The enabling of ReplaceTitleBox below is repeated for the same reason.
        UpdateSourceControls();
        TemplateEdit->setText(Rec.GetTemplateFile());
        ReadDriveBox->setChecked(Rec.ReadDrive != 0);
        ReplaceTitleBox->setChecked(Rec.ReplaceTitle != 0);
        ReplaceTitleBox->setEnabled(ReadDriveBox->isChecked());
        break;
    case 1: {
        TitleEdit->setText(Rec.GetTitle());
        const uint8_t flags[8] = {Rec.TitleOnFront, Rec.TitleOnInside, Rec.TitleOnSpines,  Rec.TitleOnDisc,
                                  Rec.TitleOnDVDBox, Rec.TitleOnBooklet, Rec.TitleOnBusiness, Rec.TitleOnSleeve};
        // Spines have no side of their own: the box is offered when the back or the DVD box is on.
        // A design with nothing but a DVD box thus enables both "Spines" and "DVD box".
        const bool enabled[8] = {SideOn(Scratch.get(), siFront),   SideOn(Scratch.get(), siInside),
                                 SideOn(Scratch.get(), siBack) || SideOn(Scratch.get(), siDVDBox),
                                 SideOn(Scratch.get(), siDisc),    SideOn(Scratch.get(), siDVDBox),
                                 SideOn(Scratch.get(), siBooklet), SideOn(Scratch.get(), siBusinessCard),
                                 SideOn(Scratch.get(), siSleeve)};
        for (int i = 0; i < 8; ++i) {
            // The tick follows the record even if the side is off and the box greyed, so the
            // choice is still there when the user goes back and picks a template that has the
            // side.
            TitleSide[i]->setChecked(flags[i] != 0);
            TitleSide[i]->setEnabled(enabled[i]);
        }
        // SampleFont, SampleColor and SampleCharset are working copies that the font dialog
        // changes; they return to Rec when page 1 is left.
        FontRecToFont(Rec.TitleFont, SampleFont, &SampleColor, &SampleCharset);
        ShowSampleFont();
        SamplePanel->setText(TitleEdit->text());
        break;
    }
    case 2: {
        BackgroundEdit->setText(Rec.GetBackgroundFile());
        TiledBox->setChecked(Rec.Tiled != 0);
        const uint8_t flags[8] = {Rec.BackOnFront,   Rec.BackOnInside,  Rec.BackOnBack,     Rec.BackOnDisc,
                                  Rec.BackOnDVDBox,  Rec.BackOnBooklet, Rec.BackOnBusiness, Rec.BackOnSleeve};
        const int sides[8] = {siFront, siInside, siBack, siDisc, siDVDBox, siBooklet, siBusinessCard, siSleeve};
        for (int i = 0; i < 8; ++i) {
            BackSide[i]->setChecked(flags[i] != 0);
            BackSide[i]->setEnabled(SideOn(Scratch.get(), sides[i]));
        }
        LoadPreview(BackgroundEdit->text());
        break;
    }
    case 3:
        SaveBox->setChecked(Rec.SaveImmediately != 0);
        PrintBox->setChecked(Rec.PrintImmediately != 0);
        break;
    default:
        break;
    }
}

// Takes one page's controls into Rec; false means the page must not be left. The checks come
// before the assignments, so a refused page leaves Rec as it was, though a file name in its edit
// box may already have been made absolute.
bool TfrmNewWizard::WritePage(int page)
{
    switch (page) {
    case 0: {
        const bool fromLayout = RadioButton1->isChecked();
        const QString layoutName = LayoutBox->currentItem() ? LayoutBox->currentItem()->text() : QString();
        // Done before LoadScratch, which reads the name from this edit box.
        TemplateEdit->setText(AbsoluteFile(TemplateEdit->text()));
        if (!LoadScratch(false))
            return false;
        Rec.UseLayout = fromLayout ? 1 : 0;
        Rec.SetLayoutName(layoutName);
        Rec.SetTemplateFile(TemplateEdit->text());
        Rec.ReadDrive = ReadDriveBox->isChecked();
        Rec.ReplaceTitle = ReplaceTitleBox->isChecked();
        return true;
    }
    case 1: {
        Rec.SetTitle(TitleEdit->text());
        uint8_t *flags[8] = {&Rec.TitleOnFront, &Rec.TitleOnInside, &Rec.TitleOnSpines,  &Rec.TitleOnDisc,
                             &Rec.TitleOnDVDBox, &Rec.TitleOnBooklet, &Rec.TitleOnBusiness, &Rec.TitleOnSleeve};
        // Greyed boxes are written too, so a flag can be set for a side the design lacks.
        for (int i = 0; i < 8; ++i)
            *flags[i] = TitleSide[i]->isChecked();
        FontToFontRec(SampleFont, SampleColor, SampleCharset, Rec.TitleFont);
        return true;
    }
    case 2: {
        const QString name = AbsoluteFile(BackgroundEdit->text());
        BackgroundEdit->setText(name);
        // No name is a valid choice and means no background picture; it skips the check.
        if (!name.isEmpty()) {
            // Loaded again here because the name may have been typed since the last preview, and
            // the test below judges by what the preview shows.
            LoadPreview(name);
            if (PreviewImage->pixmap().isNull()) {
                Dialogs().ShowError(this, Text(QStringLiteral("IDS_2")).replace(QLatin1String("%s"), name));
                return false;
            }
        }
        Rec.SetBackgroundFile(name);
        Rec.Tiled = TiledBox->isChecked();
        uint8_t *flags[8] = {&Rec.BackOnFront,  &Rec.BackOnInside,  &Rec.BackOnBack,     &Rec.BackOnDisc,
                             &Rec.BackOnDVDBox, &Rec.BackOnBooklet, &Rec.BackOnBusiness, &Rec.BackOnSleeve};
        for (int i = 0; i < 8; ++i)
            *flags[i] = BackSide[i]->isChecked();
        return true;
    }
    case 3:
        Rec.SaveImmediately = SaveBox->isChecked();
        Rec.PrintImmediately = PrintBox->isChecked();
        return true;
    default:
        return true;
    }
}

// Finish is never disabled here, so the wizard can be ended on an early page. The default button,
// which Enter presses, is Next on the first three pages and Finish on the last.
void TfrmNewWizard::UpdateButtons()
{
    const int page = Page();
    BackB->setEnabled(page > 0);
    NextB->setEnabled(page < kPageCount - 1);
    NextB->setDefault(NextB->isEnabled());
    FinishB->setDefault(!NextB->isEnabled());
    // Page 2 takes the text of IDS_6 and reads "Background   3/4" in English.
    HeaderLabel->setText(Text(QStringLiteral("IDS_%1").arg(4 + page))
                         + QStringLiteral("   %1/%2").arg(page + 1).arg(kPageCount));
}

// Pages are checked on the way back as well: a background picture that cannot be loaded blocks
// Back just as it blocks Next. WritePage has to run before FillPage, because the new page is
// filled from the Rec and Scratch it updates.
void TfrmNewWizard::GoTo(int page)
{
    if (page < 0 || page >= kPageCount || page == Page())
        return;
    if (!WritePage(Page()))
        return;
    PageControl1->setCurrentIndex(page);
    FillPage(page);
    UpdateButtons();
}

// Writes just the page in view, as those left before are already in Rec. Pages never visited keep
// the values the record came with.
void TfrmNewWizard::Finish()
{
    if (WritePage(Page()))
        accept();
}

void TfrmNewWizard::ChooseTitleFont()
{
    // The program's font dialog: the title's colour and character set are chosen with its face.
    TFontChoice start;
    start.Name = SampleFont.family();
    // pointSizeF is -1 for a font whose size was set in pixels; the dialog then starts at 24
    // points.
    start.Size = SampleFont.pointSizeF() > 0 ? SampleFont.pointSizeF() : 24.0;
    start.Bold = SampleFont.bold();
    start.Italic = SampleFont.italic();
    start.Underline = SampleFont.underline();
    start.StrikeOut = SampleFont.strikeOut();
    start.Color = SampleColor;
    // The default set (1) is shown as the Western set it stands for, and kept unless
    // another set is chosen.
    start.Charset = SampleCharset == 1 ? 0 : SampleCharset;
    TFontDialog dialog(start, {start.Name}, 1638, this);
    // Cancelling leaves the sample font, colour and character set untouched.
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return;
    const TFontChoice chosen = dialog.Choice();
    SampleFont.setFamilies(QStringList{chosen.Name});
    SampleFont.setPointSizeF(chosen.Size);
    SampleFont.setBold(chosen.Bold);
    SampleFont.setItalic(chosen.Italic);
    SampleFont.setUnderline(chosen.Underline);
    SampleFont.setStrikeOut(chosen.StrikeOut);
    SampleColor = chosen.Color;
    // Undoes the substitution above: a set of 1 was shown as 0, so 0 coming back means no change
    // and 1 is kept. If the set was not 1 before, a chosen 0 is stored as 0.
    if (!(SampleCharset == 1 && chosen.Charset == 0))
        SampleCharset = uint8_t(chosen.Charset);
    ShowSampleFont();
}

void TfrmNewWizard::ShowSampleFont()
{
    // The title as it will stand on a white label: its face and its colour.
    SamplePanel->SetTitleFont(SampleFont);
    SamplePanel->SetTitleColor(TColorToQColor(SampleColor));
}

// rec is overwritten on Cancel too, with the values of the pages left until then, so a caller has
// to go by the result before using it.
bool RunNewWizard(TNewWizardRec &rec)
{
    TfrmNewWizard form(QApplication::activeWindow());
    form.LoadLayouts(LayoutsFolder(), GetSetting(QStringLiteral("LastPrintLayout")).toString());
    form.Start(rec);
    const bool finished = Dialogs().RunModal(form) == QDialog::Accepted;
    rec = form.Rec;
    return finished;
}

// Returns the remembered choices, or the defaults if there is no settings store or the stored
// record cannot be read.
TNewWizardRec StoredNewWizardRec()
{
    TNewWizardRec rec;
    const TRegistryCenter *store = Services().SettingsStore();
    if (!store || !ReadStoredNewWizardRec(*store, rec)) {
        // Starts again from a new record, so that nothing a failed read may have put into it mixes
        // with the defaults.
        rec = TNewWizardRec();
        NewWizardDefaults(rec, Services().MainText(QStringLiteral("IDS_12")),
                          TemplatesFolder() + QStringLiteral("Default.vlt"));
    }
    return rec;
}

void RegisterNewWizard()
{
    // The routine returns false both when the wizard is cancelled and when no main window with a
    // document manager is found; otherwise the result is that of applying the choices.
    DialogRoutines().RunNewWizard = [] {
        TNewWizardRec rec = StoredNewWizardRec();
        if (!RunNewWizard(rec))
            return false;
        // The entered title goes on the new design but is not remembered for the next one.
        TNewWizardRec stored = rec;
        stored.SetTitle(Services().MainText(QStringLiteral("IDS_12")));
        // Stored before the choices are applied, so they are remembered even if making the design
        // fails. Without a settings store this step is skipped and the design is still made.
        if (const TRegistryCenter *store = Services().SettingsStore())
            WriteStoredNewWizardRec(*store, stored);
        // The main window is looked up at each call instead of being kept, so the routine can be
        // registered before that window exists.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TfrmVelmoraMain *>(w))
                if (auto *documents = main->findChild<TDocumentManager *>())
                    return ApplyNewWizardChoices(*documents, rec);
        return false;
    };
}
