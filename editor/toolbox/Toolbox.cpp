/*
 * Builds the toolbox's five bars and carries values between their controls and the selected
 * objects. WatchActiveDocument follows the active document, whose SelectionChanged and Edited
 * signals lead to FillObjectList and UpdateToolbox; the Show methods then fill the controls. While
 * they do so Updating is true, which tells a handler such as ObjectChosen that no user is acting.
 * Redraws go through StartRedraw, whose short timer merges several requests into one. Commands
 * that exist as actions of the main window are linked to them and take their enabled state from
 * there.
 */
#include "editor/toolbox/Toolbox.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/language/WindowTranslator.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/VelmoraMain.h"
#include "editor/toolbox/ObjectChooser.h"
#include "editor/toolbox/ToolboxBar.h"
#include "editor/widgets/BrushStyleList.h"
#include "editor/widgets/ColorButton.h"
#include "editor/widgets/GradientList.h"
#include "editor/widgets/OwnerDrawnList.h"
#include "editor/widgets/PenStyleList.h"
#include "editor/widgets/StepSlider.h"
#include "model/document/CDLabel.h"
#include "model/document/SideKinds.h"
#include "model/globals/DataFolders.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDShape.h"
#include "model/services/ModelServices.h"
#include "model/sides/CDSide.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDText.h"
#include "platform/DelphiMath.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <exception>
#include <iterator>

