/*
 * Defines the named filters as data: each constructor hands its weights, divisor and bias to
 * SetUp, which stores them in the inherited fields that ApplyTo later reads.
 * NamedConvolutionFilters pairs class names with factories, so a caller can list the filters and
 * create one without knowing its type. A kernel whose weights sum to its divisor keeps the
 * brightness of plain areas, while one whose weights sum to 0 turns plain areas into the bias
 * value. A changed weight therefore calls for a look at the divisor.
 */
#include "model/filters/NamedFilters.h"

#include <initializer_list>

namespace {

// Sets a filter up from rows of weights that fill the centre of the 7 x 7 matrix.
void SetUp(TConvolutionTransformEx &f, const char *name, uint8_t sizeCode, int32_t divisor, int32_t bias,
           std::initializer_list<std::initializer_list<int16_t>> rows)
{
    // The row count sets the offset of rows and columns alike, so the weights must form a square:
    // 3 rows start at cell 2, 5 rows at cell 1 and 7 rows at cell 0.
    const int n = int(rows.size());
    const int offset = (7 - n) / 2;
    // Clears the cells around the given rows, whatever the filter held before.
    f.Kernel.fill(0);
    int row = offset;
    for (const auto &weights : rows) {
        int col = offset;
        for (int16_t w : weights)
            f.SetKernelValue(row, col++, w);
        ++row;
    }
    // Must agree with the row count (0 for 3, 1 for 5, 2 for 7), because ApplyTo skips cells
    // outside the radius this code selects.
    f.KernelSize = sizeCode;
    f.Divisor = divisor;
    f.Bias = bias;
    f.FilterName = QString::fromLatin1(name);
}

// Gives every class a factory of the same signature, the one NamedFilterInfo::create points to.
template <class T>
std::unique_ptr<TConvolutionTransformEx> Make()
{
    return std::make_unique<T>();
}

} // namespace

TEmbossLightTransform::TEmbossLightTransform()
{
    // Takes the pixel below minus the pixel above: 100 above and 150 below give 50 + 192 = 242,
    // and a plain area gives 192.
    SetUp(*this, "Emboss Light", 0, 1, 192,
          {{0, -1, 0},
           {0, 0, 0},
           {0, 1, 0}});
}

TEmbossMediumTransform::TEmbossMediumTransform()
{
    // Each side weighs 4 in total, so a step of 20 between the rows gives 80 + 192 = 272, held at
    // 255.
    SetUp(*this, "Emboss Medium", 0, 1, 192,
          {{-1, -2, -1},
           {0, 0, 0},
           {1, 2, 1}});
}

TEmbossDarkTransform::TEmbossDarkTransform()
{
    SetUp(*this, "Emboss Dark", 0, 1, 128,
          {{-1, -2, -1},
           {0, 0, 0},
           {1, 2, 1}});
}

TGlowTransform::TGlowTransform()
{
    // The ring weighs 28 and the centre -20, which leaves 8, the divisor.
    SetUp(*this, "Glow", 2, 8, 0,
          {{0, 0, 0, 0, 0, 0, 0},
           {0, 1, 2, 2, 2, 1, 0},
           {0, 2, 0, 0, 0, 2, 0},
           {0, 2, 0, -20, 0, 2, 0},
           {0, 2, 0, 0, 0, 2, 0},
           {0, 1, 2, 2, 2, 1, 0},
           {0, 0, 0, 0, 0, 0, 0}});
}

TBlurBartlettTransform::TBlurBartlettTransform()
{
    // Each weight is the product of its row and column factors 1, 2, 3, 4, 3, 2, 1. Those sum to
    // 16, hence the divisor 16 * 16 = 256.
    SetUp(*this, "Blur Bartlett", 2, 256, 0,
          {{1, 2, 3, 4, 3, 2, 1},
           {2, 4, 6, 8, 6, 4, 2},
           {3, 6, 9, 12, 9, 6, 3},
           {4, 8, 12, 16, 12, 8, 4},
           {3, 6, 9, 12, 9, 6, 3},
           {2, 4, 6, 8, 6, 4, 2},
           {1, 2, 3, 4, 3, 2, 1}});
}

