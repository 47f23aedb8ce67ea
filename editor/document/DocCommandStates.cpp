// The enabled, ticked and caption states of the document window's commands and of the
// main window's components that mirror them; the selection bounds, the position edits
// and the canvas's context menu.
#include "editor/document/Doc.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/DocCanvas.h"
#include "editor/document/DocTexts.h"
#include "editor/main/ClipboardFormats.h"
#include "model/document/CDLabel.h"
#include "model/globals/Lengths.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectGroup.h"
#include "model/objects/CDShape.h"
#include "model/sides/Booklet.h"
#include "model/sides/CDSide.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDText.h"

#include <QtCore/QMimeData>
#include <QtCore/QSignalBlocker>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <algorithm>
#include <initializer_list>

namespace {
// One entry of the canvas's context menu: this window's action, the main window's, or a line.
struct TPopupEntry
{
    enum Kind { Own, Main, Separator } kind;
    TActionId id;
};
constexpr TPopupEntry Own(TActionId id) { return {TPopupEntry::Own, id}; }
constexpr TPopupEntry Main(TActionId id) { return {TPopupEntry::Main, id}; }
constexpr TPopupEntry kSeparator{TPopupEntry::Separator, TActionId::ANew};

const QString kObjectBackColor = QStringLiteral("Object Background &Color");
} // namespace

QAction *TfrmDoc::MainAction(TActionId id) const
{
    const QString name = QLatin1String(ActionName(id));
    QWidget *top = window();
    if (top == this)
        return nullptr; // not placed in a main window
    for (const char *list : {"ActionsDoc", "ActionsMain"})
        if (QObject *owner = top->findChild<QObject *>(QLatin1String(list), Qt::FindDirectChildrenOnly))
            if (auto *a = owner->findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
                return a;
    return nullptr;
}

TRect TfrmDoc::GetSelectionBounds() const
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    TRect b(0, 0, 0, 0);
    if (!side)
        return b;
    bool first = true;
    for (const auto &o : *side->Objects) {
        if (!o->Selected)
            continue;
        const TRect r = o->Rect;
        if (first)
            b = r;
        else
            b = TRect(std::min(b.Left, r.Left), std::min(b.Top, r.Top), std::max(b.Right, r.Right),
                      std::max(b.Bottom, r.Bottom));
        first = false;
    }
    return b;
}

void TfrmDoc::UpdatePositionEdits()
{
    QWidget *top = window();
    if (top == this)
        return;
    const TRect b = GetSelectionBounds();
    const bool any = m_label && m_label->CurrentSide() && m_label->CurrentSide()->SelectedCount() > 0;
    const double values[] = {double(b.Left), double(b.Top), double(b.Width()), double(b.Height())};
    static const char *const names[] = {"ObjX", "ObjY", "ObjWidth", "ObjHeight"};
    for (int i = 0; i < 4; ++i) {
        auto *edit = top->findChild<QDoubleSpinBox *>(QLatin1String(names[i]));
        if (!edit)
            continue;
        // Filling the edits is no edit of the objects: their change handlers stay quiet.
        const QSignalBlocker quiet(edit);
        edit->setValue(any ? PixelsToMeasUnit(values[i], false) : 0.0);
    }
    if (auto *bar = top->findChild<QToolBar *>(QStringLiteral("TBSizeToolbar")))
        bar->update();
}

