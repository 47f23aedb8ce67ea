// The back inlay with its two spine strips; one spine object stands for both.
#pragma once

#include "model/sides/CDSide.h"

class TBackSide : public TCDSide
{
public:
    explicit TBackSide(TSideOwner *owner);
    ~TBackSide() override;

    TSideKind Kind() const override { return TSideKind::Back; }
    void UpdateRect() override;
    TSideHit HitTest(const QPoint &p, uint8_t &handle) override;
    TSnapLines GetSnapLines() const override;
    double PrintWidth() const override;
    double PrintHeight() const override;

    std::unique_ptr<TCDObject> Spine; // not in Objects; drawn above them
};