TBlurGaussianTransform::TBlurGaussianTransform()
{
    // The divisor is the exact sum of the weights: 2 * (36 + 111 + 222) + 261 = 999.
    SetUp(*this, "Blur Gaussian", 2, 999, 0,
          {{1, 4, 8, 10, 8, 4, 1},
           {4, 12, 25, 29, 25, 12, 4},
           {8, 25, 49, 58, 49, 25, 8},
           {10, 29, 58, 67, 58, 29, 10},
           {8, 25, 49, 58, 49, 25, 8},
           {4, 12, 25, 29, 25, 12, 4},
           {1, 4, 8, 10, 8, 4, 1}});
}

TBlurTransform::TBlurTransform()
{
    SetUp(*this, "Blur Standard", 0, 16, 0,
          {{1, 2, 1},
           {2, 4, 2},
           {1, 2, 1}});
}

TBlurSoftlyTransform::TBlurSoftlyTransform()
{
    // The centre has 16 of the 32 shares, so half of each pixel's own colour stays.
    SetUp(*this, "Blur Softly", 0, 32, 0,
          {{1, 3, 1},
           {3, 16, 3},
           {1, 3, 1}});
}

TBlurMoreTransform::TBlurMoreTransform()
{
    // The rows sum to 4, 16, 24, 16 and 4, together 64.
    SetUp(*this, "Blur More", 1, 64, 0,
          {{0, 1, 2, 1, 0},
           {1, 4, 6, 4, 1},
           {2, 6, 8, 6, 2},
           {1, 4, 6, 4, 1},
           {0, 1, 2, 1, 0}});
}

TEdgeEnhanceTransform::TEdgeEnhanceTransform()
{
    // The neighbours take 12 from the centre's 16, which leaves the divisor 4. A pixel of 120
    // among neighbours of 100 becomes (1920 - 1200) / 4 = 180.
    SetUp(*this, "Edge Enhance", 0, 4, 0,
          {{-1, -2, -1},
           {-2, 16, -2},
           {-1, -2, -1}});
}

TEdgesStrongTransform::TEdgesStrongTransform()
{
    // The weights sum to 0, so plain areas turn black. A pixel brighter than its neighbours gives
    // a negative sum and is black as well; a darker one shows.
    SetUp(*this, "Edges Strong", 0, 1, 0,
          {{1, 3, 1},
           {3, -16, 3},
           {1, 3, 1}});
}

TEdgesWeakTransform::TEdgesWeakTransform()
{
    SetUp(*this, "Edges Weak", 0, 1, 0,
          {{0, 1, 0},
           {1, -4, 1},
           {0, 1, 0}});
}

TNormalSharpenTransform::TNormalSharpenTransform()
{
    // A pixel of 120 among neighbours of 100 becomes (1920 - 800) / 8 = 140.
    SetUp(*this, "Sharpen Standard", 0, 8, 0,
          {{-1, -1, -1},
           {-1, 16, -1},
           {-1, -1, -1}});
}

TSharpenMoreTransform::TSharpenMoreTransform()
{
    SetUp(*this, "Sharepen More", 0, 4, 0,
          {{-1, -1, -1},
           {-1, 12, -1},
           {-1, -1, -1}});
}

TSharpenLessTransform::TSharpenLessTransform()
{
    SetUp(*this, "Sharpen Less", 0, 16, 0,
          {{-1, -1, -1},
           {-1, 24, -1},
           {-1, -1, -1}});
}

TUnSharpMaskTransform::TUnSharpMaskTransform()
{
    SetUp(*this, "UnSharp Mask", 0, 4, 0,
          {{-1, -2, -1},
           {-2, 16, -2},
           {-1, -2, -1}});
}

TSharpenDirectionalTransform::TSharpenDirectionalTransform()
{
    // The rows sum to -9, 16 and 3, together 10, so plain areas keep their brightness although the
    // upper and lower rows pull unequally.
    SetUp(*this, "Directional Sharpen", 0, 10, 0,
          {{-3, -3, -3},
           {0, 16, 0},
           {1, 1, 1}});
}

TAverageTransform::TAverageTransform()
{
    SetUp(*this, "Averrage", 0, 9, 0,
          {{1, 1, 1},
           {1, 1, 1},
           {1, 1, 1}});
}

TPrewittTransform::TPrewittTransform()
{
    SetUp(*this, "Prewitt", 0, 1, 0,
          {{1, 1, 1},
           {1, -2, 1},
           {-1, -1, -1}});
}

