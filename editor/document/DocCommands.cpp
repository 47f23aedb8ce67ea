// The document window's commands: inserting, deleting, properties, colours, rotation,
// locking, background pictures, contents columns, the viewed side, spines, reading a
// drive and scanning.
#include "editor/document/Doc.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/dialogs/FileDialogs.h"
#include "editor/document/DocCanvas.h"
#include "editor/document/DocTexts.h"
#include "editor/document/EditScope.h"
#include "editor/document/ScanDialog.h"
#include "editor/services/DialogServices.h"
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/globals/DataFolders.h"
#include "model/globals/WaitCursor.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/AnySide.h"
#include "model/sides/BackSide.h"
#include "model/sides/CDSide.h"
#include "model/sides/DVDBox.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDSpine.h"
#include "model/text/CDText.h"
#include "platform/drives/OpticalDrive.h"
#include "platform/scanner/Scanner.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace {

// An out_of_range from GetSetting and an invalid value both end as the fallback, so callers
// convert the result without a check of their own. Other exceptions pass through.
QVariant SettingOr(const char *name, const QVariant &fallback)
{
    try {
        const QVariant v = GetSetting(QLatin1String(name));
        return v.isValid() ? v : fallback;
    } catch (const std::out_of_range &) {
        return fallback;
    }
}

// The colour dialog of the colour commands: full-open, any colour. False on Cancel.
bool PickColor(QWidget *parent, TColor &color)
{
    QColorDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CD"));
    // A colour of clNone has nothing to show in the dialog, so it starts at white. The caller's
    // colour itself is untouched until OK, so Cancel leaves clNone as it was.
    dialog.setCurrentColor(color == clNone ? QColor(Qt::white) : TColorToQColor(color));
    if (Dialogs().RunModal(dialog) != QDialog::Accepted)
        return false;
    // selectedColor is set when the dialog itself is accepted; currentColor stands in when it is
    // still invalid although RunModal reported Accepted.
    color = QColorToTColor(dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor());
    return true;
}

// Asks for a picture file in the shared open-picture dialog; false when cancelled.
bool AskPictureFile(QString &name)
{
    // The setup is shared by reference, so the name stored after a confirmed choice is where the
    // next call starts. On false, name may already hold that earlier file and must not be used.
    TFileDialogSetup &setup = OpenPictureSetup();
    name = setup.FileName;
    if (!ExecuteOpenPictureDialog(name, setup))
        return false;
    setup.FileName = name;
    return true;
}

// A file of the backgrounds folder's "Tiles" folder (or below) is inserted as a tile.
bool IsTileFile(const QString &fileName)
{
    const QString backgrounds = BackgroundsFolder();
    if (backgrounds.isEmpty())
        return false;
    // cleanPath drops a trailing slash, so one is added back: a file in "Tiles/wood" matches the
    // prefix, while one in a sibling folder such as "Tiles2" does not.
    const QString tiles = QDir::cleanPath(QDir(backgrounds).filePath(QStringLiteral("Tiles"))) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()).startsWith(tiles);
}

// The text dialog's routine for a text object, shared by texts, circled texts and spines.
bool RunText(TfrmDoc &doc, TCDObject *object)
{
    // The cast gives null for a null object as well as for one that is no text, so callers may
    // pass either and get false. False also means that the routine is not set or that the dialog
    // was not confirmed.
    auto *text = dynamic_cast<TCDText *>(object);
    return text && DialogRoutines().RunTextEditor && DialogRoutines().RunTextEditor(doc, *text);
}

} // namespace

// Turns a side index into its row in the side bar. The rows do not follow the order of the
// enumerators, so each is spelled out, for example siDVDBox to 4 and siDisc to 6. A value outside
// the enumeration falls to row 0.
int TfrmDoc::ToolboxSideItem(TSideIndex index)
{
    // The side bar lists Front, Inside, Back, Sleeve, DVD/BD box, Booklet, Disc, Second
    // disc, Business card, Any size.
    switch (index) {
    case siFront: return 0;
    case siInside: return 1;
    case siBack: return 2;
    case siDisc: return 6;
    case siDVDBox: return 4;
    case siBooklet: return 5;
    case siBusinessCard: return 8;
    case siSleeve: return 3;
    case siDisc2: return 7;
    case siAnySize: return 9;
    }
    return 0;
}

