/*
 * Checks the PNG pixel routines on small images whose results can be worked out by hand, comparing
 * pixels exactly. Most cases are table rows that carry an input image, an operation as a function
 * object, and the width and pixels expected; one slot runs them all on a copy of the input. The
 * resampler is also compared with a plain reference version on repeatable noise, both whole and as
 * a band of rows. The remaining slots cover kept formats, rejected input, colour keys and masked
 * drawing.
 */
#include "model/image/PNGObjectFunctions.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// An RGBA image from rows of pixels given as 0xAARRGGBB.
QImage Make(int w, int h, std::initializer_list<QRgb> pixels)
{
    // The list is read row by row and must hold at least w x h values, as nothing checks its
    // length. The format is not premultiplied, so a pixel such as 0x00AABBCC keeps its colour
    // under alpha 0 and tests can check it.
    QImage img(w, h, QImage::Format_ARGB32);
    auto it = pixels.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, *it++);
    return img;
}

// Lists pixels row by row from the top left, the order Make() reads them in. An image without
// alpha gives 0xFF in the top byte.
QList<QRgb> Pixels(const QImage &img)
{
    QList<QRgb> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out << img.pixel(x, y);
    return out;
}

using Op = std::function<void(QImage &)>;

// Bilinear resampling written the plain way: float positions and weights, double sums,
// std::nearbyint (halves to even in the default rounding mode) and a clamp.
QImage PlainResize(const QImage &input, int width, int height)
{
    const bool alpha = input.hasAlphaChannel();
    const QImage src = input.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = src.width();
    const int h = src.height();
    QImage dst(width, height, src.format());
    // The divisor is the source size less one, so the last source column is approached but not
    // reached: 3 to 5 columns gives sx = 2.5 and positions 0, 0.4, 0.8, 1.2, 1.6. A single column
    // would divide by zero, so sx = 0 stands for "stay at position 0".
    const float sx = w > 1 ? float(width) / float(w - 1) : 0.0f;
    const float sy = h > 1 ? float(height) / float(h - 1) : 0.0f;
    auto c = [](double v) { return int(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
    for (int y = 0; y < height; ++y) {
        const float fy = sy > 0 ? float(y) / sy : 0.0f;
        const int y0 = std::min(int(fy), h - 1);
        const float wy1 = fy - float(y0);
        // The subtraction is done in float and only then widened. Doing it in double could push a
        // sum across a half and change a rounded byte.
        const double wy[2] = {double(1.0f - wy1), double(wy1)};
        for (int x = 0; x < width; ++x) {
            const float fx = sx > 0 ? float(x) / sx : 0.0f;
            const int x0 = std::min(int(fx), w - 1);
            const float wx1 = fx - float(x0);
            const double wx[2] = {double(1.0f - wx1), double(wx1)};
            double sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    // The right and lower neighbours are held at the last column and row. With a
                    // one-row source both rows read the same pixels, and as the two weights add up
                    // to 1 the value is unchanged.
                    const QRgb p = src.pixel(std::min(x0 + i, w - 1), std::min(y0 + j, h - 1));
                    const double f = wx[i] * wy[j];
                    sum[0] += f * qRed(p);
                    sum[1] += f * qGreen(p);
                    sum[2] += f * qBlue(p);
                    sum[3] += f * qAlpha(p);
                }
            dst.setPixel(x, y, qRgba(c(sum[0]), c(sum[1]), c(sum[2]), alpha ? c(sum[3]) : 255));
        }
    }
    return dst;
}

// Noise with every alpha from 0 to 255, so that halves and clamps all occur.
QImage Noise(int w, int h, bool alpha, quint32 seed)
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps at 32 bits, so a given seed makes the same image on each
            // run. The whole number serves as the pixel, its top byte being alpha; without alpha
            // that byte is forced to 255.
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, alpha ? seed : (seed | 0xFF000000u));
        }
    return img;
}

} // namespace

// Lets the test table store an Op and QFETCH read it back. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)

