/*
 * Turns the main window's actions and toolbar boxes into work on the active document: zoom,
 * arranging, position edits, pictures, booklet pages, export and the dialogs reached through
 * DialogRoutines(). The constructor makes the connections once; the handlers look up the active
 * document and its current side when they run, so they follow the tabs. Zoom requests meet in
 * ZoomBoxAccept, position and size edits in ApplyPositionEdit, and page changes in ChangeBooklet,
 * so a rule placed there holds for boxes, keys and menus alike. Changes to the design are made
 * while a TEditScope is open, which gives one undo step and redraw when it closes; the View kind
 * redraws without a step.
 */
#include "editor/main/MainCommands.h"

#include "editor/about/WebAddresses.h"
#include "editor/dialogs/DialogRoutines.h"
#include "editor/dialogs/GetResolution.h"
#include "editor/document/Doc.h"
#include "editor/document/EditScope.h"
#include "editor/main/CommandRules.h"
#include "editor/main/DocumentManager.h"
#include "editor/main/SizeSpinEdit.h"
#include "editor/main/VelmoraMain.h"
#include "editor/services/DialogServices.h"
#include "model/services/MainTexts.h"
#include "model/export/ExportToImage.h"
#include "model/globals/Lengths.h"
#include "model/globals/WebPage.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDObjectList.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/Booklet.h"
#include "model/sides/CDSide.h"
#include "model/text/CustomFields.h"
#include "platform/picture/Picture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <algorithm>
#include <new>
#include <vector>

