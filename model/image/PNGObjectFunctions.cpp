/*
 * Works on pictures held as 32-bit QImages: resizing, alpha changes, colour keying, compositing,
 * cropping, turning and masked drawing. Pixels are reached through Row, which reads a scan line as
 * QRgb values, so images are brought to a 32-bit format first. Resizing goes from ResizePNG
 * through ResizedRows to ResizedPart, which works out the column weights once and then fills rows
 * with AVX2, SSE2 or plain code. DrawPNGMasked asks PainterRows which rows show and MaskHidesUnder
 * whether the mask matters, then draws the image whole or in bands.
 */
#include "model/image/PNGObjectFunctions.h"

#include "platform/DelphiMath.h"

#include <QtGui/QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The image must have 32 bits a pixel. scanLine detaches a QImage that shares its pixels, so
// writing through this pointer leaves other copies unchanged; callers that only read use the const
// overload, often by std::as_const, to avoid that copy.
inline QRgb *Row(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

inline const QRgb *Row(const QImage &image, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y));
}

// A blank RGBA image: every pixel transparent black.
QImage Blank(int width, int height)
{
    // A negative size counts as 0, which gives a null image. QImage leaves new pixels
    // uninitialised, so the fill is what makes them transparent.
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_ARGB32);
    if (!image.isNull())
        image.fill(0);
    return image;
}

// Formats that ResizedPart refuses. Format_Invalid is among them, so a null image is refused as
// well.
bool IsGreyOrPalette(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    default:
        return false;
    }
}

// Round((255 - m) x a / 255) for every mask byte m and alpha a.
const std::array<uint8_t, 256 * 256> &MaskTable()
{
    // Built on the first call and shared afterwards. The index is m * 256 + a: mask 0 keeps the
    // alpha, mask 255 gives 0, and mask 128 with alpha 200 gives 127 * 200 / 255 = 99.6, stored as
    // 100.
    static const std::array<uint8_t, 256 * 256> table = [] {
        std::array<uint8_t, 256 * 256> t{};
        for (int m = 0; m < 256; ++m)
            for (int a = 0; a < 256; ++a)
                t[m * 256 + a] = static_cast<uint8_t>(DelphiRound(static_cast<double>((255 - m) * a) / 255.0));
        return t;
    }();
    return table;
}

#ifdef __SSE2__
// The channels of a pixel as doubles: (blue, green) and (red, alpha).
inline void Channels(QRgb p, __m128d &bg, __m128d &ra)
{
    const __m128i zero = _mm_setzero_si128();
    // Two unpacking steps against zero widen the four bytes to four 32-bit integers, in the order
    // blue, green, red, alpha. The conversion to doubles takes the lower two, so red and alpha are
    // shifted down by 8 bytes for theirs.
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero);
    bg = _mm_cvtepi32_pd(wide);
    ra = _mm_cvtepi32_pd(_mm_srli_si128(wide, 8));
}

// Round halves to even of two non-negative values below 2^31, as two 32-bit integers.
inline __m128i RoundHalfEven(__m128d v)
{
    const __m128i whole = _mm_cvttpd_epi32(v);
    const __m128d fraction = _mm_sub_pd(v, _mm_cvtepi32_pd(whole));
    const __m128d half = _mm_set1_pd(0.5);
    // The comparison gives 64-bit masks, and the shuffle gathers one 32-bit half of each into the
    // two low lanes, beside the integers in whole. The upper two lanes carry no result, and
    // BilinearPixel drops them when it joins the halves.
    const __m128i above = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(fraction, half)), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i atHalf = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpeq_pd(fraction, half)), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(whole, _mm_set1_epi32(1)), _mm_set1_epi32(1));
    // A fraction of exactly one half rounds up only from an odd number: 2.5 stays 2, while 3.5
    // becomes 4.
    const __m128i up = _mm_or_si128(above, _mm_and_si128(atHalf, odd));
    return _mm_sub_epi32(whole, up); // up is -1 where the value rounds up
}

