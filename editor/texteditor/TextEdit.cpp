/*
 * Runs the modal dialog that edits one text of a label: its rich text in Memo1, plus the
 * properties kept outside that text, such as angle, frame, back colour and vertical alignment.
 * RunTextEditor builds the dialog, calls Fill to load the text into the controls, shows it, and
 * then calls ApplyClick after OK or RestoreShown otherwise. Formatting commands act on the memo's
 * document at once and can be undone there, while the other properties wait in the controls and
 * members until ApplyClick. UpdateToolbar mirrors the format at the selection's start back into
 * the controls. The combo boxes share m_accepted, the last valid text of a box, which rejected
 * input falls back to.
 */
#include "editor/texteditor/TextEdit.h"

#include "editor/about/Help.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/language/WindowTranslator.h"
#include "editor/main/ActionTable.h"
#include "editor/main/CommandRules.h"
#include "editor/services/DialogServices.h"
#include "editor/texteditor/FontNameDelegate.h"
#include "editor/texteditor/RichMemo.h"
#include "editor/texteditor/SwitchKeyboard.h"
#include "editor/texteditor/TextEditRules.h"
#include "editor/theme/IconSets.h"
#include "editor/widgets/ColorButton.h"
#include "editor/widgets/FontDialog.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDSpine.h"
#include "model/text/CustomFields.h"
#include "platform/DelphiMath.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "editor/widgets/ScreenFit.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFormat>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

constexpr int kMaxPointSize = 1638; // the largest size a text keeps

// The one keyboard switch, alive from the start of RunTextEditor to the dialog's showing.
std::unique_ptr<TSwitchKeyboard> KeyboardSwitcher;

// Callers tell a missing setting by an invalid QVariant, or by the 0 that toInt then gives, so a
// stored 0 and a missing number read alike through toInt.
QVariant Setting(const char *name)
{
    return Services().SettingsStore()->Values()->GetValue(QLatin1String(name));
}

void SetSetting(const char *name, const QVariant &value)
{
    Services().SettingsStore()->Values()->SetValue(QLatin1String(name), value);
}

// Hides the separators that would stand next to each other, first or last once items
// are hidden.
void TidySeparators(QToolBar *bar)
{
    // The separator waiting for a visible item behind it. It is shown again when such an item
    // turns up, so a trailing separator stays hidden.
    QAction *pending = nullptr;
    bool itemBefore = false;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator()) {
            a->setVisible(false);
            // For item, separator 1, hidden item, separator 2, item: separator 1 becomes pending,
            // and separator 2 finds no item before it and stays hidden. The last item then shows
            // separator 1 alone.
            if (itemBefore)
                pending = a;
            itemBefore = false;
        } else if (a->isVisible()) {
            if (pending)
                pending->setVisible(true);
            pending = nullptr;
            itemBefore = true;
        }
    }
}

// Makes an editable box whose typed text is not checked here. Connect routes list choices and
// finished typing to the methods that accept or reject them.
QComboBox *MakeBox(QWidget *parent, const char *name, const QStringList &items, int width)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Without this policy, Enter in the edit field would add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setFixedWidth(width);
    return box;
}

// The absolute alignment of a paragraph: 0 left, 1 centre, 2 right, 3 justified.
int AlignmentOf(const QTextBlockFormat &b)
{
    // Centre and justified do not depend on the reading direction, so they are settled before the
    // sides are looked at.
    const Qt::Alignment a = b.alignment();
    if (a & Qt::AlignHCenter)
        return 1;
    if (a & Qt::AlignJustify)
        return 3;
    // Qt mirrors left and right in a right-to-left paragraph unless AlignAbsolute is set. A plain
    // AlignLeft there starts as 0 and becomes 2 - 0 = 2, the right side it is drawn on.
    int side = (a & Qt::AlignRight) ? 2 : 0;
    if (b.layoutDirection() == Qt::RightToLeft && !(a & Qt::AlignAbsolute))
        side = 2 - side;
    return side;
}

// Takes tags 1 to 4, one more than the numbers AlignmentOf returns, so
// AlignmentFlags(AlignmentOf(b) + 1) keeps a paragraph on its side. AlignAbsolute stops a
// right-to-left paragraph from mirroring the chosen side.
Qt::Alignment AlignmentFlags(int tag)
{
    switch (tag) {
    case 1: return Qt::AlignLeft | Qt::AlignAbsolute;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignRight | Qt::AlignAbsolute;
    default: return Qt::AlignJustify;
    }
}

// fontPointSize gives 0 for a format that names no size, so such text falls back to the size of
// its resolved font.
double PointSizeOf(const QTextCharFormat &f)
{
    return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : f.font().pointSizeF();
}

// The first named family wins, as the text spells it. A format that names none gives the family of
// its resolved font.
QString FaceOf(const QTextCharFormat &f)
{
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? f.font().family() : families.front();
}

// The faces a text names, as it spells them (the system may draw them with another).
QStringList FacesOf(const QTextDocument &doc)
{
    QStringList faces;
    auto add = [&faces](const QTextCharFormat &f) {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.front().isEmpty() && !faces.contains(families.front()))
            faces << families.front();
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // An empty paragraph has no fragments, so its face can be found only in the block's own
        // character format.
        add(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            add(it.fragment().charFormat());
    }
    return faces;
}

} // namespace