namespace {

// The extension a name typed without one gets in the export dialog, by its filter entry
// (1-based); "jpg" for "All".
QString ExportExtension(int filterIndex)
{
    // The order follows the dialog's filter entries, with "All" first, which is why "jpg" stands
    // twice. Inserting a filter entry means inserting its extension at the same place.
    static const char *const extensions[] = {"jpg", "bmp", "jpg", "pdf", "png", "pcx", "tga", "tif", "ico", "wmf"};
    const int i = filterIndex - 1;
    // Filter entry 5 gives i = 4 and so "png"; entry 0 or 11 lies outside the ten extensions and
    // falls back to "jpg".
    return QLatin1String(i >= 0 && i < 10 ? extensions[i] : "jpg");
}

// The export action of each side.
struct TExportAction
{
    TSideIndex Side;
    TActionId Name;
};
// Serves two ways: the constructor connects each action to its side, and AExportCurrentExecute
// searches it for the side in view. A side without a row here has no export command, and exporting
// it as the current side does nothing.
const TExportAction kExportActions[] = {
    {siFront, TActionId::AExportFront}, {siInside, TActionId::AExportInside},   {siBack, TActionId::AExportBack},
    {siDisc, TActionId::AExportCDLabel}, {siDisc2, TActionId::AExportCDLabel2}, {siDVDBox, TActionId::AExportDVD},
    {siBooklet, TActionId::AExportBooklet}, {siBusinessCard, TActionId::AExportBus}, {siSleeve, TActionId::AExportSleeve},
    {siAnySize, TActionId::AExportAny},
};

// The sides whose objects Label Properties keeps inside them (not the second disc and
// the any-size label).
const TSideIndex kKeptInsideSides[] = {siFront, siInside, siBack, siDisc, siDVDBox, siBooklet, siBusinessCard, siSleeve};

// Without a settings store, or while the value has not been stored yet, objects may leave the
// side; the setting is read only once it exists.
bool AllowMoveOutside()
{
    TRegistryCenter *store = Services().SettingsStore();
    if (!store || !store->ValueExists(QStringLiteral("AllowMoveOutside")))
        return true;
    return GetSetting(QStringLiteral("AllowMoveOutside")).toBool();
}

// The selected objects of a side, in list order.
std::vector<TCDObject *> Selected(const TCDSide &side)
{
    // A separate list of pointers, so callers may move objects or change the side's own list while
    // looping over it. The side keeps ownership: a pointer is good only until its object is
    // deleted.
    std::vector<TCDObject *> result;
    for (const auto &o : *side.Objects)
        if (o->Selected)
            result.push_back(o.get());
    return result;
}

// The hourglass for the time of a scope.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs its restore. Leaving it to the
    // destructor covers early returns and exceptions too.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The window must already have its actions and toolbar boxes: they are looked up here once, and
// one that isn't found stays unconnected without a message. The window is the QObject parent and
// so deletes this object.
TMainCommands::TMainCommands(TfrmVelmoraMain *main) : QObject(main), m_main(main)
{
    setObjectName(QStringLiteral("MainCommands"));
    // Both picture dialogs start from the same stored filter. StoreLastImgFilter relies on this to
    // tell which of them the user has changed since.
    const int lastFilter = GetSetting(QStringLiteral("LastImgFilter")).toInt();
    SPD = DesignedFileDialog(QStringLiteral("frmVelmoraMain"), QStringLiteral("SPD"));
    SPD.FilterIndex = lastFilter;
    OPD = DesignedFileDialog(QStringLiteral("frmVelmoraMain"), QStringLiteral("OPD"));
    OPD.FilterIndex = lastFilter;

    for (TActionId name : {TActionId::AZoomOut, TActionId::AZoomIn, TActionId::AZoomSelected, TActionId::AZoomPage}) {
        // The tag is read from the action's data now and captured by value, so changing the data
        // later has no effect. A missing action gives 0, which is harmless because On() then
        // connects nothing.
        const int tag = Action(name) ? Action(name)->data().toInt() : 0;
        On(name, [this, tag] { AZoomInExecute(tag); });
    }
    for (TActionId name : {TActionId::ACenterHoriz, TActionId::ACenterVert, TActionId::AAlignLeft, TActionId::AAlignRight, TActionId::AAlignTop,
                             TActionId::AAlignBottom, TActionId::AAlignHPage, TActionId::AAlignVPage}) {
        const int tag = Action(name) ? Action(name)->data().toInt() : 0;
        On(name, [this, tag] { ACenterHorizExecute(tag); });
    }
    On(TActionId::AMoveUp, [this] { AMoveUpExecute(true); });
    On(TActionId::AMoveToFront, [this] { AMoveUpExecute(false); });
    On(TActionId::AMoveDown, [this] { AMoveDownExecute(true); });
    On(TActionId::AMoveToBack, [this] { AMoveDownExecute(false); });
    On(TActionId::AGroup, [this] { AGroupExecute(); });
    On(TActionId::AUngroup, [this] { AUngroupExecute(); });
    On(TActionId::ASelectAll, [this] { ASelectAllExecute(); });
    // The routine is looked up when the command runs, not when it is connected: one registered
    // after this constructor still works, and one that is unset makes the command do nothing. The
    // other dialog commands follow the same pattern.
    On(TActionId::ANewWizard, [] {
        if (DialogRoutines().RunNewWizard)
            DialogRoutines().RunNewWizard();
    });
    On(TActionId::AContents, [] {
        if (DialogRoutines().ShowHelp)
            DialogRoutines().ShowHelp(ActiveHelpContext());
    });
    On(TActionId::AAbout, [] {
        if (DialogRoutines().ShowAbout)
            DialogRoutines().ShowAbout();
    });
    On(TActionId::ATipOfTheDay, [this] { ATipOfTheDayExecute(); });
    connect(m_main, &TfrmVelmoraMain::TipOfTheDayRequested, this, &TMainCommands::ATipOfTheDayExecute);
    // toggled also fires when code sets the check state, where triggered would not, so the stored
    // setting follows the action however it changes. ApplyPositionEdit reads the action itself,
    // not the setting.
    if (QAction *lock = Action(TActionId::ALockRatio))
        connect(lock, &QAction::toggled, this,
                [](bool checked) { SetSetting(QStringLiteral("LastLockRatio"), checked); });
    On(TActionId::AResetSize, [this] { AResetSizeExecute(0); });
    On(TActionId::AResetRatioKeepHor, [this] { AResetSizeExecute(1); });
    On(TActionId::AResetRatioKeepVer, [this] { AResetSizeExecute(2); });
    On(TActionId::AResizeImage, [this] { AResizeImageExecute(); });
    On(TActionId::AReplaceImage, [this] {
        if (TfrmDoc *doc = ActiveDoc())
            doc->AReplaceImageExecute();
    });
    On(TActionId::ABkProperties, [this] { ABkPropertiesExecute(); });
    On(TActionId::ABookAdd, [this] { ABookAddExecute(); });
    On(TActionId::ABookPrev, [this] { ABookPrevExecute(-1); });
    On(TActionId::ABookNext, [this] { ABookPrevExecute(1); });
    On(TActionId::ABookDelete, [this] { ABookDeleteExecute(); });
    On(TActionId::ABookPageLeft, [this] { ABookPageLeftExecute(-1); });
    On(TActionId::ABookPageRight, [this] { ABookPageLeftExecute(1); });
    On(TActionId::AExportCurrent, [this] { AExportCurrentExecute(); });
    for (const TExportAction &e : kExportActions) {
        const TSideIndex side = e.Side;
        On(e.Name, [this, side] { AExportSideExecute(side); });
    }
    On(TActionId::ALabelProperties, [this] { ALabelPropertiesExecute(); });
    On(TActionId::AFileList, [this] { AFileListExecute(); });
    On(TActionId::ACustomFields, [this] { ACustomFieldsExecute(); });
    On(TActionId::AConfig, [this] { AConfigExecute(); });
    On(TActionId::AConfigWizard, [] {
        if (DialogRoutines().ShowConfigWizard)
            DialogRoutines().ShowConfigWizard();
    });
    On(TActionId::ACheckForUpdates, [] {
        if (DialogRoutines().ShowCheckUpdates)
            DialogRoutines().ShowCheckUpdates(false);
    });
    // Runs the same routine as the menu command; true marks the silent check, false the one the
    // user asked for.
    connect(m_main, &TfrmVelmoraMain::SilentUpdateCheckRequested, this, [] {
        if (DialogRoutines().ShowCheckUpdates)
            DialogRoutines().ShowCheckUpdates(true);
    });
    On(TActionId::ATutorial, [this] { ATutorialExecute(); });
    On(TActionId::AResetTutorials, [this] { AResetTutorialsExecute(); });
    On(TActionId::AOnlineSupport, [] { OpenWebPage(QLatin1String(kProductSite) + QStringLiteral("support.html"), QStringLiteral("menu")); });
    On(TActionId::AProductWebPage, [] { OpenWebPage(QLatin1String(kProductSite), QStringLiteral("menu")); });
    On(TActionId::ASupportForum, [] {
        OpenWebPage(QLatin1String(kMakerSite) + QStringLiteral("forum.php?prog=Velmora"), QStringLiteral("menu"));
    });
    On(TActionId::ASendMail, [this] { ASendMailExecute(); });

    m_zoomBox = m_main->findChild<QComboBox *>(QStringLiteral("TBXComboBoxItem1"));
    if (m_zoomBox) {
        // A choice from the list (also by the wheel or the arrow keys) and a typed value
        // confirmed with Enter or by leaving the box; never a half-typed value.
        connect(m_zoomBox, &QComboBox::activated, this, [this](int index) { ZoomBoxAccept(m_zoomBox->itemText(index)); });
        // Only a text the user typed: focus passing through the box (as when another tab's
        // page takes it) must not give the shown zoom to the document now active.
        // The line edit's own modified flag does not serve: the inline completion of a
        // list entry sets the text and clears it.
        if (QLineEdit *edit = m_zoomBox->lineEdit()) {
            // Qt emits textEdited only for the user's typing, not for text set by code, so
            // ShowZoom and SetZoomText don't raise the flag.
            connect(edit, &QLineEdit::textEdited, this, [this] { m_zoomTyped = true; });
            connect(edit, &QLineEdit::editingFinished, this, [this] {
                if (!m_zoomTyped)
                    return;
                // Cleared before the value is used: editingFinished comes on Enter and again when
                // the box loses the focus, and the second time must not apply the text to
                // whichever document is active by then.
                m_zoomTyped = false;
                ZoomBoxAccept(m_zoomBox->currentText());
            });
        }
    }
    m_pageBox = m_main->findChild<QLineEdit *>(QStringLiteral("TBXEditItem1"));
    if (m_pageBox)
        // Like the zoom box: only a page number the user typed, never the focus passing by.
        connect(m_pageBox, &QLineEdit::editingFinished, this, [this] {
            // A line edit's modified flag is reset by setText, so a page number written by the
            // program doesn't count as typed.
            if (!m_pageBox->isModified())
                return;
            // Stops the focus leaving after Enter from applying the same number a second time.
            m_pageBox->setModified(false);
            PageBoxAccept(m_pageBox->text());
        });
    static const char *const edits[] = {"ObjX", "ObjY", "ObjWidth", "ObjHeight"};
    for (int i = 0; i < 4; ++i) {
        // The tags 1 to 4 stand for left, top, width and height. The step handler below,
        // FormKeyDown and ApplyPositionEdit share this numbering, so the order of the names must
        // not change.
        const int tag = i + 1;
        m_edits[i] = m_main->findChild<QDoubleSpinBox *>(QLatin1String(edits[i]));
        if (!m_edits[i])
            continue;
        connect(m_edits[i], &QDoubleSpinBox::valueChanged, this, [this, tag](double v) { ObjXValueChange(tag, v); });
        if (auto *spin = dynamic_cast<TSizeSpinEdit *>(m_edits[i]))
            spin->StepHandler = [this, tag](int steps) {
                TCDSide *side = CurrentSide();
                if (!side || side->SelectedCount() == 0)
                    return true;
                // Steps start from the selection's whole pixels, not from the number shown, which
                // is rounded to the box's decimals in the measuring unit. With Left at 37, two
                // steps down give 37 - 20 = 17; with a width of 100, three steps up give 130.
                const TRect b = SelectionBounds();
                const int values[] = {b.Left, b.Top, b.Width(), b.Height()};
                ApplyPositionEdit(tag, values[tag - 1] + steps * 10);
                return true;
            };
    }
    UpdateSpinIncrements();

    // On a tab change the new document's signals are connected first, then the box takes over its
    // zoom. With no tab left both calls return without doing anything.
    connect(m_main->JvTabBar1(), &QTabBar::currentChanged, this, [this](int) {
        ConnectDocument(ActiveDoc());
        ShowZoom();
    });
    // A document that is already open sends no currentChanged, so it is connected here by hand.
    ConnectDocument(ActiveDoc());
    // Installed on the application, the filter sees events for objects all over the program;
    // eventFilter has to pick out the canvas itself. Qt drops the filter when this object is
    // destroyed.
    qApp->installEventFilter(this);
    m_main->UpdateCommandStates();
    ShowZoom();
}

QAction *TMainCommands::Action(TActionId name) const
{
    return m_main->Action(name);
}

// Connects a handler to an action's triggered signal and drops the signal's checked argument. An
// action the window doesn't have is passed over. With this object as the context, the connection
// ends when it is destroyed.
void TMainCommands::On(TActionId name, std::function<void()> handler)
{
    if (QAction *action = Action(name))
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

TfrmDoc *TMainCommands::ActiveDoc() const
{
    // Gives nullptr both when no document is active and when the active window is some other kind
    // of TDocumentWindow.
    return dynamic_cast<TfrmDoc *>(m_main->ActiveDocument());
}

TCDSide *TMainCommands::CurrentSide() const
{
    TfrmDoc *doc = ActiveDoc();
    // A side that isn't null implies an active document, which is why several commands below test
    // only the side before they use doc.
    return doc ? doc->Label()->CurrentSide() : nullptr;
}

TBooklet *TMainCommands::CurrentBooklet() const
{
    // Also nullptr when the current side is not a booklet, so the page commands use this as their
    // test.
    return dynamic_cast<TBooklet *>(CurrentSide());
}

// Remembers only the document connected last. Going from tab A to B and back to A gets past the
// first test again, and UniqueConnection then refuses the duplicate, so a signal doesn't run its
// slot twice. It works only with member function slots: a lambda here would lose that protection.
void TMainCommands::ConnectDocument(TfrmDoc *doc)
{
    if (!doc || doc == m_connectedDoc)
        return;
    m_connectedDoc = doc;
    connect(doc, &TfrmDoc::CommandStatesChanged, this, &TMainCommands::ShowZoom, Qt::UniqueConnection);
    connect(doc, &TfrmDoc::ZoomTextRequested, this, &TMainCommands::SetZoomText, Qt::UniqueConnection);
}

TRect TMainCommands::SelectionBounds() const
{
    TfrmDoc *doc = ActiveDoc();
    return doc ? doc->GetSelectionBounds() : TRect();
}

// ---------------------------------------------------------------------------- zoom

void TMainCommands::AZoomInExecute(int tag)
{
    // Tags 1 and 2 step the zoom from its present value, 3 fits the selection into the view, and
    // any other tag fits the whole side. Each way goes through ZoomBoxAccept, so that the box and
    // the document agree.
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    if (!doc || !side)
        return;
    if (tag == 1 || tag == 2) {
        ZoomBoxAccept(QString::number(ZoomStep(doc->Zoom(), tag)));
        return;
    }
    if (tag == 3 && side->SelectedCount() == 0)
        return;
    const TRect r = tag == 3 ? SelectionBounds() : side->Rect;
    QScrollArea *box = doc->ScrollBox1();
    ZoomBoxAccept(QString::number(FitZoom(box->viewport()->size(), r)));
    // Centre the view on the fitted rectangle, on a canvas of the size for this zoom and side
    // (an edit under way may not have fitted it yet).
    doc->UpdateCanvasSize();
    // Zoom and viewport are read again after the change: the document's zoom is the one in force,
    // and scroll bars that came or went with the new canvas size alter the room in the viewport.
    const int zoom = doc->Zoom();
    const QSize client = box->viewport()->size();
    // The rectangle is in side coordinates, and CanvasOffset shifts it to where the side lies on
    // the canvas. A scroll bar limits setValue to its range, so the canvas must have its new size
    // before this.
    box->horizontalScrollBar()->setValue(CentredScroll(r.Left + side->CanvasOffset.x(), r.Width(), zoom, client.width()));
    box->verticalScrollBar()->setValue(CentredScroll(r.Top + side->CanvasOffset.y(), r.Height(), zoom, client.height()));
}

// The common way in for zoom values from the list, typing, the commands and the document. The zoom
// is set only when it differs, but the box is rewritten in either case, so a typed text gives way
// to the zoom in force.
void TMainCommands::ZoomBoxAccept(const QString &text)
{
    const int zoom = ZoomFromText(text);
    TfrmDoc *doc = ActiveDoc();
    if (doc && doc->Zoom() != zoom)
        doc->SetZoom(zoom);
    ShowZoom();
    // ShowZoom returns early without a document, so the box gets its tidy percent text here.
    if (!doc && m_zoomBox) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setEditText(QString::number(zoom) + QLatin1Char('%'));
    }
}

// Answers the document's ZoomTextRequested. The percent is handed on to ZoomBoxAccept even when
// there is no zoom box, so the zoom still takes effect.
void TMainCommands::SetZoomText(int percent)
{
    if (m_zoomBox) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setEditText(QString::number(percent) + QLatin1Char('%'));
    }
    ZoomBoxAccept(QString::number(percent) + QLatin1Char('%'));
}

