// Background pictures and seamless tiles made from gradients, noise and patterns, at
// 300 dpi. Backgrounds cover a jewel case front (5 x 5 inches); tiles repeat without a
// seam because every pattern has a whole number of periods across the tile.
#include "tools/datagen/ShippedData.h"

#include "platform/gradient/DrawGradient.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// Paints thirteen pictures in memory and returns them as file bytes, with the path for each. A
// painter returns a 32-bit RGB image, Jpeg or Png passes it to Encode, and StockBackgrounds
// collects the results. What looks random comes from Hash with fixed seeds, so the painters share
// no state and their order does not matter. The seven backgrounds need not repeat; the six tiles
// must, so a change to a tile has to keep its left edge fitting its right and its top fitting its
// bottom.
constexpr int kDpi = 300;
constexpr int kBackgroundSide = 5 * kDpi;
constexpr int kTileSide = kDpi; // one inch
constexpr double kPi = 3.14159265358979323846;

// A hash of a lattice point: the same numbers on every machine and every run.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

double Unit(uint32_t h)
{
    // Both ends can occur: low 24 bits of 0 give 0.0 and 0xFFFFFF gives exactly 1.0.
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// Smooth value noise in 0..1 whose lattice repeats every period cells.
double ValueNoise(double x, double y, int period, uint32_t seed)
{
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    auto at = [&](int ix, int iy) {
        // The wrap is what makes the noise repeat: with period 6, cell 6 reads the value of cell
        // 0, and the second % brings -1 to 5.
        const int wx = ((ix % period) + period) % period;
        const int wy = ((iy % period) + period) % period;
        return Unit(Hash(uint32_t(wx), uint32_t(wy), seed));
    };
    // Smoothed weights are flat at 0 and 1 (0.25 becomes about 0.156), so no creases show along
    // the lattice lines.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Noise of a few octaves over an image of side pixels, repeating at its edges.
double Fractal(int px, int py, int side, int cells, uint32_t seed)
{
    double sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 4; ++octave) {
        // Cells double per octave (6, 12, 24, 48 for cells = 6) and stay whole numbers, so px =
        // side lands on lattice column period, which wraps to 0.
        const int period = cells << octave;
        sum += amplitude * ValueNoise(double(px) * period / side, double(py) * period / side, period, seed + octave);
        weight += amplitude;
        amplitude *= 0.5;
    }
    // The weights add up to 1 + 0.5 + 0.25 + 0.125 = 1.875; dividing by them brings the sum back
    // to 0..1.
    return sum / weight;
}

QColor Mix(const QColor &a, const QColor &b, double t)
{
    // Callers pass t outside 0..1 on purpose, to get flat areas of pure a or pure b.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgb(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                           int(std::lround(a.green() + (b.green() - a.green()) * t)),
                           int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
}

// Adds grain of the given strength (colour steps) to every pixel.
void AddGrain(QImage &image, int strength, uint32_t seed)
{
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Strength 3 gives hash % 7 - 3, so -3..3. One d serves the three channels, which
            // shifts brightness rather than hue. The pixels are read as QRgb, so the image must be
            // in a 32-bit format.
            const int d = int(Hash(uint32_t(x), uint32_t(y), seed) % uint32_t(2 * strength + 1)) - strength;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                           std::clamp(qBlue(p) + d, 0, 255));
        }
    }
}

QImage Gradient(int style, const QColor &begin, const QColor &end)
{
    // Stripes hands this image to AddGrain, which needs the 32-bit pixels.
    return GradientImage(QSize(kBackgroundSide, kBackgroundSide), style, begin, end)
        .convertToFormat(QImage::Format_RGB32);
}

QImage Paper()
{
    QImage image(kBackgroundSide, kBackgroundSide, QImage::Format_RGB32);
    const QColor light(246, 240, 226), dark(222, 210, 186);
    // Noise below about 0.17 becomes plain light paper, and 0.5 mixes in 40% of dark.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, Mix(light, dark, Fractal(x, y, kBackgroundSide, 6, 11) * 1.2 - 0.2).rgb());
    AddGrain(image, 3, 12);
    return image;
}

