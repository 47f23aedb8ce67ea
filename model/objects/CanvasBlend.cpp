#include "model/objects/CanvasBlend.h"

#include "model/image/PNGObjectFunctions.h"

#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

// The functions taking 32-byte vectors are inlined into the kernels, so the note on their
// ABI without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Eight pixels at a time. The painter blends a premultiplied source over the canvas's
// non-premultiplied ARGB32 in 16 bits per channel: both widened (x 257), the destination
// multiplied with rounding by 65535 - source alpha, the sum narrowed with rounding by 257.
// Over an opaque destination channel d that is the source channel plus Kept(p) for the
// product p = d x (255 - source alpha), since the source channel adds whole. Exact for
// every value (a test compares every source and destination value with the painter).
using V8 = uint32_t __attribute__((vector_size(32)));

template <class T> [[gnu::always_inline]] inline T Kept(T p)
{
    const T t = p * 66049u;
    T f = (t + (t >> 16) + 0x8000u) >> 16;
    f += 0x80u;
    return (f - (f >> 8)) >> 8;
}

// qPremultiply of one channel, as a premultiplied copy of the image holds it.
template <class T> [[gnu::always_inline]] inline T PremultipliedChannel(T c, T a)
{
    const T p = c * a;
    return (p + (p >> 8) + 0x80u) >> 8;
}

template <bool Premultiplied, class T> [[gnu::always_inline]] inline T Over(T s, T d)
{
    const T a = s >> 24;
    const T keep = 255u - a;
    T r = (s >> 16) & 255u;
    T g = (s >> 8) & 255u;
    T b = s & 255u;
    if constexpr (!Premultiplied) {
        r = PremultipliedChannel(r, a);
        g = PremultipliedChannel(g, a);
        b = PremultipliedChannel(b, a);
    }
    r += Kept(((d >> 16) & 255u) * keep);
    g += Kept(((d >> 8) & 255u) * keep);
    b += Kept((d & 255u) * keep);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Source over a destination row whose pixels are all opaque; false (and nothing drawn)
// when one is not.
template <bool Premultiplied> [[gnu::always_inline]] inline bool BlendRow(uint32_t *dest, const uint32_t *src, int n)
{
    V8 all = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        V8 d;
        std::memcpy(&d, dest + i, sizeof d);
        all &= d;
    }
    uint32_t opaque = ~0u;
    for (; i < n; ++i)
        opaque &= dest[i];
    for (int k = 0; k < 8; ++k)
        opaque &= all[k];
    if ((opaque >> 24) != 0xFFu)
        return false;
    for (i = 0; i + 8 <= n; i += 8) {
        V8 s, d;
        std::memcpy(&s, src + i, sizeof s);
        std::memcpy(&d, dest + i, sizeof d);
        const V8 out = Over<Premultiplied>(s, d);
        std::memcpy(dest + i, &out, sizeof out);
    }
    for (; i < n; ++i)
        dest[i] = Over<Premultiplied>(src[i], dest[i]);
    return true;
}

__attribute__((target_clones("avx2", "default"))) bool BlendPremultipliedRow(uint32_t *dest, const uint32_t *src,
                                                                               int n)
{
    return BlendRow<true>(dest, src, n);
}

__attribute__((target_clones("avx2", "default"))) bool BlendStraightRow(uint32_t *dest, const uint32_t *src, int n)
{
    return BlendRow<false>(dest, src, n);
}

// The canvas image when the painter draws straight onto it with nothing that changes the
// pixels (no clip, no opacity, plain source-over), and its integer translation.
QImage *DirectTarget(QPainter &canvas, QPoint &shift)
{
    auto *image = dynamic_cast<QImage *>(canvas.device());
    if (!image || image->format() != QImage::Format_ARGB32 || !image->isDetached())
        return nullptr;
    if (canvas.hasClipping() || canvas.opacity() != 1.0 ||
        canvas.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const QTransform t = canvas.deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return nullptr;
    const int dx = static_cast<int>(t.dx());
    const int dy = static_cast<int>(t.dy());
    if (dx != t.dx() || dy != t.dy())
        return nullptr;
    shift = QPoint(dx, dy);
    return image;
}

} // namespace

void DrawImageAt(QPainter &canvas, int x, int y, const QImage &image)
{
    if (image.isNull())
        return;
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    QPoint shift;
    QImage *target = premultiplied || image.format() == QImage::Format_ARGB32 ? DirectTarget(canvas, shift) : nullptr;
    if (!target) {
        canvas.drawImage(QPoint(x, y), premultiplied ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        return;
    }
    const int dx = x + shift.x();
    const int dy = y + shift.y();
    const int x0 = std::max(0, dx);
    const int x1 = std::min(target->width(), dx + image.width());
    const int y0 = std::max(0, dy);
    const int y1 = std::min(target->height(), dy + image.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    uchar *bits = target->bits();
    const qsizetype stride = target->bytesPerLine();
    const int n = x1 - x0;
    for (int row = y0; row < y1; ++row) {
        auto *d = reinterpret_cast<uint32_t *>(bits + row * stride) + x0;
        const auto *s = reinterpret_cast<const uint32_t *>(image.constScanLine(row - dy)) + (x0 - dx);
        if (premultiplied ? BlendPremultipliedRow(d, s, n) : BlendStraightRow(d, s, n))
            continue;
        // A see-through canvas row: the painter's own conversions apply.
        QImage part = image.copy(x0 - dx, row - dy, n, 1);
        if (!premultiplied)
            part.convertTo(QImage::Format_ARGB32_Premultiplied);
        canvas.drawImage(QPoint(x0 - shift.x(), row - shift.y()), part);
    }
}

QImage MaskedPremultiplied(const QImage &rgba, const QImage &mask, const TRect &rect)
{
    const bool readable = rgba.format() == QImage::Format_ARGB32 || rgba.format() == QImage::Format_RGB32;
    const QImage src = readable ? rgba : rgba.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width();
    const int h = src.height();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        throw std::bad_alloc();
    for (int j = 0; j < h; ++j)
        MaskedPremultipliedRow(reinterpret_cast<const QRgb *>(src.constScanLine(j)),
                               reinterpret_cast<QRgb *>(out.scanLine(j)), w, mask, rect.Left, rect.Top + j);
    return out;
}