void TMainCommands::ShowZoom()
{
    TfrmDoc *doc = ActiveDoc();
    if (!m_zoomBox || !doc)
        return;
    const int zoom = doc->Zoom();
    const QString text = QString::number(zoom) + QLatin1Char('%');
    // Runs at each change of the command states; when the text is already right, the box and its
    // cursor are left alone.
    if (m_zoomBox->currentText() == text)
        return;
    const QSignalBlocker block(m_zoomBox);
    // The list's entry at or below the zoom becomes current, so that the wheel and the
    // arrow keys step on from the zoom in force.
    int index = 0;
    // The last match wins, so the entries must be in ascending order. With 50%, 100% and 200% in
    // the list, a zoom of 150 picks 100%; a zoom below them all leaves the first entry.
    for (int i = 0; i < m_zoomBox->count(); ++i)
        if (ZoomFromText(m_zoomBox->itemText(i)) <= zoom)
            index = i;
    // The index goes first, because setting it puts the entry's own text in the box; the exact
    // zoom must then be written over it.
    m_zoomBox->setCurrentIndex(index);
    m_zoomBox->setEditText(text);
}

// ------------------------------------------------------------- arranging and order

void TMainCommands::ACenterHorizExecute(int tag)
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    if (!doc || !side || side->Objects->Count() == 0 || side->SelectedCount() == 0)
        return;
    // Taken once before anything moves, so that the objects are arranged against the same
    // rectangle. Read inside the loop, it would shift with each object already moved.
    const TRect b = SelectionBounds();
    {
        // The objects move as in a drag, which keeps their renderings.
        TEditScope edit(doc);
        side->BeginDragSelected();
        for (TCDObject *o : Selected(*side))
            o->SetRect(ArrangedRect(tag, o->Rect, b, side->Rect));
    }
    // The inner block has closed the edit scope by now. The order matters: the drag state must
    // last until the scope has finished the edit.
    side->EndDragSelected();
}