// Builds the controls and restores the window's place, size and zoom, but loads nothing of the
// text: Fill has to follow before the dialog is shown. The text is held by pointer and not owned,
// so it must outlive the dialog.
TfrmTextEdit::TfrmTextEdit(TfrmDoc *doc, TCDText &text, QWidget *parent)
    : QDialog(parent), TextObject(&text), m_doc(doc)
{
    setObjectName(QStringLiteral("frmTextEdit"));
    setWindowTitle(tr("Edit Text"));
    // The kind of text is fixed here once. Fill hides controls by it, and FormKeyDown and
    // GetListSeparator choose their behaviour by it.
    m_circled = dynamic_cast<TCDCircledText *>(&text) != nullptr;
    m_spine = dynamic_cast<TCDSpine *>(&text) != nullptr;

    m_translator = new TWindowTranslator(this, {{QStringLiteral("IDS_0"), tr("List is empty. Do you want to read it now?")},
                                                {QStringLiteral("IDS_1"), QStringLiteral("\u00B0")}});

    // The order matters: CreatePopupMenu and Connect use Memo1, and the toolbars and the popup
    // menu take the actions that CreateActions makes.
    Memo1 = new TRichMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    CreateActions();
    CreateToolbars();
    CreatePopupMenu();

    Button1 = new QPushButton(tr("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(tr("&Apply"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(tr("&Cancel"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(2);
    layout->addWidget(SpTBXToolbar1);
    layout->addWidget(SpTBXToolbar2);
    layout->addWidget(SpTBXToolbar3);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    // Signals are connected after the memo, actions, boxes and buttons exist, since Connect uses
    // them without a null check.
    Connect();
    m_translator->CaptureDesign();
    m_translator->Apply();

    // Creation: a sizeable window at its stored place and size, else centred.
    setMinimumSize(650, 330);
    // Wide enough for the first toolbar's items in this platform's style.
    resize(std::max(644, SpTBXToolbar1->sizeHint().width() + 8), 301);
    // A width or height of 0 counts as not stored, and the default size set above then stays.
    const int width = Setting("TextDlgWidth").toInt();
    const int height = Setting("TextDlgHeight").toInt();
    if (width != 0 && height != 0)
        resize(width, height);
    // A left of 0 is also what a missing setting reads as, so it selects the centred placement,
    // which uses the size settled just above.
    if (const int left = Setting("TextDlgLeft").toInt(); left != 0) {
        move(left, Setting("TextDlgTop").toInt());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move((s.width() - this->width()) / 2, (s.height() - this->height()) / 2);
    }
    // A stored size or place from another screen (or a damaged value) is brought onto this one.
    PlaceOnScreen(this);
    KeepOnScreenWhenShown(this);
    const QStringList families = QFontDatabase::families();
    cmbFontName->addItems(families);
    // The list is as wide as its widest name (drawn in its own face at 12 points), from 128
    // to 256 pixels, and never narrower than the box.
    int widest = 0;
    for (const QString &family : families) {
        QFont face(family);
        face.setPointSize(12);
        widest = std::max(widest, QFontMetrics(face).horizontalAdvance(family));
    }
    QAbstractItemView *list = cmbFontName->view();
    // Room around the name inside the list: margins on both sides, some spare pixels, the scroll
    // bar and both frame edges.
    const int chrome = 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8
                       + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * list->frameWidth();
    // A widest name of 190 pixels with 30 around it gives 220. One of 300 stops at 256, and a list
    // of short names still gets 128.
    list->setMinimumWidth(std::clamp(widest + chrome, 128, 256));
    // The stored zoom goes through the same path as a typed one, so the box and the memo start in
    // agreement. Without a setting it is 100.
    const QVariant zoom = Setting("TextEditZoom");
    AcceptZoom(QString::number(zoom.isValid() ? zoom.toInt() : 100));

    // The dialog's keys come first wherever the focus is in it (Enter, Esc); F1 is the
    // application's.
    qApp->installEventFilter(this);
}

// Place, size and zoom are stored however the dialog was closed, Cancel included. The filter sits
// on the application, so it is taken off before the dialog is gone.
TfrmTextEdit::~TfrmTextEdit()
{
    qApp->removeEventFilter(this);
    // x and y include the window frame, as move does in the constructor, and width and height
    // leave it out, as resize does. Mixing the two kinds would shift or grow the window at each
    // opening.
    SetSetting("TextDlgLeft", x());
    SetSetting("TextDlgTop", y());
    SetSetting("TextDlgWidth", width());
    SetSetting("TextDlgHeight", height());
    SetSetting("TextEditZoom", Memo1->Zoom());
}

// Looks up the strings given to the translator in the constructor: IDS_0 is the question about an
// empty list and IDS_1 the degree sign behind an angle.
QString TfrmTextEdit::Text(const char *id) const
{
    return m_translator->Text(QLatin1String(id));
}

void TfrmTextEdit::CreateActions()
{
    // The action is added to the dialog itself, so its shortcut belongs to the whole window and
    // does not depend on the toolbar or menu that also holds it.
    auto act = [this](const char *name, const QString &caption, const QString &iconText, bool checkable = false) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        // An action without an icon shows this short text on its toolbar button, while menus show
        // the full caption.
        if (!iconText.isEmpty())
            a->setIconText(iconText);
        a->setCheckable(checkable);
        addAction(a);
        return a;
    };
    AUndo = act("AUndo", tr("&Undo"), QString());
    AUndo->setIcon(ThemedIcon(QStringLiteral("EditUndo1")));
    AUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ARedo = act("ARedo", tr("&Redo"), QString());
    ARedo->setIcon(ThemedIcon(QStringLiteral("EditRedo1")));
    ARedo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    ACut = act("ACut", tr("&Cut"), QString());
    ACut->setIcon(ThemedIcon(QStringLiteral("EditCut1")));
    ACut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    ACopy = act("ACopy", tr("C&opy"), QString());
    ACopy->setIcon(ThemedIcon(QStringLiteral("EditCopy1")));
    ACopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    APaste = act("APaste", tr("&Paste"), QString());
    APaste->setIcon(ThemedIcon(QStringLiteral("EditPaste1")));
    APaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    AChooseFont = act("AChooseFont", tr("&Choose Font"), QStringLiteral("F"));
    ABold = act("ABold", tr("&Bold"), QStringLiteral("B"), true);
    ABold->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    AItalic = act("AItalic", tr("&Italic"), QStringLiteral("I"), true);
    AItalic->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    AUnderline = act("AUnderline", tr("&Underline"), QStringLiteral("U"), true);
    AUnderline->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    AStrikeout = act("AStrikeout", tr("S&trikeout"), QStringLiteral("S"), true);
    // The style buttons draw their letter in the style they set. The font is reset before each use
    // so that the styles do not add up.
    QFont f;
    f.setBold(true);
    ABold->setFont(f);
    f = QFont();
    f.setItalic(true);
    AItalic->setFont(f);
    f = QFont();
    f.setUnderline(true);
    AUnderline->setFont(f);
    f = QFont();
    f.setStrikeOut(true);
    AStrikeout->setFont(f);
    ASubscript = act("ASubscript", tr("Su&bscript"), QStringLiteral("x\u2082"), true);
    ASubscript->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    ASuperscript = act("ASuperscript", tr("Su&perscript"), QStringLiteral("x\u00B2"), true);
    // The key that carries = and + gives Plus while Shift is held.
    ASuperscript->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
    auto *scripts = new QActionGroup(this);
    // At most one of the two is checked, and clicking the checked one clears it, which is how text
    // returns to the normal line.
    scripts->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    scripts->addAction(ASubscript);
    scripts->addAction(ASuperscript);
    AFontInc = act("AFontInc", tr("Font &Increase"), QStringLiteral("A+"));
    AFontInc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    AFontDec = act("AFontDec", tr("Font &Decrease"), QStringLiteral("A\u2212"));
    AFontDec->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));

    auto group = [this](std::initializer_list<QAction *> actions, QAction *checked) {
        auto *g = new QActionGroup(this);
        for (QAction *a : actions)
            g->addAction(a);
        // setChecked sends toggled but not triggered, and the handlers in Connect listen to
        // triggered. Setting a state from code therefore changes no text.
        checked->setChecked(true);
    };
    ALeft = act("ALeft", tr("&Left"), QStringLiteral("\u2190\u2261"), true);
    ALeft->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    ACenter = act("ACenter", tr("&Center"), QStringLiteral("\u2261"), true);
    ACenter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    ARight = act("ARight", tr("&Right"), QStringLiteral("\u2261\u2192"), true);
    ARight->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    AJustified = act("AJustified", tr("&Justified"), QStringLiteral("\u2630"), true);
    AJustified->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    group({ALeft, ACenter, ARight, AJustified}, ACenter);

    ALineSpacing1 = act("ALineSpacing1", tr("&1.0"), QString(), true);
    ALineSpacing1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    ALineSpacing115 = act("ALineSpacing115", tr("&1.15"), QString(), true);
    ALineSpacing15 = act("ALineSpacing15", tr("1.&5"), QString(), true);
    ALineSpacing15->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_5));
    ALineSpacing2 = act("ALineSpacing2", tr("&2.0"), QString(), true);
    ALineSpacing2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    ALineSpacing25 = act("ALineSpacing25", tr("2.&5"), QString(), true);
    ALineSpacing3 = act("ALineSpacing3", tr("&3.0"), QString(), true);
    ALineSpacing3->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    group({ALineSpacing1, ALineSpacing115, ALineSpacing15, ALineSpacing2, ALineSpacing25, ALineSpacing3},
          ALineSpacing1);
    // The tag is the spacing in percent. Connect reads it back from the action's data, and
    // UpdateToolbar uses the same numbers in its switch, so the two arrays must keep the same
    // order.
    const int spacingTags[] = {100, 115, 150, 200, 250, 300};
    QAction *spacings[] = {ALineSpacing1, ALineSpacing115, ALineSpacing15, ALineSpacing2, ALineSpacing25, ALineSpacing3};
    for (int i = 0; i < 6; ++i)
        spacings[i]->setData(spacingTags[i]);

    AVTop = act("AVTop", tr("&Top"), QStringLiteral("\u2912"), true);
    AVCenter = act("AVCenter", tr("&Center"), QStringLiteral("\u2195"), true);
    AVBottom = act("AVBottom", tr("&Bottom"), QStringLiteral("\u2913"), true);
    group({AVTop, AVCenter, AVBottom}, AVCenter);
    ALTR = act("ALTR", tr("&Left to Right"), QStringLiteral("\u00B6\u2192"), true);
    ARTL = act("ARTL", tr("&Right to Left"), QStringLiteral("\u2190\u00B6"), true);
    group({ALTR, ARTL}, ALTR);

    ATransparent = act("ATransparent", tr("&Transparent"), QString(), true);
    AAutoSize = act("AAutoSize", tr("&Auto Size"), QString(), true);
    AStretch = act("AStretch", tr("&Stretch"), QString(), true);
    AInsideOut = act("AInsideOut", tr("&Inside Out"), QString(), true);
    AReadDrive = act("AReadDrive", tr("Read Drive"), QString());
    AReadDrive->setIcon(ThemedIcon(QStringLiteral("AReadDrive")));
    AReadDrive->setToolTip(tr("Read CDDB/file list"));
    ACustomFields = act("ACustomFields", tr("Edit &Custom Fields"), QString());
    ACustomFields->setIcon(ThemedIcon(QStringLiteral("ACustomFields")));
    // The command is usable only if a routine for it is registered by the time the dialog is
    // built.
    ACustomFields->setEnabled(bool(DialogRoutines().EditCustomFields));
}