namespace {

// The side items in the bar's order, with the view action each runs.
struct TSideItemDef
{
    const char *caption;
    TActionId view;
    TSideIndex side;
};
// A row's position is also its button's id in m_sideGroup, the number in its object name and its
// index in SideItems. LanguageChanged pairs the table with SideItems by it and SetSideItem takes
// such a position, so moving a row changes what those numbers mean.
constexpr TSideItemDef kSideItems[] = {
    {"Front", TActionId::AViewFront, siFront},
    {"Inside", TActionId::AViewInside, siInside},
    {"Back", TActionId::AViewBack, siBack},
    {"Sleeve", TActionId::AViewSleeve, siSleeve},
    {"DVD/BD Box", TActionId::AViewDVD, siDVDBox},
    {"Booklet", TActionId::AViewBooklet, siBooklet},
    {"Disc", TActionId::AViewLabel, siDisc},
    {"Second Disc", TActionId::AViewLabel2, siDisc2},
    {"Business Card", TActionId::AViewBus, siBusinessCard},
    {"Any Size Label", TActionId::AViewAny, siAnySize},
};

const char *const kFontSizes[] = {"4",  "6",  "8",  "9",  "10", "11", "12", "14", "16",
                                  "18", "20", "22", "24", "26", "28", "36", "48", "72"};

QString WithoutAccelerator(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QToolButton *MakeButton(QWidget *parent, const char *name, const QString &text, const QString &hint,
                        bool checkable = false)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A paragraph-alignment picture: four lines of text set left (1), centred (2), right (3)
// or justified (4).
QIcon AlignmentIcon(int tag, const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(color, 1));
    static const int lengths[] = {14, 9, 12, 7};
    for (int i = 0; i < 4; ++i) {
        const int w = tag == 4 ? 14 : lengths[i];
        const int x = tag == 1 || tag == 4 ? 1 : tag == 2 ? (16 - w) / 2 : 15 - w;
        p.drawLine(x, 2 + i * 4, x + w - 1, 2 + i * 4);
    }
    return QIcon(pixmap);
}

// Sets Updating for a scope and gives back the value it had.
class TUpdatingScope
{
public:
    // The old value is kept rather than assumed false, so scopes can nest: an inner one finds true
    // and puts true back, and only the end of the outermost clears the flag. The destructor does
    // this on an early return or an exception too.
    explicit TUpdatingScope(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~TUpdatingScope() { m_flag = m_was; }

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

TfrmToolbox::TfrmToolbox(TfrmVelmoraMain *main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmToolbox"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    tboxLabels = new TToolboxBar(QStringLiteral("tboxLabels"), tr("Labels"), this);
    tboxEffects = new TToolboxBar(QStringLiteral("tboxEffects"), tr("Effects"), this);
    tboxText = new TToolboxBar(QStringLiteral("tboxText"), tr("Text"), this);
    tboxPicture = new TToolboxBar(QStringLiteral("tboxPicture"), tr("Picture"), this);
    tboxShape = new TToolboxBar(QStringLiteral("tboxShape"), tr("Shape"), this);
    for (TToolboxBar *bar : {tboxLabels, tboxEffects, tboxText, tboxPicture, tboxShape})
        layout->addWidget(bar);
    layout->addStretch(1);

    BuildLabelsBar();
    BuildEffectsBar();
    BuildTextBar();
    BuildPictureBar();
    BuildShapeBar();

    // Only the Labels bar shows until an object is selected.
    for (TToolboxBar *bar : {tboxEffects, tboxText, tboxPicture, tboxShape})
        bar->hide();

    m_redrawTimer.setObjectName(QStringLiteral("RedrawTimer"));
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(5);
    connect(&m_redrawTimer, &QTimer::timeout, this, &TfrmToolbox::RedrawTimerTimer);

    m_translator = new TWindowTranslator(this, TShapeControls::Messages());
    // Set after BuildShapeBar, because the assignment there replaces the whole struct and would
    // put this pointer back to its default. Applied is connected before the first Apply, so that a
    // signal sent by that call already reaches LanguageChanged.
    m_shapeControls.translator = m_translator;
    m_translator->CaptureDesign();
    connect(m_translator, &TWindowTranslator::Applied, this, &TfrmToolbox::LanguageChanged);
    m_translator->Apply();

    // A list box is as wide as its longest item once shown (a print layout's name, a font's,
    // an object's text), which widened the toolbox past its dock: each takes the width its
    // bar gives it instead, and its list still opens as wide as the items need.
    for (QComboBox *list : findChildren<QComboBox *>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(4);
    }

    // Comes after the bars are built and have their starting values, so that whatever it connects
    // does not hear those values being set.
    ConnectEdits();
    connect(tboxLabels, &TToolboxBar::CollapsedChanged, this, &TfrmToolbox::PlaceLabelsBarCombos);
    if (m_main)
        connect(m_main->JvTabBar1(), &QTabBar::currentChanged, this, &TfrmToolbox::WatchActiveDocument);
    // Called once by hand, since a document may already be active and the tab bar's signal tells
    // only of later changes.
    WatchActiveDocument();
}

TfrmToolbox::~TfrmToolbox() = default;

// Makes the button a front for an action of the main window. The state flows one way, from action
// to button, on each changed signal; a click flows back as a trigger. With takeText false the
// button keeps its own caption and hint and follows only the enabled state. Without a main window
// or an action it stays disabled.
void TfrmToolbox::LinkButton(QToolButton *button, TActionId id, bool takeText)
{
    QAction *action = m_main ? m_main->Action(id) : nullptr;
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (!action) {
        button->setEnabled(false); // nothing to run
        return;
    }
    button->setIcon(action->icon());
    auto sync = [button, action, takeText] {
        if (takeText) {
            // An ampersand left in the caption would give the button a keyboard mnemonic of its
            // own beside the menu's.
            button->setText(WithoutAccelerator(action->text()));
            button->setToolTip(action->toolTip());
        }
        button->setEnabled(action->isEnabled());
    };
    // Run once directly, because changed reports only what happens after the connection. The
    // button is the context of the connection below, which therefore ends when the button is
    // destroyed.
    sync();
    connect(action, &QAction::changed, button, sync);
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
}

// ------------------------------------------------------------------------- the bars

void TfrmToolbox::BuildLabelsBar()
{
    QWidget *body = tboxLabels->Body();
    QGridLayout *grid = tboxLabels->Grid();
    m_sideGroup = new QButtonGroup(this);
    m_sideGroup->setExclusive(true);
    int row = 0;
    for (int i = 0; i < int(std::size(kSideItems)); ++i) {
        QToolButton *item = MakeButton(body, "", tr(kSideItems[i].caption), QString(), true);
        item->setObjectName(QStringLiteral("SideItem%1").arg(i));
        // Tag holds the side's enum value plus 1, which need not be the row's position; the
        // position is the group id set below.
        item->setProperty("Tag", int(kSideItems[i].side) + 1);
        item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_sideGroup->addButton(item, i);
        grid->addWidget(item, row++, 0, 1, 2);
        SideItems.push_back(item);
        QAction *view = m_main ? m_main->Action(kSideItems[i].view) : nullptr;
        if (!view)
            continue;
        item->setIcon(view->icon());
        // The item follows its view command: shown, enabled and ticked with it.
        auto sync = [item, view] {
            item->setVisible(view->isVisible());
            item->setEnabled(view->isEnabled());
            item->setToolTip(view->toolTip());
            // Only a tick is copied, not its removal: the group is exclusive, so ticking one item
            // unticks the item that had the tick before, and a group of this kind does not let its
            // ticked button be unticked by itself.
            if (view->isChecked())
                item->setChecked(true);
        };
        sync();
        connect(view, &QAction::changed, item, sync);
        connect(item, &QToolButton::clicked, this, [this, view, item] {
            view->trigger();
            // While the command runs, a changed signal from another view action that is still
            // checked can tick that action's item. Ticking again afterwards leaves the mark on the
            // item that was clicked.
            item->setChecked(true);
        });
    }

    // row is captured by reference, so each command takes the next free grid row below the side
    // items, and the print layout and object lists placed afterwards carry on from there.
    auto command = [this, body, grid, &row](const char *name, TActionId id) {
        QToolButton *b = MakeButton(body, name, QString(), QString());
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(b, row++, 0, 1, 2);
        LinkButton(b, id, true);
        return b;
    };
    btnGetFromLayout = command("btnGetFromLayout", TActionId::AGetDimFromLayout);
    btnLabelProperties = command("btnLabelProperties", TActionId::ALabelProperties);

    grid->addWidget(MakeLabel(body, "lblLayout", tr("Print layout")), row++, 0, 1, 2);
    cmbLayout = new QComboBox(body);
    cmbLayout->setObjectName(QStringLiteral("cmbLayout"));
    cmbLayout->setToolTip(tr("Print layout"));
    grid->addWidget(cmbLayout, row++, 0, 1, 2);
    grid->addWidget(MakeLabel(body, "lblObjects", tr("Select object")), row++, 0, 1, 2);
    cmbObjects = new TObjectChooser(body);
    cmbObjects->setObjectName(QStringLiteral("cmbObjects"));
    cmbObjects->setToolTip(tr("Select object"));
    grid->addWidget(cmbObjects, row++, 0, 1, 2);
}

void TfrmToolbox::BuildEffectsBar()
{
    QWidget *body = tboxEffects->Body();
    QGridLayout *grid = tboxEffects->Grid();
    grid->addWidget(MakeLabel(body, "lblTransparency", tr("Transparency")), 0, 0);
    // Made without a parent: a layout gives a widget its parent when the widget is added, so the
    // slider belongs to the bar from the addWidget call on.
    slTransparency = MakeStepSlider(nullptr, "slTransparency", 0, 100, 10);
    slTransparency->setToolTip(tr("Transparency"));
    grid->addWidget(slTransparency, 0, 1);
    cbShadowActive = new QCheckBox(tr("Shadow"), body);
    cbShadowActive->setObjectName(QStringLiteral("cbShadowActive"));
    grid->addWidget(cbShadowActive, 1, 0, 1, 2);
    lblShOffsetX = MakeLabel(body, "lblShOffsetX", tr("Horizontal offset"));
    grid->addWidget(lblShOffsetX, 2, 0);
    seShOffsetX = new QSpinBox(body);
    seShOffsetX->setObjectName(QStringLiteral("seShOffsetX"));
    seShOffsetX->setRange(-kShadowMaxOffsetX, kShadowMaxOffsetX);
    seShOffsetX->setValue(5);
    grid->addWidget(seShOffsetX, 2, 1);
    lblShOffsetY = MakeLabel(body, "lblShOffsetY", tr("Vertical offset"));
    grid->addWidget(lblShOffsetY, 3, 0);
    seShOffsetY = new QSpinBox(body);
    seShOffsetY->setObjectName(QStringLiteral("seShOffsetY"));
    seShOffsetY->setRange(-kShadowMaxOffsetY, kShadowMaxOffsetY);
    seShOffsetY->setValue(5);
    grid->addWidget(seShOffsetY, 3, 1);
    lblShTransparency = MakeLabel(body, "lblShTransparency", tr("Shadow transparency"));
    grid->addWidget(lblShTransparency, 4, 0);
    slShTransparency = MakeStepSlider(nullptr, "slShTransparency", 0, 100, 10);
    slShTransparency->setValue(50);
    grid->addWidget(slShTransparency, 4, 1);
    for (QSpinBox *spin : {seShOffsetX, seShOffsetY})
        spin->setKeyboardTracking(false); // a typed offset counts when confirmed
    // The tick box starts unticked, so this call greys the offsets and the shadow's transparency
    // from the beginning.
    UpdateShadowControls();
}

void TfrmToolbox::BuildTextBar()
{
    QWidget *body = tboxText->Body();
    QGridLayout *grid = tboxText->Grid();
    cmbFontName = new QFontComboBox(body);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->setToolTip(tr("Font"));
    cmbFontName->setCurrentFont(QFont(QStringLiteral("Arial")));
    cmbFontName->setInsertPolicy(QComboBox::NoInsert); // typed names never join the list
    grid->addWidget(cmbFontName, 0, 0, 1, 4);
    cmbFontSize = new QComboBox(body);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setToolTip(tr("Font size"));
    cmbFontSize->setEditable(true);
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    for (const char *size : kFontSizes)
        cmbFontSize->addItem(QLatin1String(size));
    // Typed keys reach the combo (the focus widget), which hands them to its line edit
    // directly: the key filter sits on the combo. The line edit's own filter serves keys
    // sent to it alone; the validator keeps pasted letters out.
    cmbFontSize->installEventFilter(this);
    cmbFontSize->lineEdit()->installEventFilter(this);
    // The pattern also matches an empty text, so the old size can be deleted before a new one is
    // typed. Code that reads the box has to expect no number in it.
    cmbFontSize->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cmbFontSize));
    grid->addWidget(cmbFontSize, 1, 0);

