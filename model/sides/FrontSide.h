// The front insert and the inside (and the document's scratch side, twice as large).
#pragma once

#include "model/sides/CDSide.h"

class TFrontSide : public TCDSide
{
public:
    // scale 2 makes the scratch side.
    explicit TFrontSide(TSideOwner *owner, int scale = 1);

    TSideKind Kind() const override { return TSideKind::Front; }
    void UpdateRect() override;
    double PrintWidth() const override;
    double PrintHeight() const override;

protected:
    int m_scale = 1;
};