// Places the shared actions and the boxes on three toolbars. Items that Fill may hide are
// remembered as the QAction addWidget returns, because a toolbar shows or hides an embedded widget
// through that action and not through the widget itself.
void TfrmTextEdit::CreateToolbars()
{
    auto bar = [this](const char *name) {
        auto *b = new QToolBar(this);
        b->setObjectName(QLatin1String(name));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return b;
    };
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setContentsMargins(4, 0, 2, 0);
        return l;
    };

    SpTBXToolbar1 = bar("SpTBXToolbar1");
    SpTBXToolbar1->addActions({AUndo, ARedo});
    SpTBXToolbar1->addSeparator();
    SpTBXToolbar1->addActions({ACut, ACopy, APaste});
    SpTBXToolbar1->addSeparator();
    btnBackColor = new TColorButton(this, true, clWhite);
    btnBackColor->setObjectName(QStringLiteral("btnBackColor"));
    btnBackColor->setText(tr("Back"));
    btnBackColor->setToolTip(tr("Background color"));
    m_backColorItem = SpTBXToolbar1->addWidget(btnBackColor);
    SpTBXToolbar1->addSeparator();
    lblFrame = label("lblFrame", tr("Frame"));
    m_frameLabelItem = SpTBXToolbar1->addWidget(lblFrame);
    QStringList widths;
    for (int i = 0; i <= 10; ++i)
        widths << QString::number(i);
    seFrameWidth = MakeBox(this, "seFrameWidth", widths, 48);
    seFrameWidth->setToolTip(tr("Frame width"));
    m_frameWidthItem = SpTBXToolbar1->addWidget(seFrameWidth);
    btnFrameColor = new TColorButton(this, true, clBlack);
    btnFrameColor->setObjectName(QStringLiteral("btnFrameColor"));
    btnFrameColor->setToolTip(tr("Frame color"));
    m_frameColorItem = SpTBXToolbar1->addWidget(btnFrameColor);
    SpTBXToolbar1->addSeparator();
    SpTBXToolbar1->addActions({AInsideOut, AStretch, AAutoSize, ATransparent});
    // The toolbar shows icons only, and these four have none, so their buttons are set to text
    // explicitly.
    for (QAction *a : {AInsideOut, AStretch, AAutoSize, ATransparent})
        if (auto *b = qobject_cast<QToolButton *>(SpTBXToolbar1->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpTBXToolbar1->addSeparator();
    lblAngle = label("lblAngle", tr("Angle"));
    m_angleLabelItem = SpTBXToolbar1->addWidget(lblAngle);
    const QString deg = QStringLiteral("\u00B0");
    cmbAngle = MakeBox(this, "cmbAngle",
                       {QStringLiteral("0") + deg, QStringLiteral("45") + deg, QStringLiteral("90") + deg,
                        QStringLiteral("135") + deg, QStringLiteral("180") + deg, QStringLiteral("-45") + deg,
                        QStringLiteral("-90") + deg, QStringLiteral("-135") + deg},
                       64);
    cmbAngle->setToolTip(tr("Angle"));
    m_angleItem = SpTBXToolbar1->addWidget(cmbAngle);
    SpTBXToolbar1->addSeparator();
    SpTBXToolbar1->addWidget(label("lblZoom", tr("Zoom")));
    cmbZoom = MakeBox(this, "cmbZoom",
                      {QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                       QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("175%"), QStringLiteral("200%")},
                      64);
    cmbZoom->setToolTip(tr("Zoom"));
    SpTBXToolbar1->addWidget(cmbZoom);
    SpTBXToolbar1->addSeparator();
    SpTBXToolbar1->addAction(AReadDrive);
    CustomFieldsPopup = new QToolButton(this);
    CustomFieldsPopup->setObjectName(QStringLiteral("CustomFieldsPopup"));
    CustomFieldsPopup->setText(tr("Fields"));
    CustomFieldsPopup->setToolTip(tr("Custom fields"));
    CustomFieldsPopup->setIcon(ThemedIcon(QStringLiteral("ACustomFields")));
    CustomFieldsPopup->setPopupMode(QToolButton::InstantPopup);
    // The menu stays empty until showEvent calls BuildFieldsMenu, which finds it again through the
    // button.
    CustomFieldsPopup->setMenu(new QMenu(CustomFieldsPopup));
    SpTBXToolbar1->addWidget(CustomFieldsPopup);

    SpTBXToolbar2 = bar("SpTBXToolbar2");
    SpTBXToolbar2->addAction(AChooseFont);
    SpTBXToolbar2->addSeparator();
    cmbFontName = MakeBox(this, "cmbFontName", {}, 170);
    cmbFontName->setToolTip(tr("Font"));
    cmbFontName->setMaxVisibleItems(14);
    cmbFontName->setItemDelegate(new TFontNameDelegate(cmbFontName));
    cmbFontName->view()->setMinimumWidth(128);
    cmbFontName->view()->setMaximumWidth(256);
    SpTBXToolbar2->addWidget(cmbFontName);
    cmbFontSize = MakeBox(this, "cmbFontSize",
                          {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                           QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
                           QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"),
                           QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"), QStringLiteral("36"),
                           QStringLiteral("72")},
                          52);
    cmbFontSize->setToolTip(tr("Font size"));
    SpTBXToolbar2->addWidget(cmbFontSize);
    btnColorButton = new TColorButton(this, true, clBlack);
    btnColorButton->setObjectName(QStringLiteral("btnColorButton"));
    btnColorButton->setText(tr("A"));
    btnColorButton->setToolTip(tr("Font color"));
    // The button's face applies the current colour again, and its arrow opens the choice of
    // another one. Both end in ColorButtonClick.
    btnColorButton->setPopupMode(QToolButton::MenuButtonPopup);
    SpTBXToolbar2->addWidget(btnColorButton);
    SpTBXToolbar2->addSeparator();
    SpTBXToolbar2->addActions({ABold, AItalic, AUnderline, AStrikeout});
    SpTBXToolbar2->addSeparator();
    SpTBXToolbar2->addActions({ASubscript, ASuperscript});
    SpTBXToolbar2->addSeparator();
    SpTBXToolbar2->addActions({AFontInc, AFontDec});
    SpTBXToolbar2->addSeparator();
    // These buttons share ALTR and ARTL with the third toolbar. For a circled text Fill hides that
    // toolbar and leaves these two; for other texts it hides these two instead.
    btnLTR = new QToolButton(this);
    btnLTR->setObjectName(QStringLiteral("btnLTR"));
    btnLTR->setDefaultAction(ALTR);
    m_ltrItem = SpTBXToolbar2->addWidget(btnLTR);
    btnRTL = new QToolButton(this);
    btnRTL->setObjectName(QStringLiteral("btnRTL"));
    btnRTL->setDefaultAction(ARTL);
    m_rtlItem = SpTBXToolbar2->addWidget(btnRTL);

    SpTBXToolbar3 = bar("SpTBXToolbar3");
    SpTBXToolbar3->addActions({ALeft, ACenter, ARight, AJustified});
    SpTBXToolbar3->addSeparator();
    btnLineSpacing = new QToolButton(this);
    btnLineSpacing->setObjectName(QStringLiteral("btnLineSpacing"));
    btnLineSpacing->setText(tr("Line Spacing"));
    btnLineSpacing->setToolTip(tr("Line spacing"));
    btnLineSpacing->setPopupMode(QToolButton::InstantPopup);
    auto *spacingMenu = new QMenu(btnLineSpacing);
    spacingMenu->addActions({ALineSpacing1, ALineSpacing115, ALineSpacing15, ALineSpacing2, ALineSpacing25,
                             ALineSpacing3});
    btnLineSpacing->setMenu(spacingMenu);
    m_lineSpacingItem = SpTBXToolbar3->addWidget(btnLineSpacing);
    SpTBXToolbar3->addSeparator();
    SpTBXToolbar3->addActions({AVTop, AVCenter, AVBottom});
    SpTBXToolbar3->addSeparator();
    SpTBXToolbar3->addActions({ALTR, ARTL});

    // The caption is replaced on the finished button, and a button without a child action of that
    // name is left as it is.
    for (TColorButton *b : {btnBackColor, btnFrameColor, btnColorButton})
        if (auto *more = b->findChild<QAction *>(QStringLiteral("OtherColors")))
            more->setText(tr("More Colors..."));
}

// The menus hold the same QAction objects as the toolbars, so checking, disabling or hiding an
// action in Fill or UpdateToolbar takes effect here without further code. Submenus have menu
// actions of their own and must be hidden separately.
void TfrmTextEdit::CreatePopupMenu()
{
    SpTBXPopupMenu1 = new QMenu(this);
    SpTBXPopupMenu1->setObjectName(QStringLiteral("SpTBXPopupMenu1"));
    SpTBXPopupMenu1->addActions({ACut, ACopy, APaste});
    SpTBXPopupMenu1->addSeparator();
    SpTBXPopupMenu1->addActions({AInsideOut, AStretch, AAutoSize, ATransparent});
    SpTBXPopupMenu1->addSeparator();
    QMenu *format = SpTBXPopupMenu1->addMenu(tr("&Format"));
    format->setObjectName(QStringLiteral("mnuFormat"));
    format->addAction(AChooseFont);
    format->addSeparator();
    format->addActions({ABold, AItalic, AUnderline});
    format->addSeparator();
    format->addActions({ASubscript, ASuperscript});
    format->addSeparator();
    format->addActions({AFontInc, AFontDec});
    format->addSeparator();
    format->addActions({ALTR, ARTL});
    mnuParagraph = SpTBXPopupMenu1->addMenu(tr("&Paragraph"));
    mnuParagraph->setObjectName(QStringLiteral("mnuParagraph"));
    mnuParagraph->addActions({ALeft, ARight, ACenter, AJustified});
    mnuParagraph->addSeparator();
    mnuLineSpacing = mnuParagraph->addMenu(tr("&Line Spacing"));
    mnuLineSpacing->setObjectName(QStringLiteral("mnuLineSpacing"));
    mnuLineSpacing->addActions({ALineSpacing1, ALineSpacing115, ALineSpacing15, ALineSpacing2, ALineSpacing25,
                                ALineSpacing3});
    mnuParagraph->addSeparator();
    mnuParagraph->addActions({AVTop, AVCenter, AVBottom});
    mnuParagraph->addSeparator();
    mnuParagraph->addActions({ALTR, ARTL});
    // The memo's own context menu gives way to this one. The signal's position is relative to the
    // memo, so it is mapped to the screen.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { SpTBXPopupMenu1->popup(Memo1->mapToGlobal(p)); });
}

// Joins controls to handlers. Commands listen to triggered and boxes to activated, which come from
// the user's choice and not from setChecked or SetBoxText, so UpdateToolbar can refresh everything
// without writing formats back.
void TfrmTextEdit::Connect()
{
    // OK only closes the dialog here; RunTextEditor calls ApplyClick once the dialog has returned.
    // The Apply button calls it directly and leaves the dialog open.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &TfrmTextEdit::ApplyClick);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Memo1, &TRichMemo::SelectionChanged, this, &TfrmTextEdit::UpdateToolbar);
    connect(Memo1, &TRichMemo::UndoneOrRedone, this, [this] {
        // An undone back-colour change shows again.
        const QTextCharFormat f = Memo1->TextCursor().charFormat();
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            SetBackColor(QColorToTColor(f.background().color()));
        UpdateToolbar();
    });
    // Every change of the text enables Undo at once (a back colour changes no selection).
    connect(Memo1->Document(), &QTextDocument::undoAvailable, AUndo, &QAction::setEnabled);
    connect(Memo1->Document(), &QTextDocument::redoAvailable, ARedo, &QAction::setEnabled);
    connect(AUndo, &QAction::triggered, Memo1, &TRichMemo::Undo);
    connect(ARedo, &QAction::triggered, Memo1, &TRichMemo::Redo);
    connect(ACut, &QAction::triggered, Memo1, &TRichMemo::Cut);
    // Copying changes no selection, so no signal would refresh the toolbar. The explicit call lets
    // Paste become enabled at once.
    connect(ACopy, &QAction::triggered, Memo1, [this] {
        Memo1->Copy();
        UpdateToolbar();
    });
    connect(APaste, &QAction::triggered, Memo1, &TRichMemo::Paste);
    connect(AChooseFont, &QAction::triggered, this, &TfrmTextEdit::ChooseFont);

    auto style = [this](QAction *a, auto apply) {
        connect(a, &QAction::triggered, this, [this, apply](bool on) {
            // The format starts empty and gets one property, so merging it leaves the face, size
            // and other styles of a mixed selection alone.
            QTextCharFormat f;
            apply(f, on);
            MergeCharFormat(f);
        });
    };
    style(ABold, [](QTextCharFormat &f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    style(AItalic, [](QTextCharFormat &f, bool on) { f.setFontItalic(on); });
    style(AUnderline, [](QTextCharFormat &f, bool on) { f.setFontUnderline(on); });
    style(AStrikeout, [](QTextCharFormat &f, bool on) { f.setFontStrikeOut(on); });
    for (QAction *a : {ASubscript, ASuperscript})
        connect(a, &QAction::triggered, this, [this] {
            // Both actions share this handler. The group has already settled the checks when
            // triggered arrives, so reading both states covers switching from one to the other and
            // clearing back to normal.
            QTextCharFormat f;
            f.setVerticalAlignment(ASubscript->isChecked()     ? QTextCharFormat::AlignSubScript
                                   : ASuperscript->isChecked() ? QTextCharFormat::AlignSuperScript
                                                               : QTextCharFormat::AlignNormal);
            MergeCharFormat(f);
        });
    connect(AFontInc, &QAction::triggered, this, [this] { StepFontSize(1); });
    connect(AFontDec, &QAction::triggered, this, [this] { StepFontSize(-1); });

    QAction *const aligns[] = {ALeft, ACenter, ARight, AJustified};
    // The tag is the position in the array plus one, as AlignmentFlags expects it.
    for (int tag = 1; tag <= 4; ++tag)
        connect(aligns[tag - 1], &QAction::triggered, this, [this, tag] {
            ChangeBlocks([tag](QTextBlockFormat &b) { b.setAlignment(AlignmentFlags(tag)); });
        });
    for (QAction *a : {ALineSpacing1, ALineSpacing115, ALineSpacing15, ALineSpacing2, ALineSpacing25, ALineSpacing3})
        connect(a, &QAction::triggered, this, [this, a] {
            const int tag = a->data().toInt();
            ChangeBlocks([tag](QTextBlockFormat &b) {
                // Single spacing is stored as its own rule and not as 100 percent. The other tags
                // are used directly, so 115 gives 1.15 lines.
                if (tag == 100)
                    b.setLineHeight(0, QTextBlockFormat::SingleHeight);
                else
                    b.setLineHeight(tag, QTextBlockFormat::ProportionalHeight);
            });
        });
    for (QAction *a : {ALTR, ARTL})
        connect(a, &QAction::triggered, this, [this, a] {
            const bool rtl = a == ARTL;
            ChangeBlocks([rtl](QTextBlockFormat &b) {
                // The side must be read before the direction changes, because AlignmentOf resolves
                // an alignment without AlignAbsolute by the paragraph's direction.
                int align = AlignmentOf(b);
                b.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
                // Reading from the right, a left-aligned paragraph goes right and back.
                if (rtl && (align == 0 || align == 2))
                    align = 2 - align;
                // The side goes back as an absolute alignment, with 0 to 3 shifted to the tags 1
                // to 4.
                b.setAlignment(AlignmentFlags(align + 1));
            });
        });
    // Vertical alignment belongs to the text object and not to its document, so the choice waits
    // in VAlign until ApplyClick and is no undo step in the memo.
    QAction *const valigns[] = {AVTop, AVCenter, AVBottom};
    for (int tag = 0; tag < 3; ++tag)
        connect(valigns[tag], &QAction::triggered, this, [this, tag] { VAlign = uint8_t(tag); });
    // Auto size and stretch exclude each other, yet both may be off. The two handlers do not set
    // each other off, since setChecked sends no triggered.
    connect(AAutoSize, &QAction::triggered, this, [this](bool on) {
        if (on)
            AStretch->setChecked(false);
    });
    connect(AStretch, &QAction::triggered, this, [this](bool on) {
        if (on)
            AAutoSize->setChecked(false);
    });
    connect(AInsideOut, &QAction::triggered, this, &TfrmTextEdit::InsideOutClick);
    connect(AReadDrive, &QAction::triggered, this, &TfrmTextEdit::AReadDriveExecute);
    connect(ACustomFields, &QAction::triggered, this, &TfrmTextEdit::ACustomFieldsExecute);

    connect(btnColorButton, &QToolButton::clicked, this, &TfrmTextEdit::ColorButtonClick);
    connect(btnColorButton, &TColorButton::ColorPicked, this, [this] {
        // While Fill runs, a colour signal must not recolour the text or overwrite the stored last
        // colour.
        if (!Filling)
            ColorButtonClick();
    });
    connect(btnBackColor, &TColorButton::ColorPicked, this, &TfrmTextEdit::BackColorPicked);

    // Boxes: a list choice is taken like Enter; leaving a box takes what was typed.
    for (QComboBox *box : {cmbFontName, cmbFontSize, cmbZoom, seFrameWidth, cmbAngle}) {
        connect(box, &QComboBox::activated, this, [this, box](int index) {
            // Angles and frame widths from the list skip AcceptNumberBox, which takes what
            // AcceptNonNegative allows. SetBoxText is quiet, so the controls that depend on the
            // angle are refreshed by hand.
            if (box == cmbAngle || box == seFrameWidth) {
                // A list entry is taken as chosen (the list's negative angles too).
                SetBoxText(box, box->itemText(index));
                if (box == cmbAngle)
                    cmbAngleChange();
                Memo1->setFocus();
                return;
            }
            box->setEditText(box->itemText(index));
            AcceptBox(box, true);
        });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box] {
            // Merely passing through a box must not apply it. With 10 and 14 point text selected
            // the size box shows the size at the start, and applying that on leaving would make
            // the whole selection one size.
            if (box->currentText() != m_accepted.value(box))
                AcceptBox(box, false);
        });
    }
}

// Loads the text object into the controls. It runs once, after the constructor and before the
// dialog is shown, and Filling keeps the colour handlers still meanwhile.
void TfrmTextEdit::Fill()
{
    Filling = true;
    KeyboardSwitcher.reset(); // created by RunTextEditor; nothing to switch on Linux
    TCDText &t = *TextObject;
    auto hide = [](std::initializer_list<QAction *> actions) {
        for (QAction *a : actions)
            a->setVisible(false);
    };
    // Hides what does not apply to the kind of text. Inside out is left for circled texts alone,
    // and a spine also loses angle, line spacing and Read Drive.
    if (m_circled) {
        hide({m_backColorItem, AVTop, AVCenter, AVBottom, ALeft, ACenter, ARight, AJustified, AAutoSize, AStretch,
              ATransparent, m_frameLabelItem, m_frameWidthItem, m_frameColorItem});
        SpTBXToolbar3->setVisible(false);
        // A submenu is hidden through its menu action, which is the entry the parent menu shows.
        mnuParagraph->menuAction()->setVisible(false);
    } else if (m_spine) {
        hide({m_backColorItem, ATransparent, AVTop, AVCenter, AVBottom, AAutoSize, AStretch, AInsideOut,
              m_angleLabelItem, m_angleItem, m_frameLabelItem, m_frameWidthItem, m_frameColorItem, AReadDrive,
              m_lineSpacingItem, mnuLineSpacing->menuAction(), m_ltrItem, m_rtlItem});
    } else {
        hide({AInsideOut, m_ltrItem, m_rtlItem});
    }
    // Runs after the hiding above, because it decides by which items are still visible.
    for (QToolBar *bar : {SpTBXToolbar1, SpTBXToolbar2, SpTBXToolbar3})
        TidySeparators(bar);
    // F1 opens the help on the kind of text being edited.
    setProperty(kHelpContextProperty, int(m_circled ? hcCircledText : m_spine ? hcSpineText : hcPlainText));

    // The text, without undo steps: what the dialog was given is where undo stops.
    QTextDocument *doc = Memo1->Document();
    // Turning undo off also clears the undo history, so neither loading nor the background merge
    // below can be undone by the user.
    doc->setUndoRedoEnabled(false);
    ReadRtf(t.GetEditor().Rtf(), *doc);
    // Taken before any edit, so these faces stay acceptable in the font box even after the last
    // run using one is gone.
    m_ownFaces = FacesOf(*doc);

    // A value above 2 lights no new button and AVCenter stays checked from CreateActions, but
    // VAlign keeps the value. ApplyClick writes it back unchanged unless the user picks another.
    VAlign = t.VAlign;
    if (VAlign <= 2)
        (VAlign == 0 ? AVTop : VAlign == 1 ? AVCenter : AVBottom)->setChecked(true);
    ATransparent->setChecked(t.Transparent);
    AAutoSize->setChecked(t.AutoSize);
    AStretch->setChecked(t.Stretch);
    SetBackColor(t.BackColor);
    SetBoxText(cmbAngle, QString::number(t.Angle) + Text("IDS_1"));
    // Must follow the auto size and stretch checks above, since it clears both for an angle that
    // is not a multiple of 90. The call is explicit because SetBoxText sends no signal.
    cmbAngleChange();
    const QVariant last = Setting("LastTextColor");
    btnColorButton->SetColor(last.isValid() ? TColor(last.toInt()) : clBlack);
    btnBackColor->SetColor(t.BackColor);
    btnFrameColor->SetColor(t.FrameColor);
    if (auto *circled = dynamic_cast<TCDCircledText *>(&t))
        AInsideOut->setChecked(circled->InsideOut);
    // The state Cancel returns to. InsideOutClick turns the object itself before Apply, so the
    // original values have to be kept aside.
    m_shownAngle = t.Angle;
    m_shownInsideOut = AInsideOut->isChecked();

    // The back colour is also every character's background, so the box shows it.
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextCharFormat back;
    back.setBackground(TColorToQColor(btnBackColor->Color()));
    all.mergeCharFormat(back);
    doc->setUndoRedoEnabled(true);
    // Loading and the merged background do not count as edits. ApplyClick writes the rich text
    // only when this flag has been set again.
    doc->setModified(false);

    SetBoxText(seFrameWidth, QString::number(t.FrameWidth));
    // All of the text is selected, so that typing replaces it.
    QTextCursor whole(doc);
    whole.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    Memo1->SetTextCursor(whole);
    UpdateToolbar();
    Filling = false;
}

// The fields menu is built on showing, so it lists the label's fields as they are then. The focus
// goes to the memo, where Fill has selected the whole text.
void TfrmTextEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    KeyboardSwitcher.reset();
    BuildFieldsMenu();
    Memo1->setFocus();
}