    auto *styles = new QWidget(body);
    auto *styleRow = new QHBoxLayout(styles);
    styleRow->setContentsMargins(0, 0, 0, 0);
    styleRow->setSpacing(1);
    btnFontBold = MakeButton(styles, "btnFontBold", QStringLiteral("B"), tr("Bold"), true);
    btnFontItalic = MakeButton(styles, "btnFontItalic", QStringLiteral("I"), tr("Italic"), true);
    btnFontUnderline = MakeButton(styles, "btnFontUnderline", QStringLiteral("U"), tr("Underline"), true);
    // f is read afresh from each button, so the bold set for the first does not carry over to the
    // italic and underline buttons.
    QFont f = btnFontBold->font();
    f.setBold(true);
    btnFontBold->setFont(f);
    f = btnFontItalic->font();
    f.setItalic(true);
    btnFontItalic->setFont(f);
    f = btnFontUnderline->font();
    f.setUnderline(true);
    btnFontUnderline->setFont(f);
    btnFontBold->setProperty("Tag", 1);
    btnFontItalic->setProperty("Tag", 2);
    btnFontUnderline->setProperty("Tag", 3);
    for (QToolButton *b : {btnFontBold, btnFontItalic, btnFontUnderline})
        styleRow->addWidget(b);
    styleRow->addStretch(1);
    grid->addWidget(styles, 1, 1, 1, 3);

    auto *aligns = new QWidget(body);
    auto *alignRow = new QHBoxLayout(aligns);
    alignRow->setContentsMargins(0, 0, 0, 0);
    alignRow->setSpacing(1);
    btnLeftJust = MakeButton(aligns, "btnLeftJust", QString(), tr("Align left"), true);
    btnCenterJust = MakeButton(aligns, "btnCenterJust", QString(), tr("Center"), true);
    btnRightJust = MakeButton(aligns, "btnRightJust", QString(), tr("Align right"), true);
    btnBothJust = MakeButton(aligns, "btnBothJust", QString(), tr("Justify"), true);
    m_alignGroup = new QButtonGroup(this);
    m_alignGroup->setExclusive(true);
    int tag = 1;
    for (QToolButton *b : {btnLeftJust, btnCenterJust, btnRightJust, btnBothJust}) {
        // One number from 1 to 4 serves as the button's Tag, its id in the group and the picture
        // AlignmentIcon draws, so the order of the buttons in this loop has to match the cases
        // there. It is raised only after its last use for the button.
        b->setProperty("Tag", tag);
        b->setIcon(AlignmentIcon(tag, palette().color(QPalette::ButtonText)));
        m_alignGroup->addButton(b, tag++);
        alignRow->addWidget(b);
    }
    alignRow->addStretch(1);
    grid->addWidget(aligns, 2, 0, 1, 4);

    // The colour buttons have a row of their own, so that the font size box above sets
    // none of their widths.
    auto *colours = new QWidget(body);
    auto *colourRow = new QHBoxLayout(colours);
    colourRow->setContentsMargins(0, 0, 0, 0);
    colourRow->setSpacing(4);
    btnFontColor = new TColorButton(colours);
    btnFontColor->setObjectName(QStringLiteral("btnFontColor"));
    btnFontColor->setText(tr("Font"));
    btnFontColor->setToolTip(tr("Font color"));
    btnBkColor = new TColorButton(colours);
    btnBkColor->setObjectName(QStringLiteral("btnBkColor"));
    btnBkColor->setText(tr("Back"));
    btnBkColor->setToolTip(tr("Background color"));
    btnTransparent = MakeButton(colours, "btnTransparent", tr("Transparent"), tr("Transparent background"), true);
    // The list type is spelled out because the pointers are of different classes, and a plain
    // braced list in a for loop needs elements of one type.
    for (QWidget *w : std::initializer_list<QWidget *>{btnFontColor, btnBkColor, btnTransparent})
        colourRow->addWidget(w);
    colourRow->addStretch(1);
    grid->addWidget(colours, 3, 0, 1, 4);