// One bilinear target pixel: per channel the four products summed in the plain loop's
// order (two channels a register, so every lane does the very same operations), rounded
// halves to even and clamped to 0..255.
inline QRgb BilinearPixel(QRgb p00, QRgb p10, QRgb p01, QRgb p11, double w0, double w1, double wy0, double wy1,
                          bool alpha)
{
    const __m128d f00 = _mm_set1_pd(w0 * wy0);
    const __m128d f10 = _mm_set1_pd(w1 * wy0);
    const __m128d f01 = _mm_set1_pd(w0 * wy1);
    const __m128d f11 = _mm_set1_pd(w1 * wy1);
    __m128d bg00, ra00, bg10, ra10, bg01, ra01, bg11, ra11;
    Channels(p00, bg00, ra00);
    Channels(p10, bg10, ra10);
    Channels(p01, bg01, ra01);
    Channels(p11, bg11, ra11);
    __m128d bg = _mm_mul_pd(f00, bg00);
    __m128d ra = _mm_mul_pd(f00, ra00);
    bg = _mm_add_pd(bg, _mm_mul_pd(f10, bg10));
    ra = _mm_add_pd(ra, _mm_mul_pd(f10, ra10));
    bg = _mm_add_pd(bg, _mm_mul_pd(f01, bg01));
    ra = _mm_add_pd(ra, _mm_mul_pd(f01, ra01));
    bg = _mm_add_pd(bg, _mm_mul_pd(f11, bg11));
    ra = _mm_add_pd(ra, _mm_mul_pd(f11, ra11));
    const __m128i bgra = _mm_unpacklo_epi64(RoundHalfEven(bg), RoundHalfEven(ra));
    // Both packing steps saturate, which does the clamping to 0..255 without a separate
    // comparison.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(bgra, bgra), _mm_setzero_si128());
    const QRgb pixel = QRgb(_mm_cvtsi128_si32(packed));
    // A picture without alpha must come out opaque whatever the sum in the alpha lane was.
    return alpha ? pixel : pixel | 0xFF000000u;
}
#endif

// The source columns and weights of one target column.
struct TColumn
{
    // x0 and x1 are neighbouring source columns, equal at the right edge where there is no further
    // one. w0 belongs to x0 and w1 to x1.
    int x0, x1;
    double w0, w1;
};

#if defined(__x86_64__)
// The channels of a pixel as four doubles (blue, green, red, alpha).
__attribute__((target("avx2"))) inline __m256d Channels4(QRgb p)
{
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(p))));
}

// One target row as BilinearPixel makes it, four channels a register: the same products,
// summed in the same order (no fused multiply-add), rounded halves to even by the rounding
// instruction, which reads no rounding mode.
__attribute__((target("avx2"))) void BilinearRowAVX2(QRgb *out, const QRgb *above, const QRgb *below,
                                                     const TColumn *columns, int width, double wy0, double wy1,
                                                     bool alpha)
{
    // The value is or-ed into each pixel: 0 leaves the computed alpha, the other one forces it to
    // 255 without a branch in the loop.
    const QRgb opaque = alpha ? 0u : 0xFF000000u;
    for (int x = 0; x < width; ++x) {
        const TColumn &col = columns[x];
        __m256d sum = _mm256_mul_pd(_mm256_set1_pd(col.w0 * wy0), Channels4(above[col.x0]));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(col.w1 * wy0), Channels4(above[col.x1])));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(col.w0 * wy1), Channels4(below[col.x0])));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(col.w1 * wy1), Channels4(below[col.x1])));
        // The sum is already a whole number after the rounding, so the truncating conversion
        // changes nothing more.
        const __m128i whole = _mm256_cvttpd_epi32(_mm256_round_pd(sum, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(whole, whole), _mm_setzero_si128());
        out[x] = QRgb(_mm_cvtsi128_si32(packed)) | opaque;
    }
}

bool HasAVX2()
{
    // The processor is asked once and the answer kept, since ResizedPart calls this for every row.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

} // namespace

bool IsRGBA(const QImage &image)
{
    return image.format() == QImage::Format_ARGB32;
}

