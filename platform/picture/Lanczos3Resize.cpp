/*
 * Resizes pictures with a Lanczos filter in two passes: every source row is first resampled to the
 * new width into a float buffer, then the columns of that buffer are resampled to the new height.
 * Both passes use the same kind of weight table, computed once per axis. Sizes are checked before
 * anything is allocated, and a refused size or a failed buffer allocation is reported as a
 * PictureError.
 */
#include "platform/picture/Lanczos3Resize.h"

#include "platform/picture/Picture.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

namespace {

constexpr double kSupport = 3.0;

// One output position's source taps: first index and normalised weights.
struct TTaps
{
    int first = 0;
    std::vector<float> weights;
};

std::vector<TTaps> MakeTaps(int sourceLength, int targetLength)
{
    const double scale = double(targetLength) / sourceLength;
    // Shrinking widens the filter so that every source pixel contributes.
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
    // Halving a length of 4 to 2 gives scale 0.5, stretch 2 and a support of 6 source pixels on
    // each side.
    const double support = kSupport * stretch;
    std::vector<TTaps> taps(static_cast<size_t>(targetLength));
    for (int i = 0; i < targetLength; ++i) {
        // Centres are compared, hence the halves: in the 4 to 2 case, output 0 is centred at 1.0
        // in the source, and source pixels 0 to 3 lie at -0.25, 0.25, 0.75 and 1.25 on the
        // filter's scale.
        const double centre = (i + 0.5) / scale;
        // Taps beyond either end are dropped, which keeps every index the passes read within the
        // source.
        const int first = std::max(0, int(std::floor(centre - support)));
        const int last = std::min(sourceLength - 1, int(std::ceil(centre + support)));
        TTaps &t = taps[size_t(i)];
        t.first = first;
        double sum = 0.0;
        for (int j = first; j <= last; ++j) {
            const double w = Lanczos3((j + 0.5 - centre) / stretch);
            t.weights.push_back(float(w));
            sum += w;
        }
        // Dividing by the sum makes the weights add up to 1 even where taps were cut off at an
        // edge; otherwise a plain area would change brightness there.
        if (sum != 0.0)
            for (float &w : t.weights)
                w = float(w / sum);
    }
    return taps;
}

uint8_t Clamp8(float v)
{
    // The filter has negative lobes, so sums near sharp edges can fall below 0 or above 255 and
    // would wrap round in a byte.
    return uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

} // namespace

double Lanczos3(double x)
{
    x = std::fabs(x);
    // The formula below divides by x squared, so its limit at zero, 1, is returned directly.
    if (x < 1e-12)
        return 1.0;
    if (x >= kSupport)
        return 0.0;
    const double px = std::numbers::pi * x;
    return kSupport * std::sin(px) * std::sin(px / kSupport) / (px * px);
}

void CheckPictureSize(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    if (w < 1 || h < 1)
        throw PictureError(QStringLiteral("A picture of %1 x %2 pixels cannot be made.").arg(w).arg(h));
    // The product is taken in 64 bits because two large sides can overflow an int.
    if (w > MaxPictureSide || h > MaxPictureSide || qint64(w) * h > MaxPicturePixels)
        throw PictureError(QStringLiteral("A picture of %1 x %2 pixels is larger than the program's limit of %3 "
                                          "million pixels.")
                               .arg(w)
                               .arg(h)
                               .arg(MaxPicturePixels / 1000000));
}

QImage Lanczos3Resize(const QImage &source, const QSize &size)
{
    CheckPictureSize(size);
    const int w = size.width();
    const int h = size.height();
    auto fail = [&] {
        return PictureError(QStringLiteral("A picture of %1 x %2 pixels cannot be made: not enough memory or larger than "
                                           "the program's limit.")
                                .arg(w)
                                .arg(h));
    };
    if (w < 1 || h < 1 || source.isNull())
        throw PictureError(QStringLiteral("A picture of %1 x %2 pixels cannot be made.").arg(w).arg(h));
    // The second product is the size of the buffer between the passes, new width by old height. It
    // can exceed the limit although source and result are both within it, as when a tall, narrow
    // picture becomes wide and low.
    if (w > MaxPictureSide || h > MaxPictureSide || qint64(w) * h > MaxPicturePixels ||
        qint64(w) * source.height() > MaxPicturePixels)
        throw fail();
    EnsurePictureAllocationLimit();
    // Only RGB32 counts as opaque; other formats are converted to ARGB32 and have their alpha
    // filtered like a colour channel.
    const bool opaque = source.format() == QImage::Format_RGB32;
    const QImage src = opaque ? source : source.convertToFormat(QImage::Format_ARGB32);
    QImage out(w, h, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (out.isNull())
        throw fail();
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    const int sw = src.width();
    const int sh = src.height();
    std::vector<float> mid;
    try {
        // Four floats per pixel hold r, g, b and a. They stay unrounded and unclamped so that
        // rounding happens once, after the second pass.
        mid.resize(size_t(w) * size_t(sh) * 4);
    } catch (const std::bad_alloc &) {
        throw fail();
    }
    const std::vector<TTaps> across = MakeTaps(sw, w);
    for (int y = 0; y < sh; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        float *m = &mid[size_t(y) * size_t(w) * 4];
        for (int x = 0; x < w; ++x) {
            const TTaps &t = across[size_t(x)];
            float r = 0, g = 0, b = 0, a = 0;
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const QRgb p = row[t.first + int(k)];
                const float wk = t.weights[k];
                r += wk * qRed(p);
                g += wk * qGreen(p);
                b += wk * qBlue(p);
                a += wk * qAlpha(p);
            }
            m[x * 4] = r;
            m[x * 4 + 1] = g;
            m[x * 4 + 2] = b;
            m[x * 4 + 3] = a;
        }
    }
    const std::vector<TTaps> down = MakeTaps(sh, h);
    for (int y = 0; y < h; ++y) {
        const TTaps &t = down[size_t(y)];
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (size_t k = 0; k < t.weights.size(); ++k) {
                // Successive taps are a whole buffer row apart, w * 4 floats, while x * 4 picks
                // the column.
                const float *m = &mid[(size_t(t.first) + k) * size_t(w) * 4 + size_t(x) * 4];
                const float wk = t.weights[k];
                r += wk * m[0];
                g += wk * m[1];
                b += wk * m[2];
                a += wk * m[3];
            }
            row[x] = qRgba(Clamp8(r), Clamp8(g), Clamp8(b), opaque ? 255 : Clamp8(a));
        }
    }
    return out;
}