QImage Clouds()
{
    QImage image(kBackgroundSide, kBackgroundSide, QImage::Format_RGB32);
    const QColor sky(40, 92, 170), cloud(236, 242, 250);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The sky stays clear up to n = 0.35 and the cloud is full from about n = 0.8; the
            // factor 2.2 sharpens the edges between.
            const double n = Fractal(x, y, kBackgroundSide, 4, 21);
            image.setPixel(x, y, Mix(sky, cloud, (n - 0.35) * 2.2).rgb());
        }
    return image;
}

QImage Stripes()
{
    QImage image = Gradient(int(GradientStyle::Vertical), QColor(30, 34, 52), QColor(70, 40, 90));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    // A band leans right by the full side from bottom to top, so the loop starts one side left of
    // the image to fill the upper left half. Bands are 50 wide and 120 apart, leaving 70 of plain
    // gradient.
    for (int x = -kBackgroundSide; x < kBackgroundSide; x += 120) {
        const QPointF band[] = {{double(x), double(kBackgroundSide)}, {double(x + kBackgroundSide), 0.0},
                                {double(x + kBackgroundSide + 50), 0.0}, {double(x + 50), double(kBackgroundSide)}};
        p.drawPolygon(band, 4);
    }
    // Painting must be finished before AddGrain writes to the pixels directly.
    p.end();
    AddGrain(image, 2, 31);
    return image;
}