    grid->addWidget(MakeLabel(body, "lblAngle", tr("Angle")), 4, 0);
    slAngle = MakeStepSlider(nullptr, "slAngle", -180, 180, 45);
    slAngle->setToolTip(tr("Angle"));
    grid->addWidget(slAngle, 4, 1, 1, 3);
    btnTextMore = MakeButton(body, "btnTextMore", tr("More options..."), QString());
    // takeText is false, so the button keeps its "More options..." caption and takes only the
    // icon, the enabled state and the command from the properties action.
    LinkButton(btnTextMore, TActionId::AProperties, false);
    grid->addWidget(btnTextMore, 5, 0, 1, 4);
}

void TfrmToolbox::BuildPictureBar()
{
    QWidget *body = tboxPicture->Body();
    QGridLayout *grid = tboxPicture->Grid();
    btnFlipHor = MakeButton(body, "btnFlipHor", tr("Flip horizontally"), tr("Flip horizontally"));
    btnFlipHor->setProperty("Tag", 1);
    btnFlipVert = MakeButton(body, "btnFlipVert", tr("Flip vertically"), tr("Flip vertically"));
    btnFlipVert->setProperty("Tag", 2);
    btnEffects = MakeButton(body, "btnEffects", tr("Effects..."), tr("Image effects"));
    btnSetAsBack = MakeButton(body, "btnSetAsBack", tr("Set as background"), tr("Set as background"));
    btnResetSize = MakeButton(body, "btnResetSize", tr("Reset size"), tr("Reset size"));
    btnResetRatioKeepHor = MakeButton(body, "btnResetRatioKeepHor", tr("Keep width"), tr("Reset ratio keep width"));
    btnResetRatioKeepVer = MakeButton(body, "btnResetRatioKeepVer", tr("Keep height"), tr("Reset ratio keep height"));
    btnResize = MakeButton(body, "btnResize", tr("Resize..."), tr("Resize picture"));
    btnTile = MakeButton(body, "btnTile", tr("Tile"), tr("Tile the picture"), true);
    // The order here is the order of the rows, and the loop below places exactly the buttons in
    // this list; a button made above but left out would have no place in the grid.
    const QList<QToolButton *> buttons = {btnFlipHor,   btnFlipVert,          btnEffects,           btnSetAsBack,
                                          btnResetSize, btnResetRatioKeepHor, btnResetRatioKeepVer, btnResize,
                                          btnTile};
    LinkButton(btnResetSize, TActionId::AResetSize, false);
    LinkButton(btnResetRatioKeepHor, TActionId::AResetRatioKeepHor, false);
    LinkButton(btnResetRatioKeepVer, TActionId::AResetRatioKeepVer, false);
    // One command a row, as in the Labels bar: two captions side by side are wider than
    // the dock leaves the toolbox.
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(buttons[i], i, 0, 1, 2);
    }
    // The nine buttons take rows 0 to 8, so the tile scale lands in row 9 and the button for more
    // options in row 10. Taken from the list's size, both move down by themselves when a button is
    // added.
    const int row = int(buttons.size());
    lblTileScale = MakeLabel(body, "lblTileScale", tr("Tile Scaling"));
    grid->addWidget(lblTileScale, row, 0);
    slTileScale = MakeStepSlider(nullptr, "slTileScale", 0, 500, 50);
    slTileScale->setToolTip(tr("Tile Scaling"));
    grid->addWidget(slTileScale, row, 1);
    btnPictureMore = MakeButton(body, "btnPictureMore", tr("More options..."), QString());
    LinkButton(btnPictureMore, TActionId::AProperties, false);
    grid->addWidget(btnPictureMore, row + 1, 0, 1, 2);
}

