/*
 * Runs the print dialog: it lists the layouts of the layouts folder, shows the selected one in
 * boxes, label list and paper preview, and writes edits straight into that layout object. Layouts
 * owns the objects and the list entries hold plain pointers to them, so entries go before layouts
 * do. m_current is the layout shown, ChangedLayout the one with unsaved edits. A new selection
 * settles those edits and then passes through ApplyLayout. Changes of paper or printer call
 * UpdatePreviewScale before DrawPreview, which draws the pictures scaled there.
 */
#include "editor/printdialog/PrintLayoutForm.h"

#include "editor/about/TutorialBalloon.h"
#include "editor/dialogs/FileDialogs.h"
#include "editor/dialogs/TitleFit.h"
#include "editor/language/LanguageDispatcher.h"
#include "editor/language/WindowTranslator.h"
#include "editor/preview/PrintPreview.h"
#include "editor/printdialog/CorrectSize.h"
#include "editor/printdialog/LayoutLabels.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/printdialog/MyInputQuery.h"
#include "editor/printdialog/PreviewBox.h"
#include "editor/printdialog/PreviewGeometry.h"
#include "editor/printdialog/ProgramPrinter.h"
#include "editor/printdialog/ShrinkingCaptions.h"
#include "editor/services/DialogServices.h"
#include "model/services/MainTexts.h"
#include "model/document/CDLabel.h"
#include "model/export/ExportToImage.h"
#include "model/globals/DataFolders.h"
#include "model/globals/LabelOutline.h"
#include "model/globals/Lengths.h"
#include "model/layouts/LayoutDesignSize.h"
#include "model/layouts/LayoutFileName.h"
#include "model/layouts/LayoutSizeCheck.h"
#include "model/layouts/LayoutSearch.h"
#include "model/layouts/PrintLayoutFile.h"
#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/RoundSide.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "printing/discprinter/LightScribe.h"
#include "printing/target/PrinterTarget.h"
#include "printing/trays/SetPrinterTray.h"
#include "editor/services/TransferErrors.h"

#include <QtCore/QCollator>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtGui/QTextLayout>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Keeps the hourglass for the lifetime of the object.
struct WaitCursor
{
    // Qt stacks override cursors, so the restore in the destructor brings back the cursor that was
    // set before, also after an early return or an exception.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Built-in texts by key, made on first use. They serve Text as well as the window translator. Two
// kinds of placeholder occur: texts with %s go through Formatted, those with %1 and %2 through
// QString::arg, so a text has to keep the kind its caller fills.
const QHash<QString, QString> &DialogTexts()
{
    static const QHash<QString, QString> texts = {
        {"IDS_0", "Front"},
        {"IDS_1", "Inside"},
        {"IDS_2", "Back"},
        {"IDS_3", "Disc"},
        {"IDS_4", "DVD/BD Box"},
        {"IDS_5", "Booklet"},
        {"IDS_6", "Bus.Card"},
        {"IDS_7", "Second Disc"},
        {"IDS_8", "Any Size Label"},
        {"IDS_9", "Sleeve"},
        {"IDS_10", "Default"},
        {"IDS_11", "If you use this option, existing labels will be removed from the active print layout."},
        {"IDS_12", "Do you want to continue?"},
        {"IDS_13", " - Copy"},
        {"IDS_16", "LightScribe device or driver is not available."},
        {"IDS_17", "- Make sure the device is properly connected"},
        {"IDS_18", "- Check whether your LightScribe drivers are up to date; the latest version is on the "
                   "LightScribe web site"},
        {"IDS_19", "Error connecting to LightScribe drivers"},
        {"IDS_20", "You have changed print layout \"%s\"."},
        {"IDS_21", "Do you want to save the changes?"},
        {"IDS_27", "Width"},
        {"IDS_29", "Height"},
        {"IDS_44", "Notes"},
        {"IDS_48", "New Layout"},
        {"IDS_49", "Are you sure that you want to delete layout \"%s\"?"},
        {"IDS_50", "Can't delete file \"%s\""},
        {"IDS_59", "Label width"},
        {"IDS_61", "Label height"},
        {"IDS_62", "Outer"},
        {"IDS_63", "Outer radius"},
        {"IDS_64", "Inner"},
        {"IDS_65", "Inner radius"},
        {"IDS_66", "Are you sure that you want to remove label \"%s\"?"},
        {"IDS_69", "With"},
        {"IDS_70", "To"},
        {"IDS_25", "Left"},
        {"IDS_26", "Top"},
        {"IDS_71", "Please check your design and select Print again"},
        {"IDS_72", "Please check your layout and select Print again"},
        {"IDS_74", "Enter URL"},
        {"IDS_75", "Enter URL of Print Layout XML file"},
        {"IDS_109", "Notes, supported media, keywords..."},
        {"IDS_113", "Change <b>Print Layout</b> (template) here. Try to find your brand or the closest match"},
        {"IDS_114", "If you need to correct some positions, use this area to select individual labels. <b>Try it "
                    "right now</b>"},
        {"IDS_115", "Once you selected label at the left, you will be able to <b>change positions and "
                    "dimensions</b> here"},
        {"IDS_116", "While you are working, you can see a quick preview of your edits here"},
        {"IDS_117", "You can save your layout for later use or even create your own from the scratch"},
        {"IDS_118", "Print Layouts"},
        {"IDS_119", "These print layouts cannot be read and are left out:"},
        {"IDS_120", "Cannot open the print layout \"%1\": %2."},
        {"IDS_121", "Cannot import the print layout \"%1\": %2."},
        {"IDS_122", "The address \"%1\" is not an http or https address."},
        {"IDS_123", "Cannot fetch the print layout \"%1\": %2."},
        // Sizes that cannot be printed, and why.
        {"IDS_127", "The label \"%1\" cannot be printed at its size: %2."},
        {"IDS_128", "The paper size cannot be used: %1. A width or height of 0 prints on the printer's paper."},
        {"IDS_129", "a width or height is below zero"},
        {"IDS_130", "a length is smaller than %1"},
        {"IDS_131", "a length is larger than %1"},
        {"IDS_132", "the inner diameter is not smaller than the outer one"},
        {"IDS_133", "the spine is not narrower than the label"},
        // The program's own printer, writing PDF files, and the type of its files.
        {"PdfPrinter", "Print to PDF file"},
        {"PdfFilter", "PDF file|*.pdf"},
    };
    return texts;
}

// Names a designed control, so that its caption follows the language.
template <class W> W *Named(W *widget, const char *name)
{
    // The widget is handed back so that it can be named within the call that places it in a
    // layout.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Lines of the notes line under the layouts list.
constexpr int kNotesLines = 3;

// Text wrapped at words into at most `lines` lines of `width` pixels; a text that needs
// more ends its last line with an ellipsis.
QString ElidedLines(const QString &text, const QFont &font, int width, int lines)
{
    // Before the label has been laid out it may have no width to wrap to; the text is then
    // returned uncut, and the resize event of the label brings a new call.
    if (width <= 0)
        return text;
    QString flat = text;
    // Pairs are reduced first, or one Windows line break would count as two. QTextLayout breaks a
    // line at the line separator character and not at a line feed, hence the last replacement.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    flat.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line takes the rest of the text, with breaks turned into spaces, so
        // that elidedText sees whether something is cut off. With three lines, the notes "a", "b",
        // "c", "d" on lines of their own show as "a", "b" and "c d" when the width allows it.
        if (int(shown.size()) == lines - 1) {
            QString rest = flat.mid(line.textStart());
            if (rest.endsWith(QChar::LineSeparator))
                rest.chop(1);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            shown << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        QString part = flat.mid(line.textStart(), line.textLength());
        // The break or the spaces that ended this line are dropped, since the join below puts its
        // own line feed between the lines.
        while (part.endsWith(QChar::LineSeparator) || part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        shown << part;
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

// An entry of the layouts list, sorted as a reader expects: letter case aside, in the
// user's language, numbers by their value ("2 discs" before "10 labels").
class TLayoutEntry : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // The collator is made at the first comparison and then kept, so it follows the default
        // locale of that moment.
        static const QCollator collator = [] {
            // The "C" locale compares code points alone: English order stands in for it.
            const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
            QCollator c(locale);
            c.setCaseSensitivity(Qt::CaseInsensitive);
            c.setNumericMode(true);
            return c;
        }();
        const int order = collator.compare(text(0), other.text(0));
        // Names the collator holds equal, such as "Disc" and "disc", are ordered by their plain
        // text, which gives the sort a definite order for names that differ at all.
        return order != 0 ? order < 0 : text(0) < other.text(0);
    }
};

// The column of the layout's properties and labels: as wide as its groups ask, up to two
// fifths of the screen, and as tall as the window leaves it; what does not fit scrolls.
class TGroupsScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return Bounded(widget() ? widget()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override
    {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        // Low enough for any screen; as wide as the groups need, within the same bound.
        const QSize groups = widget()->minimumSizeHint();
        // The groups may be squeezed to 160 pixels in height and scroll from there on, while their
        // minimum width is kept as long as the screen bound allows it.
        return Bounded(QSize(groups.width(), std::min(groups.height(), 160)));
    }

private:
    QSize Bounded(const QSize &content) const
    {
        // Room for the vertical scroll bar always, so that a short screen scrolls the
        // groups up and down without also cutting them at the side.
        const int bar = verticalScrollBar()->sizeHint().width();
        // The frame counts on both sides. On a screen with 1920 free pixels across, the column is
        // held to 768 however wide the groups would like to be; without a screen no bound applies.
        QSize size(content.width() + bar + 2 * frameWidth(), content.height() + 2 * frameWidth());
        if (const QScreen *s = screen()) {
            const QRect room = s->availableGeometry();
            size = size.boundedTo(QSize(room.width() * 2 / 5, room.height()));
        }
        return size;
    }
};

// The list's tabs: as wide as their whole captions, unless these would take more than a
// quarter of the screen (and 240 pixels); then they are cut in the middle.
class TLayoutTabs : public QTabBar
{
public:
    using QTabBar::QTabBar;
    QSize minimumSizeHint() const override
    {
        QSize size = QTabBar::minimumSizeHint();
        // On a screen 1920 pixels wide the limit is 480: captions needing 300 get 300, captions
        // needing 600 get 480 and are elided. On a screen narrower than 960 the limit stays at
        // 240.
        const int most = std::max(240, screen() ? screen()->availableGeometry().width() / 4 : 0);
        size.setWidth(std::max(size.width(), std::min(sizeHint().width(), most)));
        return size;
    }
};

// Replaces the placeholder by plain text substitution, so percent signs within a layout or file
// name are taken literally.
QString Formatted(const QString &id, const QString &arg)
{
    QString text = TPrintLayoutForm::Text(id);
    return text.replace(QStringLiteral("%s"), arg);
}

// Why a size cannot be used, lengths in the layout's units as the units box names them.
QString SizeCauseText(const TPrintLayoutForm &form, const TPrintLayout &layout, const TSizeProblem &problem)
{
    // The check reports limits in inches while the user reads the layout's own unit, so the number
    // is converted first and then followed by the name of that unit from the units box.
    auto length = [&](double inches) {
        return TLengthEdit::Format(layout.InchesToUnits(inches)) + QLatin1Char(' ')
             + form.UnitsCB->itemText(UnitsInUse(layout.Units()));
    };
    switch (problem.Cause) {
    case TSizeCause::Negative:
        return TPrintLayoutForm::Text(QStringLiteral("IDS_129"));
    case TSizeCause::TooSmall:
        return TPrintLayoutForm::Text(QStringLiteral("IDS_130")).arg(length(problem.LeastInches));
    case TSizeCause::TooLarge:
        return TPrintLayoutForm::Text(QStringLiteral("IDS_131")).arg(length(MaxDesignLength));
    case TSizeCause::HoleNotSmaller:
        return TPrintLayoutForm::Text(QStringLiteral("IDS_132"));
    // These two leave the switch for the text about the spine below. RefusedForSize calls this
    // function only with a problem at hand, so None is not expected here.
    case TSizeCause::SpineNotSmaller:
    case TSizeCause::None:
        break;
    }
    return TPrintLayoutForm::Text(QStringLiteral("IDS_133"));
}

// Says which size of the layout cannot be used and why, and shows that label; true when
// there is one, so that nothing is printed, previewed or handed to the design.
bool RefusedForSize(TPrintLayoutForm &form, const TPrintLayout &layout, TSizeCheck check)
{
    const std::optional<TSizeProblem> problem = FindSizeProblem(layout, check);
    if (!problem)
        return false;
    const QString cause = SizeCauseText(form, layout, *problem);
    // An item index below zero stands for the paper instead of a label, so there is no label to
    // name or to select.
    if (problem->Item < 0) {
        Dialogs().ShowError(&form, TPrintLayoutForm::Text(QStringLiteral("IDS_128")).arg(cause));
        return true;
    }
    const TPlacedPrintItem &item = *layout.Items[size_t(problem->Item)];
    if (problem->Cause == TSizeCause::TooLarge) {
        // The same words as the printer's own refusal of a label too large to print.
        const QString english = EnglishMainText(QStringLiteral("IDS_185"))
                                    .arg(LayoutTypeName(item.ItemType ? item.ItemType->ID : 0),
                                         FormatLayoutNumber(item.Width), FormatLayoutNumber(item.Height));
        Dialogs().ShowError(&form, TranslatedCause(english));
        // The compact arrangement hides the label list and works without a selected label, so the
        // label is selected in the full arrangement only.
        if (!form.CompactMode)
            form.SelectLabel(problem->Item);
        return true;
    }
    const QStringList captions = LabelCaptions(layout);
    Dialogs().ShowError(&form, TPrintLayoutForm::Text(QStringLiteral("IDS_127"))
                                   .arg(captions.value(problem->Item), cause));
    if (!form.CompactMode)
        form.SelectLabel(problem->Item);
    return true;
}

} // namespace

// Text without a scheme gets http in front. Text that starts with another scheme, such as ftp,
// keeps it and is then turned down by the test below. The refusal is an empty URL, which
// StartUrlImport checks for.
QUrl LayoutImportAddress(const QString &typed)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QRegularExpressionMatch m = scheme.match(typed);
    const QString text = m.hasMatch() ? typed : QStringLiteral("http://") + typed;
    const QUrl url(text, QUrl::TolerantMode);
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")))
        return QUrl();
    return url;
}

// Looks the key up for this dialog in the current language and hands the built-in text along,
// which is empty for a key the table lacks.
QString TPrintLayoutForm::Text(const QString &id)
{
    return TLanguageDispatcher::Instance().Text(QStringLiteral("PrintLayoutForm"), id, DialogTexts().value(id));
}

// Builds the window but reads no layouts: LoadLayouts fills the list, and the first show event
// selects an entry. The design and the printer are kept by reference, so both have to outlive the
// dialog.
TPrintLayoutForm::TPrintLayoutForm(TCDLabel &design, QPrinter &printer, QWidget *parent)
    : QDialog(parent), m_design(design), m_printer(printer)
{
    setObjectName(QStringLiteral("PrintLayoutForm"));
    setWindowTitle(QStringLiteral("Print"));
    // While the dialog exists the label types carry its names, in the user's language: in
    // the labels list, in the size question and as the element names of saved layouts.
    static const char *const typeTexts[] = {"IDS_0", "IDS_1", "IDS_2", "IDS_3", "IDS_4",
                                            "IDS_5", "IDS_6", "IDS_9", "IDS_7", "IDS_8"};
    // The names are handed over by position, and that order differs from the order of the keys:
    // after IDS_6 come IDS_9, IDS_7 and IDS_8.
    QStringList typeNames;
    for (const char *key : typeTexts)
        typeNames << Text(QLatin1String(key));
    SetLayoutTypeNames(typeNames);
    // The ten types start without size or picture, which SetItemPicture supplies later. Every
    // layout made by this dialog gets this same list, so a change to a type shows in all of them.
    // The type names must be set before this loop, which reads them.
    for (int id = 1; id <= 10; ++id)
        ItemTypes.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, LayoutUnitInches, LayoutTypeName(id)));
    SearchTimer.setObjectName(QStringLiteral("SearchTimer"));
    SearchTimer.setSingleShot(true);
    SearchTimer.setInterval(300);
    connect(&SearchTimer, &QTimer::timeout, this, [this] {
        FilterLayouts();
        // The view may hold a current entry that is not selected: select one in any case.
        if (LayoutsLB->topLevelItemCount() > 0 && LayoutsLB->selectedItems().isEmpty())
            SelectEntry(static_cast<TPrintLayout *>(LayoutsLB->topLevelItem(0)->data(0, Qt::UserRole).value<void *>()));
    });
    // BuildMenus puts actions into the context menu that BuildWindow has created, and the
    // translator comes last because it works on the finished controls.
    BuildWindow();
    BuildMenus();
    auto *translator = new TWindowTranslator(this, DialogTexts());
    translator->CaptureDesign();
    translator->Apply();
    resize(900, 600);
    // The disc-printing launcher is looked for once, when the first print dialog opens.
    LoadLightScribe();
}

