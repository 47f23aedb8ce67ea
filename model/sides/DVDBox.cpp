/*
 * Lays out a one-piece cover from the owner's dimensions and keeps its separately held spine
 * centred on the page. Hit tests, snapping and the default area for new objects all read the
 * rectangle UpdateRect gives the spine, so they follow each new layout.
 */
#include "model/sides/DVDBox.h"

#include "model/sides/SideOwner.h"
#include "model/sides/SpineFactory.h"

TDVDBox::TDVDBox(TSideOwner *owner) : TCDSide(owner)
{
    Spine = CreateSpine(this, TSpineKind::DVDBox);
    Spine->SetAttached(true);
    // The spine must exist by now, because UpdateRect dereferences it whenever there is an owner.
    TDVDBox::UpdateRect();
}

TDVDBox::~TDVDBox() = default;

void TDVDBox::UpdateRect()
{
    if (!Owner)
        return;
    Rect = TRect(0, 0, SidePx(Owner->Dim.DVDWidth), SidePx(Owner->Dim.DVDHeight));
    const int spine = SidePx(Owner->Dim.DVDSpine);
    const int left = (Rect.Right - spine) / 2;
    Spine->SetRect(TRect(left, Rect.Top, left + spine, Rect.Bottom));
}

TSideHit TDVDBox::HitTest(const QPoint &p, uint8_t &handle)
{
    const TSideHit hit = TCDSide::HitTest(p, handle);
    if (hit.IsNil())
        return hit;
    const TRect s = Spine->GetCanvasRect();
    if (!(s.Left < p.x() && p.x() < s.Right))
        return hit;
    if (hit.IsSide())
        return TSideHit{this, Spine.get()};
    if (hit.Object->Selected)
        return hit;
    // A wide unselected object gives way to the spine, which it would otherwise cover: with a
    // 40-pixel spine, an 80-pixel object keeps the hit and an 81-pixel one loses it.
    if (hit.Object->Rect.Width() > 2 * Spine->Rect.Width())
        return TSideHit{this, Spine.get()};
    return hit;
}

TSnapLines TDVDBox::GetSnapLines() const
{
    TSnapLines lines = TCDSide::GetSnapLines();
    const TRect s = Spine->GetZoomedRect();
    for (auto *v : {&lines.Lefts, &lines.Rights}) {
        v->push_back(s.Left);
        v->push_back(s.Right);
    }
    return lines;
}

TRect TDVDBox::GetPrintableRect() const
{
    TRect r = Rect;
    r.Left = Spine->Rect.Right;
    return r;
}

double TDVDBox::PrintWidth() const
{
    return Owner ? Owner->Dim.DVDWidth : TCDSide::PrintWidth();
}

double TDVDBox::PrintHeight() const
{
    return Owner ? Owner->Dim.DVDHeight : TCDSide::PrintHeight();
}