void TfrmDoc::UpdateCommandStates()
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    int n = 0, pictures = 0, circled = 0, texts = 0, shapes = 0, groups = 0;
    TCDObject *first = nullptr;
    if (side) {
        for (const auto &o : *side->Objects) {
            if (!o->Selected)
                continue;
            if (!first)
                first = o.get();
            ++n;
            if (dynamic_cast<TCDImage *>(o.get()))
                ++pictures;
            else if (dynamic_cast<TCDCircledText *>(o.get()))
                ++circled;
            else if (dynamic_cast<TCDText *>(o.get()))
                ++texts;
            else if (dynamic_cast<TCDShape *>(o.get()))
                ++shapes;
            else if (dynamic_cast<TCDObjectGroup *>(o.get()))
                ++groups;
        }
    }
    const TDialogRoutines &routines = DialogRoutines();
    const int sideIndex = m_label ? m_label->View().CurrentSideIndex : 0;
    const bool hasBackground = side && side->GetBackground();
    const int columns = m_label ? m_label->ContentsColumns : 1;

    // 1. The window's own commands; a command whose dialog is not there stays disabled.
    DocAction(TActionId::AInsertPicture)->setEnabled(side != nullptr);
    DocAction(TActionId::AScan)->setEnabled(side != nullptr);
    DocAction(TActionId::AInsertText)->setEnabled(side && bool(routines.RunTextEditor));
    DocAction(TActionId::AInsertCircledText)->setEnabled(side && bool(routines.RunTextEditor));
    DocAction(TActionId::AInsertShape)->setEnabled(side && bool(routines.RunShapeDialog));
    DocAction(TActionId::ADelete)->setEnabled(n > 0);
    DocAction(TActionId::AProperties)->setEnabled(n <= 1 && PropertiesAvailable(PropertiesTarget()));
    DocAction(TActionId::EditCut1)->setEnabled(n > 0);
    DocAction(TActionId::EditCopy1)->setEnabled(n > 0);
    // Paste is offered while the clipboard holds something it can paste.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    DocAction(TActionId::EditPaste1)->setEnabled(side != nullptr && mime
                                  && (mime->hasFormat(kClipboardVelmora) || mime->hasImage() || mime->hasText()
                                      || mime->hasFormat(kClipboardRichText)));
    DocAction(TActionId::EditUndo1)->setEnabled(CanUndo());
    DocAction(TActionId::EditRedo1)->setEnabled(CanRedo());
    DocAction(TActionId::AChangeBkColor)->setEnabled(pictures + texts + shapes > 0);
    QAction *mainBkColor = MainAction(TActionId::AChangeBkColor);
    const QString objectColor = mainBkColor ? mainBkColor->text() : kObjectBackColor;
    // For pictures the command sets the transparent colour.
    DocAction(TActionId::AChangeBkColor)->setText(n == 0 || texts + shapes > 0 ? objectColor : DocText(1));
    const bool rotate = pictures + texts > 0;
    DocAction(TActionId::ARotate90)->setEnabled(rotate);
    DocAction(TActionId::ARotate180)->setEnabled(rotate);
    DocAction(TActionId::ARotate270)->setEnabled(rotate);
    DocAction(TActionId::ASetAsBackground)->setEnabled(pictures > 0);
    DocAction(TActionId::ASetBackground)->setEnabled(side && bool(routines.RunPictureProperties));
    DocAction(TActionId::AClearBackground)->setEnabled(hasBackground);
    DocAction(TActionId::ASideBkColor)->setEnabled(side != nullptr);
    DocAction(TActionId::AColInc)->setEnabled(columns < 5);
    DocAction(TActionId::AColDec)->setEnabled(columns > 1);
    DocAction(TActionId::AReadDrive)->setEnabled(m_label && bool(routines.RunSelectDrive));
    DocAction(TActionId::ALock)->setEnabled(n > 0);
    DocAction(TActionId::ALock)->setChecked(first && first->Locked);
    DocAction(TActionId::AEditSpine)->setEnabled((sideIndex == siBack || sideIndex == siDVDBox) && bool(routines.RunTextEditor));
    for (QAction *a : m_actions)
        if (a && a->objectName().startsWith(QLatin1String("AView")) && a->isCheckable())
            a->setChecked(a->data().toInt() == sideIndex);

    // 2. Main-window commands that depend on the selection and the view.
    QWidget *top = window() != this ? window() : nullptr;
    auto setMain = [this](TActionId id, bool enabled) {
        if (QAction *a = MainAction(id))
            a->setEnabled(enabled);
    };
    auto showMenu = [top, this](std::initializer_list<const char *> names, bool visible) {
        for (const char *name : names) {
            QMenu *menu = top ? top->findChild<QMenu *>(QLatin1String(name)) : nullptr;
            if (!menu && m_popupMenu)
                menu = m_popupMenu->findChild<QMenu *>(QLatin1String(name));
            if (menu)
                menu->menuAction()->setVisible(visible);
        }
    };
    setMain(TActionId::AGroup, n > 1);
    setMain(TActionId::AUngroup, groups > 0);
    showMenu({"Picture3", "Picture2", "mnuPicture"}, pictures > 0);
    showMenu({"Rotate2", "Rotate1", "mnuRotate"}, rotate);
    setMain(TActionId::ABkProperties, hasBackground && bool(routines.RunPictureProperties));
    setMain(TActionId::AAlignHPage, n > 0);
    setMain(TActionId::AAlignVPage, n > 0);
    for (TActionId id : {TActionId::ACenterHoriz, TActionId::ACenterVert, TActionId::AAlignLeft, TActionId::AAlignRight, TActionId::AAlignTop, TActionId::AAlignBottom})
        setMain(id, n > 1);
    for (TActionId id : {TActionId::AMoveUp, TActionId::AMoveDown, TActionId::AMoveToBack, TActionId::AMoveToFront})
        setMain(id, n == 1);
    const int zoom = Zoom();
    setMain(TActionId::AZoomOut, zoom > 25);
    setMain(TActionId::AZoomIn, zoom < 500);
    setMain(TActionId::AZoomSelected, n > 0);
    setMain(TActionId::AZoomPage, true);
    if (top) {
        static const char *const edits[] = {"ObjWidth", "ObjHeight", "ObjX", "ObjY"};
        for (int i = 0; i < 4; ++i)
            if (auto *edit = top->findChild<QDoubleSpinBox *>(QLatin1String(edits[i])))
                edit->setEnabled(i < 2 ? n == 1 : n > 0);
    }

    // 3. The position edits.
    UpdatePositionEdits();

    // 4. The main window's components of the same names mirror this window's actions.
    for (int i = 0; i < kActionCount; ++i) {
        QAction *a = m_actions[size_t(i)];
        QAction *mirror = a ? MainAction(TActionId(i)) : nullptr;
        if (!mirror)
            continue;
        mirror->setEnabled(a->isEnabled());
        if (a->isCheckable()) {
            mirror->setCheckable(true);
            mirror->setChecked(a->isChecked());
        }
    }

    // 5. The toolbox's side bar ticks the current side.
    Q_EMIT ToolboxSideChanged(ToolboxSideItem(TSideIndex(sideIndex)));

    // 6. The booklet's page commands and page box.
    auto *booklet = m_label ? dynamic_cast<TBooklet *>(m_label->GetSide(siBooklet)) : nullptr;
    const bool onBooklet = booklet && sideIndex == siBooklet;
    const int pages = booklet ? booklet->PageCount() : 1;
    const int page = booklet ? booklet->PageIndex : 0;
    setMain(TActionId::ABookAdd, onBooklet);
    setMain(TActionId::ABookDelete, onBooklet && pages > 1);
    setMain(TActionId::ABookPrev, onBooklet && page > 0);
    setMain(TActionId::ABookPageLeft, onBooklet && page > 0);
    setMain(TActionId::ABookNext, onBooklet && page < pages - 1);
    setMain(TActionId::ABookPageRight, onBooklet && page < pages - 1);
    if (top)
        if (auto *box = top->findChild<QLineEdit *>(QStringLiteral("TBXEditItem1"))) {
            box->setEnabled(onBooklet);
            box->setText(QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
        }
    // The main window's own commands refresh their states after these.
    Q_EMIT CommandStatesChanged();
}

