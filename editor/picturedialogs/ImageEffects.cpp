/*
 * Recolours, smooths, turns and filters a picture in place. The channel effects build a 256-entry
 * table in MapChannels; colour reduction obtains a palette and then maps the pixels to it;
 * rotation and shear paint onto a new canvas; emboss and motion blur set up a convolution kernel.
 * The loops that cast scan lines to QRgb need ToRgb32 to have run first.
 */
#include "editor/picturedialogs/ImageEffects.h"

#include "model/filters/ConvolutionTransformEx.h"
#include "platform/DelphiMath.h"

#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Rows done as a percentage, reported only when it changes.
class TRowProgress
{
public:
    // Keeps a reference to the progress routine, which must therefore outlive this object. Taking
    // at least one row avoids a division by zero.
    TRowProgress(const TEffectProgress &progress, int rows) : m_progress(progress), m_rows(std::max(rows, 1)) {}
    void Row(int y)
    {
        if (!m_progress)
            return;
        // With 300 rows, rows 0 and 1 give 0 and row 2 gives 1, so these three rows make two
        // calls. The start value of -1 lets the first 0 through.
        const int percent = int(qint64(y + 1) * 100 / m_rows);
        if (percent != m_last) {
            m_last = percent;
            m_progress(percent);
        }
    }

private:
    const TEffectProgress &m_progress;
    int m_rows;
    int m_last = -1;
};

void Done(const TEffectProgress &progress)
{
    if (progress)
        progress(100);
}

void ToRgb32(QImage &image)
{
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
}

template <class F> void MapChannels(QImage &image, F f, const TEffectProgress &progress)
{
    ToRgb32(image);
    // f runs once per possible channel value, not once per pixel, and may return values outside
    // 0..255 because the table clamps them.
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = uint8_t(std::clamp(f(c), 0, 255));
    TRowProgress rows(progress, image.height());
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb(table[size_t(qRed(row[x]))], table[size_t(qGreen(row[x]))], table[size_t(qBlue(row[x]))]);
        rows.Row(y);
    }
}

// Median cut: boxes of colours split at the median of their widest channel.
std::vector<QRgb> MedianCut(const QImage &image, int count)
{
    std::vector<QRgb> pixels;
    // Large pictures are sampled on a grid: 1024 x 1024 gives step 4, that is 256 x 256 samples.
    const int step = std::max(1, int(std::sqrt(double(image.width()) * image.height() / 65536.0)));
    for (int y = 0; y < image.height(); y += step)
        for (int x = 0; x < image.width(); x += step)
            pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
    struct Box
    {
        size_t begin, end;
    };
    std::vector<Box> boxes{{0, pixels.size()}};
    auto range = [&](const Box &b, int shift) {
        int lo = 255, hi = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            const int v = (pixels[i] >> shift) & 0xFF;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    };
    while (int(boxes.size()) < count) {
        size_t best = 0;
        int bestRange = -1, bestShift = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            for (int shift : {16, 8, 0}) {
                const int r = range(boxes[i], shift);
                if (r > bestRange) {
                    bestRange = r;
                    best = i;
                    bestShift = shift;
                }
            }
        }
        // No box has two different colours left to separate, so the palette can come out smaller
        // than count.
        if (bestRange <= 0)
            break;
        Box b = boxes[best];
        const size_t mid = (b.begin + b.end) / 2;
        // nth_element reorders only inside this box, so the index ranges of the other boxes stay
        // valid. A box 0..10 becomes 0..5 and 5..10; with at least two pixels neither half is
        // empty.
        std::nth_element(pixels.begin() + long(b.begin), pixels.begin() + long(mid), pixels.begin() + long(b.end),
                         [bestShift](QRgb a, QRgb c) { return ((a >> bestShift) & 0xFF) < ((c >> bestShift) & 0xFF); });
        boxes[best] = {b.begin, mid};
        boxes.push_back({mid, b.end});
    }
    std::vector<QRgb> palette;
    for (const Box &b : boxes) {
        if (b.end == b.begin)
            continue;
        long r = 0, g = 0, bl = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            r += qRed(pixels[i]);
            g += qGreen(pixels[i]);
            bl += qBlue(pixels[i]);
        }
        const long n = long(b.end - b.begin);
        palette.push_back(qRgb(int(r / n), int(g / n), int(bl / n)));
    }
    return palette;
}