// A null image stays null, and the loops of the callers then run over no rows. An image without
// alpha gets 255 in each pixel, and a premultiplied one gets its straight colours back.
void EnsureRGBA(QImage &image)
{
    if (!image.isNull() && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
}

QImage GraphicToPNG(const QImage &graphic, TColor transparentColor)
{
    QImage rgb = graphic.convertToFormat(QImage::Format_RGB32);
    // With clNone there is no colour to key out, so the picture is returned without an alpha
    // channel.
    if (rgb.isNull() || transparentColor == clNone)
        return rgb;
    const TColor key = ColorToRGB(transparentColor);
    // TColor keeps red in the low byte and QRgb keeps it above green and blue, so the key is put
    // together again channel by channel. The alpha bits are cut off because the comparison below
    // looks at colour only.
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    QImage result = rgb.convertToFormat(QImage::Format_ARGB32);
    bool keyed = false;
    for (int y = 0; y < result.height(); ++y) {
        QRgb *row = Row(result, y);
        for (int x = 0; x < result.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == keyRgb) {
                // Only the alpha is cleared; the pixel keeps its colour beneath.
                row[x] &= 0xFFFFFF;
                keyed = true;
            }
        }
    }
    // When no pixel matched, the RGB32 version is returned, so hasAlphaChannel on the result tells
    // whether anything was keyed out.
    return keyed ? result : rgb;
}

void ResizePNG(QImage &image, int width, int height)
{
    // The image is assigned only after the new one is complete, so an exception leaves it as it
    // was.
    image = ResizedRows(image, width, height, 0, height);
}

QImage ResizedRows(const QImage &image, int width, int height, int firstRow, int rowCount)
{
    // Must come before the clamping, since std::clamp needs a lower bound that is not above the
    // upper one. The row range is then cut to the target: rows 90 to 119 of a height of 100 become
    // 90 to 99.
    if (width < 1 || height < 1)
        throw std::invalid_argument("ResizePNG: the new size must be at least 1 x 1");
    firstRow = std::clamp(firstRow, 0, height);
    rowCount = std::clamp(rowCount, 0, height - firstRow);
    return ResizedPart(image, width, height, QRect(0, firstRow, width, rowCount));
}

