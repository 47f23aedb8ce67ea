// The main window's two action lists as data: name, caption, shortcut, tag, how the action
// runs and when it is enabled. The document window's forwarded actions carry no shortcut of
// their own.
//
// Adding an action: put its name in VELMORA_ACTION_NAMES below, then its row in
// ActionTable() (ActionTable.cpp, in menu order within its list). Code reaches it as
// TActionId::<name> (main window: Action(id); document window: its own action of the
// same id). The start-up test fails while a name has no row or a row no name.
#pragma once

#include "editor/main/CommandContext.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Every action of both lists, one name a line.
#define VELMORA_ACTION_NAMES(X) \
    X(ANew) \
    X(AOpen) \
    X(ASave) \
    X(ASaveAs) \
    X(APrint) \
    X(AExit) \
    X(AContents) \
    X(AAbout) \
    X(AConfig) \
    X(ANewFromTemplate) \
    X(APrintSetup) \
    X(AExportFront) \
    X(AExportInside) \
    X(AExportBack) \
    X(AExportCDLabel) \
    X(AExportCDLabel2) \
    X(AExportDVD) \
    X(AExportBooklet) \
    X(AExportBus) \
    X(AExportAny) \
    X(AExportSleeve) \
    X(AExportCurrent) \
    X(ATipOfTheDay) \
    X(AConfigWizard) \
    X(ANewWizard) \
    X(AClose) \
    X(ACheckForUpdates) \
    X(ASendMail) \
    X(AOnlineSupport) \
    X(ASupportForum) \
    X(AProductWebPage) \
    X(ALanguage) \
    X(ATutorial) \
    X(AResetTutorials) \
    X(AClearRecent) \
    X(ASideBkColor) \
    X(AInsertPicture) \
    X(AScan) \
    X(AInsertShape) \
    X(AInsertText) \
    X(AInsertCircledText) \
    X(ADelete) \
    X(AProperties) \
    X(EditCut1) \
    X(EditCopy1) \
    X(EditPaste1) \
    X(AChangeBkColor) \
    X(ARotate90) \
    X(ARotate180) \
    X(ARotate270) \
    X(EditUndo1) \
    X(EditRedo1) \
    X(ASetAsBackground) \
    X(ASetBackground) \
    X(AClearBackground) \
    X(AColInc) \
    X(AColDec) \
    X(AReadDrive) \
    X(AViewFront) \
    X(AViewInside) \
    X(AViewBack) \
    X(AViewSleeve) \
    X(AViewDVD) \
    X(AViewBooklet) \
    X(AViewLabel) \
    X(AViewLabel2) \
    X(AViewBus) \
    X(ALock) \
    X(AEditSpine) \
    X(AViewAny) \
    X(AMoveUp) \
    X(AMoveDown) \
    X(AMoveToFront) \
    X(AMoveToBack) \
    X(ACenterHoriz) \
    X(ACenterVert) \
    X(AAlignLeft) \
    X(AAlignRight) \
    X(AAlignTop) \
    X(AAlignBottom) \
    X(AAlignHPage) \
    X(AAlignVPage) \
    X(AZoomOut) \
    X(AZoomIn) \
    X(AZoomSelected) \
    X(AZoomPage) \
    X(AResetSize) \
    X(AResetRatioKeepHor) \
    X(AResetRatioKeepVer) \
    X(AReplaceImage) \
    X(AResizeImage) \
    X(AFileList) \
    X(ALabelProperties) \
    X(ALockRatio) \
    X(ABkProperties) \
    X(ABookAdd) \
    X(ABookPrev) \
    X(ABookNext) \
    X(ABookDelete) \
    X(ABookPageLeft) \
    X(ABookPageRight) \
    X(AGetDimFromLayout) \
    X(AGroup) \
    X(AUngroup) \
    X(ASelectAll) \
    X(ACustomFields)

enum class TActionId : int {
#define VELMORA_ACTION_ID(name) name,
    VELMORA_ACTION_NAMES(VELMORA_ACTION_ID)
#undef VELMORA_ACTION_ID
};

#define VELMORA_ACTION_COUNT(name) +1
constexpr int kActionCount = 0 VELMORA_ACTION_NAMES(VELMORA_ACTION_COUNT);
#undef VELMORA_ACTION_COUNT

enum class TActionList { Main, Doc };

// When an action is enabled, as a rule over the command context; null: always.
using TEnabledRule = bool (*)(const TCommandContext &);

struct TActionDef
{
    TActionId id;
    const char *name;
    const char *caption;
    const char *shortcut; // portable QKeySequence text, further keys after "; "; empty for none
    int tag = 0;
    TActionList list = TActionList::Main;
    bool forwarded = false; // runs the active document window's action of the same name
    int radioGroup = 0;     // non-zero: checkable, exclusive within the group
    bool checkable = false;
    bool visible = true;
    TEnabledRule enabled = nullptr;
};

// Every action of both lists, in design order.
const QList<TActionDef> &ActionTable();

// The name of an action ("ANew"): its object name and its key in translations.
const char *ActionName(TActionId id);
// The action of a name; none for a name that is no action.
std::optional<TActionId> ActionIdOf(const QString &name);
// The row of an action in ActionTable(); null when the table has none for it.
const TActionDef *ActionDef(TActionId id);
// The rules that also show menus: the rotate submenus with the rotate commands, the
// picture submenus with a selected picture.
bool RotateRule(const TCommandContext &context);
bool PictureRule(const TCommandContext &context);