// Changes the colour ApplyClick will write and the memo's own background together. The characters'
// backgrounds are separate; Fill and BackColorPicked merge those themselves.
void TfrmTextEdit::SetBackColor(TColor color)
{
    m_backColor = color;
    Memo1->SetBackColor(TColorToQColor(color));
}

// Shows a value that is already valid. The box's signals are blocked, so it does not come back as
// a user's choice, and the text becomes the one that rejected input returns to.
void TfrmTextEdit::SetBoxText(QComboBox *box, const QString &text)
{
    const QSignalBlocker quiet(box);
    box->setEditText(text);
    m_accepted[box] = text;
}

// ---- selection feedback ----

void TfrmTextEdit::UpdateToolbar()
{
    // Refreshes the controls from the document. Checking actions and filling boxes here starts no
    // command, so a mixed selection keeps its formats although the controls show one set.
    const QTextCursor sel = Memo1->TextCursor();
    QTextDocument *doc = Memo1->Document();
    AUndo->setEnabled(doc->isUndoAvailable());
    ARedo->setEnabled(doc->isRedoAvailable());
    ACut->setEnabled(sel.hasSelection());
    ACopy->setEnabled(sel.hasSelection());
    APaste->setEnabled(Memo1->CanPaste());

    // The formats of the character at the selection's start.
    QTextCursor at(doc);
    at.setPosition(sel.selectionStart());
    const QTextCharFormat f = at.charFormat();
    SetBoxText(cmbFontName, FaceOf(f));
    // The box shows a whole number, but the text keeps a fractional size, because a box whose text
    // is unchanged is not applied.
    SetBoxText(cmbFontSize, QString::number(DelphiRoundInt(PointSizeOf(f))));
    // Weights from DemiBold upwards show as bold, though the Bold command itself writes exactly
    // Bold or Normal.
    ABold->setChecked(f.fontWeight() >= QFont::DemiBold);
    AItalic->setChecked(f.fontItalic());
    AUnderline->setChecked(f.fontUnderline());
    AStrikeout->setChecked(f.fontStrikeOut());
    ASubscript->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    ASuperscript->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);

    const QTextBlockFormat b = at.blockFormat();
    const int align = AlignmentOf(b);
    (align == 0 ? ALeft : align == 1 ? ACenter : align == 2 ? ARight : AJustified)->setChecked(true);
    // Single height passes 0 to LineSpacingEntry, a proportional height its percentage, such as
    // 150, and other rules -1. The result picks the action to check.
    int percent = 0;
    if (b.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        percent = DelphiRoundInt(b.lineHeight());
    else if (b.lineHeightType() != QTextBlockFormat::SingleHeight)
        percent = -1; // a height in lengths counts as another rule
    switch (LineSpacingEntry(percent)) {
    case 100: ALineSpacing1->setChecked(true); break;
    case 115: ALineSpacing115->setChecked(true); break;
    case 200: ALineSpacing2->setChecked(true); break;
    case 250: ALineSpacing25->setChecked(true); break;
    case 300: ALineSpacing3->setChecked(true); break;
    // An entry outside the listed numbers checks 1.5, so the group always ends with one checked
    // action.
    default: ALineSpacing15->setChecked(true); break;
    }
    (b.layoutDirection() == Qt::RightToLeft ? ARTL : ALTR)->setChecked(true);
}

