// The any-size label: the front's size until the document's dimensions are first
// applied, then its own.
#pragma once

#include "model/sides/FrontSide.h"

class TAnySide : public TFrontSide
{
public:
    explicit TAnySide(TSideOwner *owner) : TFrontSide(owner) {}

    TSideKind Kind() const override { return TSideKind::AnySize; }
    void UpdateRect() override;
    double PrintWidth() const override;
    double PrintHeight() const override;

    bool FirstView = true;

private:
    bool m_sized = false;
};
