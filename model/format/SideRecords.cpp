/*
 * Moves a side between memory and a stream as plain fields without names, so a record must be read
 * in exactly the order it is written. A side goes as flags and colour, background, objects, the
 * selection in undo mode, and then the extra part of its kind. A booklet has its own pair of
 * functions, with one list of objects for each page. The readers empty the side first and fill it
 * as they go, so a read that throws leaves it partly filled.
 */
#include "model/format/SideRecords.h"

#include "model/document/CDLabel.h"
#include "model/format/ObjectKindRecords.h"
#include "model/format/ObjectRecords.h"
#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/AnySide.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/RoundSide.h"
#include "model/sides/SpineFactory.h"
#include "platform/BinaryStream.h"

namespace {
void ReadBackgroundPart(TFormatReader &r, TCDSide &side)
{
    // Up to three flags: there is a background, it excludes the spines, a picture follows. After a
    // false first flag nothing more is stored, and the values set by ClearSide stand.
    if (!r.In.ReadBool())
        return;
    side.BackgroundExcludesSpines = r.In.ReadBool();
    if (r.In.ReadBool())
        side.SetBackground(ReadBackgroundPicture(r, &side));
}

void WriteBackgroundPart(TFormatWriter &w, TCDSide &side)
{
    TCDObject *background = side.GetBackground();
    w.Out.WriteBool(background != nullptr);
    if (!background)
        return;
    // Stored only along with a background; a side without one comes back with this flag false.
    w.Out.WriteBool(side.BackgroundExcludesSpines);
    w.Out.WriteBool(true);
    WriteBackgroundPicture(w, *background);
}

void ClearSide(TCDSide &side)
{
    side.Objects->Clear();
    side.SetBackground(nullptr);
    side.BackgroundExcludesSpines = false;
}

// Files up to 5.01 placed the objects of round labels on a margin of 2% of the label's
// width; they now start at the bleed ring.
void MoveOntoBleedRing(TRoundSide &side, double diameter)
{
    // Half of 4% of the diameter is the old 2% margin. With a bleed ring of 12 pixels and a margin
    // of 9, the objects move 3 pixels right and down; a margin wider than the ring makes d
    // negative and moves them left and up.
    const int d = side.BleedRing - SidePx(diameter * 0.04 / 2);
    for (const auto &o : *side.Objects)
        o->SetRect(o->Rect.Offset(d, d));
}

// Creates the spine if the side has none, because the spine's record is part of the side's record
// in any case. The side owns the result, and writing a side can therefore add a spine to it.
TCDObject &SpineOf(std::unique_ptr<TCDObject> &spine, TCDSide &side, TSpineKind kind)
{
    if (!spine)
        spine = CreateSpine(&side, kind);
    return *spine;
}
} // namespace

// The list must already hold its objects, as the stored indexes are positions in it.
void ReadSelection(TFormatReader &r, TCDObjectList &list)
{
    for (const auto &o : list)
        o->SetSelected(false);
    const int32_t k = r.In.ReadI32();
    if (k <= 0)
        return;
    // An index takes four bytes, so 1000 of them need 4000 bytes still unread. The product is
    // formed in 64 bits, where a huge count cannot overflow.
    if (qint64(k) * 4 > r.In.Remaining())
        throw FormatError("selection count out of range");
    for (int32_t i = 0; i < k; ++i) {
        const int32_t index = r.In.ReadI32();
        // An index outside the list is read past and ignored.
        if (index >= 0 && index < list.Count())
            list[index]->SetSelected(true);
    }
}

void WriteSelection(TFormatWriter &w, const TCDObjectList &list)
{
    // The count goes first, which takes a pass of its own: with objects 0 and 3 selected the
    // output is 2, 0, 3.
    int32_t k = 0;
    for (const auto &o : list)
        k += o->Selected ? 1 : 0;
    w.Out.WriteI32(k);
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->Selected)
            w.Out.WriteI32(i);
}

