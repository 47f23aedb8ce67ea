/*
 * Filters a picture with the current kernel: ApplyTo checks the size code, brings the source to
 * 32-bit colours, copies the border and then weighs the neighbours of each inner pixel. The result
 * grows in a separate image and reaches dest in the last step, so an exception on the way leaves
 * dest as it was. Progress turns row numbers into percentages for OnProgress, and ApplyInPlace is
 * ApplyTo with a temporary.
 */
#include "model/filters/ConvolutionTransformEx.h"

#include <QtGui/QImage>
#include <algorithm>
#include <vector>

namespace {

// Drops the fraction, so 199.9 gives 199, and holds the result within 0..255.
int ClampChannel(double v)
{
    if (v < 0.0)
        return 0;
    if (v > 255.0)
        return 255;
    return int(v);
}

} // namespace

void TConvolutionTransformEx::Progress(int value, int maximum)
{
    const int percent = std::clamp(maximum != 0 ? value * 100 / maximum : 0, 0, 100);
    // m_lastPercent starts at 255, which no clamped percentage equals, so the first 0 gets
    // through.
    if (!OnProgress || percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    OnProgress(percent);
}

void TConvolutionTransformEx::ApplyTo(const QImage &source, QImage &dest)
{
    const int w = source.width();
    const int h = source.height();
    int r = 0;
    switch (KernelSize) {
    case 0:
        r = 1;
        break;
    case 1:
        r = 2;
        break;
    case 2:
        r = 3;
        break;
    default:
        throw ImageTransformError("Incorrect filter size");
    }
    // A null image has width 0 and leaves here too.
    if (w < 2 * r + 1 || h < 2 * r + 1) {
        dest = source;
        return;
    }

    // Every source format is read as plain colours (palette and premultiplied ones too).
    const QImage src = (source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32)
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32);
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull() || src.isNull())
        throw ImageTransformError("Not enough memory for the filtered picture");
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());

    // The border keeps the source's colours.
    for (int y = 0; y < h; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        const bool borderRow = y < r || y > h - 1 - r;
        for (int x = 0; x < w; ++x)
            if (borderRow || x < r || x > w - 1 - r)
                o[x] = in[x] | 0xFF000000u;
    }

    // Changes the field itself, so a Divisor of 0 reads as 1 afterwards.
    if (Divisor == 0)
        Divisor = 1;
    const double divisor = Divisor;

    // Only the cells inside the radius meet a pixel; the others always weigh zero.
    struct Tap
    {
        int dx, dy, weight;
    };
    // Offsets count from the centre cell: dy = -1, dx = 1 takes index (3 - 1) * 7 + 3 + 1 = 18,
    // which is row 2, column 4.
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (const int weight = Kernel[size_t((3 + dy) * 7 + 3 + dx)])
                taps.push_back({dx, dy, weight});

    std::vector<const QRgb *> rows(size_t(2 * r + 1));
    Progress(0, 100);
    for (int y = r; y <= h - 1 - r; ++y) {
        Progress(y, h - 1);
        for (int dy = -r; dy <= r; ++dy)
            rows[size_t(dy + r)] = reinterpret_cast<const QRgb *>(src.constScanLine(y + dy));
        QRgb *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = r; x <= w - 1 - r; ++x) {
            int64_t sr = 0, sg = 0, sb = 0;
            for (const Tap &t : taps) {
                const QRgb c = rows[size_t(t.dy + r)][x + t.dx];
                sr += int64_t(t.weight) * qRed(c);
                sg += int64_t(t.weight) * qGreen(c);
                sb += int64_t(t.weight) * qBlue(c);
            }
            // The bias is added after the division: with divisor 1 and bias 192 a sum of 50 gives
            // 242, and a sum of -200 is held at 0.
            o[x] = qRgb(ClampChannel(double(sr) / divisor + Bias), ClampChannel(double(sg) / divisor + Bias),
                        ClampChannel(double(sb) / divisor + Bias));
        }
    }
    Progress(100, 100);
    dest = std::move(out);
}

void TConvolutionTransformEx::ApplyInPlace(QImage &image)
{
    QImage temporary;
    ApplyTo(image, temporary);
    image = std::move(temporary);
}