// Creates the actions from two tables and connects each to its command. An action has to exist
// before DocAction can hand it out for connecting; AProperties is connected here without being in
// either table, so it must have been created before this runs.
void TfrmDoc::CreateCommandActions()
{
    struct Def
    {
        TActionId id;
        const char *caption;
        // Stored as the action's data. For the turns it counts quarter turns anticlockwise, 1 to
        // 3, and must agree with the number passed to ARotate90Execute in the connections below.
        int tag;
    };
    // The window's own commands; the main window's actions of the same names carry the
    // shortcuts, so these carry none (one owner per key).
    static const Def defs[] = {
        {TActionId::AInsertPicture, "&Picture", 0},
        {TActionId::AScan, "Ac&quire", 0},
        {TActionId::AInsertText, "&Text", 0},
        {TActionId::AInsertCircledText, "&Circled Text", 0},
        {TActionId::AInsertShape, "&Shape", 0},
        {TActionId::ADelete, "&Delete", 0},
        {TActionId::AChangeBkColor, "Object Background &Color", 0},
        {TActionId::ARotate90, "Rotate &left for 90\u00B0", 1},
        {TActionId::ARotate180, "Rotate for 1&80\u00B0", 2},
        {TActionId::ARotate270, "Rotate &right for 90\u00B0", 3},
        {TActionId::ASetAsBackground, "Set As &Background", 0},
        {TActionId::ASetBackground, "Set Background &Picture", 0},
        {TActionId::AClearBackground, "&Clear Background Picture", 0},
        {TActionId::ASideBkColor, "Background &Color", 0},
        {TActionId::AColInc, "&Increase Columns", 0},
        {TActionId::AColDec, "&Decrease Columns", 0},
        {TActionId::AReadDrive, "Read &Drive/CDDB", 0},
        {TActionId::ALock, "&Lock Object", 0},
        {TActionId::AEditSpine, "Edit &Spines", 0},
    };
    for (const Def &d : defs) {
        QAction *a = AddAction(d.id, QString::fromUtf8(d.caption));
        a->setData(d.tag);
    }
    // The window is the context object of each connection, so Qt drops the connections when the
    // window is destroyed and no slot runs on a dead window.
    auto on = [this](TActionId id, auto &&slot) {
        connect(DocAction(id), &QAction::triggered, this, slot);
    };
    on(TActionId::AInsertPicture, [this] { AInsertPictureExecute(); });
    on(TActionId::AScan, [this] { AScanExecute(); });
    on(TActionId::AInsertText, [this] { AInsertTextExecute(); });
    on(TActionId::AInsertCircledText, [this] { AInsertCircledTextExecute(); });
    on(TActionId::AInsertShape, [this] { AInsertShapeExecute(); });
    on(TActionId::ADelete, [this] { ADeleteExecute(); });
    on(TActionId::AProperties, [this] { APropertiesExecute(); });
    on(TActionId::AChangeBkColor, [this] { AChangeBkColorExecute(); });
    on(TActionId::ARotate90, [this] { ARotate90Execute(1); });
    on(TActionId::ARotate180, [this] { ARotate90Execute(2); });
    on(TActionId::ARotate270, [this] { ARotate90Execute(3); });
    on(TActionId::ASetAsBackground, [this] { ASetAsBackgroundExecute(); });
    on(TActionId::ASetBackground, [this] { ASetBackgroundExecute(); });
    on(TActionId::AClearBackground, [this] { AClearBackgroundExecute(); });
    on(TActionId::ASideBkColor, [this] { ASideBkColorExecute(); });
    on(TActionId::AColInc, [this] { AColIncExecute(1); });
    on(TActionId::AColDec, [this] { AColIncExecute(-1); });
    on(TActionId::AReadDrive, [this] { AReadDriveExecute(); });
    on(TActionId::ALock, [this] { ALockExecute(); });
    on(TActionId::AEditSpine, [this] { AEditSpineExecute(); });
    // A click flips the tick by itself, but ALockExecute takes no notice of it: the first selected
    // object's state decides what happens.
    DocAction(TActionId::ALock)->setCheckable(true);

    struct View
    {
        TActionId id;
        const char *caption;
        TSideIndex index;
    };
    static const View views[] = {
        {TActionId::AViewFront, "View &Front", siFront},
        {TActionId::AViewInside, "View &Inside", siInside},
        {TActionId::AViewBack, "View &Back", siBack},
        {TActionId::AViewSleeve, "View &Sleeve", siSleeve},
        {TActionId::AViewDVD, "View D&VD/BD", siDVDBox},
        {TActionId::AViewBooklet, "View &Booklet", siBooklet},
        {TActionId::AViewLabel, "View &Disc", siDisc},
        {TActionId::AViewLabel2, "View Second D&isc", siDisc2},
        {TActionId::AViewBus, "View &Business Card", siBusinessCard},
        {TActionId::AViewAny, "View &Any Size Label", siAnySize},
    };
    // The exclusive group keeps one view ticked at a time, so a tick set by code also clears the
    // previous one.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (const View &v : views) {
        QAction *a = AddAction(v.id, QString::fromUtf8(v.caption));
        a->setCheckable(true);
        a->setData(int(v.index));
        group->addAction(a);
        // Copied so that the slot holds its own value, as the loop variable is gone by the time
        // the action is triggered.
        const TSideIndex index = v.index;
        connect(a, &QAction::triggered, this, [this, index] { AViewFrontExecute(index); });
    }
    // setChecked emits toggled but not triggered, so the first tick does not run AViewFrontExecute
    // while the window is still being built.
    DocAction(TActionId::AViewFront)->setChecked(true);
}