TPrintLayoutForm::~TPrintLayoutForm()
{
    // A length box that still has the focus is left as the window goes and reports its
    // value: by then the layouts are gone, so nothing may hear it.
    for (TLengthEdit *edit : findChildren<TLengthEdit *>())
        edit->blockSignals(true);
    // With no current layout, whatever still runs during the teardown finds nothing to work on.
    m_current = nullptr;
    CancelUrlImport();
    CloseTutorial(); // its balloons point at this dialog's controls
    // The list's entries point into Layouts: clear them before the layouts go.
    const QSignalBlocker block(LayoutsLB);
    LayoutsLB->clear();
    // The pictures are members of this dialog, while the type objects are shared and could live
    // longer, so their pointers to the pictures are cleared.
    for (auto &type : ItemTypes)
        type->Picture = nullptr;
    SetLayoutTypeNames({});
}

// Creates an action owned by the dialog and files it under its object name, by which other methods
// look it up to enable, hide or check it. The toolbar and the context menu share these objects, so
// one change of state reaches both.
QAction *TPrintLayoutForm::MakeAction(const char *name, const QString &caption, std::function<void()> run)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [run] { run(); });
    Actions.insert(action->objectName(), action);
    return action;
}

// Stacks four rows: the toolbar, the printer row, the middle part and the closing buttons. The
// middle part holds the layout list, the scrolling groups and the preview side by side. Signals
// are connected here as the controls are made, and nothing is filled with layout data yet.
void TPrintLayoutForm::BuildWindow()
{
    auto *top = new QVBoxLayout(this);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("TBXToolbar1"));
    top->addWidget(ToolBar);
    QAction *compact = MakeAction("ACompact", QStringLiteral("&Compact dialog"), [this] { SetCompactMode(!CompactMode); });
    compact->setCheckable(true);
    // A click toggles the check mark by itself; SetCompactMode then sets it again from
    // CompactMode, which keeps the two in step when the mode is changed by other code too.
    ToolBar->addAction(compact);
    auto *exchange = new QToolButton(ToolBar);
    exchange->setObjectName(QStringLiteral("ExchangeButton"));
    exchange->setText(QStringLiteral("Exchange layouts with others"));
    exchange->setPopupMode(QToolButton::InstantPopup);
    auto *exchangeMenu = new QMenu(exchange);
    exchangeMenu->addAction(MakeAction("AImportFile", QStringLiteral("Import from &file"), [this] { AImportFileExecute(); }));
    exchangeMenu->addAction(MakeAction("AImportURL", QStringLiteral("Import from &URL"), [this] { AImportURLExecute(); }));
    exchangeMenu->addAction(MakeAction("AExport", QStringLiteral("&Export to file"), [this] { AExportExecute(); }));
    exchange->setMenu(exchangeMenu);
    ToolBar->addWidget(exchange);
    ToolBar->addAction(MakeAction("ANew", QStringLiteral("&New"), [this] { ANewExecute(); }));
    ToolBar->addAction(MakeAction("ADelete", QStringLiteral("&Delete"), [this] { ADeleteExecute(); }));
    ToolBar->addAction(MakeAction("ACopy", QStringLiteral("&Copy"), [this] { ACopyExecute(); }));
    ToolBar->addAction(MakeAction("ASave", QStringLiteral("&Save"), [this] { ASaveExecute(); }));

    // The printer, its tray and the copies on a row of their own: a toolbar squeezes its
    // boxes or hides them in its overflow when the window is narrow, while this row keeps
    // the window wide enough for every box in both arrangements.
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(Named(new TShrinkingLabel(QStringLiteral("Printer"), this), "lblPrinter"));
    PrinterName = new QLineEdit(this);
    PrinterName->setObjectName(QStringLiteral("PrinterName"));
    PrinterName->setReadOnly(true);
    printerRow->addWidget(PrinterName);
    auto *setup = new TShrinkingToolButton(this);
    setup->setObjectName(QStringLiteral("PrintSetupButton"));
    // Another printer or other settings can change the page, the trays and the media, so after an
    // accepted setup the scale is worked out anew, which also refills those lists, before the
    // preview is drawn.
    setup->setDefaultAction(MakeAction("APrintSetup", QStringLiteral("Print &setup"), [this] {
        if (RunPrinterSetup(m_printer, this)) {
            ShowPrinterName();
            UpdatePreviewScale();
            DrawPreview();
        }
    }));
    printerRow->addWidget(setup);
    printerRow->addSpacing(8);
    printerRow->addWidget(Named(new TShrinkingLabel(QStringLiteral("Tray"), this), "lblTray"));
    TrayCB = new QComboBox(this);
    TrayCB->setObjectName(QStringLiteral("TrayCB"));
    TrayCB->setMinimumWidth(100);
    // Twenty letters of a tray's name whatever the printer calls it; a longer name is
    // read whole in the open list.
    TrayCB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    TrayCB->setMinimumContentsLength(20);
    printerRow->addWidget(TrayCB);
    printerRow->addSpacing(8);
    printerRow->addWidget(Named(new TShrinkingLabel(QStringLiteral("Copies"), this), "lblCopies"));
    CopiesSE = new QSpinBox(this);
    CopiesSE->setObjectName(QStringLiteral("CopiesSE"));
    CopiesSE->setRange(1, 999);
    CopiesSE->setValue(1);
    printerRow->addWidget(CopiesSE);
    printerRow->addStretch(1);
    top->addLayout(printerRow);
    // The activated signal comes from choices of the user only, so filling the box in
    // FillPrinterLists does not set a tray. An entry with a negative id is not sent to the
    // printer. The refill that follows shows the tray that is then in effect.
    connect(TrayCB, &QComboBox::activated, this, [this](int index) {
        const int id = TrayCB->itemData(index).toInt();
        if (id >= 0) {
            try {
                SetPrinterBin(m_printer, id);
            } catch (const std::exception &) {
                // A printer that keeps no job options has no trays to choose.
            }
        }
        UpdatePreviewScale();
        DrawPreview();
    });

    auto *middle = new QHBoxLayout;
    top->addLayout(middle, 1);

    // The list column: search, tabs, list, notes line.
    auto *listColumn = new QVBoxLayout;
    mbTBXEdit4 = new QLineEdit(this);
    mbTBXEdit4->setObjectName(QStringLiteral("mbTBXEdit4"));
    mbTBXEdit4->setPlaceholderText(QStringLiteral("Find"));
    mbTBXEdit4->setToolTip(QStringLiteral("Search through layout names and notes"));
    mbTBXEdit4->installEventFilter(this);
    connect(mbTBXEdit4, &QLineEdit::textChanged, this, [this] {
        // A running timer is not restarted, so during steady typing the list is filtered about
        // every 300 milliseconds instead of waiting for a pause. The tabs use the same timer.
        if (!SearchTimer.isActive())
            SearchTimer.start();
    });
    listColumn->addWidget(mbTBXEdit4);
    TabSet1 = new TLayoutTabs(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->addTab(QStringLiteral("All"));
    TabSet1->addTab(QStringLiteral("Paper"));
    TabSet1->addTab(QStringLiteral("Direct CD"));
    TabSet1->setProperty("TranslatedItems", true);
    TabSet1->setUsesScrollButtons(false);
    TabSet1->setElideMode(Qt::ElideMiddle);
    connect(TabSet1, &QTabBar::currentChanged, this, [this] {
        if (!SearchTimer.isActive())
            SearchTimer.start();
    });
    listColumn->addWidget(TabSet1);
    LayoutsLB = new QTreeWidget(this);
    LayoutsLB->setObjectName(QStringLiteral("LayoutsLB"));
    LayoutsLB->setHeaderLabels({QStringLiteral("Print layouts")});
    LayoutsLB->setProperty("TranslatedItems", true);
    LayoutsLB->setRootIsDecorated(false);
    // Sorting stays on while entries are added or renamed, and the order comes from TLayoutEntry.
    // An entry's row can therefore change, which is why entries are found by their layout pointer
    // and not by row.
    LayoutsLB->setSortingEnabled(true);
    LayoutsLB->sortByColumn(0, Qt::AscendingOrder);
    LayoutsLB->setSelectionMode(QAbstractItemView::SingleSelection);
    LayoutsLB->setContextMenuPolicy(Qt::CustomContextMenu);
    LayoutsLB->setMinimumWidth(200);
    connect(LayoutsLB, &QTreeWidget::itemSelectionChanged, this, &TPrintLayoutForm::LayoutSelectionChanged);
    connect(LayoutsLB, &QTreeWidget::itemDoubleClicked, this, [this] { OKBClick(); });
    connect(LayoutsLB, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (!CompactMode)
            LayoutMenu->popup(LayoutsLB->viewport()->mapToGlobal(p));
    });
    listColumn->addWidget(LayoutsLB, 1);
    Label15 = new QLabel(this);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setToolTip(QStringLiteral("Click to edit"));
    Label15->setCursor(Qt::PointingHandCursor);
    Label15->setTextFormat(Qt::PlainText);
    Label15->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Three lines high whatever the notes hold, and kept in place when there are none, so
    // that the list above never changes its height.
    Label15->setFixedHeight(Label15->fontMetrics().lineSpacing() * kNotesLines + 2 * Label15->margin() + 2);
    {
        QSizePolicy policy = Label15->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        // The notes are wrapped and cut to the list's width: they never widen the column.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        Label15->setSizePolicy(policy);
    }
    // The label has no click signal of its own: eventFilter turns a released mouse button into
    // editing the notes, underlines the text under the pointer and cuts it anew when the width
    // changes.
    Label15->installEventFilter(this);
    listColumn->addWidget(Label15);
    middle->addLayout(listColumn);

    auto *groupsPanel = new QWidget(this);
    groupsPanel->setObjectName(QStringLiteral("GroupsPanel"));
    auto *groups = new QVBoxLayout(groupsPanel);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->addWidget(BuildPropertiesGroup());
    groups->addWidget(BuildLabelsGroup(), 1);
    GroupsScroll = new TGroupsScroll(this);
    GroupsScroll->setObjectName(QStringLiteral("GroupsScroll"));
    GroupsScroll->setFrameShape(QFrame::NoFrame);
    GroupsScroll->setWidgetResizable(true);
    GroupsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    GroupsScroll->setWidget(groupsPanel);
    middle->addWidget(GroupsScroll);

    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setAutoFillBackground(true);
    QPalette grey = MainPanel->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    MainPanel->setPalette(grey);
    auto *panelLayout = new QVBoxLayout(MainPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    pb = new TPreviewBox(MainPanel);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setMinimumSize(300, 300);
    panelLayout->addWidget(pb);
    middle->addWidget(MainPanel, 1);
    // While ApplyLayout exchanges the layout, SuspendPaint keeps the half-updated picture off the
    // screen. At other times the finished bitmap is just copied.
    pb->OnPaint = [this](QPainter &p) {
        if (!SuspendPaint && !PreviewBitmap.isNull())
            p.drawImage(0, 0, PreviewBitmap);
    };
    // Resizes before the first show are ignored because showEvent works out the scale and draws
    // once the window has its size.
    pb->OnResize = [this] {
        if (!FirstShow) {
            UpdatePreviewScale();
            DrawPreview();
        }
    };
    pb->OnMouseDown = [this](Qt::MouseButton b, const QPoint &p) { PreviewMouseDown(b, p); };
    pb->OnMouseMove = [this](const QPoint &p) { PreviewMouseMove(p); };
    pb->OnDoubleClick = [this] {
        if (SelectedLabel() >= 0)
            SwitchDiscLabelClick();
    };

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto button = [this, buttons](const char *name, const char *caption) {
        auto *b = new TShrinkingButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        // A push button in a dialog is by default an auto-default button and would take over the
        // Enter key when focused; with this off, Print keeps it as the default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    mbTBXButton1 = button("mbTBXButton1", "P&review");
    Button1 = button("Button1", "&LightScribe");
    OKB = button("OKB", "&Print");
    OKB->setDefault(true);
    CancelB = button("CancelB", "&Close");
    connect(mbTBXButton1, &QPushButton::clicked, this, &TPrintLayoutForm::PreviewClick);
    connect(Button1, &QPushButton::clicked, this, &TPrintLayoutForm::LightScribeClick);
    connect(OKB, &QPushButton::clicked, this, &TPrintLayoutForm::OKBClick);
    connect(CancelB, &QPushButton::clicked, this, &TPrintLayoutForm::CancelBClick);
    top->addLayout(buttons);
}

// Builds the boxes for the layout's own properties. Each handler fetches the selected layout anew
// and does nothing without one or while Updating is set, so code that fills the boxes must set
// Updating first. After a change it marks the layout and refreshes what depends on the value.
QWidget *TPrintLayoutForm::BuildPropertiesGroup()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Print layout properties"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    LayoutName = new QLineEdit(GroupBox1);
    LayoutName->setObjectName(QStringLiteral("LayoutName"));
    grid->addWidget(Named(new QLabel(QStringLiteral("Name"), GroupBox1), "lblName"), 0, 0);
    grid->addWidget(LayoutName, 0, 1, 1, 3);
    UnitsCB = new QComboBox(GroupBox1);
    UnitsCB->setObjectName(QStringLiteral("UnitsCB"));
    // The order matters: UnitsChanged uses the row as the unit number, so inches must be 0, cm 1
    // and mm 2.
    UnitsCB->addItems({QStringLiteral("inches"), QStringLiteral("cm"), QStringLiteral("mm")});
    UnitsCB->setProperty("TranslatedItems", true);
    grid->addWidget(Named(new QLabel(QStringLiteral("Units"), GroupBox1), "lblUnits"), 1, 0);
    grid->addWidget(UnitsCB, 1, 1);
    Image1 = new QToolButton(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("Portrait"));
    Image1->setToolTip(QStringLiteral("Portrait"));
    Image1->setCheckable(true);
    Image2 = new QToolButton(GroupBox1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("Landscape"));
    Image2->setToolTip(QStringLiteral("Landscape"));
    Image2->setCheckable(true);
    // The two orientations are pictures of a page, their names as hints; the chosen one
    // looks pressed.
    Image1->setIcon(QIcon(QStringLiteral(":/icons/APortrait.svg")));
    Image2->setIcon(QIcon(QStringLiteral(":/icons/ALandscape.svg")));
    for (QToolButton *picture : {Image1, Image2}) {
        picture->setToolButtonStyle(Qt::ToolButtonIconOnly);
        picture->setIconSize(QSize(24, 24));
    }
    grid->addWidget(Image1, 1, 2);
    grid->addWidget(Image2, 1, 3);
    MediaTypeCB = new QComboBox(GroupBox1);
    MediaTypeCB->setObjectName(QStringLiteral("MediaTypeCB"));
    grid->addWidget(Named(new QLabel(QStringLiteral("Media Type"), GroupBox1), "lblMediaType"), 2, 0);
    grid->addWidget(MediaTypeCB, 2, 1, 1, 3);
    auto *page = Named(new QGroupBox(QStringLiteral("Page size"), GroupBox1), "grpPageSize");
    auto *pageGrid = new QGridLayout(page);
    CheckBox1 = new QCheckBox(QStringLiteral("Printer page size"), page);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit2 = new TLengthEdit(page);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new TLengthEdit(page);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit2->SetAllowNegative(false);
    Edit3->SetAllowNegative(false);
    m_pageWidthCaption = new QLabel(QStringLiteral("Width"), page);
    m_pageWidthCaption->setObjectName(QStringLiteral("lblPageWidth"));
    m_pageHeightCaption = new QLabel(QStringLiteral("Height"), page);
    m_pageHeightCaption->setObjectName(QStringLiteral("lblPageHeight"));
    pageGrid->addWidget(CheckBox1, 0, 0, 1, 2);
    pageGrid->addWidget(m_pageWidthCaption, 1, 0);
    pageGrid->addWidget(m_pageHeightCaption, 1, 1);
    pageGrid->addWidget(Edit2, 2, 0);
    pageGrid->addWidget(Edit3, 2, 1);
    grid->addWidget(page, 3, 0, 1, 4);

    // The textEdited signal is sent for typing only, so ApplyLayout can put a name into the box
    // without renaming the layout. The list entry is renamed along, but it may be absent, hence
    // the test.
    connect(LayoutName, &QLineEdit::textEdited, this, [this](const QString &text) {
        TPrintLayout *layout = SelectedLayout();
        if (Updating || !layout)
            return;
        layout->Name = text;
        if (QTreeWidgetItem *entry = EntryOf(layout)) {
            entry->setText(0, text);
            // The list sorts the new name into its place: keep the entry in sight there.
            LayoutsLB->scrollToItem(entry);
        }
        SetChanged(layout);
    });
    connect(UnitsCB, &QComboBox::activated, this, [this] { UnitsChanged(); });
    connect(Image1, &QToolButton::clicked, this, [this] { SetOrientationClicked(1); });
    connect(Image2, &QToolButton::clicked, this, [this] { SetOrientationClicked(2); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool checked) {
        TPrintLayout *layout = SelectedLayout();
        if (Updating || !layout)
            return;
        layout->PrinterPageSize = checked;
        Edit2->setEnabled(!checked);
        Edit3->setEnabled(!checked);
        SetChanged(layout);
        UpdatePreviewScale();
        DrawPreview();
    });
    // Connects a page length box to the layout member that the pointer names, so that width and
    // height share one handler. The layout follows the typing as long as the text reads as a
    // permitted number, and follows once more when leaving the box accepts the value.
    auto pageEdit = [this](TLengthEdit *edit, double TPrintLayout::*field) {
        auto apply = [this, field](double value) {
            TPrintLayout *layout = SelectedLayout();
            if (Updating || !layout)
                return;
            layout->*field = value;
            SetChanged(layout);
            UpdatePreviewScale();
            DrawPreview();
        };
        connect(edit, &QLineEdit::textEdited, this, [edit, apply] {
            double v;
            if (edit->TypedValue(v))
                apply(v);
        });
        connect(edit, &TLengthEdit::ValueAccepted, this, apply);
    };
    pageEdit(Edit2, &TPrintLayout::CustomPageWidth);
    pageEdit(Edit3, &TPrintLayout::CustomPageHeight);
    connect(MediaTypeCB, &QComboBox::activated, this, [this](int index) {
        TPrintLayout *layout = SelectedLayout();
        if (Updating || !layout)
            return;
        const int id = MediaTypeCB->itemData(index).toInt();
        // The id is stored in the layout even when it is negative, but only an id of 0 or more is
        // passed on to the printer.
        layout->MediaType = id;
        SetChanged(layout);
        if (id >= 0)
            ChooseMediaType(id);
        UpdatePreviewScale();
        DrawPreview();
    });
    return GroupBox1;
}