// Makes just the wanted part of the image resized to width x height. Positions and weights are
// worked out from the full target size, so a part has the same pixels as that part of a complete
// resize, and strips made separately fit together. A part wholly outside the target gives a null
// image.
QImage ResizedPart(const QImage &image, int width, int height, const QRect &wanted)
{
    if (IsGreyOrPalette(image.format()))
        throw PNGFormatError();
    if (width < 1 || height < 1)
        throw std::invalid_argument("ResizePNG: the new size must be at least 1 x 1");
    const QRect part = wanted.intersected(QRect(0, 0, width, height));
    if (part.isEmpty())
        return QImage();
    const int firstRow = part.top();
    const int rowCount = part.height();
    const int firstColumn = part.left();
    const int columnCount = part.width();
    const bool alpha = image.hasAlphaChannel();
    const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = src.width();
    const int h = src.height();
    // Every pixel is written below.
    QImage dst(columnCount, rowCount, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (dst.isNull())
        throw std::bad_alloc();
    // A 1-pixel source extent has no second sample: every target takes that one column
    // (or row) instead of dividing by zero.
    const float sx = w > 1 ? static_cast<float>(width) / static_cast<float>(w - 1) : 0.0f;
    // Target pixels per step between source samples. Resizing 2 columns to 4 gives 4 / 1 = 4, so
    // the targets 0 to 3 read the source positions 0, 0.25, 0.5 and 0.75.
    const float sy = h > 1 ? static_cast<float>(height) / static_cast<float>(h - 1) : 0.0f;
    // The source columns and weights of every target column, worked out once.
    std::vector<TColumn> columns(static_cast<size_t>(columnCount));
    for (int x = firstColumn; x < firstColumn + columnCount; ++x) {
        const float fx = sx > 0 ? static_cast<float>(x) / sx : 0.0f;
        // The whole part picks the left column and the rest is the weight of the right one:
        // position 1.5 takes columns 1 and 2 at one half each. Both indices are held to the last
        // column so that no read passes the row's end.
        const int x0 = std::min(static_cast<int>(fx), w - 1);
        const float wx1 = fx - static_cast<float>(x0);
        columns[static_cast<size_t>(x - firstColumn)] = {x0, std::min(x0 + 1, w - 1), static_cast<double>(1.0f - wx1),
                                           static_cast<double>(wx1)};
    }
#ifndef __SSE2__
    auto c = [](double v) { return static_cast<int>(std::clamp<int64_t>(DelphiRound(v), 0, 255)); };
#endif
    // Fills the target rows from first up to, not including, last. They are counted in the full
    // target, so firstRow is taken off when writing to dst.
    auto rows = [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const float fy = sy > 0 ? static_cast<float>(y) / sy : 0.0f;
            const int y0 = std::min(static_cast<int>(fy), h - 1);
            const int y1 = std::min(y0 + 1, h - 1);
            const float wy1 = fy - static_cast<float>(y0);
            const double wy[2] = {static_cast<double>(1.0f - wy1), static_cast<double>(wy1)};
            const QRgb *above = Row(std::as_const(src), y0);
            const QRgb *below = Row(std::as_const(src), y1);
            QRgb *out = Row(dst, y - firstRow);
#if defined(__x86_64__)
            if (HasAVX2()) {
                // The row is finished here when AVX2 is present; the loop below is the fallback,
                // with the same order of products and sums.
                BilinearRowAVX2(out, above, below, columns.data(), columnCount, wy[0], wy[1], alpha);
                continue;
            }
#endif
            for (int x = 0; x < columnCount; ++x) {
                const TColumn &col = columns[static_cast<size_t>(x)];
#ifdef __SSE2__
                out[x] = BilinearPixel(above[col.x0], above[col.x1], below[col.x0], below[col.x1], col.w0, col.w1,
                                       wy[0], wy[1], alpha);
#else
                // The same products and sums, in the same order, as a plain 2 x 2 loop.
                const double f00 = col.w0 * wy[0];
                const double f10 = col.w1 * wy[0];
                const double f01 = col.w0 * wy[1];
                const double f11 = col.w1 * wy[1];
                const QRgb p00 = above[col.x0];
                const QRgb p10 = above[col.x1];
                const QRgb p01 = below[col.x0];
                const QRgb p11 = below[col.x1];
                auto sum = [&](int (*channel)(QRgb)) {
                    double v = 0;
                    v += f00 * channel(p00);
                    v += f10 * channel(p10);
                    v += f01 * channel(p01);
                    v += f11 * channel(p11);
                    return v;
                };
                const int r = c(sum([](QRgb p) { return qRed(p); }));
                const int g = c(sum([](QRgb p) { return qGreen(p); }));
                const int b = c(sum([](QRgb p) { return qBlue(p); }));
                out[x] = qRgba(r, g, b, alpha ? c(sum([](QRgb p) { return qAlpha(p); })) : 255);
#endif
            }
        }
    };
    // Rows are independent: large pictures are shared out over a few threads.
    const int64_t pixels = int64_t(columnCount) * rowCount;
    // hardware_concurrency may return 0 when the number is unknown, which the clamp turns into one
    // thread. Below 250000 pixels, such as 400 x 600, the work stays on the calling thread.
    const int threads = pixels < 250000 ? 1 : int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, 4u));
    const int end = firstRow + rowCount;
    if (threads <= 1) {
        rows(firstRow, end);
    } else {
        std::vector<std::thread> workers;
        // Rounded up so that the shares cover every row: 10 rows on 4 threads make shares of 3, 3,
        // 3 and 1. Limiting both ends to end keeps a late share short or empty.
        const int step = (rowCount + threads - 1) / threads;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(rows, std::min(end, firstRow + t * step), std::min(end, firstRow + (t + 1) * step));
        // The calling thread does the first share itself, and the joins make sure dst is complete
        // before it is returned.
        rows(firstRow, std::min(end, firstRow + step));
        for (std::thread &worker : workers)
            worker.join();
    }
    return dst;
}


// Multiplies each alpha by percent / 100 and leaves the colours alone. The 256 possible results
// are worked out beforehand, so the pixel loop only looks them up. At 50% alpha 255 becomes 128,
// and at 200% alpha 200 is capped at 255.
void ScalePNGAlpha(QImage &image, double percent)
{
    EnsureRGBA(image);
    const long double f = static_cast<long double>(percent) / 100.0L;
    std::array<uint8_t, 256> table{};
    for (int a = 0; a < 256; ++a)
        table[a] = static_cast<uint8_t>(std::clamp<int64_t>(DelphiRound(static_cast<double>(f * a)), 0, 255));
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = Row(image, y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = (row[x] & 0xFFFFFF) | (QRgb(table[qAlpha(row[x])]) << 24);
    }
}

