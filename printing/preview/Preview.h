// The print preview's stand-in for the printer: page pictures at the screen's resolution
// that the renderer draws on instead of paper.
#pragma once

#include "printing/target/PreviewTarget.h"

using TPreview = PreviewTarget;
