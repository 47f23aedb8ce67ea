/*
 * Defines the program's commands as one table of rows, with caption, keys, tag and a rule that
 * decides from a command context whether the command is enabled. Three helper functions build
 * nearly all rows, and the rules are small functions without state, so they can be evaluated
 * whenever the context changes. Lookups by id and by name build their index on first use and keep
 * it for the rest of the run. A new command needs its name in the shared name list as well as a
 * row here.
 */
#include "editor/main/ActionTable.h"

#include "editor/dialogs/DialogRoutines.h"
#include "model/document/SideKinds.h"
#include "model/objects/CDObjectGroup.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <iterator>
#include <vector>

using enum TActionId;

namespace {
constexpr TActionList M = TActionList::Main;
constexpr TActionList D = TActionList::Doc;

// The macro turns the names of the shared list into strings, in list order. Lookups use the id's
// number as the position, so names and ids must keep the same order.
constexpr const char *kNames[] = {
#define VELMORA_ACTION_STRING(name) #name,
    VELMORA_ACTION_NAMES(VELMORA_ACTION_STRING)
#undef VELMORA_ACTION_STRING
};
// Catches a count that differs from the list at compile time; ActionName and ActionIdOf rely on it
// to stay inside the array.
static_assert(std::size(kNames) == size_t(kActionCount));

// Builds a row of the main list, with tag and group 0. The initialiser is positional, so a field
// added to or moved within TActionDef has to be followed here, in the two helpers below and in the
// ALockRatio row, which is written out by hand. A row given no rule carries a null pointer, so
// code that evaluates rules must test for it.
TActionDef Main(TActionId id, const char *caption, const char *key = "", bool visible = true,
                TEnabledRule enabled = nullptr)
{
    return {id, ActionName(id), caption, key, 0, M, false, 0, false, visible, enabled};
}

// Builds a row of the document list with the flag after the list set to true, which neither Main
// nor Doc does. Key, tag, group and rule have no defaults here, so a row has to spell them out;
// the view commands use group 2 and the other rows built here use 0.
TActionDef Fwd(TActionId id, const char *caption, const char *key, int tag, int group, TEnabledRule enabled)
{
    return {id, ActionName(id), caption, key, tag, D, true, group, false, true, enabled};
}

// Builds a row of the document list with that flag off and group 0. The tag tells apart commands
// of one family and repeats between families: 1 is both ACenterHoriz and AZoomOut, so a tag means
// nothing without its command.
TActionDef Doc(TActionId id, const char *caption, const char *key, int tag, TEnabledRule enabled)
{
    return {id, ActionName(id), caption, key, tag, D, false, 0, false, true, enabled};
}

// The rules the rows share. A command that cannot act on what the context holds is
// disabled: enabled and silent never happens.
using C = TCommandContext;
// Gives the routines carried by the context or, when it has none, the program-wide ones. Rules
// test a routine with bool(), so a command whose dialog has not been supplied is disabled. A
// context with its own routines is judged by those alone, with no fallback for single entries.
const TDialogRoutines &R(const C &c)
{
    return c.Routines ? *c.Routines : DialogRoutines();
}
bool HasDocument(const C &c) { return c.Document; }
bool HasSide(const C &c) { return c.Side; }
bool AnySelected(const C &c) { return c.Selected > 0; }
bool OneSelected(const C &c) { return c.Selected == 1; }
// Aligning objects to one another needs at least two, while centering on the page uses
// AnySelected, since one object is enough there.
bool SeveralSelected(const C &c) { return c.Selected > 1; }
// A new group nests one deeper than the deepest selected group; a file cannot hold more.
bool Groupable(const C &c) { return c.Selected > 1 && c.GroupNesting < kMaxGroupDepth; }
bool PictureSelected(const C &c) { return c.Pictures > 0; }
// Rotation turns pictures and texts; a circled text has no angle to turn.
bool Rotatable(const C &c) { return c.Pictures + c.Texts > 0; }
// Pages count from 0, so page 0 has none before it. Moving a page to the left uses the same rule,
// as the first page cannot go further.
bool PrevPage(const C &c) { return c.OnBooklet && c.Page > 0; }
// With 3 pages, pages 0 and 1 pass and page 2 does not, since 2 < 2 fails. With no pages the limit
// is -1 and nothing passes. Moving a page to the right shares this rule.
bool NextPage(const C &c) { return c.OnBooklet && c.Page < c.Pages - 1; }
} // namespace

// Gives code outside this file the same test the rotate rows use, since Rotatable itself is local.
// A change to Rotatable thus reaches both.
bool RotateRule(const TCommandContext &context)
{
    return Rotatable(context);
}

bool PictureRule(const TCommandContext &context)
{
    return PictureSelected(context);
}