TTraceContourTransform::TTraceContourTransform()
{
    // The weights sum to 2, so a plain value v gives 2 * v + 240: from 8 upwards it is held at
    // 255, and just the darkest areas stay below white.
    SetUp(*this, "TRace Contour", 0, 1, 240,
          {{-6, -2, -6},
           {-1, 32, -1},
           {-6, -2, -6}});
}

TEtchTransform::TEtchTransform()
{
    SetUp(*this, "Etch", 0, 1, 240,
          {{-6, -2, -6},
           {-1, 32, -1},
           {-6, -2, -6}});
}

TLaplacianHVTransform::TLaplacianHVTransform()
{
    SetUp(*this, "Laplacian Horiontal/Vertical", 0, 1, 0,
          {{0, -1, 0},
           {-1, 4, -1},
           {0, -1, 0}});
}

TLaplacianOmniTransform::TLaplacianOmniTransform()
{
    SetUp(*this, "Laplacian Omni", 0, 1, 0,
          {{-1, -1, -1},
           {-1, 8, -1},
           {-1, -1, -1}});
}

TSobelPassTransform::TSobelPassTransform()
{
    // Row above minus row below: an edge shows where the upper side is brighter, and the opposite
    // edge falls below 0 and is black.
    SetUp(*this, "Sobel Pass", 0, 1, 0,
          {{1, 2, 1},
           {0, 0, 0},
           {-1, -2, -1}});
}

TWaggleTransform::TWaggleTransform()
{
    // Averages three distant pixels, at (dx, dy) = (-2, -3), (3, -2) and (-1, 3). The pixel itself
    // has no weight, so the picture is scattered rather than smoothed.
    SetUp(*this, "Waggle", 2, 3, 0,
          {{0, 1, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 1},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 1, 0, 0, 0, 0}});
}

TPatternTransform::TPatternTransform()
{
    // The 24 neighbours take exactly the centre's 168, so plain areas turn black.
    SetUp(*this, "Pattern", 1, 1, 0,
          {{0, -4, -9, -4, 0},
           {-4, -24, -1, -24, -4},
           {-9, -1, 168, -1, -9},
           {-4, -24, -1, -24, -4},
           {0, -4, -9, -4, 0}});
}

TGlowingEdgeTransform::TGlowingEdgeTransform()
{
    SetUp(*this, "Glowing Edge", 2, 8, 0,
          {{0, 0, 0, 0, 0, 0, 0},
           {0, 1, 2, 2, 2, 1, 0},
           {0, 2, 0, 0, 0, 2, 0},
           {0, 2, 0, -20, 0, 2, 0},
           {0, 2, 0, 0, 0, 2, 0},
           {0, 1, 2, 2, 2, 1, 0},
           {0, 0, 0, 0, 0, 0, 0}});
}

TJitteryTransform::TJitteryTransform()
{
    // Differs from the Waggle kernel in one cell: the right-hand pixel lies one row up instead of
    // two.
    SetUp(*this, "Jittery", 2, 3, 0,
          {{0, 1, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 1},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 1, 0, 0, 0, 0}});
}

TSandyTransform::TSandyTransform()
{
    // The negative weights sum to -42 against the centre's 50, which leaves the divisor 8.
    SetUp(*this, "Sandy", 2, 8, 0,
          {{0, -1, -1, -1, -1, -1, 0},
           {0, 0, -3, -3, -3, 0, 0},
           {0, 0, 0, -7, 0, 0, 0},
           {0, 0, 0, 50, 0, 0, 0},
           {0, 0, 0, -7, 0, 0, 0},
           {0, 0, -3, -3, -3, 0, 0},
           {0, -1, -1, -1, -1, -1, 0}});
}

TBlurAverageTransform::TBlurAverageTransform()
{
    SetUp(*this, "Blur Averrage", 0, 9, 0,
          {{1, 1, 1},
           {1, 1, 1},
           {1, 1, 1}});
}

TManHildreth5x5Transform::TManHildreth5x5Transform()
{
    SetUp(*this, "ManHildreth 5x5", 1, 1, 0,
          {{0, -4, -9, -4, 0},
           {-4, -24, -1, -24, -4},
           {-9, -1, 168, -1, -9},
           {-4, -24, -1, -24, -4},
           {0, -4, -9, -4, 0}});
}

