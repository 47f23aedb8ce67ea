/*
 * Builds the sides of one design, finds them by index or pointer, draws one into an image and
 * passes change reports to listeners. Redraw marks the view busy around Render, and Changed holds
 * back reports while that mark is set, so drawing cannot set off further drawing. New sizes go
 * into Dim through StoreTypeSize and take effect in UpdateSideRects, which has to follow. The
 * scratch side is part of AllSides, so loops that must not touch it test for it.
 */
#include "model/document/CDLabel.h"

#include "model/contents/FileList.h"
#include "model/layouts/LayoutDesignSize.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDObject.h"
#include "model/services/ModelServices.h"
#include "model/sides/AnySide.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/FrontSide.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "model/text/CustomFields.h"
#include "model/text/CDText.h"
#include "platform/rtf/RichTextValue.h"

#include <QtGui/QPainter>
#include <utility>

TLabelDimensions &DefaultLabelDimensions()
{
    // The reference leads to one shared object. A change made through it reaches designs
    // constructed later, as the constructor copies the values.
    static TLabelDimensions defaults;
    return defaults;
}

TCDLabel::TCDLabel(QImage *canvas) : Contents(std::make_unique<TFileList>())
{
    Dim = DefaultLabelDimensions();
    // The booklet starts at the front's size, whatever booklet size the defaults hold.
    Dim.BookletWidth = Dim.FrontWidth;
    Dim.BookletHeight = Dim.FrontHeight;
    Canvas = canvas;
    FileFont = QFont(QStringLiteral("Arial"));
    FileFont.setPointSize(10);
    FolderFont = FileFont;
    FolderFont.setBold(true);
    Fields = std::make_unique<TCustomFields>(this);
    // The callback captures this, so it must not outlive the label. It looks up the objects when a
    // field is renamed, not now, which is why it can be set before the sides exist.
    Fields->RenameTexts = [this](const QString &oldName, const QString &newName) {
        VisitObjects([&](TCDObject &object) {
            auto *text = dynamic_cast<TCDText *>(&object);
            if (!text)
                return;
            const QByteArray rtf = text->Editor.Rtf();
            const QByteArray renamed = RenameFieldInRtf(rtf, oldName, newName);
            // Only a text whose RTF really changed is written back, so the others keep their
            // cached drawing.
            if (renamed != rtf) {
                text->Editor.SetRtf(renamed);
                text->InvalidateCache();
            }
        });
    };

    FrontSide = std::make_unique<TFrontSide>(this);
    InsideSide = std::make_unique<TFrontSide>(this);
    BackSide = std::make_unique<TBackSide>(this);
    DiscSide = std::make_unique<TRoundSide>(this);
    Disc2Side = std::make_unique<TRoundSide>(this);
    DVDSide = std::make_unique<TDVDBox>(this);
    BookletSide = std::make_unique<TBooklet>(this);
    BusinessSide = std::make_unique<TBusiness>(this);
    SleeveSide = std::make_unique<TSleeve>(this);
    AnySide = std::make_unique<TAnySide>(this);
    ScratchSide = std::make_unique<TFrontSide>(this, 2);

    const QPoint offset = canvas ? QPoint(20, 20) : QPoint(0, 0);
    // AllSides hands out the raw pointers as they are now, so this loop has to come after the last
    // side is made. It moves the scratch side too, which is then put back to the origin.
    for (TCDSide *side : AllSides())
        side->CanvasOffset = offset;
    ScratchSide->CanvasOffset = QPoint(0, 0);
    LoadSideNames();
}

// Defaulted here because the header only declares the side types, and unique_ptr needs the
// complete types to delete them.
TCDLabel::~TCDLabel() = default;

std::vector<TCDSide *> TCDLabel::AllSides() const
{
    return {FrontSide.get(), InsideSide.get(), BackSide.get(), DiscSide.get(),   Disc2Side.get(), DVDSide.get(),
            BookletSide.get(), BusinessSide.get(), SleeveSide.get(), AnySide.get(), ScratchSide.get()};
}

TCDSide *TCDLabel::GetSide(int index) const
{
    // The remainder of a negative number is negative in C++, hence the added 128: -126 stays -126,
    // becomes 2 and gives the back side, just as 130 does. An index of -1 becomes 127 and gives
    // null.
    switch (((index % 128) + 128) % 128) {
    case siFront: return FrontSide.get();
    case siInside: return InsideSide.get();
    case siBack: return BackSide.get();
    case siDisc: return DiscSide.get();
    case siDVDBox: return DVDSide.get();
    case siBooklet: return BookletSide.get();
    case siBusinessCard: return BusinessSide.get();
    case siSleeve: return SleeveSide.get();
    case siDisc2: return Disc2Side.get();
    case siAnySize: return AnySide.get();
    default: return nullptr;
    }
}