void TfrmToolbox::BuildShapeBar()
{
    QWidget *body = tboxShape->Body();
    QGridLayout *grid = tboxShape->Grid();
    cmbShapeType = new TOwnerDrawnList(body, 18);
    cmbShapeType->setObjectName(QStringLiteral("cmbShapeType"));
    cmbShapeType->setToolTip(tr("Shape type"));
    // An item's index is used as the shape's kind: ShowShapeProperties selects by kind and
    // UpdateShapeControls passes the current index on as one. The order may therefore not be
    // changed, or sorted by name, without the kinds.
    cmbShapeType->addItems({tr("Rectangle"), tr("Rounded Rectangle"), tr("Circle"), tr("Ellipse"), tr("Diamond"),
                            tr("Star"), tr("Polygon"), tr("Line Top"), tr("Line Center Horiz."), tr("Line Bottom"),
                            tr("Line Left"), tr("Line Center Vert."), tr("Line Right"), tr("Line Forward Diagonal"),
                            tr("Line Backward Diagonal")});
    cmbShapeType->setProperty("TranslatedItems", true);
    grid->addWidget(cmbShapeType, 0, 0, 1, 3);

    grid->addWidget(MakeLabel(body, "lblFrame", tr("Frame")), 1, 0);
    sePenWidth = new QSpinBox(body);
    sePenWidth->setObjectName(QStringLiteral("sePenWidth"));
    sePenWidth->setRange(1, 100);
    sePenWidth->setToolTip(tr("Frame width"));
    sePenWidth->setKeyboardTracking(false);
    grid->addWidget(sePenWidth, 1, 1);
    btnPenColor = new TColorButton(body);
    btnPenColor->setObjectName(QStringLiteral("btnPenColor"));
    btnPenColor->setToolTip(tr("Frame color"));
    grid->addWidget(btnPenColor, 1, 2);
    cmbPenStyle = new TPenStyleList(body);
    cmbPenStyle->setObjectName(QStringLiteral("cmbPenStyle"));
    cmbPenStyle->setToolTip(tr("Frame style"));
    grid->addWidget(cmbPenStyle, 2, 1, 1, 2);
    // Stays hidden and out of the grid, yet still carries a state: ShowShapeProperties ticks it
    // for a shape whose pen style is spsClear.
    btnPenClear = MakeButton(body, "btnPenClear", tr("No frame"), tr("No frame"), true);
    btnPenClear->hide();

    lblFill = MakeLabel(body, "lblFill", tr("Fill"));
    grid->addWidget(lblFill, 3, 0);
    cmbBrushStyle = new TBrushStyleList(body);
    cmbBrushStyle->setObjectName(QStringLiteral("cmbBrushStyle"));
    cmbBrushStyle->setToolTip(tr("Fill style"));
    grid->addWidget(cmbBrushStyle, 3, 1);
    btnBrushColor = new TColorButton(body);
    btnBrushColor->setObjectName(QStringLiteral("btnBrushColor"));
    btnBrushColor->setToolTip(tr("Fill color"));
    grid->addWidget(btnBrushColor, 3, 2);
    lblGradient = MakeLabel(body, "lblGradient", tr("Gradient"));
    grid->addWidget(lblGradient, 4, 0);
    cmbGradType = new TGradientList(body);
    cmbGradType->setObjectName(QStringLiteral("cmbGradType"));
    cmbGradType->setToolTip(tr("Gradient style"));
    grid->addWidget(cmbGradType, 4, 1);
    btnSecondColor = new TColorButton(body);
    btnSecondColor->setObjectName(QStringLiteral("btnSecondColor"));
    btnSecondColor->setToolTip(tr("Second color"));
    grid->addWidget(btnSecondColor, 4, 2);

    lblRounded = MakeLabel(body, "lblRounded", tr("Round"));
    grid->addWidget(lblRounded, 5, 0);
    slRounded = MakeStepSlider(nullptr, "slRounded", 0, 100, 10);
    grid->addWidget(slRounded, 5, 1, 1, 2);
    lblStarAdjust = MakeLabel(body, "lblStarAdjust", tr("Adjust"));
    grid->addWidget(lblStarAdjust, 6, 0);
    slStarAdjust = MakeStepSlider(nullptr, "slStarAdjust", -100, 100, 10);
    slStarAdjust->setToolTip(tr("Star adjustment"));
    grid->addWidget(slStarAdjust, 6, 1, 1, 2);
    lblRotate = MakeLabel(body, "lblRotate", tr("Rotate"));
    grid->addWidget(lblRotate, 7, 0);
    slRotate = MakeStepSlider(nullptr, "slRotate", -180, 180, 5);
    slRotate->setTickInterval(45);
    slRotate->setToolTip(tr("Rotation"));
    grid->addWidget(slRotate, 7, 1, 1, 2);
    // The controls a shape kind turns on and off (the translator comes later).
    m_shapeControls = {.slRounded = slRounded, .lblRounded = lblRounded,
                       .slStarAdjust = slStarAdjust, .lblStarAdjust = lblStarAdjust,
                       .slRotate = slRotate, .lblRotate = lblRotate,
                       .cmbBrushStyle = cmbBrushStyle, .btnBrushColor = btnBrushColor, .lblFill = lblFill,
                       .cmbGradType = cmbGradType, .btnSecondColor = btnSecondColor, .lblGradient = lblGradient,
                       .updating = &Updating, .gradientColors = true};
    // Needs m_shapeControls filled just above. It is called again from LanguageChanged and
    // whenever ShowShapeProperties has loaded a shape.
    UpdateShapeControls();
}

// Packs the bars' states into one number, bit 0 for Labels up to bit 4 for Shape: with only Labels
// and Text expanded it is 1 + 4 = 5, with all five 31. It asks whether a bar is collapsed, not
// whether it is visible, so a bar hidden for lack of a selection can still have its bit set.
int TfrmToolbox::ExpandedBars() const
{
    int bits = 0;
    const TToolboxBar *bars[] = {tboxLabels, tboxEffects, tboxText, tboxPicture, tboxShape};
    for (int i = 0; i < 5; ++i)
        if (!bars[i]->Collapsed())
            bits |= 1 << i;
    return bits;
}

// The reverse of ExpandedBars, so both arrays must keep the same order. 0 collapses all five bars,
// and bits above the fifth are ignored.
void TfrmToolbox::SetExpandedBars(int bits)
{
    TToolboxBar *bars[] = {tboxLabels, tboxEffects, tboxText, tboxPicture, tboxShape};
    for (int i = 0; i < 5; ++i)
        bars[i]->SetCollapsed(!(bits & (1 << i)));
}

void TfrmToolbox::PlaceLabelsBarCombos()
{
    // The lists sit in the bar's body, so the layout places them; they show exactly
    // while the bar is expanded.
    const bool shown = !tboxLabels->Collapsed();
    cmbLayout->setVisible(shown);
    cmbObjects->setVisible(shown);
}

void TfrmToolbox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    cmbObjects->update();
}

void TfrmToolbox::LanguageChanged()
{
    if (!m_main)
        return;
    // Hints and captions that come from the main window's actions are copied again after a
    // language has been applied, so that these widgets show the actions' present wording. The
    // index is valid in both lists because BuildLabelsBar adds one item per row of kSideItems.
    for (size_t i = 0; i < SideItems.size(); ++i)
        if (QAction *view = m_main->Action(kSideItems[i].view))
            SideItems[i]->setToolTip(view->toolTip());
    if (QAction *a = m_main->Action(TActionId::AGetDimFromLayout)) {
        btnGetFromLayout->setText(WithoutAccelerator(a->text()));
        btnGetFromLayout->setToolTip(a->toolTip());
    }
    if (QAction *a = m_main->Action(TActionId::ALabelProperties)) {
        btnLabelProperties->setText(WithoutAccelerator(a->text()));
        btnLabelProperties->setToolTip(WithoutAccelerator(a->text()));
    }
    UpdateShapeControls();
}