// ---- formatting ----

void TfrmTextEdit::MergeCharFormat(const QTextCharFormat &format)
{
    // With a selection the merge changes its characters. Without one the cursor carries the format
    // for the text typed next, which is why the cursor is handed back to the memo.
    QTextCursor c = Memo1->TextCursor();
    c.mergeCharFormat(format);
    Memo1->SetTextCursor(c);
}

// Applies a change to whole paragraphs, from the one holding the selection's start to the one
// holding its end. If the first paragraph is five characters long, the second starts at 6, and a
// selection from 0 to 6 changes both.
template <class Change> void TfrmTextEdit::ChangeBlocks(Change change)
{
    QTextCursor c = Memo1->TextCursor();
    QTextDocument *doc = Memo1->Document();
    const QTextBlock first = doc->findBlock(c.selectionStart());
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    QTextCursor edit(doc);
    // The edit block makes one undo step of however many paragraphs change. A separate cursor does
    // the work, so the user's selection stays as it was.
    edit.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        // The change works on a copy of the paragraph's format, so settings it does not touch are
        // written back as they were.
        QTextBlockFormat f = b.blockFormat();
        change(f);
        edit.setPosition(b.position());
        edit.setBlockFormat(f);
        if (b == last)
            break;
    }
    edit.endEditBlock();
    Memo1->SetTextCursor(c);
    UpdateToolbar();
}