// ---- inserting ----

template <class T> void TfrmDoc::InsertObject(bool placeAtInsertPoint)
{
    // Adds a new object to the current side, lets the user edit it in its dialog, then keeps or
    // removes it. There are three phases: a View scope that shows the object, the dialog with no
    // scope open, and a last scope that records the insertion or takes it back.
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return;
    T *object = nullptr;
    {
        // The new object shows, selected, while its dialog is open.
        TEditScope view(this, TEditKind::View);
        // Ownership moves to the side in AddObject. The raw pointer stays good after that because
        // the object itself does not move; it ends if the object is deleted in the cancelled case
        // below.
        auto owned = std::make_unique<T>(side);
        object = owned.get();
        side->DeselectAll();
        object->SetSelected(true);
        side->AddObject(std::move(owned));
        if (placeAtInsertPoint) {
            // Zero in either coordinate counts as no insertion point: 120 and 80 place the object
            // by that point, 0 and 0 send it to PlaceDefault.
            if (InsertX != 0 && InsertY != 0)
                object->MoveOrResize(0, InsertX, InsertY,
                                     QPoint(object->ZoomedWidth() / 2, object->ZoomedHeight() / 2), Qt::NoModifier,
                                     false);
            else
                object->PlaceDefault();
        }
    }
    // The dialog records its own steps (Apply, OK): no edit stays open across it.
    const int snapshotsBefore = m_snapshotsTaken;
    bool ok = false;
    // Chosen at compile time, since the shape routine does not take a text and the branch not
    // taken is never instantiated. Anything derived from TCDText goes to the text dialog.
    if constexpr (std::is_base_of_v<TCDText, T>)
        ok = RunText(*this, object);
    else
        ok = DialogRoutines().RunShapeDialog && DialogRoutines().RunShapeDialog(*this, *object);
    // A changed count means that the dialog recorded at least one step through a scope of its own,
    // so the inserted object is already part of the undo history.
    const bool applied = m_snapshotsTaken != snapshotsBefore;
    // Opened after the dialog so that it does not swallow the dialog's steps. Left uncancelled it
    // takes one snapshot at its end, which happens in a single case: OK without any recorded step.
    TEditScope after(this);
    if (ok) {
        object->SetSelected(true);
        if (applied)
            after.Cancel(); // the dialog recorded the step; never leave the change unrecorded
    } else {
        after.Cancel();
        // Cancel before any Apply: the new object goes again and nothing is recorded.
        // Cancel after Apply keeps the object as applied, which is the recorded state.
        if (!applied)
            side->Objects->Delete(side->Objects->IndexOf(object));
    }
}

void TfrmDoc::AInsertTextExecute()
{
    // Without the routine InsertObject would add the object, get false from the missing dialog and
    // delete it again, so nothing is started at all.
    if (DialogRoutines().RunTextEditor)
        InsertObject<TCDText>(true);
}

void TfrmDoc::AInsertCircledTextExecute()
{
    // A circled text keeps the printable area its constructor gives it.
    if (DialogRoutines().RunTextEditor)
        InsertObject<TCDCircledText>(false);
}

void TfrmDoc::AInsertShapeExecute()
{
    if (DialogRoutines().RunShapeDialog)
        InsertObject<TCDShape>(true);
}

void TfrmDoc::AReplaceImageExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    TCDImage *image = side ? side->FirstSelectedOf<TCDImage>() : nullptr;
    QString name;
    // The picture is tested first, so no file dialog opens when there is nothing to replace.
    if (!image || !AskPictureFile(name))
        return;
    InsertPictureFile(name, image);
}