TDirectionalMediumTransform::TDirectionalMediumTransform()
{
    // The rows above the centre sum to -10 and those below to 10, so they cancel in plain areas
    // and the centre's 16 matches the divisor.
    SetUp(*this, "Directional Medium", 1, 16, 0,
          {{0, -1, -2, 0, 0},
           {-1, -2, -3, -1, 0},
           {0, 0, 16, 0, 0},
           {1, 2, 3, 1, 0},
           {0, 1, 2, 0, 0}});
}

TDirectionalMoreTransform::TDirectionalMoreTransform()
{
    // Here the outer rows do not cancel: -13 above and 7 below leave 12 - 6 = 6, the divisor.
    SetUp(*this, "Directional More", 1, 6, 0,
          {{0, -1, -2, -1, 0},
           {-1, -2, -3, -2, -1},
           {0, 0, 12, 0, 0},
           {1, 1, 2, 1, 1},
           {0, 0, 1, 0, 0}});
}

TSharpenEvenLessTransform::TSharpenEvenLessTransform()
{
    SetUp(*this, "Sharpen Even Less", 0, 24, 0,
          {{-1, -1, -1},
           {-1, 32, -1},
           {-1, -1, -1}});
}

const std::vector<NamedFilterInfo> &NamedConvolutionFilters()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. A new filter has to be entered here by hand, or it cannot be found through the table.
    static const std::vector<NamedFilterInfo> filters = {
        {"TEmbossLightTransform", &Make<TEmbossLightTransform>},
        {"TEmbossMediumTransform", &Make<TEmbossMediumTransform>},
        {"TEmbossDarkTransform", &Make<TEmbossDarkTransform>},
        {"TGlowTransform", &Make<TGlowTransform>},
        {"TBlurBartlettTransform", &Make<TBlurBartlettTransform>},
        {"TBlurGaussianTransform", &Make<TBlurGaussianTransform>},
        {"TBlurTransform", &Make<TBlurTransform>},
        {"TBlurSoftlyTransform", &Make<TBlurSoftlyTransform>},
        {"TBlurMoreTransform", &Make<TBlurMoreTransform>},
        {"TEdgeEnhanceTransform", &Make<TEdgeEnhanceTransform>},
        {"TEdgesStrongTransform", &Make<TEdgesStrongTransform>},
        {"TEdgesWeakTransform", &Make<TEdgesWeakTransform>},
        {"TNormalSharpenTransform", &Make<TNormalSharpenTransform>},
        {"TSharpenMoreTransform", &Make<TSharpenMoreTransform>},
        {"TSharpenLessTransform", &Make<TSharpenLessTransform>},
        {"TUnSharpMaskTransform", &Make<TUnSharpMaskTransform>},
        {"TSharpenDirectionalTransform", &Make<TSharpenDirectionalTransform>},
        {"TAverageTransform", &Make<TAverageTransform>},
        {"TPrewittTransform", &Make<TPrewittTransform>},
        {"TTraceContourTransform", &Make<TTraceContourTransform>},
        {"TEtchTransform", &Make<TEtchTransform>},
        {"TLaplacianHVTransform", &Make<TLaplacianHVTransform>},
        {"TLaplacianOmniTransform", &Make<TLaplacianOmniTransform>},
        {"TSobelPassTransform", &Make<TSobelPassTransform>},
        {"TWaggleTransform", &Make<TWaggleTransform>},
        {"TPatternTransform", &Make<TPatternTransform>},
        {"TGlowingEdgeTransform", &Make<TGlowingEdgeTransform>},
        {"TJitteryTransform", &Make<TJitteryTransform>},
        {"TSandyTransform", &Make<TSandyTransform>},
        {"TBlurAverageTransform", &Make<TBlurAverageTransform>},
        {"TManHildreth5x5Transform", &Make<TManHildreth5x5Transform>},
        {"TDirectionalMediumTransform", &Make<TDirectionalMediumTransform>},
        {"TDirectionalMoreTransform", &Make<TDirectionalMoreTransform>},
        {"TSharpenEvenLessTransform", &Make<TSharpenEvenLessTransform>},
    };
    return filters;
}