void ReadSideRecord(TFormatReader &r, TCDSide &side)
{
    if (auto *booklet = dynamic_cast<TBooklet *>(&side)) {
        ReadBookletRecord(r, *booklet);
        return;
    }
    ClearSide(side);
    side.Enabled = r.In.ReadBool();
    side.ShowContents = r.In.ReadBool();
    side.Color = r.In.ReadI32();
    ReadBackgroundPart(r, side);
    ReadObjectList(r, &side, *side.Objects);
    if (r.UndoMode)
        ReadSelection(r, *side.Objects);

    if (auto *back = dynamic_cast<TBackSide *>(&side))
        ReadTextRecord(r, SpineOf(back->Spine, side, TSpineKind::BackInlay));
    else if (auto *box = dynamic_cast<TDVDBox *>(&side))
        ReadTextRecord(r, SpineOf(box->Spine, side, TSpineKind::DVDBox));
    else if (auto *any = dynamic_cast<TAnySide *>(&side))
        any->FirstView = r.In.ReadBool();

    // TBusiness is also a TRoundSide, so it has to be tested first; otherwise its int32 would stay
    // unread and later reads would start four bytes early.
    if (auto *business = dynamic_cast<TBusiness *>(&side)) {
        business->Rectangular = r.In.ReadI32();
        if (r.Version <= 5.01)
            MoveOntoBleedRing(*business, side.Owner->Dim.BusinessWidth);
    } else if (auto *round = dynamic_cast<TRoundSide *>(&side)) {
        if (r.Version <= 5.01)
            MoveOntoBleedRing(*round, side.Owner->Dim.DiscOuterDiameter);
    }
}

void WriteSideRecord(TFormatWriter &w, TCDSide &side)
{
    if (auto *booklet = dynamic_cast<TBooklet *>(&side)) {
        WriteBookletRecord(w, *booklet);
        return;
    }
    w.Out.WriteBool(side.Enabled);
    w.Out.WriteBool(side.ShowContents);
    w.Out.WriteI32(side.Color);
    WriteBackgroundPart(w, side);
    WriteObjectList(w, *side.Objects);
    if (w.UndoMode)
        WriteSelection(w, *side.Objects);

    if (auto *back = dynamic_cast<TBackSide *>(&side))
        WriteTextRecord(w, SpineOf(back->Spine, side, TSpineKind::BackInlay));
    else if (auto *box = dynamic_cast<TDVDBox *>(&side))
        WriteTextRecord(w, SpineOf(box->Spine, side, TSpineKind::DVDBox));
    else if (auto *any = dynamic_cast<TAnySide *>(&side))
        w.Out.WriteBool(any->FirstView);
    else if (auto *business = dynamic_cast<TBusiness *>(&side))
        w.Out.WriteI32(business->Rectangular);
}

void ReadBookletRecord(TFormatReader &r, TBooklet &booklet)
{
    const int current = booklet.PageIndex;
    ClearSide(booklet);
    booklet.Enabled = r.In.ReadBool();
    if (r.Version >= 5.01)
        booklet.ShowContents = r.In.ReadBool();
    booklet.Color = r.In.ReadI32();
    ReadBackgroundPart(r, booklet);

    const int32_t stored = r.In.ReadI32();
    // Each page takes at least the four bytes of its object count. A negative count passes this
    // test and skips the loop.
    if (qint64(stored) * 4 > r.In.Remaining())
        throw FormatError("booklet page count out of range");
    // Collected apart from the booklet, so that an error in a later page does not leave it with
    // only some of the new pages.
    std::vector<std::unique_ptr<TCDObjectList>> pages;
    for (int32_t i = 0; i < stored; ++i) {
        auto page = std::make_unique<TCDObjectList>();
        ReadObjectList(r, &booklet, *page);
        pages.push_back(std::move(page));
    }
    // A booklet always has a page.
    if (pages.empty())
        pages.push_back(std::make_unique<TCDObjectList>());
    // Replacing Pages destroys the old lists, so Objects must not go on pointing to one of them.
    // SetPageIndex has to set it again before the selection is read through it.
    booklet.Objects = nullptr;
    booklet.Pages = std::move(pages);
    booklet.SetPageIndex(current);
    if (r.UndoMode)
        ReadSelection(r, *booklet.Objects);
}

void WriteBookletRecord(TFormatWriter &w, TBooklet &booklet)
{
    w.Out.WriteBool(booklet.Enabled);
    w.Out.WriteBool(booklet.ShowContents);
    w.Out.WriteI32(booklet.Color);
    WriteBackgroundPart(w, booklet);
    w.Out.WriteI32(booklet.PageCount());
    for (const auto &page : booklet.Pages)
        WriteObjectList(w, *page);
    // Only the selection of the current page is stored, right after the pages its indexes refer
    // to.
    if (w.UndoMode)
        WriteSelection(w, *booklet.Objects);
}

void ReadOldSideRecord(TFormatReader &r, TCDSide &side)
{
    ClearSide(side);
    side.Color = r.In.ReadI32();
    if (r.In.ReadBool()) {
        side.BackgroundExcludesSpines = r.In.ReadBool();
        side.SetBackground(ReadOldBackgroundPicture(r, &side));
    }
    // The smallest old object has 20 bytes: the int32 tag and a rectangle of four int32.
    const int n = ReadCount(r, 4 + 16, "object");
    for (int i = 0; i < n; ++i)
        side.Objects->Add(ReadOldTaggedObject(r, &side));
}