namespace {
} // namespace

// An id outside the list gives an empty string and not a null pointer, so the result can be used
// as text without a test. The strings are constants and need no freeing.
const char *ActionName(TActionId id)
{
    const int i = int(id);
    return i >= 0 && i < kActionCount ? kNames[i] : "";
}

// The reverse of ActionName, through a hash filled on the first call. The match is exact,
// including case: "ANew" is found, "anew" is not, and an unknown name gives an empty optional.
std::optional<TActionId> ActionIdOf(const QString &name)
{
    static const QHash<QString, TActionId> ids = [] {
        QHash<QString, TActionId> h;
        for (int i = 0; i < kActionCount; ++i)
            h.insert(QLatin1String(kNames[i]), TActionId(i));
        return h;
    }();
    const auto it = ids.constFind(name);
    if (it == ids.constEnd())
        return std::nullopt;
    return *it;
}

// Finds a row by id without searching, through an array of pointers filled on the first call. The
// pointers stay valid because the table is static and constant. An id that has no row gives null,
// just as one out of range does, so callers must test the result. If two rows carried the same id,
// the later one would win.
const TActionDef *ActionDef(TActionId id)
{
    static const std::vector<const TActionDef *> rows = [] {
        std::vector<const TActionDef *> r(size_t(kActionCount), nullptr);
        for (const TActionDef &def : ActionTable())
            r[size_t(def.id)] = &def;
        return r;
    }();
    const int i = int(id);
    return i >= 0 && i < kActionCount ? rows[size_t(i)] : nullptr;
}