QMenu *TfrmDoc::PopupMenu1()
{
    using enum TActionId;
    QWidget *host = window();
    if (m_popupMenu && m_popupHost == host)
        return m_popupMenu;
    delete m_popupMenu;
    m_popupHost = host;
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // Entries are this window's actions, or the main window's (skipped while this window
    // is in none).
    auto add = [this](QMenu *menu, std::initializer_list<TPopupEntry> entries) {
        for (const TPopupEntry &e : entries) {
            if (e.kind == TPopupEntry::Separator)
                menu->addSeparator();
            else if (e.kind == TPopupEntry::Main) {
                if (QAction *a = MainAction(e.id))
                    menu->addAction(a);
            } else
                menu->addAction(DocAction(e.id));
        }
    };
    auto sub = [this](const char *name, const QString &title) {
        QMenu *menu = m_popupMenu->addMenu(title);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    add(m_popupMenu, {Own(EditCut1), Own(EditCopy1), Own(EditPaste1), kSeparator, Main(ASelectAll), kSeparator});
    add(sub("Insert2", QStringLiteral("&Insert")),
        {Own(AInsertPicture), Own(AScan), Own(AInsertText), Own(AInsertShape), Own(AInsertCircledText)});
    add(m_popupMenu, {Own(ADelete), kSeparator, Main(AGroup), Main(AUngroup), Own(ALock), kSeparator});
    add(sub("Arange2", QStringLiteral("&Arrange")),
        {Main(AAlignHPage), Main(AAlignVPage), Main(ACenterHoriz), Main(ACenterVert), Main(AAlignLeft), Main(AAlignRight), Main(AAlignTop), Main(AAlignBottom), kSeparator, Main(AMoveUp), Main(AMoveDown), Main(AMoveToFront), Main(AMoveToBack)});
    add(sub("Rotate2", QStringLiteral("&Rotate")), {Own(ARotate270), Own(ARotate180), Own(ARotate90)});
    add(sub("Picture3", QStringLiteral("&Picture")),
        {Own(ASetAsBackground), Main(AResizeImage), Main(AResetSize), Main(AResetRatioKeepHor), Main(AResetRatioKeepVer), Main(AReplaceImage)});
    add(m_popupMenu, {Own(AChangeBkColor), kSeparator});
    add(sub("SideBackground2", QStringLiteral("Side &Background")),
        {Own(ASideBkColor), Own(ASetBackground), Own(AClearBackground), Main(ABkProperties)});
    add(m_popupMenu, {Main(AFileList), kSeparator, Own(AProperties)});
    UpdateCommandStates();
    return m_popupMenu;
}

void TfrmDoc::PopupMenu1Popup(const QPoint &globalPos)
{
    // New objects from the menu are centred where it was opened.
    const QPoint p = m_paintBox->mapFromGlobal(globalPos);
    InsertX = p.x();
    InsertY = p.y();
    QMenu *menu = PopupMenu1();
    UpdateCommandStates();
    menu->popup(globalPos);
}