void TfrmTextEdit::StepFontSize(int step)
{
    QTextCursor c = Memo1->TextCursor();
    // Without a selection nothing happens, unlike the size box, which also sets the size for the
    // next typed text.
    if (!c.hasSelection())
        return;
    // Each character keeps its size relative to the others.
    QTextCursor edit(Memo1->Document());
    edit.beginEditBlock();
    // Goes character by character because sizes may differ: 10 and 14 points become 11 and 15. At
    // the limits the size stands still, so 1 stays 1 on a further decrease.
    for (int p = c.selectionStart(); p < c.selectionEnd(); ++p) {
        edit.setPosition(p);
        edit.setPosition(p + 1, QTextCursor::KeepAnchor);
        // A fresh format holding only the size keeps the merge from touching the character's other
        // properties.
        QTextCharFormat f;
        const double size = PointSizeOf(edit.charFormat()) + step;
        f.setFontPointSize(std::clamp(size, 1.0, double(kMaxPointSize)));
        edit.mergeCharFormat(f);
    }
    edit.endEditBlock();
    Memo1->SetTextCursor(c);
    UpdateToolbar();
}

// The dialog starts from the format at the selection's start, and its result goes to the whole
// selection. A mixed selection thus becomes uniform in face, size, styles and colour.
void TfrmTextEdit::ChooseFont()
{
    QTextCursor at(Memo1->Document());
    at.setPosition(Memo1->TextCursor().selectionStart());
    const QTextCharFormat current = at.charFormat();
    TFontChoice start;
    start.Name = FaceOf(current);
    // A font measured in pixels reports a negative point size, so the starting value is raised to
    // at least 1.
    start.Size = std::max(1.0, PointSizeOf(current));
    start.Bold = current.fontWeight() >= QFont::DemiBold;
    start.Italic = current.fontItalic();
    start.Underline = current.fontUnderline();
    start.StrikeOut = current.fontStrikeOut();
    start.Color = current.foreground().style() != Qt::NoBrush ? QColorToTColor(current.foreground().color()) : clBlack;
    start.Charset = RtfCharsetOf(current);
    // The text's own faces are passed along with the size limit, so that the dialog can know names
    // the system may not list.
    TFontDialog dialog(start, OwnFaces(), kMaxPointSize, this);
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return;
    const TFontChoice chosen = dialog.Choice();
    QTextCharFormat f;
    f.setFontFamilies(QStringList{chosen.Name});
    f.setFontPointSize(std::clamp(chosen.Size, 1.0, double(kMaxPointSize)));
    f.setFontWeight(chosen.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chosen.Italic);
    f.setFontUnderline(chosen.Underline);
    f.setFontStrikeOut(chosen.StrikeOut);
    f.setForeground(TColorToQColor(chosen.Color));
    // A set left as it was stays per run: Hebrew and Arabic runs keep telling their
    // direction by their own set.
    if (chosen.Charset != start.Charset)
        f.setProperty(RtfCharsetProperty, chosen.Charset);
    MergeCharFormat(f);
    UpdateToolbar();
}