void TMainCommands::AMoveUpExecute(bool oneStep)
{
    ChangeOrderOfFirstSelected([oneStep](TCDObject &first) { first.MoveUp(oneStep); });
}

void TMainCommands::AMoveDownExecute(bool oneStep)
{
    ChangeOrderOfFirstSelected([oneStep](TCDObject &first) { first.MoveDown(oneStep); });
}

// Moves the first selected object in the z-order, with one undo step.
void TMainCommands::ChangeOrderOfFirstSelected(const std::function<void(TCDObject &)> &move)
{
    // Only the first selected object in list order is passed to move, even when several are
    // selected. With nothing selected it returns before the scope opens, so no empty undo step
    // arises.
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    TCDObject *first = side ? side->FirstSelected() : nullptr;
    if (!first)
        return;
    {
        TEditScope edit(doc);
        side->BeginDragSelected();
        move(*first);
    }
    side->EndDragSelected();
}

void TMainCommands::AGroupExecute()
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    // A group nested deeper than a file can hold would save but never open again.
    if (!side || side->SelectedCount() < 2 || !SelectionGroupable(*side))
        return;
    TEditScope edit(doc);
    // The side takes ownership in AddObject and leaves owned empty, so the plain pointer has to be
    // fetched before that.
    auto owned = std::make_unique<TCDObjectGroup>(side);
    TCDObjectGroup *group = owned.get();
    side->AddObject(std::move(owned));
    group->GroupSelected();
    // Selected last, so that the new group isn't marked as one of the selected objects while
    // GroupSelected gathers them.
    group->SetSelected(true);
}