void TPrintLayoutForm::BuildMenus()
{
    LayoutMenu = new QMenu(this);
    LayoutMenu->setObjectName(QStringLiteral("LayoutMenu"));
    // A dash stands for a separator, and the names are those given to MakeAction in BuildWindow.
    for (const char *name : {"ANew", "ADelete", "ACopy", "ASave", "-", "AImportFile", "AImportURL", "-", "AExport"}) {
        if (*name == '-')
            LayoutMenu->addSeparator();
        else
            LayoutMenu->addAction(Action(QLatin1String(name)));
    }
}

// ------------------------------------------------------------------ opening

void TPrintLayoutForm::SetItemPicture(int id, const QImage &bitmap)
{
    // Gives a label type its picture and derives the type's size from it: at 96 pixels per inch a
    // picture 456 pixels wide makes the type 4.75 inches wide. The type keeps a pointer into
    // m_pictures, so that array must stay in place as long as the type is used. IDs outside 1 to
    // 10 are ignored.
    if (id < 1 || id > 10)
        return;
    m_pictures[id - 1] = bitmap;
    // The zoom is at least 1, so 0 cannot match and UpdatePreviewScale drops the scaled pictures
    // of all types.
    m_previewPicturesZoom = 0; // scaled anew at the next preview scale
    TPrintItem &type = *ItemTypes[id - 1];
    type.Picture = &m_pictures[id - 1];
    type.Units = LayoutUnitInches;
    type.Width = double(bitmap.width()) / ScreenPPI();
    type.Height = double(bitmap.height()) / ScreenPPI();
}