// Built on the first call and constant from then on. Building it must not call ActionDef, which
// itself waits for this table; the rules may, as they run later. Limits in the rules are the last
// values reachable: columns grow while below 5 and shrink while above 1, and zooming out stops at
// 25, zooming in at 500. Rotation tags count quarter turns to the left, so the turn to the right
// has 3, as 3 x 90 = 270 degrees left equals 90 degrees right.
const QList<TActionDef> &ActionTable()
{
    // Keys as the menus show them; the further keys after "; " are the same key as a US
    // keyboard sends it with Shift. A key that two actions carry (Ctrl+E, the plus/equals
    // and the minus key) goes to the first enabled one in the lists' order (TShortcutOwner).
    static const QList<TActionDef> table = {
        Main(ANew, "&New", "Ctrl+N"),
        Main(AOpen, "&Open", "Ctrl+O"),
        Main(ASave, "&Save", "Ctrl+S"),
        Main(ASaveAs, "Save &As..."),
        Main(APrint, "&Print", "Ctrl+P"),
        Main(AExit, "E&xit"),
        Main(AContents, "&Help", "F1", true, [](const C &c) { return bool(R(c).ShowHelp); }),
        Main(AAbout, "&About", "", true, [](const C &c) { return bool(R(c).ShowAbout); }),
        Main(AConfig, "&Options", "Ctrl+F", true, [](const C &c) { return bool(R(c).ShowOptions); }),
        Main(ANewFromTemplate, "New From &Template...", "Ctrl+T"),
        Main(APrintSetup, "P&rinter Setup"),
        Main(AExportFront, "Export &Front", "", true, HasDocument),
        Main(AExportInside, "Export &Inside", "", true, HasDocument),
        Main(AExportBack, "Export &Back", "", true, HasDocument),
        Main(AExportCDLabel, "Export &Disc Label", "", true, HasDocument),
        Main(AExportCDLabel2, "Export S&econd Disc Label", "", true, HasDocument),
        Main(AExportDVD, "Export D&VD/BD", "", true, HasDocument),
        Main(AExportBooklet, "Export B&ooklet", "", true, HasDocument),
        Main(AExportBus, "Export B&usiness Card Label", "", true, HasDocument),
        Main(AExportAny, "Export &Any", "", true, HasDocument),
        Main(AExportSleeve, "Export &Sleeve", "", true, HasDocument),
        Main(AExportCurrent, "Ex&port", "Ctrl+E", true, HasDocument),
        Main(ATipOfTheDay, "&Tip Of The Day", "", false, [](const C &c) { return bool(R(c).RunTipOfTheDay); }),
        Main(AConfigWizard, "Configuration &Wizard", "", true, [](const C &c) { return bool(R(c).ShowConfigWizard); }),
        Main(ANewWizard, "New &Wizard", "Ctrl+W", true, [](const C &c) { return bool(R(c).RunNewWizard); }),
        Main(AClose, "&Close"),
        Main(ACheckForUpdates, "&Check for Updates", "", true, [](const C &c) { return bool(R(c).ShowCheckUpdates); }),
        Main(ASendMail, "&Send E-mail to Support"),
        Main(AOnlineSupport, "Online &Support"),
        Main(ASupportForum, "Support &Forum", "", false),
        Main(AProductWebPage, "Product &Web Page"),
        Main(ALanguage, "&Language"),
        Main(ATutorial, "&Tutorial", "", true, [](const C &c) { return bool(R(c).ShowTutorial); }),
        Main(AResetTutorials, "&Reset All Tutorials", "", true, [](const C &c) { return bool(R(c).ShowTutorial); }),
        Main(AClearRecent, "&Clear List", "", true, [](const C &c) { return c.RecentFiles > 0; }),

        Fwd(ASideBkColor, "Background &Color", "", 0, 0, HasSide),
        Fwd(AInsertPicture, "&Picture", "", 0, 0, HasSide),
        Fwd(AScan, "Ac&quire", "", 0, 0, HasSide),
        Fwd(AInsertShape, "&Shape", "", 0, 0, [](const C &c) { return c.Side && bool(R(c).RunShapeDialog); }),
        Fwd(AInsertText, "&Text", "", 0, 0, [](const C &c) { return c.Side && bool(R(c).RunTextEditor); }),
        Fwd(AInsertCircledText, "&Circled Text", "", 0, 0,
            [](const C &c) { return c.Side && bool(R(c).RunTextEditor); }),
        Fwd(ADelete, "&Delete", "Del", 0, 0, AnySelected),
        Fwd(AProperties, "&Properties", "Alt+Return", 0, 0, [](const C &c) { return c.Selected <= 1 && c.Properties; }),
        Fwd(EditCut1, "Cu&t", "Ctrl+X; Shift+Del", 0, 0, AnySelected),
        Fwd(EditCopy1, "&Copy", "Ctrl+C; Ctrl+Ins", 0, 0, AnySelected),
        Fwd(EditPaste1, "&Paste", "Ctrl+V; Shift+Ins", 0, 0, [](const C &c) { return c.Side && c.CanPaste; }),
        // The colour of a picture, a text or a shape; a circled text or a group has none.
        Fwd(AChangeBkColor, "Object Background &Color", "", 0, 0,
            [](const C &c) { return c.Pictures + c.Texts + c.Shapes > 0; }),
        Fwd(ARotate90, "Rotate &left for 90\u00B0", "", 1, 0, Rotatable),
        Fwd(ARotate180, "Rotate for 1&80\u00B0", "", 2, 0, Rotatable),
        Fwd(ARotate270, "Rotate &right for 90\u00B0", "", 3, 0, Rotatable),
        Fwd(EditUndo1, "&Undo", "Ctrl+Z; Alt+Backspace", 0, 0, [](const C &c) { return c.CanUndo; }),
        Fwd(EditRedo1, "Redo", "Ctrl+Y; Alt+Shift+Backspace", 0, 0, [](const C &c) { return c.CanRedo; }),
        Fwd(ASetAsBackground, "Set As &Background", "", 0, 0, PictureSelected),
        Fwd(ASetBackground, "Set Background &Picture", "", 0, 0,
            [](const C &c) { return c.Side && bool(R(c).RunPictureProperties); }),
        Fwd(AClearBackground, "&Clear Background Picture", "", 0, 0, [](const C &c) { return c.Background; }),
        Fwd(AColInc, "&Increase Columns", "Ctrl+=; Ctrl++; Ctrl+Shift++; Ctrl+Shift+=", 0, 0, [](const C &c) { return c.Document && c.Columns < 5; }),
        Fwd(AColDec, "&Decrease Columns", "Ctrl+-", 0, 0, [](const C &c) { return c.Document && c.Columns > 1; }),
        Fwd(AReadDrive, "Read &Drive/CDDB", "Ctrl+F12", 0, 0,
            [](const C &c) { return c.Document && bool(R(c).RunSelectDrive); }),
        Fwd(AViewFront, "View &Front", "Ctrl+1", 0, 2, HasDocument),
        Fwd(AViewInside, "View &Inside", "Ctrl+2", 0, 2, HasDocument),
        Fwd(AViewBack, "View &Back", "Ctrl+3", 0, 2, HasDocument),
        Fwd(AViewSleeve, "View &Sleeve", "Ctrl+4", 0, 2, HasDocument),
        Fwd(AViewDVD, "View D&VD/BD", "Ctrl+5", 0, 2, HasDocument),
        Fwd(AViewBooklet, "View &Booklet", "Ctrl+6", 0, 2, HasDocument),
        Fwd(AViewLabel, "View &Disc", "Ctrl+7", 0, 2, HasDocument),
        Fwd(AViewLabel2, "View Second D&isc", "Ctrl+8", 0, 2, HasDocument),
        Fwd(AViewBus, "View &Business Card", "Ctrl+9", 0, 2, HasDocument),
        Fwd(ALock, "&Lock Object", "Ctrl+L", 0, 0, AnySelected),
        Fwd(AEditSpine, "Edit &Spines", "", 0, 0, [](const C &c) {
            // Spines are edited on two kinds of side, the back and the DVD box. The index alone is
            // not enough: the side must exist and the text editor must be available, since the
            // spine command depends on it.
            return (c.SideIndex == siBack || c.SideIndex == siDVDBox) && c.Side && bool(R(c).RunTextEditor);
        }),
        Fwd(AViewAny, "View &Any Size Label", "Ctrl+0", 0, 2, HasDocument),

        Doc(AMoveUp, "Move &Up", "Ctrl+PgUp", 0, OneSelected),
        Doc(AMoveDown, "Move &Down", "Ctrl+PgDown", 0, OneSelected),
        Doc(AMoveToFront, "Bring to &Front", "Ctrl+Alt+PgUp", 0, OneSelected),
        Doc(AMoveToBack, "Send to &Back", "Ctrl+Alt+PgDown", 0, OneSelected),
        Doc(ACenterHoriz, "Center &Horizontally", "Ctrl+E", 1, SeveralSelected),
        Doc(ACenterVert, "Center &Vertically", "Ctrl+R", 2, SeveralSelected),
        Doc(AAlignLeft, "Align &Left", "", 3, SeveralSelected),
        Doc(AAlignRight, "Align &Right", "", 4, SeveralSelected),
        Doc(AAlignTop, "Align &Top", "", 5, SeveralSelected),
        Doc(AAlignBottom, "Align &Bottom", "", 6, SeveralSelected),
        Doc(AAlignHPage, "Center Horizontally on &Page", "", 7, AnySelected),
        Doc(AAlignVPage, "Center Vertically on P&age", "", 8, AnySelected),
        Doc(AZoomOut, "Zoom &Out", "Ctrl+-", 1, [](const C &c) { return c.Side && c.Zoom > 25; }),
        Doc(AZoomIn, "Zoom &In", "Ctrl++; Ctrl+=; Ctrl+Shift++; Ctrl+Shift+=", 2, [](const C &c) { return c.Side && c.Zoom < 500; }),
        Doc(AZoomSelected, "Zoom &Selected", "", 3, AnySelected),
        Doc(AZoomPage, "Zoom &Page", "", 4, HasSide),
        Doc(AResetSize, "&Reset Size", "", 0, PictureSelected),
        Doc(AResetRatioKeepHor, "Reset Ratio Keep &Width", "", 0, PictureSelected),
        Doc(AResetRatioKeepVer, "Reset Ratio Keep &Height", "", 0, PictureSelected),
        Doc(AReplaceImage, "Re&place Image", "", 0, PictureSelected),
        Doc(AResizeImage, "&Resize Image", "", 0, [](const C &c) { return c.Pictures > 0 && bool(R(c).RunPictureResize); }),
        Doc(AFileList, "&File/Song List", "", 0, [](const C &c) { return c.Document && bool(R(c).EditFileList); }),
        Doc(ALabelProperties, "&Label Properties", "", 0,
            [](const C &c) { return c.Document && bool(R(c).RunLabelProperties); }),
        {ALockRatio, ActionName(ALockRatio), "&Lock ratio", "", 0, D, false, 0, true, true, nullptr},
        Doc(ABkProperties, "Background &Properties", "", 0,
            [](const C &c) { return c.Background && bool(R(c).RunPictureProperties); }),
        Doc(ABookAdd, "&Add Page", "", 0, [](const C &c) { return c.OnBooklet; }),
        Doc(ABookPrev, "&Previous Page", "", -1, PrevPage),
        Doc(ABookNext, "&Next Page", "", 1, NextPage),
        Doc(ABookDelete, "&Delete Page", "", 0, [](const C &c) { return c.OnBooklet && c.Pages > 1; }),
        Doc(ABookPageLeft, "Move &Left", "", -1, PrevPage),
        Doc(ABookPageRight, "Move &Right", "", 1, NextPage),
        Doc(AGetDimFromLayout, "&Get From Print Layout", "", 0, HasDocument),
        Doc(AGroup, "&Group", "Ctrl+G", 0, Groupable),
        Doc(AUngroup, "&Ungroup", "Ctrl+U", 0, [](const C &c) { return c.Groups > 0; }),
        // Select All acts while some object of the side is not selected yet.
        Doc(ASelectAll, "Select &All", "Ctrl+A", 0, [](const C &c) { return c.Side && c.Objects > c.Selected; }),
        Doc(ACustomFields, "Custom F&ields", "", 0,
            [](const C &c) { return c.Document && c.Fields && bool(R(c).EditCustomFields); }),
    };
    return table;
}