void TMainCommands::AUngroupExecute()
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    if (!side || side->SelectedCount() == 0)
        return;
    // The groups are collected before the first one is dissolved, because ungrouping and deleting
    // change the list that is being read. Without a group in the selection no scope opens and no
    // undo step is made.
    std::vector<TCDObjectGroup *> groups;
    for (TCDObject *o : Selected(*side))
        if (auto *group = dynamic_cast<TCDObjectGroup *>(o))
            groups.push_back(group);
    // One undo step (and one redraw) per group.
    for (TCDObjectGroup *group : groups) {
        TEditScope edit(doc);
        group->Ungroup();
        // The group goes only after Ungroup has released its members. Its index is looked up at
        // this moment, since ungrouping and earlier deletions may have shifted it.
        side->Objects->Delete(side->Objects->IndexOf(group));
    }
}

void TMainCommands::ASelectAllExecute()
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    if (!side)
        return;
    // Selecting changes the view and not the design, so the scope redraws but records no undo
    // step.
    TEditScope view(doc, TEditKind::View);
    side->SelectAll();
}

// --------------------------------------------------------------------- size toolbar

void TMainCommands::ObjXValueChange(int tag, double value)
{
    // The box holds a value in the user's measuring unit; from here on the edit is in whole
    // pixels, as it is for steps and arrow keys.
    ApplyPositionEdit(tag, MeasUnitToPixels(false, value));
}

void TMainCommands::ApplyPositionEdit(int tag, int pixels)
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    if (!side || side->SelectedCount() == 0)
        return;
    // Bounds from before the edit, used for each object, so that the selection changes as one. The
    // objects' own rectangles alone could not tell where they stand within it.
    const TRect b = SelectionBounds();
    QAction *lock = Action(TActionId::ALockRatio);
    const bool lockRatio = lock && lock->isChecked();
    const bool keepInside = !AllowMoveOutside();
    {
        TEditScope edit(doc);
        for (TCDObject *o : Selected(*side)) {
            o->SetRect(PositionEditRect(tag, pixels, o->Rect, b, lockRatio));
            if (keepInside)
                o->KeepInsideSide();
            // Set inside the scope and cleared only after it has closed, so the flag still holds
            // while the scope finishes the edit.
            side->SetMoving(true);
        }
    }
    // The edit is complete: later changes of look must render again.
    side->SetMoving(false);
}

// Returns true when the key is used up, and eventFilter passes that on to Qt. Plain arrows move
// the selection; with Shift they change the width or height of a single object.
bool TMainCommands::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    TCDSide *side = CurrentSide();
    const int n = side ? side->SelectedCount() : 0;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Still true with nothing to move, or with Shift and several objects selected: the key is
    // swallowed, so the canvas doesn't scroll.
    if (n == 0 || (shift && n != 1))
        return true;
    // 10 px at 100% (the edits' increment), a tenth of it with Alt; whole pixels, so
    // that repeated nudges add up exactly.
    const int step = (modifiers & Qt::AltModifier) ? 1 : 10;
    // Left and Up subtract, Right and Down add. With the left edge at 50, Left asks for 40, or 49
    // with Alt; Shift+Right on a width of 200 asks for 210.
    const int sign = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const TRect b = SelectionBounds();
    if (shift)
        ApplyPositionEdit(horizontal ? 3 : 4, (horizontal ? b.Width() : b.Height()) + sign * step);
    else
        ApplyPositionEdit(horizontal ? 1 : 2, (horizontal ? b.Left : b.Top) + sign * step);
    return true;
}

void TMainCommands::UpdatePositionEdits()
{
    if (TfrmDoc *doc = ActiveDoc())
        doc->UpdatePositionEdits();
}