// Replaces the whole list by what the folder holds. Entries and the two layout pointers are
// cleared before the layouts they point to are destroyed. Unsaved edits are dropped without a
// question, so a caller that wants them must settle them first. Afterwards nothing is selected.
void TPrintLayoutForm::LoadLayouts()
{
    {
        const QSignalBlocker block(LayoutsLB);
        LayoutsLB->clear();
    }
    m_current = nullptr;
    ChangedLayout = nullptr;
    Layouts.clear();
    const QString folder = LayoutsFolder();
    QStringList failed;
    // Hidden and system files are asked for as well, since a layout file may carry these
    // attributes.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : files) {
        try {
            // Folder and name are simply joined, so the folder's path has to end with a separator.
            Layouts.push_back(TPrintLayout::Create(folder + name, ItemTypes));
        } catch (const LayoutFileError &error) {
            // One bad file must not take every other layout away.
            failed << TranslatedCause(error.Message());
        }
    }
    if (!failed.isEmpty())
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_119")) + QLatin1Char('\n')
                                      + failed.join(QLatin1Char('\n')));
    FilterLayouts();
}

// Does its work at the first show only. It selects the layout used last, else the first in the
// list, and applies "no layout" when the list is empty, so the boxes are filled in each case. The
// arrangement comes after that, once the selection it scrolls to exists.
void TPrintLayoutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!FirstShow)
        return;
    SelectLayoutByName(LastLayoutName);
    if (LayoutsLB->selectedItems().isEmpty()) {
        if (LayoutsLB->topLevelItemCount() > 0)
            SelectEntry(static_cast<TPrintLayout *>(LayoutsLB->topLevelItem(0)->data(0, Qt::UserRole).value<void *>()));
        else
            ApplyLayout(nullptr);
    }
    Action(QStringLiteral("ACompact"))->setChecked(CompactMode);
    ApplyArrangement();
    ShowPrinterName();
    // Cleared after ApplyArrangement, which would otherwise move the mouse pointer while the
    // dialog opens. From here on, resizing the preview box redraws it.
    FirstShow = false;
    UpdatePreviewScale();
    DrawPreview();
    if (GetSetting(QStringLiteral("TutPrint")).toBool())
        ShowPrintTutorial();
}

void TPrintLayoutForm::ScrollToSelectedLayout()
{
    const QList<QTreeWidgetItem *> selected = LayoutsLB->selectedItems();
    if (!selected.isEmpty())
        LayoutsLB->scrollToItem(selected.first());
}

void TPrintLayoutForm::ShowPrintTutorial()
{
    const std::vector<TTip> steps = {
        {Text(QStringLiteral("IDS_113")), LayoutsLB, 0, 80, 1},
        {Text(QStringLiteral("IDS_114")), ListView1, 0, 40, 1},
        {Text(QStringLiteral("IDS_115")), GroupBox4, 0, 0, 2},
        {Text(QStringLiteral("IDS_116")), MainPanel, 0, 120, 0},
        {Text(QStringLiteral("IDS_117")), ToolBar, 100, 0, 3},
    };
    ShowTutorial(steps, Text(QStringLiteral("IDS_118")), QStringLiteral("TutPrint"));
}

// Ends a download that is still running and undoes what StartUrlImport did to the cursor and the
// action. Without a running download it does nothing, so it can be called at each way out.
void TPrintLayoutForm::CancelUrlImport()
{
    if (!m_reply)
        return;
    // Dropped without a word: the user closed the dialog that asked for it.
    QNetworkReply *reply = m_reply;
    // Aborting a reply makes it send its finished signal, so it is disconnected first; otherwise
    // UrlReplyFinished would run, report an error and restore the cursor a second time.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    QGuiApplication::restoreOverrideCursor();
    Action(QStringLiteral("AImportURL"))->setEnabled(true);
}

// Both accept and reject end here, so a download and the tutorial are closed whichever way the
// dialog goes.
void TPrintLayoutForm::done(int result)
{
    CancelUrlImport();
    // The balloon writes its setting as it closes with the dialog.
    CloseTutorial();
    QDialog::done(result);
}

// Takes the first entry in list order whose name matches, letter case aside. Without a match the
// selection stays as it is, which showEvent checks for afterwards.
void TPrintLayoutForm::SelectLayoutByName(const QString &name)
{
    for (int i = 0; i < LayoutsLB->topLevelItemCount(); ++i) {
        QTreeWidgetItem *entry = LayoutsLB->topLevelItem(i);
        if (entry->text(0).compare(name, Qt::CaseInsensitive) == 0) {
            LayoutsLB->setCurrentItem(entry);
            return;
        }
    }
}