void MakeColorTransparent(QImage &image, TColor color, int tolerance)
{
    EnsureRGBA(image);
    const TColor c = ColorToRGB(color);
    // 195075 is 3 * 255 * 255, the squared distance between black and white, so tolerance is a
    // percentage of the longest distance in the colour cube. 10 gives 44.17, rounded to 44, and a
    // limit of 1936. Comparing squares saves a root for each pixel, and the limit itself still
    // counts as a match.
    const int64_t r = DelphiRound(std::sqrt(195075.0) * tolerance / 100.0);
    const int64_t limit = r * r;
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const int dr = qRed(row[x]) - GetRValue(c);
            const int dg = qGreen(row[x]) - GetGValue(c);
            const int db = qBlue(row[x]) - GetBValue(c);
            if (int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db <= limit)
                row[x] &= 0xFFFFFF;
        }
    }
}

void PNGToShadow(QImage &image, int opacity)
{
    EnsureRGBA(image);
    // Keeps the product within one alpha byte. A pixel of alpha 100 at opacity 128 becomes black
    // with alpha 50.
    opacity = std::clamp(opacity, 0, 255);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const auto a = DelphiRound(static_cast<double>(opacity * qAlpha(row[x])) / 255.0);
            row[x] = QRgb(a) << 24;
        }
    }
}

// Lays top over bottom with its corner at x, y and hands the result back in top, which then has
// the size of bottom. What reaches past the edges of bottom is left out.
void BlendPNGOver(QImage &top, const QImage &bottom, int x, int y)
{
    QImage t = top.convertToFormat(QImage::Format_ARGB32);
    QImage r = bottom.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < t.height(); ++i) {
        const int ty = y + i;
        if (ty < 0 || ty >= r.height())
            continue;
        const QRgb *src = Row(std::as_const(t), i);
        // The mutable Row detaches r if it still shares pixels with bottom, so bottom itself is
        // not changed.
        QRgb *dst = Row(r, ty);
        for (int j = 0; j < t.width(); ++j) {
            const int tx = x + j;
            if (tx < 0 || tx >= r.width())
                continue;
            const QRgb s = src[j];
            const QRgb d = dst[tx];
            const float a = static_cast<float>(qAlpha(s)) / 255.0f;
            auto mix = [a](int top, int under) {
                // Moves from the lower value towards the upper one by the upper pixel's alpha, for
                // the alpha channel too: alpha 128 over 255 gives (128 - 255) * 128 / 255 + 255 =
                // 191.25, so 191.
                return static_cast<int>(std::clamp<int64_t>(DelphiRound(a * static_cast<float>(top - under) + under), 0, 255));
            };
            dst[tx] = qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)), mix(qAlpha(s), qAlpha(d)));
        }
    }
    top = r;
}

void DrawPNGOnPNG(int x, int y, const QImage &source, QImage &destination)
{
    EnsureRGBA(destination);
    // Must be asked before the conversion, because the ARGB32 copy has an alpha channel in every
    // case.
    const bool sourceAlpha = source.hasAlphaChannel();
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    for (int j = 0; j < src.height(); ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= destination.height())
            continue;
        const QRgb *s = Row(src, j);
        QRgb *d = Row(destination, ty);
        for (int i = 0; i < src.width(); ++i) {
            const int tx = x + i;
            if (tx < 0 || tx >= destination.width())
                continue;
            // The colour is taken from the source without mixing while the two alphas add up, so
            // 100 and 200 end at 255. A source without alpha makes the pixel opaque.
            const int a = sourceAlpha ? std::min(255, qAlpha(d[tx]) + qAlpha(s[i])) : 255;
            d[tx] = (s[i] & 0xFFFFFF) | (QRgb(a) << 24);
        }
    }
}

