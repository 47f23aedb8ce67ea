/*
 * Trims images of rendered text to their ink and turns them by any angle, working directly on
 * 32-bit pixels. CropToContent looks for pixels that differ from the background colour, and
 * RotateImage fills with that colour whatever the turned image does not cover. Both return a new
 * or shared image and leave the source unchanged; a null image comes back null.
 */
#include "model/text/TextImage.h"

#include <QtGui/QTransform>
#include <algorithm>
#include <cmath>

namespace {

// Alpha is masked out, so 0xFFFEFEFE and 0x00FEFEFE count as the same colour.
bool Differs(QRgb a, QRgb b)
{
    return (a & 0xFFFFFF) != (b & 0xFFFFFF);
}

} // namespace

QImage CropToContent(const QImage &source, QRgb background, bool left, bool right, bool top, bool bottom)
{
    if (source.isNull())
        return source;
    // The row pointers below need one QRgb per pixel, which both accepted formats have; others are
    // converted first.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    auto row = [&](int y) { return reinterpret_cast<const QRgb *>(image.constScanLine(y)); };
    auto rowHasInk = [&](int y) {
        const QRgb *r = row(y);
        for (int x = 0; x < w; ++x)
            if (Differs(r[x], background))
                return true;
        return false;
    };
    // b and rr are exclusive bounds. A side that is not asked for keeps the image's full extent.
    int t = 0, b = h, l = 0, rr = w;
    if (top)
        for (int y = 0; y < h; ++y)
            if (rowHasInk(y)) {
                t = std::max(0, y - 1);
                break;
            }
    if (bottom)
        for (int y = h - 1; y >= 0; --y)
            if (rowHasInk(y)) {
                // With the last ink in row 20, b is 23, so rows 21 and 22 are kept if the image
                // has them.
                b = std::min(h, y + 3);
                break;
            }
    if (left || right) {
        // The start values are crossed on purpose: if no row has ink, they leave an empty span
        // that the l >= rr test catches.
        int minLeft = w;
        int maxRight = 0;
        for (int y = 0; y < h; ++y) {
            const QRgb *r = row(y);
            for (int x = 0; x < w; ++x)
                if (Differs(r[x], background)) {
                    // Ink in column 0 gives -1 here, which is raised to 0 before the copy. Ink in
                    // columns 5 to 30 gives l = 4 and rr = 31, a width of 27.
                    minLeft = std::min(minLeft, x - 1);
                    break;
                }
            for (int x = w - 1; x >= 0; --x)
                if (Differs(r[x], background)) {
                    maxRight = std::max(maxRight, x + 1);
                    break;
                }
        }
        if (left)
            l = minLeft;
        if (right)
            rr = maxRight;
    }
    if (l >= rr || t >= b)
        return image.copy(0, 0, 1, 1);
    l = std::max(0, l);
    return image.copy(l, t, rr - l, b - t);
}

QImage RotateImage(const QImage &source, int degrees, QRgb background)
{
    // The % operator keeps the sign of its left side, so 360 is added: -90 becomes 270.
    degrees = ((degrees % 360) + 360) % 360;
    if (source.isNull() || degrees == 0)
        return source;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (degrees % 90 == 0) {
        // A screen turn anticlockwise is a negative rotation in y-down coordinates.
        return image.transformed(QTransform().rotate(-degrees), Qt::FastTransformation)
            .convertToFormat(QImage::Format_RGB32);
    }
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const int w = image.width();
    const int h = image.height();
    // The bounding box of the turned image: 100 x 50 at 30 degrees gives 111.6 by 93.3, so 112 x
    // 94. The 1e-9 stops a rounding error just above a whole number from adding a row or column.
    const int nw = static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-9));
    const int nh = static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-9));
    QImage out(std::max(1, nw), std::max(1, nh), QImage::Format_RGB32);
    // QImage is null when its memory cannot be allocated, and then there are no scan lines to
    // write.
    if (out.isNull())
        return out;
    out.fill(background);
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double ncx = out.width() / 2.0;
    const double ncy = out.height() / 2.0;
    // Each target pixel looks up its source pixel, not the reverse, so the result has no holes.
    // The 0.5 offsets measure from pixel centres.
    for (int y = 0; y < out.height(); ++y) {
        QRgb *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        const double dy = y + 0.5 - ncy;
        for (int x = 0; x < out.width(); ++x) {
            const double dx = x + 0.5 - ncx;
            // Inverse of an anticlockwise turn on the screen (y grows downwards).
            const double sx = c * dx - s * dy + cx;
            const double sy = s * dx + c * dy + cy;
            // floor is needed because a plain cast turns -0.4 into 0, which would repeat edge
            // pixels outside the source.
            const int ix = static_cast<int>(std::floor(sx));
            const int iy = static_cast<int>(std::floor(sy));
            if (ix >= 0 && iy >= 0 && ix < w && iy < h)
                o[x] = reinterpret_cast<const QRgb *>(image.constScanLine(iy))[ix];
        }
    }
    return out;
}