// Escape takes the same path as the Close button and so reaches the question about unsaved
// changes.
void TPrintLayoutForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CancelBClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TPrintLayoutForm::eventFilter(QObject *watched, QEvent *event)
{
    // Press and release are both passed on, so the list sees complete key strokes while the search
    // box keeps the focus. The event is sent and handled at once, which is why a copy on the stack
    // is enough.
    if (watched == mbTBXEdit4 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The arrows move the selection of the list.
            QKeyEvent copy(event->type(), key->key(), key->modifiers());
            QCoreApplication::sendEvent(LayoutsLB, &copy);
            return true;
        }
    }
    if (watched == Label15) {
        // The text was cut for the old width, so it is wrapped again from the layout's full notes.
        if (event->type() == QEvent::Resize)
            RefreshNotesLine();
        if (event->type() == QEvent::MouseButtonRelease && SelectedLayout()) {
            EditNotes();
            return true;
        }
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont f = Label15->font();
            f.setUnderline(event->type() == QEvent::Enter);
            Label15->setFont(f);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ the list

TPrintLayout *TPrintLayoutForm::SelectedLayout()
{
    // Besides finding the layout, this refreshes the print buttons at every call, and some callers
    // use it for that alone. It returns null when nothing is selected. The entry's pointer is
    // valid because entries are removed before their layouts.
    TPrintLayout *layout = nullptr;
    const QList<QTreeWidgetItem *> selected = LayoutsLB->selectedItems();
    if (!selected.isEmpty())
        layout = static_cast<TPrintLayout *>(selected.first()->data(0, Qt::UserRole).value<void *>());
    UpdatePrintButtons(layout);
    return layout;
}

void TPrintLayoutForm::UpdatePrintButtons(const TPrintLayout *layout)
{
    // Printing and previewing place the checked labels only: with none checked they would
    // end without a word, so they wait until a label is checked. Taking the label sizes
    // needs no check.
    const bool checked = layout && std::any_of(layout->Items.begin(), layout->Items.end(),
                                               [](const auto &item) { return item->Selected; });
    // When the dialog serves to take over dimensions, OK needs just a layout; for printing at
    // least one label must be checked as well.
    OKB->setEnabled(layout && (checked || DimensionsOnly));
    mbTBXButton1->setEnabled(checked);
    Button1->setEnabled(layout != nullptr);
}

int TPrintLayoutForm::Copies() const
{
    return CopiesSE->value();
}

// Compares the pointers and not the names, as two layouts may share a name. The result is null for
// a layout that the search or the tab hides.
QTreeWidgetItem *TPrintLayoutForm::EntryOf(const TPrintLayout *layout) const
{
    for (int i = 0; i < LayoutsLB->topLevelItemCount(); ++i) {
        QTreeWidgetItem *entry = LayoutsLB->topLevelItem(i);
        if (entry->data(0, Qt::UserRole).value<void *>() == layout)
            return entry;
    }
    return nullptr;
}

void TPrintLayoutForm::SelectEntry(const TPrintLayout *layout)
{
    if (QTreeWidgetItem *entry = EntryOf(layout)) {
        LayoutsLB->setCurrentItem(entry);
        // Making an entry current does not select it when it already was the current one, so it is
        // selected explicitly.
        entry->setSelected(true);
        LayoutsLB->scrollToItem(entry);
    }
}

void TPrintLayoutForm::FilterLayouts()
{
    // A layout with unsaved changes stays listed whatever the search and the tab, and stays
    // selected when it was: a refill never leaves it behind, and the question about it
    // comes when the user selects another layout, never in the middle of typing.
    TPrintLayout *changed = ChangedLayout;
    const bool keepShown = changed && changed == m_current;
    {
        // The selection events of the refill apply nothing; what is shown is decided below.
        const QSignalBlocker block(LayoutsLB);
        LayoutsLB->setUpdatesEnabled(false);
        LayoutsLB->clear();
        for (const auto &layout : Layouts) {
            if (!Listed(*layout) && layout.get() != changed)
                continue;
            auto *entry = new TLayoutEntry(QStringList{layout->Name});
            entry->setData(0, Qt::UserRole, QVariant::fromValue<void *>(layout.get()));
            LayoutsLB->addTopLevelItem(entry);
        }
        LayoutsLB->setUpdatesEnabled(true);
        if (keepShown) {
            // The loop above lists the changed layout regardless of the filter, so its entry
            // exists here as long as the layout is in Layouts.
            QTreeWidgetItem *entry = EntryOf(changed);
            LayoutsLB->setCurrentItem(entry);
            entry->setSelected(true);
            LayoutsLB->scrollToItem(entry);
        }
    }
    if (keepShown) {
        SelectedLayout(); // the buttons follow the selection
        return;
    }
    // In the other case the refill ends with nothing shown, and the caller or the search timer
    // selects an entry. With m_current cleared, choosing the same layout again counts as a change,
    // so LayoutSelectionChanged applies it afresh.
    DropPreviewPictures(m_current);
    m_current = nullptr;
    ApplyLayout(nullptr);
}

// Decides by search and tab together. The search text is split at spaces, commas and semicolons,
// so "disc;A4" gives two words, and an empty search admits everything. The Paper tab leaves out
// layouts whose one label is a disc, the Direct CD tab shows just those, and All shows both.
bool TPrintLayoutForm::Listed(const TPrintLayout &layout) const
{
    static const QRegularExpression separators(QStringLiteral("[ ,;]"));
    const QStringList words = mbTBXEdit4->text().split(separators, Qt::SkipEmptyParts);
    if (!words.isEmpty() && !LayoutMatchesWords(layout, words))
        return false;
    const int tab = TabSet1->currentIndex();
    const bool direct = layout.Items.size() == 1 && layout.Items[0]->IsDisc();
    return !((tab == 1 && direct) || (tab == 2 && !direct));
}

// Refills the list and selects the new layout. If another layout with unsaved edits is on show,
// FilterLayouts keeps it selected, so selecting the new one brings up the question about saving
// it.
void TPrintLayoutForm::ShowAddedLayout(TPrintLayout *layout)
{
    // A layout the user just made is listed whatever the search and the tab would hide.
    if (!Listed(*layout)) {
        // Both controls start the search timer when they change, so their signals are held back
        // while they are reset.
        const QSignalBlocker blockSearch(mbTBXEdit4);
        const QSignalBlocker blockTabs(TabSet1);
        mbTBXEdit4->clear();
        TabSet1->setCurrentIndex(0);
        // A search still waiting would refill the list and could take the selection away from the
        // layout just added.
        SearchTimer.stop();
    }
    FilterLayouts();
    SelectEntry(layout);
}

// Compares the selection with m_current, so a signal that brings the shown layout again asks and
// reloads nothing. The question comes without Cancel because the list has already moved to the
// other entry.
void TPrintLayoutForm::LayoutSelectionChanged()
{
    TPrintLayout *layout = SelectedLayout();
    if (layout == m_current)
        return;
    // The old entry's deselection asks first, as switching layouts always does.
    if (m_current)
        AskSaveChanges(false);
    ApplyLayout(layout);
}

// Without notes the word for them is shown instead, so that there is something to click on. The
// text is cut from the layout's notes on each call and not from the label, which may hold a
// shortened version.
void TPrintLayoutForm::RefreshNotesLine()
{
    TPrintLayout *layout = m_current;
    if (!layout)
        Label15->clear();
    else
        Label15->setText(layout->Notes.trimmed().isEmpty()
                             ? Text(QStringLiteral("IDS_44"))
                             : ElidedLines(layout->Notes, Label15->font(), Label15->contentsRect().width(), kNotesLines));
}

// Shows a layout, or the empty state for null, in all parts of the dialog. Updating makes the edit
// handlers ignore the filling, and SuspendPaint holds the preview back until everything fits
// together. The buttons and actions are brought up to date last.
void TPrintLayoutForm::ApplyLayout(TPrintLayout *layout)
{
    SuspendPaint = true;
    // A layout no longer shown keeps no preview pictures.
    if (m_current != layout)
        DropPreviewPictures(m_current);
    // Set before the parts are filled, because the notes line, the paper size and the preview read
    // the layout from here and not from the parameter.
    m_current = layout;
    if (layout)
        LastLayoutName = layout->Name;
    const bool has = layout != nullptr;
    for (QWidget *w : {static_cast<QWidget *>(LayoutName), static_cast<QWidget *>(UnitsCB),
                       static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit3),
                       static_cast<QWidget *>(m_pageWidthCaption), static_cast<QWidget *>(m_pageHeightCaption)})
        w->setEnabled(has);
    Updating = true;
    if (layout) {
        LayoutName->setText(layout->Name);
        LayoutName->setCursorPosition(0); // a long name shows its start: brand and part number
        UnitsCB->setCurrentIndex(UnitsInUse(layout->Units()));
        // Any value but portrait prints landscape: the paper is turned for the preview too.
        m_printer.setPageOrientation(layout->Orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
        Orientation = layout->Orientation;
        CheckBox1->setChecked(layout->PrinterPageSize);
        Edit2->setEnabled(!layout->PrinterPageSize);
        Edit3->setEnabled(!layout->PrinterPageSize);
        Edit2->SetValue(layout->CustomPageWidth);
        Edit3->SetValue(layout->CustomPageHeight);
        // This may change label types within the layout, depending on which discs of the design
        // hold objects. It does not mark the layout as changed.
        AssignDiscSides(*layout, m_design);
    } else {
        LayoutName->clear();
        UnitsCB->setCurrentIndex(0);
        Orientation = 1;
        CheckBox1->setChecked(true);
        Edit2->setText(QStringLiteral("0"));
        Edit3->setText(QStringLiteral("0"));
    }
    // The buttons are checked from Orientation, and a value other than 1 presses landscape, in
    // line with the page orientation set above.
    Image1->setChecked(Orientation == 1);
    Image2->setChecked(Orientation != 1);
    RefreshNotesLine();
    FillLabelList();
    if (layout && !layout->Items.empty())
        SelectLabel(0);
    else
        ListView1SelectItem();
    Updating = false;
    UpdatePreviewScale();
    DrawPreview();
    SuspendPaint = false;
    // DrawPreview asks for no repaint while SuspendPaint is set, so the repaint is requested here.
    pb->update();
    UpdateLayoutActions();
}

void TPrintLayoutForm::UpdateLayoutActions()
{
    const bool has = SelectedLayout() != nullptr;
    for (const char *name : {"ADelete", "ACopy", "AExport", "AGridLayout"})
        if (QAction *a = Action(QLatin1String(name)))
            a->setEnabled(has);
    Label15->setVisible(has);
    // Save follows the unsaved changes and not the selection, since the changed layout can be
    // another one than the layout shown.
    Action(QStringLiteral("ASave"))->setEnabled(ChangedLayout != nullptr);
}

// One layout at a time is remembered as changed, so the edits of another one have to be settled
// before this is called; a second call simply replaces the pointer.
void TPrintLayoutForm::SetChanged(TPrintLayout *layout)
{
    ChangedLayout = layout;
    Action(QStringLiteral("ASave"))->setEnabled(true);
}

// Returns whether the caller may go on. Without changes that is true at once. Yes saves, and a
// failed save gives false and keeps the layout marked as changed. Cancel gives false as well. What
// No does depends on withCancel: when switching layouts the file is read again, while on closing
// or printing the edits stay in memory and are just not written.
bool TPrintLayoutForm::AskSaveChanges(bool withCancel)
{
    if (!ChangedLayout)
        return true;
    TPrintLayout *layout = ChangedLayout;
    const QString question = Formatted(QStringLiteral("IDS_20"), layout->Name) + QLatin1Char('\n')
                             + Text(QStringLiteral("IDS_21"));
    DialogServices::TAnswer answer;
    if (withCancel)
        answer = Dialogs().AskYesNoCancel(this, question);
    else
        answer = Dialogs().AskYesNo(this, question) ? DialogServices::Yes : DialogServices::No;
    bool result = true;
    if (answer == DialogServices::Yes) {
        try {
            layout->Save();
        } catch (const LayoutFileError &error) {
            Dialogs().ShowError(this, TranslatedCause(error.Message()));
            result = false;
        }
    } else if (answer == DialogServices::No) {
        if (!withCancel) {
            try {
                // Reading the file again takes back the edits, including a changed name, which the
                // list entry gets below. An error here is reported but still counts as an answer,
                // so the switch goes on.
                layout->Load();
            } catch (const LayoutFileError &error) {
                Dialogs().ShowError(this, TranslatedCause(error.Message()));
            }
        }
        if (QTreeWidgetItem *entry = EntryOf(layout))
            entry->setText(0, layout->Name);
    } else {
        result = false;
    }
    // When the question is settled there is nothing left to save, and when it is not, Save stays
    // available for another try.
    Action(QStringLiteral("ASave"))->setEnabled(!result);
    if (result)
        ChangedLayout = nullptr;
    return result;
}

// ------------------------------------------------------------------ property edits

void TPrintLayoutForm::UnitsChanged()
{
    TPrintLayout *layout = SelectedLayout();
    if (Updating || !layout)
        return;
    const int units = UnitsCB->currentIndex();
    // The stored unit is compared as the box shows it: a stored value other than cm or mm counts
    // as inches.
    if (units == UnitsInUse(layout->Units()))
        return; // the unit in use chosen again: nothing changes
    Updating = true;
    // The ratio must be taken before SetUnits replaces the unit it starts from. From inches to cm
    // it is 2.54, so a page width of 8.5 becomes 21.59.
    const double r = LayoutUnitsPerInch(units) / LayoutUnitsPerInch(layout->Units());
    layout->SetUnits(units);
    layout->CustomPageWidth *= r;
    layout->CustomPageHeight *= r;
    Edit2->SetValue(layout->CustomPageWidth);
    Edit3->SetValue(layout->CustomPageHeight);
    const int index = SelectedLabel();
    // The boxes of the selected label still show numbers in the old unit, so they are filled again
    // from the label. Updating keeps this from being taken for an edit.
    if (index >= 0) {
        const TPlacedPrintItem &item = *layout->Items[index];
        Edit4->SetValue(item.Left);
        Edit5->SetValue(item.Top);
        ShowLabelSize(item);
    }
    SetChanged(layout);
    Updating = false;
    // The paper keeps its real size, so drawing is enough and the zoom need not be worked out
    // again.
    DrawPreview();
}

// The two buttons toggle themselves when clicked, so they are first set back to the current
// orientation. Clicking the pressed one thus leaves it pressed and changes nothing. The tag is 1
// for portrait and 2 for landscape.
void TPrintLayoutForm::SetOrientationClicked(int tag)
{
    TPrintLayout *layout = SelectedLayout();
    Image1->setChecked(Orientation == 1);
    Image2->setChecked(Orientation != 1);
    if (Updating || !layout || tag == Orientation)
        return;
    Orientation = tag;
    layout->Orientation = tag;
    Image1->setChecked(tag == 1);
    Image2->setChecked(tag != 1);
    m_printer.setPageOrientation(tag == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    SetChanged(layout);
    UpdatePreviewScale();
    DrawPreview();
}

void TPrintLayoutForm::EditNotes()
{
    TPrintLayout *layout = SelectedLayout();
    if (!layout)
        return;
    QString notes = layout->Notes;
    if (!MyInputQuery(Text(QStringLiteral("IDS_44")), Text(QStringLiteral("IDS_109")), notes, this))
        return;
    // The dialog worked on a copy of the notes, so the layout is touched only after OK.
    layout->Notes = notes;
    SetChanged(layout);
    RefreshNotesLine();
}

// ------------------------------------------------------------------ layout actions

TPrintLayout *TPrintLayoutForm::AddNewLayout()
{
    // The new layout exists in memory and is not written to a file here. The returned pointer
    // stays valid when Layouts grows, since the vector holds owning pointers and not the layouts
    // themselves.
    Layouts.push_back(TPrintLayout::CreateNew(Text(QStringLiteral("IDS_48")), 1, CurrentMeasUnit(), ItemTypes));
    return Layouts.back().get();
}

void TPrintLayoutForm::ANewExecute()
{
    TPrintLayout *layout = AddNewLayout();
    ShowAddedLayout(layout);
    // Marked after it is shown: selecting the new layout may first ask about unsaved edits of the
    // old one, and marking earlier would have overwritten the pointer to that one.
    SetChanged(layout);
}

void TPrintLayoutForm::ACopyExecute()
{
    TPrintLayout *source = SelectedLayout();
    if (!source)
        return;
    auto copy = TPrintLayout::CreateNew(source->Name + Text(QStringLiteral("IDS_13")), source->Orientation,
                                        source->Units(), ItemTypes);
    copy->Assign(*source);
    // The plain pointer is taken before the move, after which copy is empty.
    TPrintLayout *layout = copy.get();
    Layouts.push_back(std::move(copy));
    ShowAddedLayout(layout);
    SetChanged(layout);
}

// Removes the file first and the object afterwards, so that a file which cannot be deleted keeps
// its layout in the list. The steps after that clear each pointer to the layout before it is
// destroyed.
void TPrintLayoutForm::ADeleteExecute()
{
    TPrintLayout *layout = SelectedLayout();
    if (!layout)
        return;
    if (!Dialogs().AskYesNo(this, Formatted(QStringLiteral("IDS_49"), layout->Name)))
        return;
    // A layout that was not saved yet has no file, and a file that is gone already is no obstacle
    // either.
    if (!layout->FileName.isEmpty() && QFile::exists(layout->FileName)) {
        // Windows refuses to delete a read-only file, so the write permission is added first.
        QFile::setPermissions(layout->FileName, QFile::permissions(layout->FileName) | QFile::WriteOwner);
        if (!QFile::remove(layout->FileName)) {
            Dialogs().ShowError(this, Formatted(QStringLiteral("IDS_50"), layout->FileName));
            return;
        }
    }
    if (ChangedLayout == layout)
        ChangedLayout = nullptr;
    // FilterLayouts would otherwise drop the preview pictures of a layout that no longer exists,
    // and the changed mark above would lead to it as well.
    m_current = nullptr;
    {
        const QSignalBlocker block(LayoutsLB);
        LayoutsLB->clear();
    }
    for (auto it = Layouts.begin(); it != Layouts.end(); ++it) {
        if (it->get() == layout) {
            Layouts.erase(it);
            break;
        }
    }
    FilterLayouts();
}

void TPrintLayoutForm::ASaveExecute()
{
    if (!SelectedLayout())
        return;
    // The layout with the unsaved changes is the one written (a failed save can leave it
    // changed while another one is shown).
    TPrintLayout *layout = ChangedLayout ? ChangedLayout : SelectedLayout();
    // The mark is taken away before the attempt, and SetChanged puts it back for the same layout
    // when writing fails.
    Action(QStringLiteral("ASave"))->setEnabled(false);
    ChangedLayout = nullptr;
    try {
        layout->Save();
    } catch (const LayoutFileError &error) {
        Dialogs().ShowError(this, TranslatedCause(error.Message()));
        SetChanged(layout);
    }
}

// Writes the layout as it stands, unsaved edits included, to a file the user picks. The changed
// mark stays untouched, so an export does not count as saving.
void TPrintLayoutForm::AExportExecute()
{
    TPrintLayout *layout = SelectedLayout();
    if (!layout)
        return;
    const TFileDialogSetup sd = DesignedFileDialog(objectName(), QStringLiteral("SD"));
    QString fileName = MakeLayoutFileName(QString(), layout->Name, false);
    if (!ExecuteSaveDialog(fileName, sd))
        return;
    try {
        WritePrintLayoutFile(*layout, fileName);
    } catch (const LayoutFileError &error) {
        Dialogs().ShowError(this, TranslatedCause(error.Message()));
    }
}

void TPrintLayoutForm::AImportFileExecute()
{
    const TFileDialogSetup od = DesignedFileDialog(objectName(), QStringLiteral("OD"));
    QString fileName = od.FileName;
    if (!ExecuteOpenDialog(fileName, od))
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_120"))
                                      .arg(fileName, file.errorString()));
        return;
    }
    // From here on a file import and a URL import share one path; the name is passed along for the
    // messages.
    ImportLayoutData(file.readAll(), fileName);
}

