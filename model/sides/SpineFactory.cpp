#include "model/sides/SpineFactory.h"

#include "model/objects/CDObject.h"
#include "model/text/CDSpine.h"

namespace {
// The spine titles are text objects unless a test installs its own factory.
TSpineFactory g_factory = &CreateTextSpine;
}

void SetSpineFactory(TSpineFactory factory)
{
    g_factory = factory ? factory : &CreateTextSpine;
}

std::unique_ptr<TCDObject> CreateSpine(TCDSide *side, TSpineKind kind)
{
    if (g_factory)
        if (auto spine = g_factory(side, kind))
            return spine;
    return std::make_unique<TCDObject>(side);
}