// One click of a box is worth 10 pixels, expressed in the current measuring unit. It must
// therefore run again after the unit changes, as AConfigExecute does.
void TMainCommands::UpdateSpinIncrements()
{
    for (QDoubleSpinBox *edit : m_edits)
        if (edit)
            edit->setSingleStep(PixelsToMeasUnit(10, false));
}

// ------------------------------------------------------------------------- pictures

void TMainCommands::AResetSizeExecute(int mode)
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    if (!side)
        return;
    // Tested before the scope opens, so that a selection without pictures leaves no undo step.
    // Below, the selected pictures are reset in one step and other selected objects are skipped.
    if (!side->FirstSelectedOf<TCDImage>())
        return;
    TEditScope edit(doc);
    for (TCDObject *o : Selected(*side))
        if (auto *picture = dynamic_cast<TCDImage *>(o))
            picture->ResetSize(mode);
}

void TMainCommands::AResizeImageExecute()
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    TCDImage *picture = side ? side->FirstSelectedOf<TCDImage>() : nullptr;
    const auto &run = DialogRoutines().RunPictureResize;
    if (!picture || !run)
        return;
    // The dialog changes the picture only on OK and records no step of its own.
    TEditScope edit(doc);
    if (!run(*picture))
        edit.Cancel();
}

void TMainCommands::ABkPropertiesExecute()
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = CurrentSide();
    // A side whose background is missing or isn't a picture gives nullptr here, and the command
    // does nothing.
    auto *background = side ? dynamic_cast<TCDImage *>(side->GetBackground()) : nullptr;
    const auto &run = DialogRoutines().RunPictureProperties;
    if (!background || !run)
        return;
    // The dialog records (and shows) its own undo steps (Apply, OK).
    run(*doc, *background);
}

// -------------------------------------------------------------------- booklet pages

void TMainCommands::ChangeBooklet(bool snapshot, const std::function<void(TBooklet &)> &change)
{
    TBooklet *booklet = CurrentBooklet();
    if (!booklet)
        return;
    TEditScope edit(ActiveDoc(), snapshot ? TEditKind::Snapshot : TEditKind::View);
    change(*booklet);
    // Another page shows its own objects and selection.
    ActiveDoc()->SelectionReplaced();
}

void TMainCommands::ABookAddExecute()
{
    // AddPage returns the new page's index, so the page just added comes into view.
    ChangeBooklet(true, [](TBooklet &booklet) { booklet.SetPageIndex(booklet.AddPage()); });
}

void TMainCommands::ABookPrevExecute(int tag)
{
    ChangeBooklet(false, [tag](TBooklet &booklet) { booklet.SetPageIndex(booklet.PageIndex + tag); });
}

void TMainCommands::ABookDeleteExecute()
{
    // The booklet is tested first, so the question isn't asked on another side.
    if (!CurrentBooklet() || !Dialogs().AskYesNo(m_main, m_main->Text(QStringLiteral("IDS_15"))))
        return;
    ChangeBooklet(true, [](TBooklet &booklet) { booklet.DeletePage(booklet.PageIndex); });
}

void TMainCommands::ABookPageLeftExecute(int tag)
{
    TBooklet *booklet = CurrentBooklet();
    if (!booklet)
        return;
    // Checked before ChangeBooklet, so that a move past either end makes no undo step. In a
    // booklet of four pages, moving the last one right gives 3 + 1 = 4 and returns; moving page
    // index 2 left gives 1.
    const int to = booklet->PageIndex + tag;
    if (to < 0 || to >= booklet->PageCount())
        return;
    ChangeBooklet(true, [to](TBooklet &b) {
        b.MovePage(b.PageIndex, to);
        // Follows the page to its new place, so the user keeps seeing the page that was moved.
        b.SetPageIndex(to);
    });
}

void TMainCommands::PageBoxAccept(const QString &text)
{
    const int page = PageFromText(text);
    // The box shows the page in force again, also after a text that is no page.
    ChangeBooklet(false, [page](TBooklet &booklet) {
        // Typed page numbers count from 1 and indexes from 0: "3" shows index 2. A result of 0 or
        // less changes no page.
        if (page > 0)
            booklet.SetPageIndex(page - 1);
    });
}

// --------------------------------------------------------------------------- export

void TMainCommands::AExportCurrentExecute()
{
    if (TfrmDoc *doc = ActiveDoc())
        for (const TExportAction &e : kExportActions)
            if (e.Side == doc->Label()->View().CurrentSideIndex)
                AExportSideExecute(e.Side);
}

// Compares both dialogs with the stored filter they started from; the one that differs was changed
// by the user, and OPD wins if both were. With 2 stored, OPD at 2 and SPD at 5, the setting
// becomes 5.
void TMainCommands::StoreLastImgFilter()
{
    const int stored = GetSetting(QStringLiteral("LastImgFilter")).toInt();
    if (OPD.FilterIndex != stored)
        SetSetting(QStringLiteral("LastImgFilter"), OPD.FilterIndex);
    else if (SPD.FilterIndex != stored)
        SetSetting(QStringLiteral("LastImgFilter"), SPD.FilterIndex);
}