// ------------------------------------------------------------- the active document

TfrmDoc *TfrmToolbox::Doc() const
{
    // Null without a main window, without an active document, or when the active one is not a
    // TfrmDoc; callers test the result before using it.
    return m_main ? dynamic_cast<TfrmDoc *>(m_main->ActiveDocument()) : nullptr;
}

// Null whenever a step on the way is missing: no document, or a document without a label.
// FillObjectList takes null as an empty list and UpdateToolbox as no selection, so both can be
// called with no document open.
TCDSide *TfrmToolbox::CurrentSide() const
{
    TfrmDoc *doc = Doc();
    return doc && doc->Label() ? doc->Label()->CurrentSide() : nullptr;
}

// Moves the toolbox's signal connections to the active document, then refills it. The refill
// happens even when the document is the one already watched, so this can also serve as a plain
// refresh.
void TfrmToolbox::WatchActiveDocument()
{
    TfrmDoc *doc = Doc();
    if (doc != m_watched) {
        // With the signal and the slot left null, this removes every connection from the old
        // document to the toolbox. The connections lead to lambdas, which could not be named here
        // one by one. Left in place, edits in a document in the background would go on refilling
        // the bars.
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = doc;
        if (doc) {
            connect(doc, &TfrmDoc::SelectionChanged, this, [this] { DocumentChanged(true); });
            connect(doc, &TfrmDoc::Edited, this, [this] { DocumentChanged(false); });
        }
    }
    FillObjectList(CurrentSide());
    UpdateToolbox();
    if (doc)
        SetSideItem(TfrmDoc::ToolboxSideItem(TSideIndex(doc->CurrentSideIndex())));
}

// The object list is refilled in both cases, because an edit can add, remove or rename objects.
// The bars are reloaded on every selection change, but after an edit only if m_selfEdit is not
// set, so that a control in use is not written to while it makes the change.
void TfrmToolbox::DocumentChanged(bool selection)
{
    FillObjectList(CurrentSide());
    // The bars show what the toolbox itself just set.
    if (selection || !m_selfEdit)
        UpdateToolbox();
}

void TfrmToolbox::SetSideItem(int item)
{
    // setChecked does not emit clicked, so ticking an item from code does not run its view
    // command. A position outside the list is ignored and leaves the tick where it was.
    if (item >= 0 && item < int(SideItems.size()))
        SideItems[size_t(item)]->setChecked(true);
}

// ---------------------------------------------------------------------- layouts

void TfrmToolbox::LoadLayouts()
{
    LoadLayouts(LayoutsFolder());
}