// Maps every pixel to the nearest palette colour, spreading the error (Floyd-Steinberg)
// when dithering.
void MapToPalette(QImage &image, const std::vector<QRgb> &palette, bool dithering, const TEffectProgress &progress)
{
    const int w = image.width();
    // Errors are held in sixteenths and shifted by one column: pixel x reads entry x + 1, so
    // neighbours beyond either edge fall into the two spare entries.
    std::vector<std::array<int, 3>> err(size_t(w + 2)), next(size_t(w + 2));
    TRowProgress rows(progress, image.height());
    for (int y = 0; y < image.height(); ++y) {
        rows.Row(y);
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // After the swap, next still holds the errors of a finished row.
        std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
        for (int x = 0; x < w; ++x) {
            const auto &e = err[size_t(x + 1)];
            const int r = std::clamp(qRed(row[x]) + e[0] / 16, 0, 255);
            const int g = std::clamp(qGreen(row[x]) + e[1] / 16, 0, 255);
            const int b = std::clamp(qBlue(row[x]) + e[2] / 16, 0, 255);
            QRgb best = palette.front();
            int bestD = INT32_MAX;
            for (QRgb p : palette) {
                const int dr = r - qRed(p), dg = g - qGreen(p), db = b - qBlue(p);
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestD) {
                    bestD = d;
                    best = p;
                }
            }
            row[x] = best;
            if (!dithering)
                continue;
            // With a black and white palette a grey of 100 turns black and leaves an error of 100.
            // Its right neighbour receives 700 / 16 = 43, so another 100 there becomes 143 and
            // turns white.
            const int er = r - qRed(best), eg = g - qGreen(best), eb = b - qBlue(best);
            auto add = [](std::array<int, 3> &t, int k, int a, int b2, int c) {
                t[0] += a * k;
                t[1] += b2 * k;
                t[2] += c * k;
            };
            add(err[size_t(x + 2)], 7, er, eg, eb);
            add(next[size_t(x)], 3, er, eg, eb);
            add(next[size_t(x + 1)], 5, er, eg, eb);
            add(next[size_t(x + 2)], 1, er, eg, eb);
        }
        std::swap(err, next);
    }
}

void ToGrey(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(row[x]);
            row[x] = qRgb(g, g, g);
        }
    }
}

std::vector<QRgb> GreyLevels(int count)
{
    std::vector<QRgb> levels;
    for (int i = 0; i < count; ++i) {
        // count must be at least 2. Sixteen levels lie 17 apart (0, 17 .. 255); two levels are 0
        // and 255.
        const int g = i * 255 / (count - 1);
        levels.push_back(qRgb(g, g, g));
    }
    return levels;
}

} // namespace

void BrightnessEffect(QImage &image, int percent, const TEffectProgress &progress)
{
    const int add = DelphiRoundInt(percent * 255 / 100.0);
    MapChannels(image, [add](int c) { return c + add; }, progress);
}

void ContrastEffect(QImage &image, bool increase, int amount, const TEffectProgress &progress)
{
    // Increasing by 50 moves 200 to 128 + 72 x 1.5 = 236; decreasing by 100 brings each channel to
    // 128.
    const double f = increase ? 1.0 + amount / 100.0 : 1.0 - amount / 100.0;
    MapChannels(image, [f](int c) { return DelphiRoundInt((c - 128) * f + 128); }, progress);
}

void GammaEffect(QImage &image, double gamma, const TEffectProgress &progress)
{
    // The exponent 1 / gamma needs a gamma above 0; otherwise the picture stays as it is and
    // completion is still reported.
    if (gamma <= 0)
        return Done(progress);
    // A gamma of 2 lifts 64 to 128, while 0 and 255 stay put.
    MapChannels(image, [gamma](int c) { return DelphiRoundInt(255.0 * std::pow(c / 255.0, 1.0 / gamma)); }, progress);
}

