// The DVD/BD box cover: back, spine and front in one page, the spine centred.
#pragma once

#include "model/sides/CDSide.h"

class TDVDBox : public TCDSide
{
public:
    explicit TDVDBox(TSideOwner *owner);
    ~TDVDBox() override;

    TSideKind Kind() const override { return TSideKind::DVDBox; }
    void UpdateRect() override;
    TSideHit HitTest(const QPoint &p, uint8_t &handle) override;
    TSnapLines GetSnapLines() const override;
    // The front cover: right of the spine.
    TRect GetPrintableRect() const override;
    double PrintWidth() const override;
    double PrintHeight() const override;

    std::unique_ptr<TCDObject> Spine; // not in Objects; drawn above them
};
