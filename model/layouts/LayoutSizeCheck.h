// Which sizes of a print layout can be printed: a label's own size and the custom paper.
// A length below zero, too small to hold a picture or larger than any label a design
// keeps turns into nonsense on paper, so the dialog, the grid and the printer refuse it.
#pragma once

#include <optional>

class TPrintLayout;
class TPlacedPrintItem;

// Smallest custom paper side in inches; 0 stands for the printer's own paper.
inline constexpr double kMinPaperLength = 1.0;

enum class TSizeCause {
    None,
    Negative,        // a length below zero
    TooSmall,        // below the least length (LeastLength says which)
    TooLarge,        // above the greatest label length
    HoleNotSmaller,  // a disc's inner diameter is not smaller than its outer one
    SpineNotSmaller, // a spine is not narrower than its label
};

struct TSizeProblem
{
    int Item = -1; // index of the label in Items; -1: the custom paper
    TSizeCause Cause = TSizeCause::None;
    double LeastInches = 0.0; // with TooSmall: the least length that prints
};

// True when the layout prints on a paper of its own size: not the printer's page, and
// neither custom length 0 (within 0.001).
bool UsesCustomPage(const TPrintLayout &layout);

// What is wrong with a label's own size (both Width and Height set; one of them 0 means
// the size of the design and is always right). withSpine checks the spine of the back inlay and the DVD/BD box too
// (only a design takes it; printing uses the design's).
TSizeCause LabelSizeCause(const TPlacedPrintItem &item, bool withSpine = false, double *leastInches = nullptr);

// What a size check is for.
enum class TSizeCheck {
    Print,  // the custom paper and the labels checked for printing
    Design, // every label with its spine, as a design takes them; the paper plays no part
};

// The custom paper, or the first label in layout order, whose size cannot be used.
std::optional<TSizeProblem> FindSizeProblem(const TPrintLayout &layout, TSizeCheck check);