QByteArray Encode(QImage image, const char *format, int quality = -1)
{
    // 300 dots per inch / 0.0254 m gives 11811 dots per metre. The image is taken by value, so the
    // caller's copy keeps its own resolution.
    const int dotsPerMeter = int(std::lround(kDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray Jpeg(const QImage &image)
{
    return Encode(image, "JPG", 88);
}

// PNG is lossless, so the edge pixels that must match across a seam are kept exactly.
QByteArray Png(const QImage &image)
{
    return Encode(image, "PNG");
}

// ---- tiles

QImage Tile(const std::function<QColor(int x, int y)> &colourAt)
{
    QImage image(kTileSide, kTileSide, QImage::Format_RGB32);
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x)
            image.setPixel(x, y, colourAt(x, y).rgb());
    return image;
}

// Distance to the nearest of the points, measured around the tile's edges.
double WrappedDistance(double x, double y, double cx, double cy)
{
    // Takes one centre; Dots takes the smaller of two calls. Going round the edge, x = 299.5 is
    // 0.5 from cx = 0, not 299.5. Both points must lie within the tile.
    double dx = std::fabs(x - cx);
    double dy = std::fabs(y - cy);
    dx = std::min(dx, kTileSide - dx);
    dy = std::min(dy, kTileSide - dy);
    return std::sqrt(dx * dx + dy * dy);
}

QImage Checks()
{
    const QColor a(232, 236, 242), b(200, 210, 226);
    // Four squares of 75 pixels fit along an edge. The number must stay even, or two squares of
    // one colour would meet at the seam.
    return Tile([&](int x, int y) { return ((x / 75) + (y / 75)) % 2 ? b : a; });
}

QImage Dots()
{
    const QColor paper(250, 246, 238), dot(214, 96, 64);
    return Tile([&](int x, int y) {
        // Two dots per tile: one in the corners, one in the middle.
        const double d = std::min(WrappedDistance(x + 0.5, y + 0.5, 0, 0),
                                  WrappedDistance(x + 0.5, y + 0.5, kTileSide / 2.0, kTileSide / 2.0));
        return Mix(dot, paper, d - 40.0); // one pixel of soft edge
    });
}

QImage DiagonalLines()
{
    const QColor a(40, 60, 70), b(60, 90, 100);
    return Tile([&](int x, int y) {
        // Six periods along each edge keep the lines continuous across tiles.
        const double phase = std::fmod(double(x + y) / (kTileSide / 6.0), 1.0);
        // A period is 50 pixels of x + y, half in each colour: x + y = 60 gives phase 0.2 and
        // colour a.
        return phase < 0.5 ? a : b;
    });
}

QImage Waves()
{
    const QColor deep(24, 90, 140), light(120, 190, 220);
    return Tile([&](int x, int y) {
        // Four waves run down the tile, and their phase swings twice across it by up to 0.15 of a
        // period, about 11 pixels. Both 4 and 2 must stay whole numbers for the edges to meet.
        const double w = std::sin(2 * kPi * (y / double(kTileSide) * 4 + 0.15 * std::sin(2 * kPi * x / kTileSide * 2)));
        return Mix(deep, light, 0.5 + 0.5 * w);
    });
}

QImage Marble()
{
    const QColor stone(236, 232, 226), vein(150, 140, 132);
    return Tile([&](int x, int y) {
        const double n = Fractal(x, y, kTileSide, 3, 41);
        // A vein runs where the sine crosses zero. The x term completes two whole periods and the
        // noise wraps at kTileSide, so the veins join up across tiles.
        const double v = std::fabs(std::sin(2 * kPi * (double(x) / kTileSide * 2 + n * 2.0)));
        // The power lifts small values (0.1 becomes about 0.45), which keeps the veins thin on
        // mostly plain stone.
        return Mix(vein, stone, std::pow(v, 0.35));
    });
}

QImage Linen()
{
    const QColor base(226, 216, 196), thread(196, 184, 160);
    return Tile([&](int x, int y) {
        // The hash takes x alone here and y alone below, so a value holds for a whole column or
        // row and reads as a thread. Neighbouring threads are unrelated, so the step at a seam
        // looks like the others.
        const double warp = Unit(Hash(uint32_t(x), 7, 51));
        const double weft = Unit(Hash(uint32_t(y), 9, 52));
        return Mix(base, thread, 0.5 * warp + 0.5 * weft - 0.2);
    });
}

} // namespace

std::vector<TStockPicture> StockBackgrounds()
{
    // The pictures are painted again on each call. A path uses forward slashes, and its extension
    // must agree with the encoder beside it.
    return {
        {QStringLiteral("Backgrounds/Blue Gradient.jpg"),
         Jpeg(Gradient(int(GradientStyle::Vertical), QColor(18, 38, 84), QColor(120, 170, 220)))},
        {QStringLiteral("Backgrounds/Sunset Gradient.jpg"),
         Jpeg(Gradient(int(GradientStyle::ForwardDiagonal), QColor(250, 170, 70), QColor(110, 40, 110)))},
        {QStringLiteral("Backgrounds/Dark Glow.jpg"),
         Jpeg(Gradient(int(GradientStyle::Radial), QColor(70, 80, 110), QColor(8, 10, 18)))},
        {QStringLiteral("Backgrounds/Green Rings.jpg"),
         Jpeg(Gradient(int(GradientStyle::Rings), QColor(200, 230, 190), QColor(60, 130, 90)))},
        {QStringLiteral("Backgrounds/Paper.jpg"), Jpeg(Paper())},
        {QStringLiteral("Backgrounds/Clouds.jpg"), Jpeg(Clouds())},
        {QStringLiteral("Backgrounds/Night Stripes.jpg"), Jpeg(Stripes())},
        {QStringLiteral("Backgrounds/Tiles/Checks.png"), Png(Checks())},
        {QStringLiteral("Backgrounds/Tiles/Dots.png"), Png(Dots())},
        {QStringLiteral("Backgrounds/Tiles/Diagonal Lines.png"), Png(DiagonalLines())},
        {QStringLiteral("Backgrounds/Tiles/Waves.png"), Png(Waves())},
        {QStringLiteral("Backgrounds/Tiles/Marble.png"), Png(Marble())},
        {QStringLiteral("Backgrounds/Tiles/Linen.png"), Png(Linen())},
    };
}