// Reads the layout through a temporary file because loading works on a file name. The new layout
// joins Layouts only when reading and saving have both worked, so a failure leaves the list as it
// was. Since it is saved at once, it is not marked as changed, unlike a new or copied layout.
bool TPrintLayoutForm::ImportLayoutData(const QByteArray &data, const QString &source)
{
    // The bytes go to a private temporary file of this process, never beside the program.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/velmora-layout-XXXXXX.xml"));
    // The flush is part of the test because write may only fill a buffer; a full disk would
    // otherwise go unnoticed until the half-written file is read.
    if (!temp.open() || temp.write(data) != data.size() || !temp.flush()) {
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_121"))
                                      .arg(source, temp.errorString()));
        return false;
    }
    // Closing lets the loader open the file by its name. The file itself stays until temp is
    // destroyed at the end of the function.
    temp.close();
    auto layout = TPrintLayout::CreateNew(Text(QStringLiteral("IDS_48")), 1, CurrentMeasUnit(), ItemTypes);
    try {
        layout->Load(temp.fileName());
        // A name of blanks would make an entry that cannot be seen in the list, so such a layout
        // gets the name of a new one.
        if (layout->Name.trimmed().isEmpty())
            layout->Name = Text(QStringLiteral("IDS_48"));
        layout->Save();
    } catch (const LayoutFileError &error) {
        QString message = error.Message();
        // The error names the temporary file, which means nothing to the user, so the file or
        // address the data came from is put in its place.
        message.replace(temp.fileName(), source);
        Dialogs().ShowError(this, TranslatedCause(message));
        return false;
    }
    TPrintLayout *added = layout.get();
    Layouts.push_back(std::move(layout));
    ShowAddedLayout(added);
    return true;
}