void TfrmDoc::AInsertPictureExecute()
{
    // Checked before the file dialog, so the user is not asked for a file that has nowhere to go.
    if (!m_label || !m_label->CurrentSide())
        return;
    QString name;
    if (!AskPictureFile(name))
        return;
    InsertPictureFile(name, nullptr);
}

void TfrmDoc::AfterPictureAdded(TCDImage *image, bool placed)
{
    // The large-picture routine has already given the picture its position; moving it again would
    // undo that.
    if (placed)
        return;
    if (InsertX != 0 && InsertY != 0)
        image->MoveOrResize(0, InsertX, InsertY, QPoint(image->ZoomedWidth() / 2, image->ZoomedHeight() / 2),
                            Qt::NoModifier, false);
    else
        image->PlaceDefault();
}

// With a null image the file becomes a new object; otherwise it replaces the content of the given
// picture, which keeps its centre. False means there is no side or the file could not be loaded,
// and in both cases no edit has been opened.
bool TfrmDoc::InsertPictureFile(const QString &fileName, TCDImage *image)
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return false;
    const TWaitCursor wait; // taken down while a question is asked
    if (!image) {
        auto owned = std::make_unique<TCDImage>(side);
        // Loading comes before the scope, so an unreadable file leaves the selection alone and
        // adds no undo step.
        if (!owned->LoadFromFile(fileName, false))
            return false;
        TEditScope edit(this);
        side->DeselectAll();
        TCDImage *added = owned.get();
        // Tiles are known before the large-picture question, which must not crop them.
        const bool tile = IsTileFile(fileName);
        // Stays false when no routine is set or the file is a tile. A tile ignores it, and other
        // pictures are then placed by AfterPictureAdded.
        bool placed = false;
        if (!tile && DialogRoutines().HandleLargePicture)
            placed = DialogRoutines().HandleLargePicture(*added, *side);
        added->SetSelected(true);
        side->AddObject(std::move(owned));
        // A tile takes the whole rectangle of the side and repeats within it, so the insertion
        // point plays no part.
        if (tile) {
            added->SetRect(side->Rect);
            added->SetTiled(true);
        } else {
            AfterPictureAdded(added, placed);
        }
        return true;
    }
    // The file goes into a temporary first: an unreadable file leaves the picture whole.
    TCDImage loaded(side);
    if (!loaded.LoadFromFile(fileName, true))
        return false;
    TEditScope edit(this);
    // Taken before the picture is exchanged, because ResetSize below changes the rectangle whose
    // centre has to be kept.
    const TRect frame = image->Rect;
    const int cx = (frame.Left + frame.Right) / 2;
    const int cy = (frame.Top + frame.Bottom) / 2;
    image->SetPicture(loaded.GetPicture(), loaded.AlphaPNG());
    // A file without a transparent colour does not write clNone over the setting; the call is
    // simply left out.
    if (loaded.TransparentColor() != clNone)
        image->SetTransparentColor(loaded.TransparentColor());
    // A frame without height would divide by zero, so it counts as square.
    const double frameRatio = frame.Height() > 0 ? double(frame.Width()) / frame.Height() : 1.0;
    const double pictureRatio = double(loaded.GetPicture().Width()) / loaded.GetPicture().Height();
    // Mode 2 is used when the frame is wider in proportion than the picture, and mode 1 otherwise,
    // equal ratios included. A frame of 400 by 200 has ratio 2.0 and a picture of 300 by 300 has
    // 1.0, which gives mode 2.
    image->ResetSize(frameRatio > pictureRatio ? 2 : 1);
    const int w = image->Rect.Width();
    const int h = image->Rect.Height();
    // The right and bottom edges are derived from the left and top ones, so halving an odd size
    // loses nothing: with cx 200 and w 101 the edges are 150 and 251, still 101 apart.
    image->SetRect(TRect(cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h));
    image->SetPictureChanged(true);
    return true;
}

// ---- scanning ----

void TfrmDoc::AScanExecute()
{
    if (!m_label || !m_label->CurrentSide())
        return;
    // The result has three outcomes: cancelled ends silently, a null image is reported, and
    // anything else goes on to ScannerImageAcquired.
    const TScanResult result = RunScan(this);
    if (result.Cancelled)
        return;
    if (result.Image.isNull()) {
        // The scanner's own message, if there is one, follows on a second line in brackets.
        Dialogs().ShowError(this, result.Error.isEmpty()
                                      ? DocText(14)
                                      : DocText(14) + QStringLiteral("\n(") + result.Error + QLatin1Char(')'));
        return;
    }
    ScannerImageAcquired(result.Image, result.DpiX, result.DpiY);
}