int TCDLabel::IndexOfSide(const TCDSide *side) const
{
    if (side == FrontSide.get())
        return siFront;
    if (side == InsideSide.get())
        return siInside;
    if (side == BackSide.get())
        return siBack;
    if (side == DVDSide.get())
        return siDVDBox;
    if (side == BookletSide.get())
        return siBooklet;
    if (side == BusinessSide.get())
        return siBusinessCard;
    if (side == SleeveSide.get())
        return siSleeve;
    if (side == Disc2Side.get())
        return siDisc2;
    if (side == AnySide.get())
        return siAnySize;
    // The first disc has no test of its own, so this result does not prove that side was the disc.
    return siDisc;
}

void TCDLabel::LoadSideNames()
{
    for (int i = 0; i < kSideCount; ++i)
        SideText[static_cast<size_t>(i)] = Services().MainText(QString::fromLatin1(SideFacts(TSideIndex(i)).CaptionId));
}

void TCDLabel::FillCanvasBackground()
{
    if (!Canvas || Canvas->isNull())
        return;
    Canvas->fill(TColorToQColor(ColorToRGB(CanvasColor)));
}

namespace {
// Takes the sides out of a render scope for a screen redraw, and puts them back.
class ScreenDrawing
{
public:
    explicit ScreenDrawing(const std::vector<TCDSide *> &sides) : m_sides(sides)
    {
        for (TCDSide *side : m_sides) {
            // Null contexts are stored as well, so that m_saved and m_sides keep matching indexes
            // for the destructor.
            m_saved.push_back(side->Drawing());
            if (side->Drawing())
                side->SetDrawing(nullptr);
        }
    }
    ~ScreenDrawing()
    {
        for (size_t i = 0; i < m_sides.size(); ++i)
            if (m_saved[i])
                m_sides[i]->SetDrawing(m_saved[i]);
    }

private:
    std::vector<TCDSide *> m_sides;
    std::vector<const TRenderContext *> m_saved;
};
} // namespace

void TCDLabel::Redraw()
{
    // A redraw asked for while the view is busy is dropped, not queued.
    if (m_view->Busy)
        return;
    {
        m_view->Busy = true;
        m_redrawing = true;
        m_drawnChanges = 0;
        // Clears the marks on every way out, including the return for a missing canvas. Being
        // declared before screen, it is destroyed after it, so the sides have their contexts back
        // before Busy falls. The block closes ahead of the Notify below, so a listener may call
        // Redraw or Changed there without being turned away.
        struct Clear
        {
            TLabelView &view;
            bool &redrawing;
            ~Clear()
            {
                view.Busy = false;
                redrawing = false;
            }
        } clear{*m_view, m_redrawing};
        if (!Canvas || Canvas->isNull())
            return;
        const ScreenDrawing screen(AllSides());
        Render(*Canvas, m_view->CurrentSideIndex, m_view->Origin);
    }
    // A text that sized itself to its content changed its bounds: the drawing shows it,
    // what shows the bounds is told now.
    if (const uint8_t drawn = std::exchange(m_drawnChanges, uint8_t(0)))
        Notify(drawn);
}

void TCDLabel::Changed(uint8_t what)
{
    // What changes while the design is drawn or read belongs to that drawing or reading;
    // only an object fitted by the screen's drawing is told afterwards.
    if (m_view->Busy) {
        // The bits are gathered with OR, so several texts fitted in one redraw lead to a single
        // report. While busy for another reason, nothing is kept.
        if (m_redrawing)
            m_drawnChanges |= what & chFitted;
        return;
    }
    Notify(what);
}

void TCDLabel::Notify(uint8_t what)
{
    // A listener may remove itself while it is told.
    const auto listeners = m_listeners;
    // The loop runs over the copy, so a listener removed by another one during this round is still
    // called, and one added now hears only the next report.
    for (const auto &entry : listeners)
        entry.second(what);
}

const TCustomRecord *TCDLabel::MergeRecord() const
{
    return Fields ? Fields->FirstUnprintedRecord() : nullptr;
}