void TPrintLayoutForm::AImportURLExecute()
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("URLInput"));
    input.setWindowTitle(Text(QStringLiteral("IDS_74")));
    input.setLabelText(Text(QStringLiteral("IDS_75")));
    input.setTextValue(QString());
    input.minimumSizeHint(); // the box lays itself out on first use: now, so the width holds
    FitTitle(input);
    if (Dialogs().RunModal(input) != QDialog::Accepted)
        return;
    StartUrlImport(input.textValue().trimmed());
}

// Starts the download and returns at once; the result arrives in UrlReplyFinished. The return
// value is true only when a request is on its way. One import runs at a time, so a second call
// during a download is refused.
bool TPrintLayoutForm::StartUrlImport(const QString &address)
{
    if (address.isEmpty() || m_reply)
        return false;
    const QUrl url = LayoutImportAddress(address);
    if (url.isEmpty()) {
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_122")).arg(address));
        return false;
    }
    // Created at the first import and kept, with the dialog as its parent. The proxy is set on
    // each call, so changed settings take effect at the next import.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    if (GetSetting(QStringLiteral("UseProxy")).toInt() != 0)
        m_network->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, GetSetting(QStringLiteral("ProxyServer")).toString(),
                                          quint16(GetSetting(QStringLiteral("ProxyPort")).toInt())));
    else
        m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QNetworkRequest request(url);
    request.setRawHeader("Referer", QCoreApplication::applicationName().toUtf8());
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // Kept for the messages, because the address typed is out of reach when the answer comes in.
    m_replyAddress = url.toString();
    m_reply = m_network->get(request);
    // This stays in force after the function returns. Either UrlReplyFinished or CancelUrlImport
    // restores the cursor and the action, and clearing m_reply makes sure that it is just one of
    // them.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Action(QStringLiteral("AImportURL"))->setEnabled(false);
    connect(m_reply.data(), &QNetworkReply::finished, this, &TPrintLayoutForm::UrlReplyFinished);
    return true;
}

void TPrintLayoutForm::UrlReplyFinished()
{
    QNetworkReply *reply = m_reply;
    // Cleared before messages are shown or the layout is imported: those can let other events
    // through, and closing the dialog or starting another import then finds no reply pending.
    m_reply = nullptr;
    QGuiApplication::restoreOverrideCursor();
    Action(QStringLiteral("AImportURL"))->setEnabled(true);
    if (!reply)
        return;
    // The reply has sent the signal being handled and its data are read below, so it is deleted
    // later, from the event loop.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status reads as 0 and is let through when there was no error. Of the real status
    // values 200 alone counts, so an answer such as 204 is reported and not taken for a layout.
    if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200)) {
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_123"))
                                      .arg(m_replyAddress, TransferFailureCause(reply)));
        return;
    }
    ImportLayoutData(reply->readAll(), m_replyAddress);
}

// ------------------------------------------------------------------ printer and preview

void TPrintLayoutForm::FillPrinterLists()
{
    // Fills the media and tray boxes from the printer with their signals blocked, and brings the
    // printer's media type in line with the layout shown. UpdatePreviewScale calls this each time,
    // so the boxes follow the printer without calls of their own.
    TPrintLayout *layout = m_current;
    {
        const QSignalBlocker block(MediaTypeCB);
        MediaTypeCB->clear();
        MediaTypeCB->addItem(Text(QStringLiteral("IDS_10")), 0);
        TPrinterChoices media;
        if (layout)
            media = ListPrinterMediaTypes(m_printer);
        for (const TPrinterChoice &c : media.Items)
            MediaTypeCB->addItem(c.Name, c.ID);
        MediaTypeCB->setCurrentIndex(0);
        int row = 0;
        // An id this printer does not offer is not found, and the -1 is raised to row 0,
        // "Default". The layout keeps its own value and can match again on another printer.
        if (layout && layout->MediaType > 0) {
            // Chosen by id: names may be blank or repeated.
            row = std::max(MediaTypeCB->findData(layout->MediaType), 0);
            if (row > 0) {
                ChooseMediaType(layout->MediaType);
                MediaTypeCB->setCurrentIndex(row);
            }
        }
        // "Default" shown: a media type this dialog chose for another layout is taken back,
        // so that the job goes on the printer's own media as the box says.
        if (row == 0 && m_mediaTypeChosen != 0)
            ChooseMediaType(0);
        MediaTypeCB->setEnabled(!media.Items.empty());
    }
    {
        const QSignalBlocker block(TrayCB);
        TrayCB->clear();
        const TPrinterChoices bins = ListPrinterBins(m_printer);
        for (const TPrinterChoice &c : bins.Items)
            TrayCB->addItem(c.Name, c.ID);
        if (bins.Items.empty()) {
            TrayCB->setEnabled(false);
        } else {
            // The tray in effect: chosen for the job, else the queue's or its driver's default.
            TrayCB->setCurrentIndex(bins.Index >= 0 && bins.Index < TrayCB->count() ? bins.Index : -1);
            TrayCB->setEnabled(true);
        }
    }
}

void TPrintLayoutForm::ChooseMediaType(int id)
{
    try {
        SetPrinterMediaType(m_printer, id);
        // Reached only when the printer took the type. FillPrinterLists reads this to know whether
        // there is a choice of this dialog to take back.
        m_mediaTypeChosen = id;
    } catch (const std::exception &) {
        // A printer that keeps no job options has no media types to choose.
    }
}

// Shows the start of the name and puts the whole of it into the hint. The box asks its style how
// much room text and frame need together, because frames differ between styles.
void TPrintLayoutForm::ShowPrinterName()
{
    const QString name = PrinterDisplayName(m_printer);
    PrinterName->setText(name);
    PrinterName->setCursorPosition(0);
    PrinterName->setToolTip(name);
    // Wide enough for the whole name, up to a limit that a very long queue name scrolls
    // past.
    QStyleOptionFrame frame;
    frame.initFrom(PrinterName);
    frame.lineWidth = PrinterName->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, PrinterName);
    const QMargins margins = PrinterName->textMargins();
    const int text = PrinterName->fontMetrics().horizontalAdvance(name) + margins.left() + margins.right();
    const QSize wanted = PrinterName->style()->sizeFromContents(
        QStyle::CT_LineEdit, &frame, QSize(text + 8, PrinterName->fontMetrics().height()), PrinterName);
    // The width follows the name between two bounds: a box needing 60 pixels gets 120, one needing
    // 250 gets 250 and one needing 900 gets 400.
    PrinterName->setMinimumWidth(std::min(std::max(wanted.width(), 120), 400));
}

QSizeF TPrintLayoutForm::PaperInches() const
{
    return PreviewPaperInches(m_current, PrinterPageInches(m_printer));
}

// Prepares what DrawPreview draws with: the lists, the zoom and the scaled pictures of the labels.
// It has to run again after a change of paper, printer, box size or layout, and before the
// drawing.
void TPrintLayoutForm::UpdatePreviewScale()
{
    // Comes first because it may choose another media type on the printer, from which the paper
    // size is read afterwards.
    FillPrinterLists();
    PreviewZoom = TPreviewMapping::FitZoom(ScreenPPI(), pb->size(), PaperInches());
    if (!m_current)
        return;
    WaitCursor wait;
    // The picture of each label type the layout places is scaled once for this zoom; every
    // placed label of the type shares it, however many the layout places.
    if (m_previewPicturesZoom != PreviewZoom || m_previewPicturesBox != pb->size()) {
        m_previewPictures.fill(QImage());
        m_previewScaled.fill(false);
        m_previewPicturesZoom = PreviewZoom;
        m_previewPicturesBox = pb->size();
    }
    for (const auto &item : m_current->Items) {
        const int id = item->ItemType ? item->ItemType->ID : 0;
        // A label without a known type or picture gets an empty image, so that none from an
        // earlier scale remains; DrawPreview then draws its outline alone.
        if (id < 1 || id > 10 || !item->ItemType->Picture) {
            item->Picture = QImage();
            continue;
        }
        const size_t i = size_t(id - 1);
        // The flag is separate from the image because a picture can come out empty, and it should
        // not be tried again for each label of the type.
        if (!m_previewScaled[i]) {
            const QImage &picture = m_pictures[i];
            // No picture larger than the paint box: more of it is never seen at once, and
            // a label many times the box is stretched from it when drawn.
            const int w = std::min(int(picture.width() * PreviewZoom / 100.0) - 2, pb->width());
            // Two pixels are left for the frame around the picture: 456 pixels at a zoom of 50
            // percent give 228, and the picture gets 226.
            const int h = std::min(int(picture.height() * PreviewZoom / 100.0) - 2, pb->height());
            m_previewPictures[i] = !picture.isNull() && w > 0 && h > 0
                                     ? picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     : QImage();
            m_previewScaled[i] = true;
        }
        // QImage shares its pixels between copies, so each further label costs no additional
        // picture.
        item->Picture = m_previewPictures[i];
    }
}

// Accepts null, as there may be no current layout. The pixels are freed when no other copy, such
// as the one in m_previewPictures, holds them any more.
void TPrintLayoutForm::DropPreviewPictures(TPrintLayout *layout)
{
    if (layout)
        for (const auto &item : layout->Items)
            item->Picture = QImage();
}

// Draws the sheet and its labels into PreviewBitmap, which the paint box merely copies, so that
// repainting the window is cheap. Labels that are not checked are left out, as they are in
// printing. Labels are drawn in layout order, so a later one covers an earlier one.
void TPrintLayoutForm::DrawPreview()
{
    const QSize size = pb->size();
    if (PreviewBitmap.size() != size)
        PreviewBitmap = QImage(size, QImage::Format_RGB32);
    PreviewBitmap.fill(QColor(128, 128, 128));
    const TPreviewMapping map(ScreenPPI(), size, PaperInches());
    QPainter p(&PreviewBitmap);
    const QRect paper = map.PaperRect();
    p.fillRect(paper.translated(5, 5), Qt::black);
    p.fillRect(paper, Qt::white);
    p.setPen(Qt::black);
    // An outline drawn with a thin pen reaches one pixel further than the rectangle's size on the
    // right and at the bottom, hence the rectangle smaller by one.
    p.drawRect(paper.adjusted(0, 0, -1, -1));
    if (m_current) {
        const int selected = SelectedLabel();
        // The positions come for all labels at once and in the order of Items, so the same index
        // serves both.
        const std::vector<QPointF> placed = PlacedPositions(*m_current);
        for (size_t i = 0; i < m_current->Items.size(); ++i) {
            const TPlacedPrintItem &item = *m_current->Items[i];
            if (!item.Selected)
                continue;
            const QRect r = map.LabelRect(item, placed[i]);
            // A label with no area on the screen draws nothing: a rectangle turned inside
            // out would draw its picture mirrored beside it.
            if (r.width() <= 0 || r.height() <= 0)
                continue;
            // The picture lies within the frame, one pixel in on each side, and needs a rectangle
            // of more than two pixels to have any area.
            if (!item.Picture.isNull() && r.width() > 2 && r.height() > 2)
                p.drawImage(r.adjusted(1, 1, -1, -1), item.Picture);
            p.setBrush(Qt::NoBrush);
            p.setPen(QColor(int(i) == selected ? Qt::red : Qt::black));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const int id = item.ItemType ? item.ItemType->ID : 0;
            if (item.IsDisc()) {
                p.drawEllipse(r.adjusted(0, 0, -1, -1));
            } else if (id == siBusinessCard + 1 && m_design.BusinessSide) {
                // This rectangle type stores its right and bottom edge as position plus size,
                // while QRect::right() is one less, so the edges are computed here.
                DrawLabelOutline(p, TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()},
                                 m_design.BusinessSide->Rectangular != 0, DelphiRoundInt(r.height() * 0.1));
            }
        }
    }
    p.end();
    if (!SuspendPaint)
        pb->update();
}

