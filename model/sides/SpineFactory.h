// The spines of the back inlay and the DVD box are text objects. The text code installs
// a factory for them; until then a spine is a plain object that draws nothing.
#pragma once

#include <memory>

class TCDObject;
class TCDSide;

enum class TSpineKind { BackInlay, DVDBox };

using TSpineFactory = std::unique_ptr<TCDObject> (*)(TCDSide *side, TSpineKind kind);

void SetSpineFactory(TSpineFactory factory);
std::unique_ptr<TCDObject> CreateSpine(TCDSide *side, TSpineKind kind);