void TfrmDoc::ScannerImageAcquired(const QImage &image, double dpiX, double dpiY)
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    // Checked again here, so the method can also be called without the tests of AScanExecute.
    if (!side || image.isNull())
        return;
    TEditScope edit(this);
    side->DeselectAll();
    auto owned = std::make_unique<TCDImage>(side);
    TCDImage *added = owned.get();
    added->SetPicture(Picture(PictureClass::Pcx, image, dpiX, dpiY));
    added->SetPictureChanged(true);
    // The size starts at one unit per pixel: a scan of 1700 by 2200 gets the rectangle 0, 0, 1700,
    // 2200. It has to be set before the large-picture routine is handed the object.
    added->SetRect(TRect(0, 0, image.width(), image.height()));
    if (DialogRoutines().HandleLargePicture)
        DialogRoutines().HandleLargePicture(*added, *side);
    added->SetSelected(true);
    side->AddObject(std::move(owned));
}

// ---- object commands ----

void TfrmDoc::ADeleteExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side || side->SelectedCount() == 0)
        return;
    // Asked before the scope is opened, so a No leaves nothing to record and no edit is held open
    // across the question.
    if (!Dialogs().AskYesNo(this, DocText(5)))
        return;
    TEditScope edit(this);
    side->DeleteSelected();
}

// Decides what the properties command acts on. A selected text, picture or shape wins; otherwise
// the point of the last click picks a spine, the side's background or the label. The casts in
// APropertiesExecute rely on these answers.
TfrmDoc::TPropertiesTarget TfrmDoc::PropertiesTarget() const
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return TPropertiesTarget::None;
    if (TCDObject *first = side->FirstSelected()) {
        if (dynamic_cast<TCDText *>(first))
            return TPropertiesTarget::Text;
        if (dynamic_cast<TCDImage *>(first))
            return TPropertiesTarget::Picture;
        if (dynamic_cast<TCDShape *>(first))
            return TPropertiesTarget::Shape;
    }
    // Nothing (or a group) selected: what the last click was on decides.
    uint8_t handle = 0;
    const TSideHit hit = m_label->HitTest(MousePoint, handle);
    // The spines are compared by address, since they belong to their side and are not looked up
    // through its selection.
    if (hit.Object && m_label->BackSide && hit.Object == m_label->BackSide->Spine.get())
        return TPropertiesTarget::BackSpine;
    if (hit.Object && m_label->DVDSide && hit.Object == m_label->DVDSide->Spine.get())
        return TPropertiesTarget::DVDSpine;
    // A click on the bare side means its background picture if it has one. Without one, and for
    // any other hit, the answer is the label.
    if (hit.IsSide() && hit.Side->GetBackground())
        return TPropertiesTarget::Background;
    return TPropertiesTarget::Label;
}

// Tells whether the target's dialog can be opened. APropertiesExecute calls the routines and main
// window actions without testing them again, so a target added here needs the same tests its call
// depends on.
bool TfrmDoc::PropertiesAvailable(TPropertiesTarget target) const
{
    const TDialogRoutines &r = DialogRoutines();
    switch (target) {
    case TPropertiesTarget::None: return false;
    case TPropertiesTarget::Text:
    case TPropertiesTarget::BackSpine:
    case TPropertiesTarget::DVDSpine: return bool(r.RunTextEditor);
    case TPropertiesTarget::Picture: return bool(r.RunPictureProperties);
    case TPropertiesTarget::Shape: return bool(r.RunShapeDialog);
    // The side's commands are the main window's: there is nothing to open without it.
    case TPropertiesTarget::Background:
        return bool(r.RunPictureProperties) && MainAction(TActionId::ABkProperties) != nullptr;
    case TPropertiesTarget::Label:
        return bool(r.RunLabelProperties) && MainAction(TActionId::ALabelProperties) != nullptr;
    }
    return false;
}