int TCDLabel::AddChangeListener(std::function<void(uint8_t)> listener)
{
    // Ids count up from 1 and are not handed out again, so a stale id cannot remove a newer
    // listener.
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void TCDLabel::RemoveChangeListener(int id)
{
    std::erase_if(m_listeners, [id](const auto &entry) { return entry.first == id; });
}

// The side's own drawing context decides between print and screen: it sets the fill color, the
// booklet page and who prepares the mask. The origin shifts the painter: with (0, 500), canvas row
// 500 lands on row 0 of the picture.
void TCDLabel::Render(QImage &picture, int sideIndex, QPoint origin) const
{
    TCDSide *side = GetSide(sideIndex);
    const TRenderContext *drawing = side ? side->Drawing() : nullptr;
    const bool printing = drawing && drawing->Printing();
    // Filled before the side is checked, so an index without a side still leaves a plain
    // background instead of old pixels.
    picture.fill(TColorToQColor(printing ? clWhite : ColorToRGB(CanvasColor)));
    if (!side || picture.isNull())
        return;
    const int zoom = side->ZoomPercent();
    int page = 0;
    // A context with a negative page falls back to the page shown on screen. Otherwise the page is
    // held in range: page 9 of a booklet with 4 pages draws page 3, the last one.
    if (sideIndex == siBooklet)
        page = drawing && drawing->Page >= 0 ? std::clamp(drawing->Page, 0, BookletSide->PageCount() - 1)
                                              : BookletSide->PageIndex;
    // The screen's mask is built on a side's first draw after what shapes it changed; a
    // drawing's own is made by its render scope.
    if (!drawing)
        side->PrepareScreenMask(side == ScratchSide.get());
    QPainter canvas(&picture);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setRenderHint(QPainter::TextAntialiasing, false);
    // The picture holds the canvas from origin on (a band of a print, the screen's window).
    if (!origin.isNull())
        canvas.translate(-origin.x(), -origin.y());
    // The order of the calls is the stacking order: page, background, listing, objects and, where
    // there is one, the spine. What comes later covers what came before.
    side->DrawPage(canvas, zoom);
    side->DrawBackground(canvas, zoom);
    switch (sideIndex) {
    case siFront:
    case siInside:
    case siBooklet:
    case siSleeve:
    case siAnySize:
        DrawDiscContents(canvas, sideIndex, zoom, page);
        side->DrawObjects(canvas, zoom);
        break;
    case siBack:
        DrawDiscContents(canvas, sideIndex, zoom, page);
        side->DrawObjects(canvas, zoom);
        BackSide->Spine->Paint(canvas, zoom);
        break;
    case siDVDBox:
        DrawDiscContents(canvas, sideIndex, zoom, page);
        side->DrawObjects(canvas, zoom);
        DVDSide->Spine->Paint(canvas, zoom);
        break;
    // The discs and the business card end up here and get no listing.
    default:
        side->DrawObjects(canvas, zoom);
        break;
    }
}

namespace {
// An object and, for a group, its members at any depth (bounded, so a damaged document
// stays finite).
void VisitTree(TCDObject &object, const std::function<void(TCDObject &)> &visit, int depth)
{
    // The object is visited ahead of its members, whose list is fetched afterwards. Objects at
    // depth 1000 are still visited, but their members are not.
    visit(object);
    if (const TCDObjectList *children = object.ChildObjects(); children && depth < 1000)
        for (const auto &child : *children)
            VisitTree(*child, visit, depth + 1);
}
} // namespace

// The loops iterate over the live object lists, so visit may change an object but must not add to
// or remove from the list that holds it. The scratch side's objects are visited too.
void TCDLabel::VisitObjects(const std::function<void(TCDObject &)> &visit) const
{
    for (TCDSide *side : AllSides()) {
        if (side->Background)
            VisitTree(*side->Background, visit, 0);
        // The booklet is walked page by page, so objects on pages other than the current one are
        // reached as well.
        if (side == BookletSide.get()) {
            for (int p = 0; p < BookletSide->PageCount(); ++p)
                for (const auto &o : *BookletSide->Page(p))
                    VisitTree(*o, visit, 0);
        } else {
            for (const auto &o : *side->Objects)
                VisitTree(*o, visit, 0);
        }
    }
    // The spines are held apart from the objects of their sides, so the loop above does not meet
    // them.
    if (BackSide && BackSide->Spine)
        VisitTree(*BackSide->Spine, visit, 0);
    if (DVDSide && DVDSide->Spine)
        VisitTree(*DVDSide->Spine, visit, 0);
}

TSideHit TCDLabel::HitTest(const QPoint &p, uint8_t &handle)
{
    // Without a current side, handle keeps the value the caller gave it.
    TCDSide *side = CurrentSide();
    return side ? side->HitTest(p, handle) : TSideHit{};
}

int TCDLabel::SelectedCount() const
{
    const TCDSide *side = CurrentSide();
    return side ? side->SelectedCount() : 0;
}

void TCDLabel::SetZoom(int value)
{
    m_view->Zoom = value;
    FillCanvasBackground();
    // While the view is busy, the new zoom is stored but the sides are not told to invalidate
    // their objects.
    if (m_view->Busy)
        return;
    // Each side's mask follows on its first draw at this zoom.
    for (TCDSide *side : AllSides())
        side->InvalidateObjects(false);
}

void TCDLabel::SetPixelRatio(double ratio)
{
    if (ratio == m_view->PixelRatio)
        return;
    // Read before the ratio changes, because only a different resulting zoom makes the objects'
    // cached drawings out of date.
    const int zoom = m_view->CanvasZoom();
    m_view->PixelRatio = ratio;
    if (m_view->Busy || zoom == m_view->CanvasZoom())
        return;
    for (TCDSide *side : AllSides())
        side->InvalidateObjects(false);
}

// Must be called after any write to Dim. The sizes are clamped before the first side recomputes
// its rectangle, and the scratch side is left as it is.
void TCDLabel::UpdateSideRects()
{
    // Every path that changes the sizes ends here: they are kept within what a saved
    // document reads back, and within what the sides can turn into pixels.
    ClampLabelDimensions(Dim);
    // The masks follow on each side's next draw.
    for (TCDSide *side : AllSides())
        if (side != ScratchSide.get())
            side->UpdateRect();
}

void TCDLabel::ClearImagePool()
{
    // AlphaPool matches PicturePool index by index, so the two are emptied together. Indexes kept
    // from before no longer name a picture.
    PicturePool.clear();
    AlphaPool.clear();
    for (TCDSide *side : AllSides())
        if (side != ScratchSide.get())
            side->ResetImagePool();
}

void TCDLabel::StoreTypeSize(int id, double width, double height, double spine)
{
    const std::optional<TSideIndex> side = SideOfItemId(id);
    if (!side)
        return;
    // The facts hold pointers to members of Dim, so the same lines store the size of whichever
    // side the id names. A kind without a spine member ignores the spine given.
    const TSideFacts &kind = SideFacts(*side);
    Dim.*kind.Width = width;
    Dim.*kind.Height = height;
    if (kind.Spine && spine != 0.0)
        Dim.*kind.Spine = spine;
}

void TCDLabel::ApplyPlacedItemSize(const TPlacedPrintItem &item)
{
    if (item.Width == 0.0 || item.Height == 0.0)
        return;
    if (item.ItemType && item.Layout) {
        // The placed size is in the layout's units and is converted to inches before the check,
        // because Dim holds inches.
        const int id = item.ItemType->ID;
        const auto size = CheckedDesignSize(id, item.Layout->UnitsToInches(item.Width),
                                            item.Layout->UnitsToInches(item.Height));
        if (size)
            StoreTypeSize(id, size->Width, size->Height, 0.0);
    }
    // Reached even when the size was refused. The sides are then recomputed from the unchanged
    // Dim.
    UpdateSideRects();
}

void TCDLabel::ApplyLayoutSizes(const TPrintLayout &layout)
{
    // When several labels of one type are placed, the last one with an accepted size decides.
    for (const auto &item : layout.Items) {
        if (!item->ItemType)
            continue;
        const int id = item->ItemType->ID;
        if (item->Width != 0.0 && item->Height != 0.0) {
            if (const auto size = CheckedDesignSize(*item)) {
                StoreTypeSize(id, size->Width, size->Height, size->Spine);
                if (SideOfItemId(id) == siAnySize)
                    AnySide->FirstView = false;
            }
        }
        // Enabling does not depend on the size: a label with zero width, or with a size that was
        // refused, still turns its side on.
        if (const std::optional<TSideIndex> index = SideOfItemId(id))
            GetSide(*index)->Enabled = true;
    }
    // Called once after the loop, so the sides are recomputed from the final sizes and not once
    // per label.
    UpdateSideRects();
}