void TfrmToolbox::LoadLayouts(const QString &folderName)
{
    {
        // Clearing and filling the box moves its current index, and Updating marks those signals
        // as not the user's. The block ends before the call of cmbLayoutChange below, which
        // applies the final choice once, with the flag back at its former value.
        TUpdatingScope updating(Updating);
        cmbLayout->clear();
        Layouts.clear();
        const QDir folder(folderName);
        // Name order, so that the list is the same on every file system.
        const QStringList files = folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            try {
                auto layout = TPrintLayout::CreateWithOwnItems(folder.filePath(file));
                if (!layout || layout->Items.empty())
                    continue; // a layout that places no label offers no sizes
                // Name and layout are added together, and only once the file has been read and
                // found to have items. This keeps an item's index equal to its layout's index in
                // Layouts, which cmbLayoutChange relies on; a file that throws adds to neither.
                cmbLayout->addItem(layout->Name);
                Layouts.push_back(std::move(layout));
            } catch (const std::exception &) {
                // An unreadable layout is left out; the others are still offered.
            }
        }
        // A saved name that matches no item gives -1, which leaves the box without a choice and
        // skips the call below. Of two layouts with the same name the first is taken, which by the
        // sort order is the one whose file name comes first.
        cmbLayout->setCurrentIndex(cmbLayout->findText(GetSetting(QStringLiteral("LastPrintLayout")).toString(),
                                                       Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    if (cmbLayout->currentIndex() >= 0)
        cmbLayoutChange(false);
}

void TfrmToolbox::cmbLayoutChange(bool byUser)
{
    TfrmDoc *doc = Doc();
    if (!doc || !doc->Label())
        return;
    TCDLabel *label = doc->Label();
    const int index = cmbLayout->currentIndex();
    // Covers -1, the box without a choice, as well as an index past the loaded layouts. In that
    // case no layout is applied and the undo history is not reset, since both happen after this
    // return.
    if (index < 0 || index >= int(Layouts.size())) {
        label->UpdateSideRects();
        return;
    }
    // Sizes, the sides in use, the side of the first placed label, the default zoom and
    // "LastPrintLayout", as every layout applied to a design.
    if (auto *documents = m_main->findChild<TDocumentManager *>())
        documents->ApplyPrintLayout(doc, *Layouts[size_t(index)], byUser);
    // Sizes taken without an undo step (a new design) start the history, so that undoing
    // a later edit never brings back the sizes from before.
    if (!byUser)
        doc->ResetUndo();
}

// ------------------------------------------------------------------ object chooser

void TfrmToolbox::FillObjectList(TCDSide *side)
{
    // Covers the whole refill, the early return included: clearing, adding and the setCurrentIndex
    // at the end all move the box's index, and ObjectChosen would otherwise take that for a choice
    // and change the selection.
    TUpdatingScope updating(Updating);
    // Done before the check for a missing side, so that the old items and pointers are gone even
    // when there is nothing to list.
    cmbObjects->Reset(side);
    ObjectTexts.clear();
    if (!side || !side->Objects || !m_main)
        return;
    auto caption = [this](TActionId id) {
        QAction *a = m_main->Action(id);
        return a ? WithoutAccelerator(a->text()) : QString();
    };
    // Each kind is counted separately in the side's order, and anew on every fill. A picture, a
    // shape and a picture are numbered 1, 1 and 2; once the first picture is deleted, the other
    // becomes number 1. The numbers are for display and do not identify an object.
    int pictures = 0, shapes = 0, groups = 0;
    for (const auto &owned : *side->Objects) {
        TCDObject *o = owned.get();
        QString text;
        // The test for circled text comes before the one for plain text: ShowTextProperties
        // handles circled texts as TCDText too, so in the other order they would be listed under
        // the plain caption. An object of none of these kinds still gets an item, with an empty
        // text, so that the indexes keep matching.
        if (dynamic_cast<TCDImage *>(o))
            text = caption(TActionId::AInsertPicture) + QLatin1Char(' ') + QString::number(++pictures);
        else if (dynamic_cast<TCDShape *>(o))
            text = caption(TActionId::AInsertShape) + QLatin1Char(' ') + QString::number(++shapes);
        else if (auto *circled = dynamic_cast<TCDCircledText *>(o))
            text = caption(TActionId::AInsertCircledText) + QStringLiteral(" (") + circled->GetDisplayText() +
                   QLatin1Char(')');
        else if (auto *t = dynamic_cast<TCDText *>(o))
            text = caption(TActionId::AInsertText) + QStringLiteral(" (") + t->GetDisplayText() + QLatin1Char(')');
        else if (dynamic_cast<TCDObjectGroup *>(o))
            text = caption(TActionId::AGroup) + QLatin1Char(' ') + QString::number(++groups);
        ObjectTexts << text;
        cmbObjects->AddObject(text, o);
    }
    // The box can show one object only, so none or several selected objects leave it without a
    // choice.
    cmbObjects->setCurrentIndex(side->SelectedCount() == 1 ? cmbObjects->IndexOfObject(side->FirstSelected()) : -1);
}

// Makes the chosen object the only selected one. An index of -1, as FillObjectList sets for none
// or several selected objects, finds no object and leaves the selection as it is.
void TfrmToolbox::ObjectChosen(int index)
{
    if (Updating)
        return;
    TfrmDoc *doc = Doc();
    TCDSide *side = CurrentSide();
    TCDObject *object = cmbObjects->ObjectAt(index);
    // Checked before the edit scope below is opened, so that a choice that leads to nothing opens
    // none.
    if (!doc || !side || !object)
        return;
    // No undo step: only the selection changes.
    TEditScope view(doc, TEditKind::View);
    side->DeselectAll();
    object->SetSelected(true);
}

// ------------------------------------------------------------------------- redraw

void TfrmToolbox::StartRedraw(bool resize)
{
    // A plain redraw never cancels a resize still pending from an earlier edit.
    if (resize)
        m_redrawTag |= 1;
    // Starting a running timer begins its 5 ms again, so a quick run of edits ends in a single
    // redraw after the last of them. m_redrawTag collects their resize requests meanwhile.
    m_redrawTimer.start();
}

void TfrmToolbox::RedrawTimerTimer()
{
    // The timer is single-shot and has stopped by itself when it calls this; stopping it matters
    // for a direct call made while a redraw is still pending.
    m_redrawTimer.stop();
    // Taken and cleared before the canvas is touched, so a StartRedraw made during the refresh
    // keeps its request for the next round. It is cleared without a document too, so that a
    // pending resize does not pass to a document opened later.
    const int tag = m_redrawTag;
    m_redrawTag = 0;
    TfrmDoc *doc = Doc();
    if (!doc)
        return;
    ++m_redrawCount;
    // The size is updated before the refresh, so that the canvas is drawn once, at its new size.
    if (tag & 1)
        doc->UpdateCanvasSize();
    doc->RefreshCanvas();
}

// ------------------------------------------------------------------ filling the bars

void TfrmToolbox::UpdateToolbox()
{
    // Each bar is filled from the first selected object of its kind, the Effects bar from the
    // first of any kind. With a text and a picture selected, Effects, Text and Picture all show,
    // each with the values of its own object. The Show methods accept null and return, so they
    // need no test here.
    TCDSide *side = CurrentSide();
    const bool any = side && side->SelectedCount() > 0;
    TCDText *text = any ? side->FirstSelectedOf<TCDText>() : nullptr;
    TCDImage *picture = any ? side->FirstSelectedOf<TCDImage>() : nullptr;
    TCDShape *shape = any ? side->FirstSelectedOf<TCDShape>() : nullptr;
    tboxEffects->setVisible(any);
    tboxText->setVisible(text != nullptr);
    tboxPicture->setVisible(picture != nullptr);
    tboxShape->setVisible(shape != nullptr);
    if (!any)
        return;
    ShowEffectsProperties(side->FirstSelected());
    ShowTextProperties(text);
    ShowPictureProperties(picture);
    ShowShapeProperties(shape);
}

void TfrmToolbox::ShowEffectsProperties(TCDObject *object)
{
    if (!object)
        return;
    // Keeps the signals of the setValue and setChecked calls from being taken for edits and
    // written back to the object. A value beyond a control's range is shown as the nearest limit;
    // nothing here changes the object itself.
    TUpdatingScope updating(Updating);
    slTransparency->setValue(object->Transparency);
    cbShadowActive->setChecked(object->Shadow.Active);
    seShOffsetX->setValue(object->Shadow.OffsetX);
    seShOffsetY->setValue(object->Shadow.OffsetY);
    slShTransparency->setValue(object->Shadow.Transparency);
    UpdateShadowControls();
}

void TfrmToolbox::UpdateShadowControls()
{
    // Reads the tick box, not the object, so it gives the right state both after a fill and
    // straight after a click.
    const bool on = cbShadowActive->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{seShOffsetX, seShOffsetY, slShTransparency, lblShOffsetX,
                                                       lblShOffsetY, lblShTransparency})
        w->setEnabled(on);
}

void TfrmToolbox::ShowTextProperties(TCDText *text)
{
    if (!text)
        return;
    TUpdatingScope updating(Updating);
    // Circled text has no use here for a background or a paragraph alignment, so those buttons are
    // hidden rather than greyed. The same loop brings them back when a plain text is shown next.
    const bool circled = dynamic_cast<TCDCircledText *>(text) != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{btnBkColor, btnTransparent, btnLeftJust, btnCenterJust,
                                                       btnRightJust, btnBothJust})
        w->setVisible(!circled);

    // The first character's attributes stand for the text: every toolbox edit formats
    // the whole text.
    const QTextDocument &doc = text->GetEditor().Document();
    const std::vector<TTextChar> chars = TextCharacters(doc);
    // An empty text has no first character, so the character format of the first block stands in;
    // a text document has at least one block even when it is empty.
    const QTextCharFormat format = chars.empty() ? doc.begin().charFormat() : chars.front().Format;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty()) {
        cmbFontName->setCurrentFont(QFont(families.front()));
        // A face the system substitutes is shown by the text's own name for it.
        if (cmbFontName->findText(families.front(), Qt::MatchFixedString) < 0) {
            // Clearing the index also empties the edit field, so the name has to be written after
            // it, not before.
            cmbFontName->setCurrentIndex(-1);
            cmbFontName->setEditText(families.front());
        }
    }
    // Shown as a whole number, since the box's validator lets only digits be typed.
    if (format.hasProperty(QTextFormat::FontPointSize))
        cmbFontSize->setEditText(QString::number(DelphiRoundInt(format.fontPointSize())));
    btnFontColor->SetColor(format.hasProperty(QTextFormat::ForegroundBrush)
                               ? QColorToTColor(format.foreground().color())
                               : clBlack);
    // Weights above Bold count as bold too, lighter ones such as DemiBold do not.
    btnFontBold->setChecked(format.fontWeight() >= QFont::Bold);
    btnFontItalic->setChecked(format.fontItalic());
    btnFontUnderline->setChecked(format.fontUnderline());
    btnBkColor->SetColor(text->BackColor);
    btnTransparent->setChecked(text->Transparent);
    // Only the first paragraph is asked. The mask drops the vertical flags, and an alignment with
    // none of the tested flags falls through to left. Ticking one button is enough, because the
    // group unticks the others.
    const Qt::Alignment a = doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if ((a & Qt::AlignJustify) == Qt::AlignJustify)
        btnBothJust->setChecked(true);
    else if (a & Qt::AlignHCenter)
        btnCenterJust->setChecked(true);
    else if (a & Qt::AlignRight)
        btnRightJust->setChecked(true);
    else
        btnLeftJust->setChecked(true);
    slAngle->setValue(text->Angle);
}

