/*
 * Gives a side two spine strips served by one spine object. UpdateRect sizes page and spine from
 * the owner's dimensions, HitTest sends clicks on either strip to the spine, and GetSnapLines adds
 * the inner edge of both strips.
 */
#include "model/sides/BackSide.h"

#include "model/sides/SideOwner.h"
#include "model/sides/SpineFactory.h"
#include "platform/DelphiMath.h"

TBackSide::TBackSide(TSideOwner *owner) : TCDSide(owner)
{
    Spine = CreateSpine(this, TSpineKind::BackInlay);
    Spine->SetAttached(true);
    // Comes after the spine is created, because UpdateRect sets the spine's rectangle too.
    TBackSide::UpdateRect();
}

TBackSide::~TBackSide() = default;

void TBackSide::UpdateRect()
{
    if (!Owner)
        return;
    Rect = TRect(0, 0, SidePx(Owner->Dim.BackWidth), SidePx(Owner->Dim.BackHeight));
    Spine->SetRect(TRect(0, 0, SidePx(Owner->Dim.BackSpine), SidePx(Owner->Dim.BackHeight)));
}

// A click on a spine strip reaches the spine unless a selected or a narrow object lies
// there.
TSideHit TBackSide::HitTest(const QPoint &p, uint8_t &handle)
{
    const TSideHit hit = TCDSide::HitTest(p, handle);
    if (hit.IsNil() || !Owner)
        return hit;
    const QPoint o = GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    const int x0 = o.x() + z.Left;
    const int x1 = o.x() + z.Right;
    const double w = SidePx(Owner->Dim.BackSpine) * ZoomPercent() / 100.0;
    // With the page from 10 to 500 and a strip of 24, the left strip takes 11 to 33 and the right
    // one 477 to 499.
    const bool onLeft = x0 < p.x() && p.x() < DelphiRoundInt(x0 + w);
    const bool onRight = x1 - w < p.x() && p.x() < x1;
    if (!onLeft && !onRight)
        return hit;
    if (hit.IsSide())
        return TSideHit{this, Spine.get()};
    if (hit.Object->Selected)
        return hit;
    // With a spine 24 wide, an object up to 48 wide keeps the click and a wider one yields it.
    if (hit.Object->Rect.Width() > 2 * Spine->Rect.Width())
        return TSideHit{this, Spine.get()};
    return hit;
}

TSnapLines TBackSide::GetSnapLines() const
{
    TSnapLines lines = TCDSide::GetSnapLines();
    const int s = Spine->GetZoomedRect().Width();
    const int r = GetZoomedRect().Right;
    for (auto *v : {&lines.Lefts, &lines.Rights}) {
        v->push_back(s);
        v->push_back(r - s);
    }
    return lines;
}

double TBackSide::PrintWidth() const
{
    return Owner ? Owner->Dim.BackWidth : TCDSide::PrintWidth();
}

double TBackSide::PrintHeight() const
{
    return Owner ? Owner->Dim.BackHeight : TCDSide::PrintHeight();
}
