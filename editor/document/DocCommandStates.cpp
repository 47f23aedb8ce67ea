// The enabled, ticked and caption states of the document window's commands and of the
// main window's components that mirror them; the selection bounds, the position edits
// and the canvas's context menu.
#include "editor/document/Doc.h"

#include "editor/dialogs/DialogRoutines.h"
#include "editor/document/DocCanvas.h"
#include "editor/document/DocTexts.h"
#include "editor/main/ClipboardFormats.h"
#include "editor/main/CommandStates.h"
#include "editor/main/VelmoraMain.h"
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
// One entry of the canvas's context menu: one of this window's commands, a main-window
// command, or a line.
struct TPopupEntry
{
    enum Kind { Own, Main, Separator } kind;
    TActionId id;
};
constexpr TPopupEntry Own(TActionId id) { return {TPopupEntry::Own, id}; }
constexpr TPopupEntry Main(TActionId id) { return {TPopupEntry::Main, id}; }
constexpr TPopupEntry kSeparator{TPopupEntry::Separator, TActionId::ANew};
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

TfrmVelmoraMain *TfrmDoc::ShownIn() const
{
    auto *main = qobject_cast<TfrmVelmoraMain *>(window());
    return main && main->ActiveDocument() == this ? main : nullptr;
}

void TfrmDoc::UpdatePositionEdits()
{
    // The boxes are the main window's, shared by every document: the active one fills them.
    TfrmVelmoraMain *top = ShownIn();
    if (!top)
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

void TfrmDoc::FillCommandContext(TCommandContext &c) const
{
    TCDSide *side = m_label ? m_label->CurrentSide() : nullptr;
    c.Document = m_label != nullptr;
    c.Side = side != nullptr;
    if (side) {
        for (const auto &o : *side->Objects) {
            ++c.Objects;
            if (!o->Selected)
                continue;
            if (c.Selected++ == 0)
                c.FirstLocked = o->Locked;
            c.GroupNesting = std::max(c.GroupNesting, GroupNesting(*o));
            if (dynamic_cast<TCDImage *>(o.get()))
                ++c.Pictures;
            else if (dynamic_cast<TCDCircledText *>(o.get()))
                ++c.CircledTexts;
            else if (dynamic_cast<TCDText *>(o.get()))
                ++c.Texts;
            else if (dynamic_cast<TCDShape *>(o.get()))
                ++c.Shapes;
            else if (dynamic_cast<TCDObjectGroup *>(o.get()))
                ++c.Groups;
        }
        c.Background = side->GetBackground() != nullptr;
    }
    if (!m_label)
        return;
    c.SideIndex = m_label->View().CurrentSideIndex;
    c.Columns = m_label->ContentsColumns;
    c.Zoom = Zoom();
    c.CanUndo = CanUndo();
    c.CanRedo = CanRedo();
    c.CanPaste = m_clipboardPastes;
    c.Properties = PropertiesAvailable(PropertiesTarget());
    c.Fields = m_label->Fields != nullptr;
    if (auto *booklet = dynamic_cast<TBooklet *>(m_label->GetSide(siBooklet))) {
        c.OnBooklet = c.SideIndex == siBooklet;
        c.Page = booklet->PageIndex;
        c.Pages = booklet->PageCount();
    }
}

void TfrmDoc::ClipboardChanged()
{
    // Read once per change of the clipboard: asking another program's clipboard for its
    // formats is a round trip, too slow for every step of a drag.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    const QStringList formats = mime ? mime->formats() : QStringList();
    m_clipboardPastes = mime && (mime->hasFormat(kClipboardVelmora) || mime->hasImage() || mime->hasText() ||
                                 mime->hasFormat(kClipboardRichText) ||
                                 std::any_of(formats.cbegin(), formats.cend(), [](const QString &f) {
                                     return f.startsWith(QLatin1String("image/"));
                                 }));
    UpdateCommandStates();
}

void TfrmDoc::UpdateCommandStates()
{
    // Only the active document window sets the main window's states.
    ApplyCommandStates(ShownIn(), this);
    UpdatePositionEdits();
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
    // This window's commands show through the main window's actions of the same names,
    // which run them here and carry their pictures and keys as the menu bar shows them;
    // the colour command keeps its own caption ("Transparent Color" for pictures). The
    // main window's own commands are skipped while this window is in none.
    auto add = [this](QMenu *menu, std::initializer_list<TPopupEntry> entries) {
        for (const TPopupEntry &e : entries) {
            if (e.kind == TPopupEntry::Separator) {
                menu->addSeparator();
            } else if (QAction *shown = MainAction(e.id); shown && e.id != TActionId::AChangeBkColor) {
                menu->addAction(shown);
            } else if (e.kind == TPopupEntry::Own) {
                menu->addAction(DocAction(e.id));
            }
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
    add(sub("SideBackground2", DocText(18)),
        {Own(ASideBkColor), Own(ASetBackground), Own(AClearBackground), Main(ABkProperties)});
    add(m_popupMenu, {Main(AFileList), kSeparator, Own(AProperties)});
    return m_popupMenu;
}

void TfrmDoc::PopupMenu1Popup(const QPoint &globalPos)
{
    // New objects from the menu are centred where it was opened.
    const QPoint p = CanvasPointAt(globalPos);
    InsertX = p.x();
    InsertY = p.y();
    QMenu *menu = PopupMenu1();
    // The submenus that the main window's menu bar also has carry its titles, so they
    // follow the language as it does (its top-level titles are written in capitals).
    if (QWidget *host = window(); host != this) {
        auto follow = [menu, host](const char *own, const char *shared, bool capitals) {
            auto *from = host->findChild<QMenu *>(QLatin1String(shared));
            auto *to = menu->findChild<QMenu *>(QLatin1String(own));
            if (!from || !to || from->title().isEmpty())
                return;
            QString title = from->title();
            if (capitals) {
                title = title.toLower();
                for (QChar &c : title)
                    if (c != QLatin1Char('&')) {
                        c = c.toUpper();
                        break;
                    }
                if (!title.contains(QLatin1Char('&')))
                    title.prepend(QLatin1Char('&'));
            }
            to->setTitle(title);
        };
        follow("Insert2", "mnuInsert", true);
        follow("Arange2", "mnuArrange", false);
        follow("Rotate2", "mnuRotate", false);
        follow("Picture3", "mnuPicture", false);
    }
    // The side background submenu has no menu bar twin: its title is this window's text.
    if (auto *background = menu->findChild<QMenu *>(QStringLiteral("SideBackground2")))
        background->setTitle(DocText(18));
    UpdateCommandStates();
    // The colour command shows the main window's picture of it in the current theme.
    if (QAction *shown = MainAction(TActionId::AChangeBkColor))
        DocAction(TActionId::AChangeBkColor)->setIcon(shown->icon());
    menu->popup(globalPos);
}