// Serves a click on the button as well as a newly picked colour, and in both cases reads the
// colour from the button. The setting gives the button its colour when Fill runs next time.
void TfrmTextEdit::ColorButtonClick()
{
    const TColor color = btnColorButton->Color();
    QTextCharFormat f;
    f.setForeground(TColorToQColor(color));
    MergeCharFormat(f);
    SetSetting("LastTextColor", int(color));
}

void TfrmTextEdit::BackColorPicked(TColor color)
{
    if (Filling)
        return;
    SetBackColor(color);
    // Choosing a background colour makes the text opaque, as a transparent one would not show it.
    ATransparent->setChecked(false);
    // Every character's background carries the colour as well.
    QTextCursor all(Memo1->Document());
    all.select(QTextCursor::Document);
    QTextCharFormat back;
    back.setBackground(TColorToQColor(color));
    // The merge over the whole document is an undoable edit. It is what the UndoneOrRedone handler
    // reads to bring the box's colour back.
    all.mergeCharFormat(back);
}

void TfrmTextEdit::InsideOutClick()
{
    // Turned half a turn and brought into -180..180 (-180 stays), for any typed angle.
    int64_t turned = (int64_t(GetAngle()) + 180) % 360;
    // 90 gives 270 and then -90, while -90 gives 90 at once. 180 gives 360, whose remainder is 0,
    // and -400 leaves -220, which becomes 140. The sum is 64 bits wide so that a huge typed angle
    // cannot overflow.
    if (turned > 180)
        turned -= 360;
    else if (turned < -180)
        turned += 360;
    const int angle = int(turned);
    SetBoxText(cmbAngle, QString::number(angle) + Text("IDS_1"));
    cmbAngleChange();
    // The object on the canvas turns at once. Apply or OK records the step; until then
    // the design is neither modified nor given an undo step, and Cancel turns it back.
    if (auto *circled = dynamic_cast<TCDCircledText *>(TextObject)) {
        // The scope ends with this block, after both setters, so the turned angle and the new side
        // belong to one view change.
        TEditScope view(m_doc, TEditKind::View);
        circled->SetAngle(angle);
        circled->SetInsideOut(AInsideOut->isChecked());
    }
}

// Undoes the live preview of InsideOutClick when the dialog is not accepted. Other kinds of text
// have no such preview, and an unchanged object is left alone without opening a scope.
void TfrmTextEdit::RestoreShown()
{
    auto *circled = dynamic_cast<TCDCircledText *>(TextObject);
    if (!circled || (circled->Angle == m_shownAngle && circled->InsideOut == m_shownInsideOut))
        return;
    TEditScope view(m_doc, TEditKind::View);
    circled->SetAngle(m_shownAngle);
    circled->SetInsideOut(m_shownInsideOut);
}

// ---- boxes ----

int TfrmTextEdit::GetAngle() const
{
    return AngleFromText(cmbAngle->currentText(), m_translator->Text(QStringLiteral("IDS_1")));
}

void TfrmTextEdit::cmbAngleChange()
{
    // The remainder test also works for negative angles: -90 leaves 0 and counts as right, -45
    // leaves -45 and does not. Vertical alignment, auto size and stretch are offered only for
    // right angles.
    const int a = GetAngle();
    const bool right = a % 90 == 0;
    for (QAction *v : {AVTop, AVCenter, AVBottom})
        v->setEnabled(right);
    // Also while filling: a text turned off the right angles is neither sized nor stretched.
    if (!right) {
        AAutoSize->setChecked(false);
        AStretch->setChecked(false);
    }
    AAutoSize->setEnabled(right);
    AStretch->setEnabled(right);
}

// Joins the faces the text had when loaded with those it has now, so a face stays known both after
// its last use is replaced and after it arrives by pasting.
QStringList TfrmTextEdit::OwnFaces() const
{
    QStringList faces = m_ownFaces;
    for (const QString &face : FacesOf(*Memo1->Document()))
        if (!faces.contains(face))
            faces << face;
    return faces;
}

bool TfrmTextEdit::AcceptFontName(const QString &text)
{
    const QString typed = text.trimmed();
    // MatchFixedString ignores case, so typing "arial" finds a listed "Arial", and the list's
    // spelling is what the text gets.
    const int index = cmbFontName->findText(typed, Qt::MatchFixedString);
    QString name = index >= 0 ? cmbFontName->itemText(index) : QString();
    // The text's own faces stay acceptable where the system substitutes them.
    if (name.isEmpty())
        for (const QString &face : OwnFaces())
            if (face.compare(typed, Qt::CaseInsensitive) == 0)
                name = face;
    if (name.isEmpty()) {
        // An unknown name changes nothing in the text; the box goes back to the last accepted one.
        SetBoxText(cmbFontName, m_accepted.value(cmbFontName));
        return false;
    }
    SetBoxText(cmbFontName, name);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    MergeCharFormat(f);
    return true;
}

bool TfrmTextEdit::AcceptFontSize(const QString &text)
{
    int size = 0;
    // The leading colons call the free function, which this method of the same name would
    // otherwise hide. Text it refuses puts the last accepted size back.
    if (!::AcceptFontSize(text, size)) {
        SetBoxText(cmbFontSize, m_accepted.value(cmbFontSize));
        return false;
    }
    // The box shows the size the text takes: at least 1 point, at most the largest kept.
    size = std::clamp(size, 1, kMaxPointSize);
    // A parsed 5000 shows as 1638 and is applied as 1638, so the box and the text agree.
    SetBoxText(cmbFontSize, QString::number(size));
    QTextCharFormat f;
    f.setFontPointSize(size);
    MergeCharFormat(f);
    return true;
}

// Serves the frame width and the typed angle. The value stays in the box, where ApplyClick reads
// it later; nothing in the text changes yet.
bool TfrmTextEdit::AcceptNumberBox(QComboBox *box, const QString &text)
{
    int value = 0;
    if (!AcceptNonNegative(text, Text("IDS_1"), value)) {
        SetBoxText(box, m_accepted.value(box));
        return false;
    }
    // A frame takes at most the widest frame a text keeps; the box shows what it takes.
    if (box == seFrameWidth)
        value = std::min(value, kMaxTextFrameWidth);
    SetBoxText(box, QString::number(value));
    if (box == cmbAngle)
        cmbAngleChange();
    return true;
}

// Unlike the other boxes this one has no rejection: ZoomFromText gives a number for what was
// typed, and the box is rewritten from it with a percent sign.
void TfrmTextEdit::AcceptZoom(const QString &text)
{
    const int zoom = ZoomFromText(text);
    SetBoxText(cmbZoom, QString::number(zoom) + QLatin1Char('%'));
    Memo1->SetZoom(zoom);
}

// With refocus the memo takes the focus, and the box's editingFinished follows. That does not
// apply the value twice, because the box text by then equals the accepted one. On leaving a box
// refocus is false, so the focus stays where the user sent it.
void TfrmTextEdit::AcceptBox(QComboBox *box, bool refocus)
{
    const QString text = box->currentText();
    if (box == cmbFontName)
        AcceptFontName(text);
    else if (box == cmbFontSize)
        AcceptFontSize(text);
    else if (box == cmbZoom)
        AcceptZoom(text);
    else
        AcceptNumberBox(box, text);
    if (refocus)
        Memo1->setFocus();
}