// Asks for the resolution, then the file name, then whether to replace other files; a refusal at
// any of these ends the command before anything is written. Only after that does the export run,
// with its settings stored and the result opened at the end.
void TMainCommands::AExportSideExecute(TSideIndex sideIndex)
{
    TfrmDoc *doc = ActiveDoc();
    TCDSide *side = doc ? doc->Label()->GetSide(sideIndex) : nullptr;
    if (!side)
        return;
    // These three start from the settings and are changed in place by the resolution dialog. They
    // are stored after an export that ended without an error, a cancelled one included, so a
    // failed run leaves the old defaults.
    int dpi = GetSetting(QStringLiteral("DefaultDPI")).toInt();
    bool bleed = GetSetting(QStringLiteral("ExportBleed")).toBool();
    bool join = GetSetting(QStringLiteral("ExportBookletJoin")).toBool();
    const bool hasBleed = side->HasBleed();
    const bool booklet = sideIndex == siBooklet;
    if (!GetOutputResolution(m_main, dpi, bleed, join, booklet, hasBleed))
        return;
    QString name = SPD.FileName;
    SPD.DefaultExt = ExportExtension(SPD.FilterIndex);
    if (!ExecuteSavePictureDialog(name, SPD))
        return;
    SPD.FileName = name;
    // Lets waiting events run, such as the repaint where the file dialog stood, before the export
    // keeps this thread busy.
    QCoreApplication::processEvents();
    // Taken before ".jpg" is added. If the user typed "cover" and the name becomes "cover.jpg",
    // the two differ, so an existing "cover.jpg" is still asked about below.
    const QString confirmed = name; // the file dialog asked about this one
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".jpg");
    // The other files the export writes (the booklet's numbered pictures) may be the
    // user's own: they are replaced only when the user agrees.
    QStringList existing;
    for (const QString &file : ExportFileNames(*side, name, join && booklet))
        if (file != confirmed && QFileInfo::exists(file))
            existing << QDir::toNativeSeparators(file);
    // A long list is cut so that the question still fits on the screen.
    constexpr int kNamesShown = 10;
    // With 14 existing files the question lists ten names and an ellipsis. Only the question is
    // shortened; the export still writes its full set of files.
    if (existing.size() > kNamesShown) {
        existing = existing.mid(0, kNamesShown);
        existing << QStringLiteral("\u2026");
    }
    if (!existing.isEmpty()
        && !Dialogs().AskReplace(m_main, QCoreApplication::translate("QFileDialog",
                                                                   "%1 already exists.\nDo you want to replace it?")
                                           .arg(existing.join(QLatin1Char('\n')))))
        return;

    QString error;
    TExportResult result = TExportResult::Cancelled;
    // Failures become a text instead of leaving the slot as exceptions. bad_alloc is derived from
    // std::exception and so must be caught before it to get its own message.
    try {
        result = ExportToImage(*side, name, dpi, bleed && hasBleed, join && booklet, true);
    } catch (const PictureError &e) {
        error = e.Message();
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("not enough memory for a picture of this resolution");
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // The canvas shows the design again whatever the export did.
    {
        // Opened and closed at once: the redraw comes from the scope's end, and the View kind
        // keeps it out of the undo steps.
        TEditScope view(doc, TEditKind::View);
    }
    if (!error.isEmpty()) {
        // Both values go in with one arg() call. With two calls in a row, a file name containing
        // something like "%2" would be taken for a place to fill in.
        Dialogs().ShowError(m_main, m_main->Text(QStringLiteral("IDS_175")).arg(name, TranslatedCause(error)));
        return;
    }
    SetSetting(QStringLiteral("DefaultDPI"), dpi);
    // Bleed and page joining are stored only for sides that have them, so exporting another side
    // doesn't overwrite the user's earlier choice.
    if (hasBleed)
        SetSetting(QStringLiteral("ExportBleed"), bleed);
    if (booklet)
        SetSetting(QStringLiteral("ExportBookletJoin"), join);
    // A cancelled export leaves only part of its pictures: nothing is opened.
    if (result != TExportResult::Done)
        return;
    Services().OpenUrl(QUrl::fromLocalFile(name).toString());
    Q_EMIT Exported(name);
}

// ------------------------------------------------------------- dialogs of other parts

void TMainCommands::ALabelPropertiesExecute()
{
    TfrmDoc *doc = ActiveDoc();
    const auto &run = DialogRoutines().RunLabelProperties;
    if (!doc || !run)
        return;
    TCDLabel *label = doc->Label();
    // The dialog changes the design only on OK and records no step of its own: the design
    // changed, one undo step, and the document counts as modified.
    TEditScope edit(doc);
    if (!run(*label, label->View().CurrentSideIndex)) {
        edit.Cancel();
        return;
    }
    const WaitCursor wait;
    // The dialog may have changed which sides are in use, so their view and export actions are
    // brought up to date.
    if (auto *manager = m_main->findChild<TDocumentManager *>())
        manager->UpdateSideActions();
    if (!AllowMoveOutside()) {
        for (TSideIndex index : kKeptInsideSides) {
            TCDSide *side = label->GetSide(index);
            if (!side || !side->GetEnabled())
                continue;
            // A side's Objects is a single list, but a booklet has one per page. For a booklet it
            // is replaced by the lists of its pages, so that objects on pages out of view are kept
            // inside as well.
            std::vector<TCDObjectList *> lists = {side->Objects};
            if (auto *booklet = dynamic_cast<TBooklet *>(side)) {
                lists.clear();
                for (int p = 0; p < booklet->PageCount(); ++p)
                    lists.push_back(booklet->Page(p));
            }
            for (TCDObjectList *list : lists)
                for (const auto &o : *list)
                    o->KeepInsideSide();
        }
    }
}

