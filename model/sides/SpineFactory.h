// The spines of the back inlay and the DVD box are text objects (CreateTextSpine) unless
// another factory is set (setting none puts them back); a factory that gives nothing
// yields a plain object that draws nothing.
#pragma once

#include "model/sides/SpineKind.h"

#include <memory>

class TCDObject;
class TCDSide;

using TSpineFactory = std::unique_ptr<TCDObject> (*)(TCDSide *side, TSpineKind kind);

void SetSpineFactory(TSpineFactory factory);
std::unique_ptr<TCDObject> CreateSpine(TCDSide *side, TSpineKind kind);
