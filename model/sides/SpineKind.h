// The two kinds of spine a side can carry.
#pragma once

enum class TSpineKind { BackInlay, DVDBox };
