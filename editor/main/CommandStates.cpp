/*
 * Brings the commands on screen into line with the current document. CommandContextOf takes a
 * snapshot of document and main window; ApplyCommandStates then runs each table row's rule over it
 * and sets the result on the document's own action and the main window's action alike. Check
 * marks, the colour caption, the picture and rotate submenus and the toolbar boxes follow from the
 * same snapshot. The helpers skip whatever action, menu or control is not found.
 */
#include "editor/main/CommandStates.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/DocTexts.h"
#include "editor/main/ActionTable.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/DocumentWindow.h"
#include "editor/main/VelmoraMain.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

namespace {

void SetEnabled(QAction *action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

// An action that is not checkable is left as it is.
void SetChecked(QAction *action, bool checked)
{
    if (action && action->isCheckable())
        action->setChecked(checked);
}

// Null when the toolbar is missing or has no child of that name and type, so callers test the
// result.
template <class T> T *InToolbar(const TfrmVelmoraMain *main, const char *toolbar, const char *name)
{
    const QToolBar *bar = main ? main->Toolbar(QLatin1String(toolbar)) : nullptr;
    return bar ? bar->findChild<T *>(QLatin1String(name)) : nullptr;
}

// A menu shown only while its commands can act (main menu and context menu).
void ShowMenu(const TfrmVelmoraMain *main, TDocumentWindow *doc, const char *mainName, const char *popupName,
              bool visible)
{
    // A submenu's entry in its parent is its menuAction, so that is what gets hidden; hiding the
    // QMenu itself would only close an open popup.
    if (QMenu *menu = main ? main->MainMenu(QLatin1String(mainName)) : nullptr)
        menu->menuAction()->setVisible(visible);
    if (QWidget *widget = doc ? doc->Widget() : nullptr)
        if (auto *menu = widget->findChild<QMenu *>(QLatin1String(popupName)))
            menu->menuAction()->setVisible(visible);
}

} // namespace

TCommandContext CommandContextOf(const TfrmVelmoraMain *main, const TDocumentWindow *doc)
{
    TCommandContext context;
    // Set with or without a document, since rules may follow this pointer. Without a document the
    // document fields keep their defaults.
    context.Routines = &DialogRoutines();
    if (doc)
        doc->FillCommandContext(context);
    // The document manager is created with the main window as its parent, so looking at direct
    // children is enough.
    if (main)
        if (const auto *documents = main->findChild<TDocumentManager *>(QString(), Qt::FindDirectChildrenOnly))
            context.RecentFiles = int(documents->RecentFiles().size());
    return context;
}

void ApplyCommandStates(TfrmVelmoraMain *main, TDocumentWindow *doc)
{
    const TCommandContext c = CommandContextOf(main, doc);
    const int sideIndex = c.SideIndex;
    for (const TActionDef &def : ActionTable()) {
        const bool enabled = !def.enabled || def.enabled(c);
        // The document's action is found by the row's name, the main window's by its id; a name
        // that differs from the action's own leaves that action untouched.
        QAction *own = doc ? doc->FindAction(QLatin1String(def.name)) : nullptr;
        QAction *shown = main ? main->Action(def.id) : nullptr;
        SetEnabled(own, enabled);
        SetEnabled(shown, enabled);
        // The view commands tick the side shown (a document's view action holds its side
        // index); Lock Object ticks a locked selection.
        const bool view = def.radioGroup == 2 && own && own->data().isValid();
        // Both cases need the document's own action, so without a document no check mark is
        // changed here.
        if (view || (def.id == TActionId::ALock && own)) {
            const bool checked = view ? own->data().toInt() == sideIndex : c.Selected > 0 && c.FirstLocked;
            SetChecked(own, checked);
            if (shown) {
                // Checkable has to come first, because a check mark does not show on an action
                // that is not checkable. setChecked emits toggled but not triggered, so the
                // refresh does not run the command.
                shown->setCheckable(true);
                shown->setChecked(checked);
            }
        }
    }
    // For pictures the colour command sets the transparent colour.
    if (QAction *color = doc ? doc->FindAction(QStringLiteral("AChangeBkColor")) : nullptr) {
        // The main window's caption is the source for the ordinary text; the literal serves only
        // when there is no such action.
        QAction *mainColor = main ? main->Action(TActionId::AChangeBkColor) : nullptr;
        const QString objectColor = mainColor ? mainColor->text() : QStringLiteral("Object Background &Color");
        // Two selected pictures get DocText(1); a picture together with a shape, or an empty
        // selection, keeps the object caption.
        color->setText(c.Selected == 0 || c.Texts + c.Shapes > 0 ? objectColor : DocText(1));
    }
    ShowMenu(main, doc, "mnuPicture", "Picture3", PictureRule(c));
    ShowMenu(main, doc, "mnuRotate", "Rotate2", RotateRule(c));
    if (!main)
        return;

    // The size toolbar: width and height of one object, the position of any selection.
    static const char *const edits[] = {"ObjX", "ObjY", "ObjWidth", "ObjHeight"};
    // The first two names are the position boxes: with three objects selected they are enabled
    // while width and height are not.
    for (int i = 0; i < 4; ++i)
        if (auto *edit = InToolbar<QDoubleSpinBox>(main, "TBSizeToolbar", edits[i]))
            edit->setEnabled(i < 2 ? c.Selected > 0 : c.Selected == 1);
    if (auto *zoom = InToolbar<QComboBox>(main, "TBZoomToolbar", "TBXComboBoxItem1"))
        zoom->setEnabled(c.Document);
    // Page counts from zero, so page 0 of 4 shows as "1 / 4", a form PageFromText can read back.
    if (auto *page = InToolbar<QLineEdit>(main, "TBBookletToolbar", "TBXEditItem1")) {
        page->setEnabled(c.OnBooklet);
        page->setText(QStringLiteral("%1 / %2").arg(c.Page + 1).arg(c.Pages));
    }
}