// ------------------------------------------------------------------ closing

void TPrintLayoutForm::OKBClick()
{
    // A double click on a layout presses Print only when Print can act.
    if ((!SelectedLayout() && !DimensionsOnly) || !OKB->isEnabled())
        return;
    // A size that cannot be printed (or taken by the design) is named before anything
    // is asked.
    if (TPrintLayout *shown = SelectedLayout();
        shown && RefusedForSize(*this, *shown, DimensionsOnly ? TSizeCheck::Design : TSizeCheck::Print))
        return;
    // Saving comes before the size question. Once this has returned true, no layout is marked as
    // changed, which the branches below rely on.
    if (!AskSaveChanges(true))
        return;
    TPrintLayout *layout = SelectedLayout();
    // Runs for printing alone and can be turned off in the settings. It stops at the first label
    // that differs from the design, so one question is asked for each press of Print.
    if (layout && !DimensionsOnly && GetSetting(QStringLiteral("ShowSizeWarning")).toBool()) {
        const int index = FindSizeMismatch(*layout, m_design);
        if (index >= 0) {
            TPlacedPrintItem &item = *layout->Items[index];
            const int id = item.ItemType ? item.ItemType->ID : 0;
            switch (CorrectSizeDialog(LayoutTypeName(id), this)) {
            case csPrintAnyway:
                break;
            case csResizeDesign:
                Dialogs().ShowInformation(this, Text(QStringLiteral("IDS_71")));
                SetSetting(QStringLiteral("LastPrintLayout"), LastLayoutName);
                // The owner may supply its own way of resizing. Without one the design is changed
                // directly, and the objects of that side are moved inside again unless the
                // settings allow them to lie outside.
                if (ResizeDesign) {
                    ResizeDesign(item);
                } else {
                    m_design.ApplyPlacedItemSize(item);
                    if (!GetSetting(QStringLiteral("AllowMoveOutside")).toBool()) {
                        if (TCDSide *side = m_design.GetSide(id - 1); side && side->Objects)
                            for (const auto &object : *side->Objects)
                                object->KeepInsideSide();
                    }
                }
                // Leaves without printing, so that the user can look over the resized design. The
                // question about saving was settled above and does not come a second time.
                reject();
                return;
            // Width and height of 0 make a label take the size of its type, which comes from the
            // design. All labels sharing the type are changed together. The dialog stays open, and
            // the user has to press Print again.
            case csResizeLayout:
                Dialogs().ShowInformation(this, Text(QStringLiteral("IDS_72")));
                for (const auto &other : layout->Items) {
                    if (other->ItemType == item.ItemType) {
                        other->Width = 0.0;
                        other->Height = 0.0;
                    }
                }
                SetChanged(layout);
                DrawPreview();
                ListView1SelectItem();
                return;
            // Closing the question without a choice neither prints nor changes anything.
            default:
                return;
            }
        }
    }
    // This merely closes the dialog as accepted; nothing is printed here.
    accept();
}

void TPrintLayoutForm::CancelBClick()
{
    reject();
}

void TPrintLayoutForm::reject()
{
    // Every way out that prints nothing (Close or Cancel, Escape, the window's own close)
    // asks about the changed layout first; Cancel keeps the dialog open with the edits.
    if (AskSaveChanges(true))
        QDialog::reject();
}

// Shows the layout as it will be printed, unsaved edits included, since the object itself is
// passed. The button's state is tested again because the method can be called by other code than
// the button.
void TPrintLayoutForm::PreviewClick()
{
    TPrintLayout *layout = SelectedLayout();
    if (!layout || !mbTBXButton1->isEnabled() || RefusedForSize(*this, *layout, TSizeCheck::Print))
        return;
    LastLayoutName = layout->Name;
    PrinterTarget printer(m_printer);
    bool print = false;
    try {
        print = TfrmPrintPreview::Execute(m_design, *layout, printer, nullptr, this);
    } catch (const std::exception &error) {
        Dialogs().ShowError(this, TranslatedCause(QString::fromLocal8Bit(error.what())));
        return;
    }
    // Printing from the preview goes through the same size checks and questions as the Print
    // button.
    if (print)
        OKBClick();
}

void TPrintLayoutForm::ShowLightScribeWarning()
{
    Dialogs().ShowWarning(this, Text(QStringLiteral("IDS_16")) + QStringLiteral("\r\n") + Text(QStringLiteral("IDS_17"))
                                  + QStringLiteral("\r\n") + Text(QStringLiteral("IDS_18")));
}

// Exports the disc side as a bitmap and hands the file to the LightScribe program. The layout
// plays no part in this. If the launch fails the file is removed; after a successful one it stays,
// because the launched program works with it.
void TPrintLayoutForm::LightScribeClick()
{
    if (!HaveLightScribeDrive()) {
        ShowLightScribeWarning();
        return;
    }
    TCDSide *disc = m_design.GetSide(siDisc);
    if (!disc)
        return;
    // Eight random capitals: a new file of our own, never one another user could have
    // placed there (it must not exist yet).
    QFile temp;
    // NewOnly makes the opening fail for an existing name, and another one is then drawn, up to
    // 100 times. A folder that cannot be written to ends the loop in the same way, with the file
    // not open.
    for (int attempt = 0; attempt < 100 && !temp.isOpen(); ++attempt) {
        QString name;
        for (int i = 0; i < 8; ++i)
            name += QLatin1Char(char('A' + QRandomGenerator::global()->bounded(26)));
        temp.setFileName(TempFolder() + name + QStringLiteral(".bmp"));
        temp.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!temp.isOpen()) {
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_19")));
        return;
    }
    const QString fileName = temp.fileName();
    // The empty file holds the name; it is closed so that the export can write to it under that
    // name.
    temp.close();
    bool launched = false;
    try {
        // Any result but Done removes the file and ends without a message. An exception is handled
        // like a failed launch and reported below.
        if (ExportToImage(*disc, fileName, 600, false, false, true) == TExportResult::Done)
            launched = LaunchLightScribePrint(fileName);
        else {
            QFile::remove(fileName);
            return;
        }
    } catch (const std::exception &) {
        launched = false;
    }
    if (!launched) {
        Dialogs().ShowError(this, Text(QStringLiteral("IDS_19")));
        QFile::remove(fileName);
    }
}

void TPrintLayoutForm::SetCompactMode(bool compact)
{
    // The label is deselected while the label list is still shown; the compact arrangement has no
    // place to show or edit a selected label.
    SelectLabel(-1);
    CompactMode = compact;
    Action(QStringLiteral("ACompact"))->setChecked(compact);
    ApplyArrangement();
}

// Measures how far the window's frame reaches beyond its content. The difference between the two
// rectangles is used where the window system reports it, then the margins of the native window,
// and an estimate from style and font when neither is known.
QMargins TPrintLayoutForm::FrameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    if (isVisible() && frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    // Not framed yet: room for a title bar and thin borders, as window managers draw them.
    if (isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull())
        return windowHandle()->frameMargins();
    const int title = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), fontMetrics().height() + 12);
    return QMargins(4, title, 4, 4);
}

// Shrinks and moves the window until its frame lies in the free area of the owner's screen, or of
// its own screen without an owner. The minimum size has the last word, so on a very small screen
// the window can still reach beyond it.
void TPrintLayoutForm::KeepOnScreen()
{
    QScreen *s = parentWidget() ? parentWidget()->screen() : screen();
    if (!s)
        return;
    const QRect room = s->availableGeometry();
    const QMargins frame = FrameMargins();
    // Never larger than the screen's free area, frame included; the groups then scroll.
    const QSize size = this->size().boundedTo(room.size().shrunkBy(frame)).expandedTo(minimumSize());
    if (size != this->size())
        resize(size);
    // A window's position is its frame's corner.
    const QSize outer = size.grownBy(frame);
    QPoint at = pos();
    // The right edge of a QRect is its last pixel, hence the 1 added. With 1920 free pixels and an
    // outer width of 924, x may go up to 996. For a window wider than the screen the upper bound
    // is raised to the left edge, so its start stays visible.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    if (at != pos())
        move(at);
}

// Switches between the full and the compact arrangement. The parts are shown or hidden first, then
// the size, position and scrolling follow, since each of these depends on the step before. The
// preview comes last, as its box may have a new size.
void TPrintLayoutForm::ApplyArrangement()
{
    const bool compact = CompactMode;
    // The pointer keeps its place in the dialog when the dialog changes its size (on the
    // command, not while it opens).
    const QPoint pointer = QCursor::pos() - mapToGlobal(QPoint(0, 0));
    GroupBox1->setVisible(!compact);
    GroupBox3->setVisible(!compact);
    GroupsScroll->setVisible(!compact);
    for (const char *name : {"ANew", "ADelete", "ASave"})
        Action(QLatin1String(name))->setVisible(!compact);
    // A fixed width sets the minimum and the maximum together, so the other branch has to lift
    // both again.
    if (compact)
        LayoutsLB->setFixedWidth(280);
    else {
        LayoutsLB->setMinimumWidth(200);
        LayoutsLB->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    adjustSize();
    // As large as the controls ask (adjustSize stops at two thirds of the screen); the
    // screen's free area bounds it below.
    resize(size().expandedTo(sizeHint()));
    if (QWidget *owner = parentWidget()) {
        // The window is centred over its owner with its new size; KeepOnScreen then corrects a
        // position that reaches off the screen.
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    KeepOnScreen();
    // Scrolled once the arrangement has given the list its height.
    ScrollToSelectedLayout();
    if (!FirstShow && isVisible())
        QCursor::setPos(mapToGlobal(QPoint(0, 0)) + pointer);
    UpdatePreviewScale();
    DrawPreview();
}