void TfrmDoc::APropertiesExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return;
    const TPropertiesTarget target = PropertiesTarget();
    // This also guarantees that the routine or main window action used in the switch is there.
    if (!PropertiesAvailable(target))
        return;
    // The same object that PropertiesTarget examined with dynamic_cast, which is why the static
    // casts below match its type. For the spine, background and label targets it may be null and
    // is not used.
    TCDObject *first = side->FirstSelected();
    switch (target) {
    case TPropertiesTarget::None: break;
    case TPropertiesTarget::Text: RunText(*this, first); break;
    case TPropertiesTarget::Picture: DialogRoutines().RunPictureProperties(*this, *static_cast<TCDImage *>(first)); break;
    case TPropertiesTarget::Shape: DialogRoutines().RunShapeDialog(*this, *static_cast<TCDShape *>(first)); break;
    case TPropertiesTarget::BackSpine: RunText(*this, m_label->BackSide->Spine.get()); break;
    case TPropertiesTarget::DVDSpine: RunText(*this, m_label->DVDSide->Spine.get()); break;
    // The side's background and label dialogs are reached through the main window's actions;
    // trigger does nothing if the action is disabled.
    case TPropertiesTarget::Background: MainAction(TActionId::ABkProperties)->trigger(); break;
    case TPropertiesTarget::Label: MainAction(TActionId::ALabelProperties)->trigger(); break;
    }
    // The dialogs record (and show) their own steps; the toolbox shows what they left.
    SelectionReplaced();
}

void TfrmDoc::AChangeBkColorExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side || side->SelectedCount() == 0)
        return;
    // The dialog starts with the colour of the first selected object that has one.
    TColor color = clWhite;
    // A selected group has no colour of its own here, so the search goes on past it; if groups are
    // all there is, the dialog starts with white.
    for (const auto &o : *side->Objects) {
        if (!o->Selected)
            continue;
        if (auto *t = dynamic_cast<TCDText *>(o.get())) {
            color = t->BackColor;
            break;
        }
        if (auto *i = dynamic_cast<TCDImage *>(o.get())) {
            // This may be clNone, which PickColor shows as white.
            color = i->TransparentColor();
            break;
        }
        if (auto *s = dynamic_cast<TCDShape *>(o.get())) {
            color = s->FillColor;
            break;
        }
    }
    if (!PickColor(this, color))
        return;
    TEditScope edit(this);
    // The one chosen colour goes to all selected objects, each kind storing it in its own
    // property, and the single scope makes that one undo step.
    for (const auto &o : *side->Objects) {
        if (!o->Selected)
            continue;
        if (auto *t = dynamic_cast<TCDText *>(o.get())) {
            // A transparent text would not show its background, so choosing a colour also turns
            // transparency off.
            t->SetBackColor(color);
            t->SetTransparent(false);
        } else if (auto *i = dynamic_cast<TCDImage *>(o.get())) {
            i->SetTransparentColor(color);
        } else if (auto *s = dynamic_cast<TCDShape *>(o.get())) {
            s->SetFillColor(color);
        } // a group keeps its members' colours
    }
}

// Turns the selected pictures and texts by tag quarter turns anticlockwise. A text adds 90 degrees
// per quarter to its angle: at 30 degrees, tag 3 gives 300, which is the same as a quarter
// clockwise.
void TfrmDoc::ARotate90Execute(int tag)
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side || side->SelectedCount() == 0 || tag < 1 || tag > 3)
        return;
    // Texts turn anticlockwise by positive angles; pictures follow the same direction:
    // left (1) is a quarter anticlockwise, right (3) a quarter clockwise.
    static const int pictureKind[] = {0, 2, 1, 0};
    // The objects are gathered before the first turn, so the loop that opens and closes scopes
    // does not walk the side's list while it does so.
    std::vector<TCDObject *> selected;
    for (const auto &o : *side->Objects)
        if (o->Selected)
            selected.push_back(o.get());
    // One step (and one redraw) per object, so that each turn can be undone on its own.
    for (TCDObject *o : selected) {
        // Lives for one pass of the loop. A scope around the whole loop would absorb these and
        // leave a single undo step.
        TEditScope edit(this);
        if (auto *image = dynamic_cast<TCDImage *>(o))
            image->Rotate(pictureKind[tag]);
        else if (auto *text = dynamic_cast<TCDText *>(o))
            text->SetAngle(text->Angle + 90 * tag);
    }
}

void TfrmDoc::ALockExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    TCDObject *first = side ? side->FirstSelected() : nullptr;
    if (!first)
        return;
    // Locking is no change of the design's look: modified, but no undo step.
    TEditScope edit(this, TEditKind::Modified);
    // The first selected object decides for all: if it is locked and the second is not, both end
    // up unlocked.
    side->SetSelectedLocked(!first->Locked);
}

