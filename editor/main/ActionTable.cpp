#include "editor/main/ActionTable.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <iterator>
#include <vector>

using enum TActionId;

namespace {
constexpr TActionList M = TActionList::Main;
constexpr TActionList D = TActionList::Doc;

constexpr const char *kNames[] = {
#define VELMORA_ACTION_STRING(name) #name,
    VELMORA_ACTION_NAMES(VELMORA_ACTION_STRING)
#undef VELMORA_ACTION_STRING
};
static_assert(std::size(kNames) == size_t(kActionCount));

TActionDef Main(TActionId id, const char *caption, const char *key = "", bool visible = true)
{
    return {id, ActionName(id), caption, key, 0, M, false, 0, false, visible};
}

TActionDef Fwd(TActionId id, const char *caption, const char *key = "", int tag = 0, int group = 0)
{
    return {id, ActionName(id), caption, key, tag, D, true, group, false, true};
}

TActionDef Doc(TActionId id, const char *caption, const char *key = "", int tag = 0)
{
    return {id, ActionName(id), caption, key, tag, D, false, 0, false, true};
}
} // namespace

const char *ActionName(TActionId id)
{
    const int i = int(id);
    return i >= 0 && i < kActionCount ? kNames[i] : "";
}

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

const QList<TActionDef> &ActionTable()
{
    // One owner per key: where two actions were given the same key, zoom and centring
    // keep it and the other action takes it with Shift.
    static const QList<TActionDef> table = {
        Main(ANew, "&New", "Ctrl+N"),
        Main(AOpen, "&Open", "Ctrl+O"),
        Main(ASave, "&Save", "Ctrl+S"),
        Main(ASaveAs, "Save &As..."),
        Main(APrint, "&Print", "Ctrl+P"),
        Main(AExit, "E&xit"),
        Main(AContents, "&Help", "F1"),
        Main(AAbout, "&About"),
        Main(AConfig, "&Options", "Ctrl+F"),
        Main(ANewFromTemplate, "New From &Template...", "Ctrl+T"),
        Main(APrintSetup, "P&rinter Setup"),
        Main(AExportFront, "Export &Front"),
        Main(AExportInside, "Export &Inside"),
        Main(AExportBack, "Export &Back"),
        Main(AExportCDLabel, "Export &Disc Label"),
        Main(AExportCDLabel2, "Export S&econd Disc Label"),
        Main(AExportDVD, "Export D&VD/BD"),
        Main(AExportBooklet, "Export B&ooklet"),
        Main(AExportBus, "Export B&usiness Card Label"),
        Main(AExportAny, "Export &Any"),
        Main(AExportSleeve, "Export &Sleeve"),
        Main(AExportCurrent, "Ex&port", "Ctrl+Shift+E"),
        Main(ATipOfTheDay, "&Tip Of The Day", "", false),
        Main(AConfigWizard, "Configuration &Wizard"),
        Main(ANewWizard, "New &Wizard", "Ctrl+W"),
        Main(AClose, "&Close"),
        Main(ACheckForUpdates, "&Check for Updates"),
        Main(ASendMail, "&Send E-mail to Support"),
        Main(AOnlineSupport, "Online &Support"),
        Main(ASupportForum, "Support &Forum", "", false),
        Main(AProductWebPage, "Product &Web Page"),
        Main(ALanguage, "&Language"),
        Main(ATutorial, "&Tutorial"),
        Main(AResetTutorials, "&Reset All Tutorials"),
        Main(AClearRecent, "&Clear List"),

        Fwd(ASideBkColor, "Background &Color"),
        Fwd(AInsertPicture, "&Picture"),
        Fwd(AScan, "Ac&quire"),
        Fwd(AInsertShape, "&Shape"),
        Fwd(AInsertText, "&Text"),
        Fwd(AInsertCircledText, "&Circled Text"),
        Fwd(ADelete, "&Delete", "Del"),
        Fwd(AProperties, "&Properties", "Alt+Return"),
        Fwd(EditCut1, "Cu&t", "Ctrl+X"),
        Fwd(EditCopy1, "&Copy", "Ctrl+C"),
        Fwd(EditPaste1, "&Paste", "Ctrl+V"),
        Fwd(AChangeBkColor, "Object Background &Color"),
        Fwd(ARotate90, "Rotate &Left 90\u00B0", "", 1),
        Fwd(ARotate180, "Rotate &180\u00B0", "", 2),
        Fwd(ARotate270, "Rotate &Right 90\u00B0", "", 3),
        Fwd(EditUndo1, "&Undo", "Ctrl+Z"),
        Fwd(EditRedo1, "Redo", "Ctrl+Y"),
        Fwd(ASetAsBackground, "Set As &Background"),
        Fwd(ASetBackground, "Set Background &Picture"),
        Fwd(AClearBackground, "&Clear Background Picture"),
        Fwd(AColInc, "&Increase Columns", "Ctrl+Shift++"),
        Fwd(AColDec, "&Decrease Columns", "Ctrl+Shift+-"),
        Fwd(AReadDrive, "Read &Drive/CDDB", "Ctrl+F12"),
        Fwd(AViewFront, "&Front", "Ctrl+1", 0, 2),
        Fwd(AViewInside, "&Inside", "Ctrl+2", 0, 2),
        Fwd(AViewBack, "&Back", "Ctrl+3", 0, 2),
        Fwd(AViewSleeve, "S&leeve", "Ctrl+4", 0, 2),
        Fwd(AViewDVD, "&DVD/BD Box", "Ctrl+5", 0, 2),
        Fwd(AViewBooklet, "B&ooklet", "Ctrl+6", 0, 2),
        Fwd(AViewLabel, "Disc L&abel", "Ctrl+7", 0, 2),
        Fwd(AViewLabel2, "Second Disc La&bel", "Ctrl+8", 0, 2),
        Fwd(AViewBus, "B&usiness Card", "Ctrl+9", 0, 2),
        Fwd(ALock, "&Lock Object", "Ctrl+L"),
        Fwd(AEditSpine, "Edit &Spines"),
        Fwd(AViewAny, "An&y Size", "Ctrl+0", 0, 2),

        Doc(AMoveUp, "Move &Up", "Ctrl+PgUp"),
        Doc(AMoveDown, "Move &Down", "Ctrl+PgDown"),
        Doc(AMoveToFront, "Bring to &Front", "Ctrl+Alt+PgUp"),
        Doc(AMoveToBack, "Send to &Back", "Ctrl+Alt+PgDown"),
        Doc(ACenterHoriz, "Center &Horizontally", "Ctrl+E", 1),
        Doc(ACenterVert, "Center &Vertically", "Ctrl+R", 2),
        Doc(AAlignLeft, "Align &Left", "", 3),
        Doc(AAlignRight, "Align &Right", "", 4),
        Doc(AAlignTop, "Align &Top", "", 5),
        Doc(AAlignBottom, "Align &Bottom", "", 6),
        Doc(AAlignHPage, "Center Horizontally on &Page", "", 7),
        Doc(AAlignVPage, "Center Vertically on P&age", "", 8),
        Doc(AZoomOut, "Zoom &Out", "Ctrl+-", 1),
        Doc(AZoomIn, "Zoom &In", "Ctrl++", 2),
        Doc(AZoomSelected, "Zoom &Selected", "", 3),
        Doc(AZoomPage, "Zoom &Page", "", 4),
        Doc(AResetSize, "&Reset Size"),
        Doc(AResetRatioKeepHor, "Reset Ratio Keep &Width"),
        Doc(AResetRatioKeepVer, "Reset Ratio Keep &Height"),
        Doc(AReplaceImage, "Re&place Image"),
        Doc(AResizeImage, "&Resize Image"),
        Doc(AFileList, "&File/Song List"),
        Doc(ALabelProperties, "&Label Properties"),
        {ALockRatio, ActionName(ALockRatio), "&Lock ratio", "", 0, D, false, 0, true, true},
        Doc(ABkProperties, "Background &Properties"),
        Doc(ABookAdd, "&Add Page"),
        Doc(ABookPrev, "&Previous Page", "", -1),
        Doc(ABookNext, "&Next Page", "", 1),
        Doc(ABookDelete, "&Delete Page"),
        Doc(ABookPageLeft, "Move &Left", "", -1),
        Doc(ABookPageRight, "Move &Right", "", 1),
        Doc(AGetDimFromLayout, "&Get From Print Layout"),
        Doc(AGroup, "&Group", "Ctrl+G"),
        Doc(AUngroup, "&Ungroup", "Ctrl+U"),
        Doc(ASelectAll, "Select &All", "Ctrl+A"),
        Doc(ACustomFields, "Custom F&ields"),
    };
    return table;
}
