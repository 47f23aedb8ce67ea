#include "model/sides/SpineFactory.h"

#include "model/objects/CDObject.h"

namespace {
TSpineFactory g_factory = nullptr;
}

void SetSpineFactory(TSpineFactory factory)
{
    g_factory = factory;
}

std::unique_ptr<TCDObject> CreateSpine(TCDSide *side, TSpineKind kind)
{
    if (g_factory)
        if (auto spine = g_factory(side, kind))
            return spine;
    return std::make_unique<TCDObject>(side);
}