void ColorFormatEffect(QImage &image, int format, bool dithering, const TEffectProgress &progress)
{
    ToRgb32(image);
    switch (format) {
    case 4: MapToPalette(image, MedianCut(image, 256), dithering, progress); break;
    case 3: MapToPalette(image, MedianCut(image, 16), dithering, progress); break;
    // Dithering has no effect here, since no palette is involved. The two formats below use evenly
    // spaced greys instead of median cut.
    case 2: ToGrey(image); break;
    case 1:
        ToGrey(image);
        MapToPalette(image, GreyLevels(16), dithering, progress);
        break;
    case 0:
        ToGrey(image);
        MapToPalette(image, GreyLevels(2), dithering, progress);
        break;
    default: break;
    }
    Done(progress);
}

void SmoothEffect(QImage &image, int factor, const TEffectProgress &progress)
{
    ToRgb32(image);
    // Neighbours are read from this untouched copy; reading image itself would mix in pixels
    // already smoothed.
    const QImage src = image;
    const int w = image.width(), h = image.height();
    TRowProgress rows(progress, h);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            // The window is clipped at the borders, so a corner averages 4 pixels instead of 9,
            // and n keeps the divisor right.
            for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
                    const QRgb p = src.pixel(i, j);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    ++n;
                }
            const QRgb p = src.pixel(x, y);
            auto mix = [factor, n](int own, int sum) {
                // An own value of 100 with an average of 160 and factor 50 gives 130. The result
                // is not clamped, so factor has to stay within 0..100.
                return DelphiRoundInt(own + (double(sum) / n - own) * factor / 100.0);
            };
            row[x] = qRgb(mix(qRed(p), r), mix(qGreen(p), g), mix(qBlue(p), b));
        }
        rows.Row(y);
    }
}

void NegativeEffect(QImage &image, const TEffectProgress &progress)
{
    ToRgb32(image);
    image.invertPixels();
    Done(progress);
}

namespace {
// Draws the picture through a transform onto a background-filled picture that holds it whole.
void TransformOnto(QImage &image, const QTransform &transform, TColor background)
{
    ToRgb32(image);
    const QRect box = transform.mapRect(QRectF(image.rect())).toAlignedRect();
    QImage out(box.size(), QImage::Format_RGB32);
    // An empty canvas, or one too large to allocate, is null; the picture then keeps its size and
    // content.
    if (out.isNull())
        return;
    out.fill(TColorToQColor(background));
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture goes through transform first and this shift second, which brings the corner of
    // box, often negative, to the canvas origin.
    p.translate(-box.topLeft());
    p.setTransform(transform, true);
    p.drawImage(0, 0, image);
    p.end();
    image = out;
}
} // namespace

void RotateEffect(QImage &image, int degrees, TColor background, const TEffectProgress &progress)
{
    // QTransform turns clockwise for positive angles because y points down, hence the minus. A
    // quarter turn makes 40 x 20 into 20 x 40.
    TransformOnto(image, QTransform().rotate(-degrees), background);
    Done(progress);
}

void ShearEffect(QImage &image, int degrees, bool vertical, TColor background, const TEffectProgress &progress)
{
    // Horizontally x becomes x + k y: 45 degrees widen a 100 x 50 picture to 150 x 50. Towards 90
    // degrees k, and the canvas with it, grows without bound.
    const double k = std::tan(degrees * std::numbers::pi / 180.0);
    TransformOnto(image, vertical ? QTransform(1, k, 0, 1, 0, 0) : QTransform(1, 0, k, 1, 0, 0), background);
    Done(progress);
}

void EmbossColorEffect(QImage &image, const TEffectProgress &progress)
{
    TConvolutionTransformEx t;
    // The weights add up to 1 (four of 1, three of -1), so the weighted sum over an evenly
    // coloured area is its own colour.
    const int16_t k[3][3] = {{-1, -1, 0}, {-1, 1, 1}, {0, 1, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.SetKernelValue(r + 2, c + 2, k[r][c]);
    t.OnProgress = progress;
    t.ApplyInPlace(image);
}

void MotionBlurEffect(QImage &image, const TEffectProgress &progress)
{
    TConvolutionTransformEx t;
    t.KernelSize = 2;
    // The divisor equals the sum of the weights, 4 + 3 + 2 + 1, so even areas keep their
    // brightness.
    t.Divisor = 10;
    t.SetKernelValue(3, 3, 4);
    t.SetKernelValue(4, 4, 3);
    t.SetKernelValue(5, 5, 2);
    t.SetKernelValue(6, 6, 1);
    t.OnProgress = progress;
    t.ApplyInPlace(image);
}
