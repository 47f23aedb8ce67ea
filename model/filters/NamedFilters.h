// The named convolution filters: fixed kernels, divisors, biases and display names.
#pragma once

#include "model/filters/ConvolutionTransformEx.h"

#include <memory>
#include <vector>

// Adds just a constructor, like the classes below: the settings lie in the base class's public
// fields, so a caller works through TConvolutionTransformEx and may still change them after
// construction.
class TEmbossLightTransform : public TConvolutionTransformEx
{
public:
    TEmbossLightTransform();
};

class TEmbossMediumTransform : public TConvolutionTransformEx
{
public:
    TEmbossMediumTransform();
};

// Shares its weights with TEmbossMediumTransform; the bias is 128 instead of 192, so plain areas
// come out as a darker grey.
class TEmbossDarkTransform : public TConvolutionTransformEx
{
public:
    TEmbossDarkTransform();
};

// The weights reach two pixels out, but the 7 x 7 size code still leaves a border of three pixels
// unfiltered.
class TGlowTransform : public TConvolutionTransformEx
{
public:
    TGlowTransform();
};

class TBlurBartlettTransform : public TConvolutionTransformEx
{
public:
    TBlurBartlettTransform();
};

class TBlurGaussianTransform : public TConvolutionTransformEx
{
public:
    TBlurGaussianTransform();
};

class TBlurTransform : public TConvolutionTransformEx
{
public:
    TBlurTransform();
};

class TBlurSoftlyTransform : public TConvolutionTransformEx
{
public:
    TBlurSoftlyTransform();
};

class TBlurMoreTransform : public TConvolutionTransformEx
{
public:
    TBlurMoreTransform();
};

class TEdgeEnhanceTransform : public TConvolutionTransformEx
{
public:
    TEdgeEnhanceTransform();
};

class TEdgesStrongTransform : public TConvolutionTransformEx
{
public:
    TEdgesStrongTransform();
};

class TEdgesWeakTransform : public TConvolutionTransformEx
{
public:
    TEdgesWeakTransform();
};

// The plain sharpeners multiply a pixel's difference from equal neighbours by centre / divisor: 2
// here, 3 in TSharpenMoreTransform, 1.5 in TSharpenLessTransform and 4/3 in
// TSharpenEvenLessTransform.
class TNormalSharpenTransform : public TConvolutionTransformEx
{
public:
    TNormalSharpenTransform();
};

class TSharpenMoreTransform : public TConvolutionTransformEx
{
public:
    TSharpenMoreTransform();
};

class TSharpenLessTransform : public TConvolutionTransformEx
{
public:
    TSharpenLessTransform();
};

// Gives the same result as TEdgeEnhanceTransform; the name differs.
class TUnSharpMaskTransform : public TConvolutionTransformEx
{
public:
    TUnSharpMaskTransform();
};

class TSharpenDirectionalTransform : public TConvolutionTransformEx
{
public:
    TSharpenDirectionalTransform();
};

class TAverageTransform : public TConvolutionTransformEx
{
public:
    TAverageTransform();
};

class TPrewittTransform : public TConvolutionTransformEx
{
public:
    TPrewittTransform();
};

class TTraceContourTransform : public TConvolutionTransformEx
{
public:
    TTraceContourTransform();
};

// Gives the same result as TTraceContourTransform.
class TEtchTransform : public TConvolutionTransformEx
{
public:
    TEtchTransform();
};

// TEdgesWeakTransform with the signs turned round: pixels brighter than their neighbours show
// here, darker ones there.
class TLaplacianHVTransform : public TConvolutionTransformEx
{
public:
    TLaplacianHVTransform();
};

class TLaplacianOmniTransform : public TConvolutionTransformEx
{
public:
    TLaplacianOmniTransform();
};

class TSobelPassTransform : public TConvolutionTransformEx
{
public:
    TSobelPassTransform();
};

class TWaggleTransform : public TConvolutionTransformEx
{
public:
    TWaggleTransform();
};

class TPatternTransform : public TConvolutionTransformEx
{
public:
    TPatternTransform();
};

// Gives the same result as TGlowTransform.
class TGlowingEdgeTransform : public TConvolutionTransformEx
{
public:
    TGlowingEdgeTransform();
};

class TJitteryTransform : public TConvolutionTransformEx
{
public:
    TJitteryTransform();
};

class TSandyTransform : public TConvolutionTransformEx
{
public:
    TSandyTransform();
};

// Gives the same result as TAverageTransform.
class TBlurAverageTransform : public TConvolutionTransformEx
{
public:
    TBlurAverageTransform();
};

// Gives the same result as TPatternTransform.
class TManHildreth5x5Transform : public TConvolutionTransformEx
{
public:
    TManHildreth5x5Transform();
};

class TDirectionalMediumTransform : public TConvolutionTransformEx
{
public:
    TDirectionalMediumTransform();
};

class TDirectionalMoreTransform : public TConvolutionTransformEx
{
public:
    TDirectionalMoreTransform();
};

class TSharpenEvenLessTransform : public TConvolutionTransformEx
{
public:
    TSharpenEvenLessTransform();
};

struct NamedFilterInfo
{
    // The C++ class name, such as "TEtchTransform", not the FilterName "Etch".
    const char *className;
    // Each call makes a new filter, which the caller owns.
    std::unique_ptr<TConvolutionTransformEx> (*create)();
};

// Every named filter, in the order they are declared above.
const std::vector<NamedFilterInfo> &NamedConvolutionFilters();