void TfrmToolbox::ShowPictureProperties(TCDImage *picture)
{
    if (!picture)
        return;
    TUpdatingScope updating(Updating);
    btnTile->setChecked(picture->Tiled());
    // The picture keeps a factor and the slider a percentage: 1.5 becomes 150. The slider ends at
    // 500, so a factor above 5 is shown at its end.
    slTileScale->setValue(DelphiRoundInt(picture->TileScale() * 100));
    UpdatePictureControls();
}

void TfrmToolbox::UpdatePictureControls()
{
    // Looks the picture up itself, finding the same one UpdateToolbox passes to
    // ShowPictureProperties, so it can be called without a picture at hand.
    TCDSide *side = CurrentSide();
    TCDImage *picture = side ? side->FirstSelectedOf<TCDImage>() : nullptr;
    if (!picture)
        return;
    slTileScale->setEnabled(picture->Tiled());
    lblTileScale->setEnabled(picture->Tiled());
    // Both buttons need their dialog routine to be set, and effects also need a picture without an
    // alpha PNG. The three reset buttons are left out because LinkButton keeps them in step with
    // their actions.
    btnEffects->setEnabled(picture->AlphaPNG().isNull() && bool(DialogRoutines().RunImageEffects));
    btnResize->setEnabled(bool(DialogRoutines().RunPictureResize));
}

void TfrmToolbox::ShowShapeProperties(TCDShape *shape)
{
    if (!shape)
        return;
    TUpdatingScope updating(Updating);
    // A kind past the last known one is shown as item 0, the rectangle; the shape's own Kind is
    // not changed.
    const int kind = shape->Kind <= kShapeKindLast ? shape->Kind : 0;
    cmbShapeType->setCurrentIndex(kind);
    sePenWidth->setValue(shape->FrameWidth);
    btnPenClear->setChecked(shape->PenStyle == spsClear);
    btnPenColor->SetColor(shape->FrameColor);
    // spsInsideFrame is shown as the list's first item; for every other style the value itself is
    // the index.
    cmbPenStyle->setCurrentIndex(shape->PenStyle == spsInsideFrame ? 0 : shape->PenStyle);
    cmbBrushStyle->setCurrentIndex(shape->FillStyle);
    // Gradient kinds are counted from 1 and list items from 0: kind 3 selects item 2, and kind 0
    // gives -1, which selects nothing.
    cmbGradType->setCurrentIndex(shape->GradientKind - 1);
    btnBrushColor->SetColor(shape->FillColor);
    btnSecondColor->SetColor(shape->GradientColor);
    // Has to come before the setValue below: one slider stands for the number of points in some
    // kinds and for the rounding in others, and a slider cuts a value to the range it has at that
    // moment.
    m_shapeControls.SetRoundRange(kind);
    slRounded->setValue(IsPointKind(kind) ? shape->Points : shape->Rounding);
    // Kinds other than the star show 0, whatever StarAdjust holds.
    slStarAdjust->setValue(kind == skStar ? shape->StarAdjust : 0);
    slRotate->setValue(shape->Rotation);
    UpdateShapeControls();
}

void TfrmToolbox::UpdateShapeControls()
{
    // The kind is taken from the list, not from a shape, so this works with no shape selected, as
    // when the bar is first built.
    m_shapeControls.Update(cmbShapeType->currentIndex());
}