class TestAlpha : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Pixel routines on hand-built images: expected pixels as 0xAARRGGBB.
    void pixelRoutines_data()
    {
        QTest::addColumn<QImage>("input");
        QTest::addColumn<Op>("op");
        // The width of the result, not of the input; crops, rotations and blends can change it.
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRgb>>("expected");

        // The second pixel falls to alpha 0 and the last starts there, yet both must keep their
        // colour bytes.
        const QImage grid = Make(2, 2, {0xFF112233, 0x01445566, 0x80778899, 0x00AABBCC});
        QTest::newRow("scale alpha 50: 255->128 (half to even), 1->0, 128->64")
            << grid << Op([](QImage &i) { ScalePNGAlpha(i, 50); }) << 2
            << QList<QRgb>{0x80112233, 0x00445566, 0x40778899, 0x00AABBCC};
        QImage rgb(2, 1, QImage::Format_RGB32);
        rgb.setPixel(0, 0, 0xFF010203);
        rgb.setPixel(1, 0, 0xFF040506);
        QTest::newRow("scale alpha of an RGB image gains an alpha channel")
            << rgb << Op([](QImage &i) { ScalePNGAlpha(i, 50); }) << 2 << QList<QRgb>{0x80010203, 0x80040506};

        // The key clears alpha whatever it was before, 0xFF or 0x80, and leaves the colour bytes
        // alone. White is one step away in each channel, which is already outside a radius of 0.
        const QImage whites = Make(3, 1, {0xFFFEFEFE, 0xFFFFFFFF, 0x80FEFEFE});
        QTest::newRow("colour key with tolerance 0 clears only the exact colour")
            << whites << Op([](QImage &i) { MakeColorTransparent(i, 0xFEFEFE, 0); }) << 3
            << QList<QRgb>{0x00FEFEFE, 0xFFFFFFFF, 0x00FEFEFE};
        // tolerance 20: radius Round(441.67 x 0.2) = 88; (88,0,0) is in, (89,0,0) is out.
        const QImage dist = Make(2, 1, {0xFF580000, 0xFF590000});
        // 0x58 is 88 and 0x59 is 89, so the pixels lie on either side of the limit, and a distance
        // equal to the radius still counts as a match.
        QTest::newRow("colour key with tolerance 20 reaches distance 88")
            << dist << Op([](QImage &i) { MakeColorTransparent(i, clBlack, 20); }) << 2
            << QList<QRgb>{0x00580000, 0xFF590000};

        // The colour is dropped to black and alpha is scaled by the opacity: 64 x 128 / 255 =
        // 32.1, which gives 0x20.
        QTest::newRow("shadow of an opaque red pixel at opacity 128")
            << Make(2, 1, {0xFFFF0000, 0x40FF0000}) << Op([](QImage &i) { PNGToShadow(i, 128); }) << 2
            << QList<QRgb>{0x80000000, 0x20000000};

        // The operations capture this image by value because they run after this function has
        // returned. The input is the top layer, and the result that replaces it has the size of
        // the bottom one, so a 2x1 input ends as 2x2.
        const QImage bottom = Make(2, 2, {0xFF0000FF, 0xFF0000FF, 0x00000000, 0xFF00FF00});
        QTest::newRow("blend: opaque top copies, clear top keeps bottom")
            << Make(2, 1, {0xFFFF0000, 0x00FF0000}) << Op([bottom](QImage &i) { BlendPNGOver(i, bottom, 0, 0); }) << 2
            << QList<QRgb>{0xFFFF0000, 0xFF0000FF, 0x00000000, 0xFF00FF00};
        // At offset (-1, 1) the first pixel falls left of the image and is skipped, while the
        // second lands on (0, 1).
        QTest::newRow("blend over transparent squares the alpha; targets outside are skipped")
            << Make(2, 1, {0x80FFFFFF, 0xFFFFFFFF}) << Op([bottom](QImage &i) { BlendPNGOver(i, bottom, -1, 1); }) << 2
            << QList<QRgb>{0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFF00FF00};
        // All four channels are mixed with the same weight, alpha included: colour is 255 x 128 /
        // 255 = 128 (0x80), and alpha is 128 x 128 / 255 = 64.25, so 64 (0x40).
        QTest::newRow("blend half alpha over nothing")
            << Make(1, 1, {0x80FFFFFF}) << Op([bottom](QImage &i) { BlendPNGOver(i, bottom, 0, 1); }) << 2
            << QList<QRgb>{0xFF0000FF, 0xFF0000FF, 0x40808080, 0xFF00FF00};

        const QImage dst = Make(2, 2, {0x80000000, 0x00000000, 0x00000000, 0x00000000});
        // At x = -1 the first source pixel is lost and the second meets alpha 0x80: 128 + 192 =
        // 320, held at 255. The colour is taken from the source, not mixed.
        QTest::newRow("draw on PNG adds alpha up to 255; negative offsets are clipped")
            << dst << Op([](QImage &i) { DrawPNGOnPNG(-1, 0, Make(3, 1, {0xFF111111, 0xC0222222, 0x40333333}), i); }) << 2
            << QList<QRgb>{0xFF222222, 0x40333333, 0x00000000, 0x00000000};
        QTest::newRow("draw an RGB source gives alpha 255")
            << dst << Op([](QImage &i) {
                   QImage s(1, 1, QImage::Format_RGB32);
                   s.fill(0xFF010101);
                   DrawPNGOnPNG(1, 1, s, i);
               })
            << 2 << QList<QRgb>{0x80000000, 0x00000000, 0x00000000, 0xFF010101};

        const QImage six = Make(3, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006});
        // Right and bottom are exclusive: columns 1 and 2 of both rows remain.
        QTest::newRow("crop inside") << six << Op([](QImage &i) { CropPNG(i, TRect(1, 0, 3, 2)); }) << 2
                                     << QList<QRgb>{0xFF000002, 0xFF000003, 0xFF000005, 0xFF000006};
        // The rectangle covers columns 2 to 3 and rows -1 to 0. Only source pixel (2, 0) lies
        // inside, and it moves to (0, 1) in the result.
        QTest::newRow("crop reaching outside leaves the outside transparent")
            << six << Op([](QImage &i) { CropPNG(i, TRect(2, -1, 4, 1)); }) << 2
            << QList<QRgb>{0, 0, 0xFF000003, 0};
        QTest::newRow("copy rect entirely outside the source copies nothing")
            << Make(1, 1, {0x10000000}) << Op([six](QImage &i) { CopyPNGRect(six, i, TRect(5, 5, 9, 9), 0, 0); }) << 1
            << QList<QRgb>{0x10000000};
        QTest::newRow("flip horizontal") << six << Op([](QImage &i) { FlipPNGHorizontal(i); }) << 3
                                         << QList<QRgb>{0xFF000003, 0xFF000002, 0xFF000001, 0xFF000006, 0xFF000005, 0xFF000004};
        QTest::newRow("flip vertical") << six << Op([](QImage &i) { FlipPNGVertical(i); }) << 3
                                       << QList<QRgb>{0xFF000004, 0xFF000005, 0xFF000006, 0xFF000001, 0xFF000002, 0xFF000003};
        // With W = 3, the pixel at (2, 0) goes to (0, 0) and the one at (0, 0) to (0, 2), so the
        // 3x2 image becomes 2x3.
        QTest::newRow("rotate left: (x, y) -> (y, W-1-x)")
            << six << Op([](QImage &i) { RotatePNGLeft(i); }) << 2
            << QList<QRgb>{0xFF000003, 0xFF000006, 0xFF000002, 0xFF000005, 0xFF000001, 0xFF000004};
        // With H = 2, the lower left pixel at (0, 1) comes to (0, 0).
        QTest::newRow("rotate right: (x, y) -> (H-1-y, x)")
            << six << Op([](QImage &i) { RotatePNGRight(i); }) << 2
            << QList<QRgb>{0xFF000004, 0xFF000001, 0xFF000005, 0xFF000002, 0xFF000006, 0xFF000003};
        QTest::newRow("rotate left then right gives the image back")
            << six << Op([](QImage &i) { RotatePNGLeft(i); RotatePNGRight(i); }) << 3 << Pixels(six);

        // 2 -> 4 columns: sx = 4, sources at 0, .25, .5, .75.
        QTest::newRow("resize 2x1 to 4x1 samples left of the last column")
            << Make(2, 1, {0xFF000000, 0x00C8C8C8}) << Op([](QImage &i) { ResizePNG(i, 4, 1); }) << 4
            << QList<QRgb>{0xFF000000, 0xBF323232, 0x80646464, 0x40969696};
        QTest::newRow("resize of a 1-pixel source repeats it")
            << Make(1, 1, {0x80102030}) << Op([](QImage &i) { ResizePNG(i, 2, 2); }) << 2
            << QList<QRgb>{0x80102030, 0x80102030, 0x80102030, 0x80102030};
    }
    void pixelRoutines()
    {
        QFETCH(QImage, input);
        QFETCH(Op, op);
        QFETCH(int, width);
        QFETCH(QList<QRgb>, expected);
        QImage img = input;
        op(img);
        // Width and pixel list together also fix the height: six pixels at width 2 mean three
        // rows.
        QCOMPARE(img.width(), width);
        QVERIFY(IsRGBA(img));
        QCOMPARE(Pixels(img), expected);
    }

    void resizeKeepsRGB()
    {
        QImage rgb(2, 2, QImage::Format_RGB32);
        // One flat colour must come out unchanged, since the weights of the samples add up to 1.
        // The format check shows that resizing, unlike scaling alpha, adds no alpha channel.
        rgb.fill(0xFF336699);
        ResizePNG(rgb, 3, 3);
        QCOMPARE(rgb.format(), QImage::Format_RGB32);
        QCOMPARE(rgb.pixel(2, 2), QRgb(0xFF336699));
    }

    // The resampler against the plain form, whole and a band of rows at a time.
    void resizeMatchesPlainForm_data()
    {
        QTest::addColumn<QImage>("input");
        QTest::addColumn<QSize>("size");
        QTest::newRow("rgb up") << Noise(37, 23, false, 1) << QSize(101, 67);
        QTest::newRow("rgb down") << Noise(301, 211, false, 2) << QSize(97, 89);
        QTest::newRow("rgba up") << Noise(19, 31, true, 3) << QSize(64, 100);
        // A source height of 1 makes the vertical scale 0, so the three output rows are equal.
        QTest::newRow("rgba down, one row") << Noise(150, 1, true, 4) << QSize(40, 3);
        QTest::newRow("halves") << Noise(3, 3, false, 5) << QSize(5, 5);
    }
    void resizeMatchesPlainForm()
    {
        QFETCH(QImage, input);
        QFETCH(QSize, size);
        QImage resized = input;
        ResizePNG(resized, size.width(), size.height());
        QCOMPARE(resized, PlainResize(input, size.width(), size.height()));
        // The band begins a third of the way down and is half the height, so it fits inside the
        // result: for 67 rows it covers rows 22 to 54. Its rows must equal those of the whole
        // image, so their source positions have to count from the full image's top.
        const int first = size.height() / 3;
        const QImage band = ResizedRows(input, size.width(), size.height(), first, size.height() / 2);
        QCOMPARE(band, resized.copy(0, first, size.width(), size.height() / 2));
    }

    void resizeRejects_data()
    {
        QTest::addColumn<QImage>("input");
        QTest::addColumn<int>("w");
        QTest::addColumn<bool>("formatError");
        // Each row has just one reason to be refused: grey and palette images ask for a valid
        // size, and the zero width comes with an accepted format. The last column tells which
        // exception is due.
        QTest::newRow("grey") << QImage(2, 2, QImage::Format_Grayscale8) << 4 << true;
        QImage pal(2, 2, QImage::Format_Indexed8);
        pal.setColorCount(2);
        QTest::newRow("palette") << pal << 4 << true;
        QTest::newRow("zero width") << Make(2, 2, {0, 0, 0, 0}) << 0 << false;
    }
    void resizeRejects()
    {
        QFETCH(QImage, input);
        QFETCH(int, w);
        QFETCH(bool, formatError);
        try {
            ResizePNG(input, w, 4);
            QFAIL("no error");
        } catch (const PNGFormatError &e) {
            QVERIFY(formatError);
            // The text is compared exactly, so rewording the message in the routine fails this
            // test.
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported"));
        } catch (const std::invalid_argument &) {
            QVERIFY(!formatError);
        }
    }

    void graphicToPNG()
    {
        QImage g(2, 1, QImage::Format_RGB32);
        g.setPixel(0, 0, 0xFF00FF00);
        g.setPixel(1, 0, 0xFFFF0000);
        const QImage keyed = GraphicToPNG(g, clLime);
        QVERIFY(IsRGBA(keyed));
        // The keyed pixel loses its alpha but keeps its green.
        QCOMPARE(keyed.pixel(0, 0), QRgb(0x0000FF00));
        QCOMPARE(keyed.pixel(1, 0), QRgb(0xFFFF0000));
        // No pixel has this colour, so the image is expected to stay without an alpha channel,
        // just as when no key is passed.
        const QImage plain = GraphicToPNG(g, clBlue);
        QCOMPARE(plain.format(), QImage::Format_RGB32);
        QCOMPARE(GraphicToPNG(g).format(), QImage::Format_RGB32);
    }

    // The mask weakens alpha per canvas pixel; pixels beyond the mask keep their alpha;
    // the source image is not changed.
    void drawMasked()
    {
        QImage canvas(3, 2, QImage::Format_ARGB32);
        canvas.fill(0xFFFFFFFF);
        // The mask is one column narrower than the canvas, which leaves column 2 uncovered. A mask
        // value of 0 leaves alpha as it is and 255 hides the pixel.
        QImage mask(2, 2, QImage::Format_Grayscale8);
        mask.fill(0);
        mask.scanLine(0)[1] = 255;
        mask.scanLine(1)[1] = 128;
        const QImage src = Make(3, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
        QPainter p(&canvas);
        DrawPNGMasked(p, src, mask, TRect(0, 0, 3, 2));
        p.end();
        QCOMPARE(canvas.pixel(0, 0), QRgb(0xFF000000));
        QCOMPARE(canvas.pixel(1, 0), QRgb(0xFFFFFFFF)); // hidden
        // Black at alpha 127 leaves 255 - 127 = 128 of the white.
        QCOMPARE(qRed(canvas.pixel(1, 1)), 128);         // alpha 127 over white
        QCOMPARE(canvas.pixel(2, 0), QRgb(0xFF000000)); // beyond the mask
        QCOMPARE(src.pixel(1, 0), QRgb(0xFF000000));
    }
};

// No application object is made, which is enough for images and for painting on them. A test that
// draws text or uses pixmaps would need a main that creates one.
QTEST_APPLESS_MAIN(TestAlpha)
#include "tst_alpha.moc"