void TMainCommands::AFileListExecute()
{
    TfrmDoc *doc = ActiveDoc();
    const auto &run = DialogRoutines().EditFileList;
    if (!doc || !run)
        return;
    // The editor records (and shows) its own undo steps on Apply and OK.
    run(*doc);
}

void TMainCommands::ACustomFieldsExecute()
{
    TfrmDoc *doc = ActiveDoc();
    const auto &run = DialogRoutines().EditCustomFields;
    if (!doc || !run || !doc->Label()->Fields)
        return;
    // The texts show the fields' values anew; renaming fields is no undo step.
    TEditScope view(doc, TEditKind::View);
    run(*doc->Label()->Fields);
}

void TMainCommands::AConfigExecute()
{
    const auto &run = DialogRoutines().ShowOptions;
    if (!run || !run(0))
        return;
    // The options apply to the whole program, so each open document takes them, not just the
    // active one. The scope is opened inside the loop because it belongs to one document.
    for (int i = 0; i < m_main->DocumentCount(); ++i)
        if (auto *doc = dynamic_cast<TfrmDoc *>(m_main->Documents(i))) {
            TEditScope view(doc, TEditKind::View);
            doc->ApplyMeasUnit();
            doc->PushSettings();
        }
    // Comes after the documents have taken the measuring unit: the step size and the numbers shown
    // in the boxes both depend on it.
    UpdateSpinIncrements();
    UpdatePositionEdits();
    m_main->UpdateCaptions();
}

void TMainCommands::ATutorialExecute()
{
    const auto &show = DialogRoutines().ShowTutorial;
    if (!show)
        return;
    // The toolbox's own controls when it is there, else its tool window.
    auto toolbox = [this](const char *name) -> QWidget * {
        if (QWidget *w = m_main->TBToolbox()->findChild<QWidget *>(QLatin1String(name)))
            return w;
        return m_main->TBToolbox();
    };
    // Built anew at each run, since the widgets the tips point at are looked up then; a toolbox
    // control that isn't there is replaced by the toolbox itself.
    const std::vector<TTip> steps = {
        {m_main->Text(QStringLiteral("IDS_118")), toolbox("cmbLayout"), 0, 0, 0},
        {m_main->Text(QStringLiteral("IDS_119")), toolbox("tboxLabels"), 0, 80, 0},
        {m_main->Text(QStringLiteral("IDS_120")), m_main->Toolbar(QStringLiteral("TBEditToolbar")), 40, 0, 3},
        {m_main->Text(QStringLiteral("IDS_121")), m_main->TBImageBrowser(), 0, 80, 1},
        {m_main->Text(QStringLiteral("IDS_122")), m_main->Toolbar(QStringLiteral("TBMainToolbar")), 210, 0, 3},
    };
    show(steps, m_main->Text(QStringLiteral("IDS_123")), QStringLiteral("TutStart"));
}

void TMainCommands::ATipOfTheDayExecute()
{
    const auto &run = DialogRoutines().RunTipOfTheDay;
    if (!run)
        return;
    // The routine gets both values by reference and may change them. They are written back only
    // when it returns true, so otherwise the stored tip index stays where it was.
    bool show = GetSetting(QStringLiteral("ShowTipOfTheDay")).toBool();
    int next = GetSetting(QStringLiteral("NextTipIndex")).toInt();
    if (!run(show, next))
        return;
    SetSetting(QStringLiteral("ShowTipOfTheDay"), show);
    SetSetting(QStringLiteral("NextTipIndex"), next);
}

void TMainCommands::AResetTutorialsExecute()
{
    TRegistryCenter *store = Services().SettingsStore();
    // Without a tutorial routine nothing could be shown, so the stored flags are left as they are.
    if (!store || !DialogRoutines().ShowTutorial)
        return;
    TKeyValues *values = store->Values();
    for (int i = 0; i < values->Count(); ++i) {
        TKeyValue *value = values->GetItem(i);
        // Marks each value under the Tutorials subkey, whatever its letter case, with true, so
        // that values the program adds there later are covered without a list of names.
        if (value->SubKey().compare(QLatin1String("\\Tutorials"), Qt::CaseInsensitive) == 0)
            value->SetValue(true);
    }
    // This flag is held in memory and not in the settings, so resetting the stored values alone
    // would not reach it.
    TfrmDoc::EditTutorialShown() = false;
    ATutorialExecute();
}

void TMainCommands::ASendMailExecute()
{
    // arg() fills the lowest numbered marker, here %1, and leaves %20 as the encoded space. A
    // second arg() call on this text would replace the %20.
    Services().OpenUrl(QStringLiteral("mailto:%1?subject=Velmora%20comment").arg(QLatin1String(kSupportMail)));
}

// --------------------------------------------------------------------------- events

bool TMainCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Arrow keys on the canvas move the selection instead of scrolling it.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down) {
            TfrmDoc *doc = ActiveDoc();
            auto *widget = qobject_cast<QWidget *>(watched);
            QScrollArea *box = doc ? doc->ScrollBox1() : nullptr;
            // Only the scroll area and the widgets inside it count as the canvas; arrow keys in
            // boxes, lists and menus go on as usual. The filter also meets objects that aren't
            // widgets, for which widget is null.
            if (box && widget && (widget == box || box->isAncestorOf(widget)))
                return FormKeyDown(k, key->modifiers());
        }
    }
    return QObject::eventFilter(watched, event);
}