void TfrmDoc::ASetAsBackgroundExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    TCDImage *image = side ? side->FirstSelectedOf<TCDImage>() : nullptr;
    if (!image)
        return;
    bool exclude = false;
    // The question about the spines makes sense on the back side alone; elsewhere exclude stays
    // false. Yes means drawing on the spines, so the answer is negated.
    if (m_label->View().CurrentSideIndex == siBack)
        exclude = !Dialogs().AskYesNo(this, DocText(8));
    TEditScope edit(this);
    image->SetAsBackground(exclude);
}

void TfrmDoc::ASetBackgroundExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side || !DialogRoutines().RunPictureProperties)
        return;
    QString name;
    if (!AskPictureFile(name))
        return;
    auto background = std::make_unique<TCDImage>(side);
    // Loaded into an object the side does not know yet, so a failure needs nothing undone.
    const bool loaded = background->LoadFromFile(name, false); // shows the hourglass itself
    if (!loaded)
        return; // the old background stays
    // Saved before the side is changed, because a cancelled dialog has to restore this flag
    // together with the old picture.
    const bool oldExclude = side->BackgroundExcludesSpines;
    const bool exclude = m_label->View().CurrentSideIndex == siBack && !Dialogs().AskYesNo(this, DocText(8));
    TCDImage *added = background.get();
    std::unique_ptr<TCDObject> old;
    {
        // The old background is kept aside until the dialog is confirmed.
        TEditScope view(this, TEditKind::View);
        // The side hands back its previous background, possibly null, and old now owns it. If the
        // new one is kept, the previous one is destroyed when this method returns.
        old = side->SetBackground(std::move(background));
        side->SetBackgroundExcludesSpines(exclude);
    }
    // The dialog records its own steps (Apply, OK): no edit stays open across it.
    const int snapshotsBefore = m_snapshotsTaken;
    const bool ok = DialogRoutines().RunPictureProperties(*this, *added);
    // As in InsertObject, a changed count shows that the dialog has recorded the new background
    // itself.
    const bool applied = m_snapshotsTaken != snapshotsBefore;
    // Records the step when OK came without one from the dialog; in the other cases it is
    // cancelled.
    TEditScope after(this);
    if (ok) {
        if (applied)
            after.Cancel();
    } else {
        after.Cancel();
        // Cancel after Apply keeps the applied background, which is the recorded state.
        if (!applied) {
            // Puts back what was there, null included. The new background is released by this, so
            // added must not be used afterwards.
            side->SetBackground(std::move(old));
            side->SetBackgroundExcludesSpines(oldExclude);
        }
    }
}

void TfrmDoc::AClearBackgroundExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    // With no background to remove the command ends here, so it leaves no empty undo step.
    if (!side || !side->GetBackground())
        return;
    TEditScope edit(this);
    side->SetBackground(nullptr);
}

void TfrmDoc::ASideBkColorExecute()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    if (!side)
        return;
    TColor color = side->Color;
    const bool ok = PickColor(this, color);
    // Opened after the dialog has closed. On Cancel the scope is cancelled too, so neither a
    // snapshot nor the modified mark follows.
    TEditScope edit(this);
    if (ok)
        side->SetColor(color);
    else
        edit.Cancel();
}

void TfrmDoc::AColIncExecute(int delta)
{
    if (!m_label)
        return;
    // The count stays within 1 to 5. At 5 an increase gives 6, which is clamped back to 5; the
    // comparison below then ends the command without an undo step.
    const int columns = std::clamp(m_label->ContentsColumns + delta, 1, 5);
    if (columns == m_label->ContentsColumns)
        return;
    TEditScope edit(this);
    m_label->ContentsColumns = columns;
}

void TfrmDoc::AViewFrontExecute(TSideIndex index)
{
    // A design need not have every side; asking for one it lacks changes nothing.
    if (!m_label || !m_label->GetSide(index))
        return;
    {
        // Another side: its own selection; the view actions are ticked by the states.
        TEditScope view(this, TEditKind::View);
        // The index is changed first, so that the selection and ruler updates below work on the
        // new side.
        m_label->View().CurrentSideIndex = index;
        SelectionReplaced();
        UpdateRulers();
    }
    // Runs after the View scope has closed, since the triggered dialog may record steps of its
    // own.
    if (index == siAnySize && m_label->AnySide && m_label->AnySide->FirstView) {
        // Cleared before the trigger, so the dialog is offered on the first view alone, even if
        // the action is missing or disabled.
        m_label->AnySide->FirstView = false;
        if (QAction *a = MainAction(TActionId::ALabelProperties); a && a->isEnabled())
            a->trigger();
    }
}