QComboBox *TfrmTextEdit::BoxOf(QObject *object) const
{
    // In an editable combo box the inner line edit receives the keys, so both the box and its line
    // edit count as the box. Other widgets give null.
    for (QComboBox *box : {cmbFontName, cmbFontSize, cmbZoom, seFrameWidth, cmbAngle})
        if (object == box || object == box->lineEdit())
            return box;
    return nullptr;
}

// ---- contents and fields ----

QString TfrmTextEdit::GetListSeparator() const
{
    // A circled text runs its entries together on one line, with a star between them, while other
    // texts get line breaks.
    return m_circled ? QStringLiteral(" * ") : QStringLiteral("\r\n");
}

void TfrmTextEdit::AReadDriveExecute()
{
    TCDLabel *label = m_doc ? m_doc->Label() : nullptr;
    if (!label || !label->Contents)
        return;
    // Reading is offered only for an empty list, and it goes through the document's own action, if
    // there is one.
    if (label->Contents->IsEmpty() && Dialogs().AskYesNo(this, Text("IDS_0")))
        if (QAction *read = m_doc->DocAction(TActionId::AReadDrive))
            read->trigger();
    // Checked again, since the user may have declined or the reading may have brought nothing. The
    // memo's text then stays as it is.
    if (label->Contents->IsEmpty())
        return;
    // A line break becomes a new paragraph in the box.
    const QString separator = m_circled ? GetListSeparator() : QStringLiteral("\n");
    const QString text = ContentsText(*label->Contents, separator, !m_circled);
    QTextDocument *doc = Memo1->Document();
    QTextCursor c(doc);
    // Taken at the start of the document before the text is selected, so the inserted list has one
    // uniform format in place of the old mixture.
    const QTextCharFormat format = c.charFormat();
    c.select(QTextCursor::Document);
    // Inserting over the selection replaces the whole text in the memo. It is an ordinary edit,
    // which Undo takes back and which marks the document as modified.
    c.insertText(text, format);
    Memo1->SetTextCursor(c);
}

void TfrmTextEdit::BuildFieldsMenu()
{
    QMenu *menu = CustomFieldsPopup->menu();
    // Clearing deletes the field items the menu owns, but not ACustomFields, which belongs to the
    // dialog and is added again next.
    menu->clear();
    menu->addAction(ACustomFields);
    const TCustomFields *fields = m_doc && m_doc->Label() ? m_doc->Label()->Fields.get() : nullptr;
    if (!fields || fields->FieldCount() == 0)
        return;
    menu->addSeparator();
    for (int i = 0; i < fields->FieldCount(); ++i) {
        // A field named Artist is offered, and later inserted, as %%Artist%%.
        const QString caption = QStringLiteral("%%") + fields->GetFieldName(i) + QStringLiteral("%%");
        QAction *item = menu->addAction(caption);
        item->setObjectName(QStringLiteral("Field%1").arg(i));
        // The handler keeps its own copy of the placeholder, so it does not depend on the field
        // list still having the same order.
        connect(item, &QAction::triggered, this, [this, caption] { FieldItemClick(caption); });
    }
}

void TfrmTextEdit::FieldItemClick(const QString &placeholder)
{
    // The placeholder is typed as it stands (Unicode), replacing the selection.
    QTextCursor c = Memo1->TextCursor();
    c.insertText(placeholder);
    Memo1->SetTextCursor(c);
    Memo1->setFocus();
}

void TfrmTextEdit::ACustomFieldsExecute()
{
    TCustomFields *fields = m_doc && m_doc->Label() ? m_doc->Label()->Fields.get() : nullptr;
    if (!fields || !DialogRoutines().EditCustomFields)
        return;
    DialogRoutines().EditCustomFields(*fields);
    // The menu holds copies of the field names, so it is rebuilt after the fields may have
    // changed.
    BuildFieldsMenu();
}

// ---- Apply, OK and keys ----

void TfrmTextEdit::ApplyClick()
{
    // One undo step and one redraw for the whole text (no document: a text of no design).
    TEditScope edit(m_doc);
    // The scope opened above lasts until the method returns, so the setters below must all stay
    // inside this method to share its undo step.
    TCDText &t = *TextObject;
    QTextDocument *doc = Memo1->Document();
    // An unedited text keeps its bytes.
    if (doc->isModified()) {
        t.SetRtf(WriteRtf(*doc));
        // Clearing the flag means that OK after Apply does not write the same rich text a second
        // time.
        doc->setModified(false);
    }
    // These properties are not part of the memo's document, so they are written even when its text
    // is unmodified.
    t.SetVAlign(VAlign);
    t.SetTransparent(ATransparent->isChecked());
    t.SetAutoSize(AAutoSize->isChecked());
    t.SetStretch(AStretch->isChecked());
    t.SetBackColor(m_backColor);
    t.SetAngle(GetAngle());
    if (auto *circled = dynamic_cast<TCDCircledText *>(&t))
        circled->SetInsideOut(AInsideOut->isChecked());
    t.SetFrameColor(btnFrameColor->Color());
    bool ok = false;
    const int width = seFrameWidth->currentText().trimmed().toInt(&ok);
    // Text that is not a whole number, an empty box included, gives a frame width of 0.
    t.SetFrameWidth(ok ? width : 0);
    // What Cancel goes back to from now on.
    m_shownAngle = t.Angle;
    if (auto *circled = dynamic_cast<TCDCircledText *>(&t))
        m_shownInsideOut = circled->InsideOut;
}

// Decides what Esc and Enter do for the widget that has the focus. True means the key is used up;
// false lets the widget handle it in its own way.
bool TfrmTextEdit::FormKeyDown(QWidget *target, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: Button3->click(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: break;
    default: return false;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // A box takes its typed value first; Ctrl+Enter then confirms.
    if (QComboBox *box = BoxOf(target)) {
        // The box must be accepted before the click on OK, so that a corrected or rejected value
        // is settled when ApplyClick reads the box. Enter without Ctrl only returns to the memo.
        AcceptBox(box, true);
        if (ctrl)
            Button1->click();
        return true;
    }
    const bool inMemo = target == Memo1 || target == Memo1->viewport();
    // Only a plain text takes Enter as a line break and needs Ctrl+Enter to confirm. In a circled
    // text or a spine, Enter confirms directly.
    if (inMemo && !m_circled && !m_spine && !ctrl)
        return false; // a new line
    // A focused push button answers Enter itself.
    if (!inMemo && qobject_cast<QPushButton *>(target) && !ctrl)
        return false;
    Button1->click();
    return true;
}

bool TfrmTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of the whole application, also those of objects that are not
    // widgets, so the type is checked before the cast.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // The window test leaves other windows alone, such as the font dialog or an open list of a
        // box. Keys sent to the dialog itself are left to keyPressEvent, so they are not handled
        // twice.
        if (w != this && w->window() == this && FormKeyDown(w, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTextEdit::keyPressEvent(QKeyEvent *event)
{
    // With the dialog itself as the target, Enter confirms, as it is neither a box nor the memo
    // nor a button.
    if (!FormKeyDown(this, event))
        QDialog::keyPressEvent(event);
}

bool RunTextEditor(TfrmDoc &doc, TCDText &text)
{
    // Has to exist before the dialog is built; Fill releases it.
    KeyboardSwitcher = std::make_unique<TSwitchKeyboard>();
    TfrmTextEdit dialog(&doc, text, doc.window());
    dialog.Fill();
    // Closing only ends the modal run. The dialog object lives until the function returns, so
    // ApplyClick can still read its controls.
    const bool ok = Dialogs().RunModal(dialog) == QDialog::Accepted;
    if (ok)
        dialog.ApplyClick();
    else
        dialog.RestoreShown();
    // Tells whether the dialog ended with OK. After Apply and then Cancel the result is false,
    // although the applied changes stay in the text.
    return ok;
}

// Puts the editor into the shared table of dialog routines, through which it can be started
// without its class being known. It has to run before that entry is used.
void RegisterTextEditor()
{
    DialogRoutines().RunTextEditor = RunTextEditor;
}