void CopyPNGRect(const QImage &source, QImage &destination, const TRect &rect, int x, int y)
{
    EnsureRGBA(destination);
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    // Only the pixels read are limited to the source. The targets are still counted from the
    // corner of rect, so with rect.Left at -2 source column 0 lands at x + 2 and nothing shifts.
    const TRect clipped = rect.Intersect(TRect(0, 0, src.width(), src.height()));
    for (int r = clipped.Top; r < clipped.Bottom; ++r) {
        const int ty = y + r - rect.Top;
        if (ty < 0 || ty >= destination.height())
            continue;
        const QRgb *s = Row(src, r);
        QRgb *d = Row(destination, ty);
        for (int c = clipped.Left; c < clipped.Right; ++c) {
            const int tx = x + c - rect.Left;
            if (tx < 0 || tx >= destination.width())
                continue;
            const int a = std::min(255, qAlpha(d[tx]) + qAlpha(s[c]));
            d[tx] = (s[c] & 0xFFFFFF) | (QRgb(a) << 24);
        }
    }
}

void CropPNG(QImage &image, const TRect &rect)
{
    // The canvas starts at alpha 0, so adding alphas in CopyPNGRect yields the source's own
    // values. Parts of rect outside the image stay transparent, which lets a crop also enlarge.
    QImage blank = Blank(rect.Width(), rect.Height());
    CopyPNGRect(image, blank, rect, 0, 0);
    image = blank;
}

void FlipPNGHorizontal(QImage &image)
{
    EnsureRGBA(image);
    const int w = image.width();
    QImage out = Blank(w, image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *s = Row(std::as_const(image), y);
        QRgb *d = Row(out, y);
        for (int x = 0; x < w; ++x)
            d[w - 1 - x] = s[x];
    }
    image = out;
}

void FlipPNGVertical(QImage &image)
{
    EnsureRGBA(image);
    const int h = image.height();
    QImage out = Blank(image.width(), h);
    // Whole rows are copied from top to bottom into the mirrored row of a second image, since
    // writing in place would overwrite rows not read yet.
    for (int y = 0; y < h; ++y)
        std::copy_n(Row(std::as_const(image), y), image.width(), Row(out, h - 1 - y));
    image = out;
}

void RotatePNGLeft(QImage &image)
{
    EnsureRGBA(image);
    const int w = image.width();
    const int h = image.height();
    // Width and height change places. Source pixel (x, y) goes to column y of row w - 1 - x, so
    // the top right corner becomes the top left one.
    QImage out = Blank(h, w);
    for (int y = 0; y < h; ++y) {
        const QRgb *s = Row(std::as_const(image), y);
        for (int x = 0; x < w; ++x)
            Row(out, w - 1 - x)[y] = s[x];
    }
    image = out;
}

void RotatePNGRight(QImage &image)
{
    EnsureRGBA(image);
    const int w = image.width();
    const int h = image.height();
    QImage out = Blank(h, w);
    for (int y = 0; y < h; ++y) {
        // Source pixel (x, y) goes to column h - 1 - y of row x, so the top left corner becomes
        // the top right one.
        const QRgb *s = Row(std::as_const(image), y);
        for (int x = 0; x < w; ++x)
            Row(out, x)[h - 1 - y] = s[x];
    }
    image = out;
}

// Writes one row of w pixels, premultiplied and weakened by the mask; canvasX and canvasY are the
// mask position of its first pixel. Positions left of or above the mask use its first column or
// row, while those past its right or bottom edge keep their alpha. A mask that is null or not
// Grayscale8 is ignored.
void MaskedPremultipliedRow(const QRgb *src, QRgb *dest, int w, const QImage &mask, int canvasX, int canvasY)
{
    const auto &table = MaskTable();
    const bool usable = !mask.isNull() && mask.format() == QImage::Format_Grayscale8;
    const int mj = std::max(0, canvasY);
    const uint8_t *m = usable && mj < mask.height() ? mask.constScanLine(mj) : nullptr;
    const int mw = usable ? mask.width() : 0;
    for (int i = 0; i < w; ++i) {
        int a = qAlpha(src[i]);
        if (m) {
            const int mi = std::max(0, canvasX + i);
            if (mi < mw)
                a = table[m[mi] * 256 + a];
        }
        dest[i] = a == 0 ? 0 : qPremultiply((src[i] & 0xFFFFFF) | (QRgb(a) << 24));
    }
}