void TfrmDoc::AEditSpineExecute()
{
    if (!m_label)
        return;
    // Stays null unless the back side or the DVD box is in view and present; the command then does
    // nothing.
    TCDObject *spine = nullptr;
    if (m_label->View().CurrentSideIndex == siBack && m_label->BackSide)
        spine = m_label->BackSide->Spine.get();
    else if (m_label->View().CurrentSideIndex == siDVDBox && m_label->DVDSide)
        spine = m_label->DVDSide->Spine.get();
    if (!spine)
        return;
    RunText(*this, spine); // records and shows its own steps
}

// ---- reading a drive ----

void TfrmDoc::AReadDriveExecute()
{
    // Fills the contents list from a chosen drive. An audio disc is looked up by CDDB or listed
    // track by track; anything else is read as a folder. The old contents are cleared here only
    // once there is something to replace them.
    if (!m_label || !DialogRoutines().RunSelectDrive)
        return;
    if (!DialogRoutines().RunSelectDrive(this, *m_label))
        return;
    // Saved as soon as the drive is chosen, so it is remembered even when reading it fails below.
    SetSetting(QStringLiteral("CDDrive"), m_label->DrivePath);
    const QString path = m_label->DrivePath;
    // An audio CD is never mounted: it is known by its table of contents, not as a folder.
    if (const TDiscToc toc = ReadDiscToc(path); toc.Valid && toc.AudioTracks > 0) {
        // The look-up counts as enabled when the setting is missing; a stored 0 turns it off.
        const bool cddb = SettingOr("Enabled", 1).toInt() != 0;
        if (!cddb || !DialogRoutines().CDDBLookup) {
            // Without the look-up the disc's files are listed, as the disc shows them to
            // the system where it is read as files: one "TrackNN.cda" per audio track.
            TEditScope edit(this);
            // The names use the disc's own track numbers, padded to two digits: track 3 becomes
            // "Track03.cda". Data tracks are not in the list, so the numbers may have gaps.
            m_label->Contents->Clear();
            for (const int track : toc.AudioTrackNumbers)
                m_label->Contents->Add(DocText(17).arg(track, 2, 10, QLatin1Char('0')));
            return;
        }
        // On success the first entry is used as the disc's title and the rest as its tracks. A
        // failed look-up or an empty list returns before the scope opens, leaving the contents as
        // they were.
        QStringList list;
        if (!DialogRoutines().CDDBLookup(this, list, SettingOr("Server", QString()).toString(),
                                         SettingOr("UseProxy", 0).toInt() != 0,
                                         SettingOr("ProxyServer", QString()).toString(),
                                         SettingOr("ProxyPort", 8080).toInt()) ||
            list.isEmpty())
            return;
        TEditScope edit(this);
        m_label->Contents->Clear();
        // The title becomes a folder and the tracks are added inside it.
        TFileList *tracks = m_label->Contents->AddFolder(list.front());
        // On unless the setting says 0. A design without a back side, or whose spine is no text,
        // skips this.
        if (SettingOr("TitleOnSpine", 1).toInt() != 0 && m_label->BackSide)
            if (auto *spine = dynamic_cast<TCDText *>(m_label->BackSide->Spine.get()))
                spine->SetText(list.front());
        const bool numerate = SettingOr("Numerate", 0).toInt() != 0;
        // Puts an empty entry ahead of the tracks.
        tracks->Add(QString());
        // Starts at 1 because entry 0 is the title, so the index is also the track number: the
        // first track reads "1. Name" when numbering is on.
        for (int i = 1; i < list.size(); ++i)
            tracks->Add(numerate ? QString::number(i) + QStringLiteral(". ") + list.at(i) : list.at(i));
    } else {
        // Reached for a disc without audio tracks and for one whose table of contents is not
        // valid. The path must be a folder, and the test comes before the scope so that an error
        // records no step.
        if (path.isEmpty() || !QFileInfo(path).isDir()) {
            // This text marks its gap with "%s" rather than "%1", so it is filled by replace and
            // not by arg.
            Dialogs().ShowError(this, DocText(10).replace(QLatin1String("%s"), path));
            return;
        }
        TEditScope edit(this);
        m_label->ReadDriveContents(); // shows the hourglass itself
    }
}