// Gives the rows, in the painter's own coordinates, that can land on the device, with the end
// exclusive. Under scaling, rotation or a fractional shift no simple range exists, so all rows are
// reported. A device of 100 rows shifted by 30 gives -30 up to 70.
TRowSpan PainterRows(const QPainter &canvas)
{
    constexpr TRowSpan all{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const QPaintDevice *device = canvas.device();
    const QTransform t = canvas.deviceTransform();
    if (!device || t.type() > QTransform::TxTranslate || t.dy() != std::floor(t.dy()))
        return all;
    const int dy = static_cast<int>(t.dy());
    return {-dy, device->height() - dy};
}

// Tells whether any mask byte under a w x h area at the corner of rect would weaken a pixel. It
// has to treat positions outside the mask as MaskedPremultipliedRow does, or DrawPNGMasked would
// skip a mask that has an effect.
bool MaskHidesUnder(const QImage &mask, const TRect &rect, int w, int h)
{
    if (mask.isNull() || mask.format() != QImage::Format_Grayscale8)
        return false;
    const int mw = mask.width();
    const int mh = mask.height();
    const int c0 = std::max(0, rect.Left);
    const int c1 = std::min(mw, rect.Left + w);
    for (int j = 0; j < h; ++j) {
        const int mj = std::max(0, rect.Top + j);
        if (mj >= mh)
            break;
        const uint8_t *m = mask.constScanLine(mj);
        // Pixels left of the mask all read column 0, which the range below does not cover when the
        // area lies entirely to the left.
        if (rect.Left < 0 && m[0] != 0)
            return true;
        if (c0 < c1 && std::any_of(m + c0, m + c1, [](uint8_t v) { return v != 0; }))
            return true;
    }
    return false;
}

void DrawPNGMasked(QPainter &canvas, const QImage &image, const QImage &mask, const TRect &rect,
                   const QImage *premultiplied, QPoint maskOrigin)
{
    if (image.isNull())
        return;
    // Opaque RGB32 pixels read as ARGB32 with alpha 255: no copy is needed for them.
    const bool readable = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage src = readable ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width();
    // Rows that do not land on the device are left alone.
    const TRowSpan shown = PainterRows(canvas);
    // With the device showing rows 0 up to 100 and rect.Top at -20, a picture of 200 rows is drawn
    // from row 20 up to row 120.
    const int first = std::clamp(shown.First - rect.Top, 0, src.height());
    const int h = std::clamp(shown.End - rect.Top, first, src.height());
    if (first >= h)
        return;
    // The mask's own coordinates begin at maskOrigin on the canvas, so this is where the picture's
    // corner falls in the mask.
    const int mx = rect.Left - maskOrigin.x();
    const int my = rect.Top - maskOrigin.y();
    const bool plain = !MaskHidesUnder(mask, TRect::FromSize(mx, my + first, w, h - first), w, h - first);
    // The ready copy holds no mask effect, so it serves only when the mask hides nothing in the
    // visible rows; a copy of another size is passed over.
    if (plain && premultiplied && premultiplied->size() == src.size()) {
        canvas.drawImage(QPoint(rect.Left, rect.Top), *premultiplied);
        return;
    }
    // Opaque pixels cover what lies below them whatever the blending.
    if (plain && src.format() == QImage::Format_RGB32) {
        canvas.drawImage(QPoint(rect.Left, rect.Top), src);
        return;
    }
    // The premultiplied (and, under the mask, weakened) copy is made a band of rows at a
    // time: a rendering as large as a printed label never exists twice.
    constexpr int kBandRows = 64;
    QImage q;
    for (int top = first; top < h; top += kBandRows) {
        const int rows = std::min(kBandRows, h - top);
        if (plain) {
            canvas.drawImage(QPoint(rect.Left, rect.Top + top),
                             src.copy(0, top, w, rows).convertToFormat(QImage::Format_ARGB32_Premultiplied));
            continue;
        }
        // One buffer serves all full bands and is made anew only for a shorter last one: 150 rows
        // are drawn as 64, 64 and 22.
        if (q.height() != rows)
            q = QImage(w, rows, QImage::Format_ARGB32_Premultiplied);
        if (q.isNull())
            throw std::bad_alloc();
        for (int j = 0; j < rows; ++j)
            MaskedPremultipliedRow(Row(src, top + j), Row(q, j), w, mask, mx, my + top + j);
        canvas.drawImage(QPoint(rect.Left, rect.Top + top), q);
    }
}
