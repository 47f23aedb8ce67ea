/*
 * Runs 7 x 7 convolution kernels over small in-memory pictures and compares the pixels with
 * results worked out by hand. A table of expected figures is checked against the named filters
 * that NamedConvolutionFilters() creates, while other tests set kernel cells, divisor and size on
 * a bare TConvolutionTransformEx. Filters run either through ApplyTo, from a source to a separate
 * destination, or through ApplyInPlace, which replaces the picture passed in. Further cases cover
 * what surrounds the arithmetic: border pixels, pictures smaller than the kernel, a rejected size,
 * pixel formats and progress reports. Slots ending in _data supply rows, and the slot of the same
 * name runs once per row.
 */
#include "model/filters/ConvolutionTransformEx.h"
#include "model/filters/NamedFilters.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <algorithm>
#include <memory>

namespace {

// A new QImage has undefined pixels, so the fill is required. RGB32 pixels read back with full
// alpha, as qRgb() builds them, so pixel() results can be compared directly.
QImage Uniform(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

} // namespace

class TestConvolution : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namedFilters_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("bias");
        QTest::addColumn<int>("sum");
        // Sum of weight x (index + 1) over the 49 cells: catches weights in the wrong cell.
        QTest::addColumn<int>("placement");
        // Inner pixels of a picture filled with (10, 100, 200).
        QTest::addColumn<QRgb>("uniform");

        // A flat picture gives colour x sum / divisor + bias, clamped to 0..255. Where sum equals
        // divisor and bias is 0 the colour is unchanged; a sum of 0 leaves just the bias, as in
        // the emboss rows; Etch gives 2 x 10 + 240 = 260, clamped to 255.
        const QRgb same = qRgb(10, 100, 200);
        // The class name doubles as the row's label, so a failure names the filter concerned.
        auto row = [](const char *cls, const char *name, int size, int div, int bias, int sum, int placement,
                      QRgb uniform) {
            QTest::newRow(cls) << QString(cls) << QString(name) << size << div << bias << sum << placement << uniform;
        };
        // Weights balanced around the centre cell, index 24, give a placement of 25 times the sum:
        // Glow has 8 x 25 = 200. Lopsided kernels depart from that, as Waggle does with 61 instead
        // of 75, so a mirrored or shifted kernel shows up even when its sum is right.
        row("TEmbossLightTransform", "Emboss Light", 0, 1, 192, 0, 14, qRgb(192, 192, 192));
        row("TEmbossMediumTransform", "Emboss Medium", 0, 1, 192, 0, 56, qRgb(192, 192, 192));
        row("TEmbossDarkTransform", "Emboss Dark", 0, 1, 128, 0, 56, qRgb(128, 128, 128));
        row("TGlowTransform", "Glow", 2, 8, 0, 8, 200, same);
        row("TBlurBartlettTransform", "Blur Bartlett", 2, 256, 0, 256, 6400, same);
        row("TBlurGaussianTransform", "Blur Gaussian", 2, 999, 0, 999, 24975, same);
        row("TBlurTransform", "Blur Standard", 0, 16, 0, 16, 400, same);
        row("TBlurSoftlyTransform", "Blur Softly", 0, 32, 0, 32, 800, same);
        row("TBlurMoreTransform", "Blur More", 1, 64, 0, 64, 1600, same);
        row("TEdgeEnhanceTransform", "Edge Enhance", 0, 4, 0, 4, 100, same);
        row("TEdgesStrongTransform", "Edges Strong", 0, 1, 0, 0, 0, qRgb(0, 0, 0));
        row("TEdgesWeakTransform", "Edges Weak", 0, 1, 0, 0, 0, qRgb(0, 0, 0));
        row("TNormalSharpenTransform", "Sharpen Standard", 0, 8, 0, 8, 200, same);
        row("TSharpenMoreTransform", "Sharepen More", 0, 4, 0, 4, 100, same);
        row("TSharpenLessTransform", "Sharpen Less", 0, 16, 0, 16, 400, same);
        row("TUnSharpMaskTransform", "UnSharp Mask", 0, 4, 0, 4, 100, same);
        row("TSharpenDirectionalTransform", "Directional Sharpen", 0, 10, 0, 10, 334, same);
        row("TAverageTransform", "Averrage", 0, 9, 0, 9, 225, same);
        row("TPrewittTransform", "Prewitt", 0, 1, 0, 0, -42, qRgb(0, 0, 0));
        row("TTraceContourTransform", "TRace Contour", 0, 1, 240, 2, 50, qRgb(255, 255, 255));
        row("TEtchTransform", "Etch", 0, 1, 240, 2, 50, qRgb(255, 255, 255));
        row("TLaplacianHVTransform", "Laplacian Horiontal/Vertical", 0, 1, 0, 0, 0, qRgb(0, 0, 0));
        row("TLaplacianOmniTransform", "Laplacian Omni", 0, 1, 0, 0, 0, qRgb(0, 0, 0));
        row("TSobelPassTransform", "Sobel Pass", 0, 1, 0, 0, -56, qRgb(0, 0, 0));
        row("TWaggleTransform", "Waggle", 2, 3, 0, 3, 61, same);
        row("TPatternTransform", "Pattern", 1, 1, 0, 0, 0, qRgb(0, 0, 0));
        row("TGlowingEdgeTransform", "Glowing Edge", 2, 8, 0, 8, 200, same);
        row("TJitteryTransform", "Jittery", 2, 3, 0, 3, 68, same);
        row("TSandyTransform", "Sandy", 2, 8, 0, 8, 200, same);
        row("TBlurAverageTransform", "Blur Averrage", 0, 9, 0, 9, 225, same);
        row("TManHildreth5x5Transform", "ManHildreth 5x5", 1, 1, 0, 0, 0, qRgb(0, 0, 0));
        row("TDirectionalMediumTransform", "Directional Medium", 1, 16, 0, 16, 582, same);
        row("TDirectionalMoreTransform", "Directional More", 1, 6, 0, 6, 325, same);
        row("TSharpenEvenLessTransform", "Sharpen Even Less", 0, 24, 0, 24, 600, same);
    }
    void namedFilters()
    {
        QFETCH(QString, className);
        QFETCH(int, size);
        QFETCH(QRgb, uniform);
        const auto &all = NamedConvolutionFilters();
        // There are 34 rows above with distinct class names, so this count together with the
        // lookup below ties table and rows one to one. A new filter needs both a row and a higher
        // count.
        QCOMPARE(all.size(), size_t(34));
        auto it = std::find_if(all.begin(), all.end(), [&](const NamedFilterInfo &i) { return className == i.className; });
        QVERIFY(it != all.end());
        auto filter = it->create();
        QTEST(filter->FilterName, "name");
        QCOMPARE(int(filter->KernelSize), size);
        // QTEST needs the value's type to match the column's type exactly, hence the casts to int.
        QTEST(int(filter->Divisor), "divisor");
        QTEST(int(filter->Bias), "bias");
        int sum = 0, placement = 0;
        // KernelSize is a code, not a width: 0, 1 and 2 mean 3 x 3, 5 x 5 and 7 x 7, so the reach
        // from the centre is size + 1.
        const int r = size + 1;
        for (int i = 0; i < 49; ++i) {
            sum += filter->Kernel[size_t(i)];
            placement += filter->Kernel[size_t(i)] * (i + 1);
            // Smaller kernels sit in the middle of the 7 x 7 array, and the cells outside their
            // reach must hold 0. With size 0, weights may appear just in rows and columns 2 to 4.
            if (std::abs(i / 7 - 3) > r || std::abs(i % 7 - 3) > r)
                QCOMPARE(filter->Kernel[size_t(i)], int16_t(0));
        }
        QTEST(sum, "sum");
        QTEST(placement, "placement");

        const QRgb colour = qRgb(10, 100, 200);
        const QImage source = Uniform(9, 8, colour);
        QImage dest;
        filter->ApplyTo(source, dest);
        QCOMPARE(dest.format(), QImage::Format_RGB32);
        QCOMPARE(dest.size(), source.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x) {
                // Pixels whose kernel would overhang the picture keep their source colour. In this
                // 9 x 8 picture a 7 x 7 kernel has r = 3, leaving x 3..5 and y 3..4 to be
                // filtered.
                const bool inner = x >= r && x <= 8 - r && y >= r && y <= 7 - r;
                QCOMPARE(dest.pixel(x, y), inner ? uniform : colour);
            }
    }

    void tooSmallIsCopied_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("kernelSize");
        QTest::addColumn<int>("format");
        QTest::newRow("2 x 100, 3 x 3") << 2 << 100 << 0 << int(QImage::Format_ARGB32);
        QTest::newRow("6 x 6, 7 x 7") << 6 << 6 << 2 << int(QImage::Format_Indexed8);
        // The width of 5 would fit here; one short dimension is enough to make the filter copy.
        QTest::newRow("5 x 4, 5 x 5") << 5 << 4 << 1 << int(QImage::Format_RGB888);
        // A 0 x 0 QImage is null and reports an invalid format, so the destination must become
        // null too.
        QTest::newRow("empty") << 0 << 0 << 0 << int(QImage::Format_RGB32);
    }
    void tooSmallIsCopied()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, kernelSize);
        QFETCH(int, format);
        QImage source(width, height, QImage::Format(format));
        // In an indexed picture fill(1) below writes palette index 1, so the table needs at least
        // two entries.
        if (source.format() == QImage::Format_Indexed8)
            source.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
        source.fill(1);
        TConvolutionTransformEx f;
        f.KernelSize = uint8_t(kernelSize);
        f.SetKernelValue(3, 3, 5);
        QList<int> progress;
        f.OnProgress = [&](int p) { progress << p; };
        // Starts with a size and content of its own, so a destination left untouched would fail
        // the comparison.
        QImage dest(3, 3, QImage::Format_RGB32);
        f.ApplyTo(source, dest);
        QCOMPARE(dest.format(), source.format());
        QCOMPARE(dest, source);
        // The copying path makes no progress reports, not even 0 or 100, so a caller can't rely on
        // a final 100 arriving.
        QVERIFY(progress.isEmpty());
    }

    // Only the centre of a 3 x 3 picture is filtered; sums are clamped, never wrapped.
    void centreOnly_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("centre");
        QTest::addColumn<int>("expected");
        // The eight neighbours add 80 to the centre's 20, and 100 / 9 = 11.1 becomes 11.
        QTest::newRow("average 100 / 9 truncates") << "TAverageTransform" << 20 << 11;
        // 4 x 10 - 4 x 20 = -40, which is clamped to 0.
        QTest::newRow("negative sum gives 0") << "TEdgesWeakTransform" << 20 << 0;
        QTest::newRow("sum above 255 gives 255") << "TLaplacianOmniTransform" << 250 << 255;
        QTest::newRow("exact") << "TEdgesWeakTransform" << 5 << 20; // 4 x 10 - 4 x 5
    }
    void centreOnly()
    {
        QFETCH(QString, className);
        QFETCH(int, centre);
        QFETCH(int, expected);
        QImage source = Uniform(3, 3, qRgb(10, 10, 10));
        source.setPixel(1, 1, qRgb(centre, centre, centre));
        source.setPixel(0, 0, qRgb(10, 10, 10));
        std::unique_ptr<TConvolutionTransformEx> f;
        for (const auto &info : NamedConvolutionFilters())
            if (className == info.className)
                f = info.create();
        // f stays null if no class name matched, and the check stops the row before f is
        // dereferenced.
        QVERIFY(f);
        QImage dest;
        f->ApplyTo(source, dest);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(qRed(dest.pixel(x, y)), (x == 1 && y == 1) ? expected : 10);
        // ApplyTo must leave its source alone; writing results back into it would also feed
        // filtered values into later pixels.
        QCOMPARE(qRed(source.pixel(1, 1)), centre);
    }

    void incorrectSize()
    {
        TConvolutionTransformEx f;
        // One past the largest valid code, 2. The error must come before anything is written, so
        // both the destination and the picture filtered in place keep their pixels.
        f.KernelSize = 3;
        QImage picture = Uniform(10, 10, qRgb(1, 2, 3));
        // QImage shares its data until one copy is written to, so this keeps the old pixels even
        // if picture is changed later.
        const QImage before = picture;
        QImage dest = Uniform(2, 2, qRgb(9, 9, 9));
        const QImage destBefore = dest;
        try {
            f.ApplyTo(picture, dest);
            QFAIL("no error");
        } catch (const ImageTransformError &e) {
            QCOMPARE(QString(e.what()), QString("Incorrect filter size"));
        }
        QCOMPARE(dest, destBefore);
        QVERIFY_THROWS_EXCEPTION(ImageTransformError, f.ApplyInPlace(picture));
        QCOMPARE(picture, before);
    }

    void divisorZeroActsAsOne()
    {
        TConvolutionTransformEx f;
        f.Divisor = 0;
        f.SetKernelValue(3, 3, 2);
        QImage picture = Uniform(3, 3, qRgb(10, 20, 30));
        f.ApplyInPlace(picture);
        QCOMPARE(picture.pixel(1, 1), qRgb(20, 40, 60));
        // Applying the filter corrects the field itself from 0 to 1, so a caller sees the changed
        // value afterwards.
        QCOMPARE(f.Divisor, 1);
    }

    // The kernel is not mirrored: cell (3 + k, 3 + k) weighs the pixel k steps down-right,
    // so a single bright pixel spreads up and to the left.
    void motionBlurOrientation()
    {
        TConvolutionTransformEx f;
        f.SetKernelValue(3, 3, 4);
        f.SetKernelValue(4, 4, 3);
        f.SetKernelValue(5, 5, 2);
        f.SetKernelValue(6, 6, 1);
        // The outer cells are set before the size is raised, so SetKernelValue has to accept cells
        // beyond the current reach.
        f.KernelSize = 2;
        // Equals the sum of the weights, 4 + 3 + 2 + 1, so each weight step contributes a tenth of
        // the bright pixel.
        f.Divisor = 10;
        QImage picture = Uniform(15, 15, qRgb(0, 0, 0));
        picture.setPixel(8, 9, qRgb(200, 100, 50));
        f.ApplyInPlace(picture);
        // 3..11 is exactly the filtered area of a 15 x 15 picture with a reach of 3; the border is
        // left out.
        for (int y = 3; y < 12; ++y)
            for (int x = 3; x < 12; ++x) {
                // k is the distance along the diagonal back to the bright pixel at (8, 9). At (7,
                // 8) k is 1, the weight is 3 and red is 200 x 3 / 10 = 60.
                const int k = 8 - x;
                const int weight = (k >= 0 && k <= 3 && 9 - y == k) ? 4 - k : 0;
                QCOMPARE(picture.pixel(x, y), qRgb(20 * weight, 10 * weight, 5 * weight));
            }
    }

    void formatsAndResolution()
    {
        QImage palette(8, 8, QImage::Format_Indexed8);
        palette.setColorTable({qRgb(0, 0, 0), qRgb(90, 60, 30)});
        palette.fill(1);
        // The two resolutions differ so that swapped axes would be noticed.
        palette.setDotsPerMeterX(11811);
        palette.setDotsPerMeterY(5906);
        TAverageTransform f;
        QImage dest;
        f.ApplyTo(palette, dest);
        QCOMPARE(dest.format(), QImage::Format_RGB32);
        QCOMPARE(dest.dotsPerMeterX(), 11811);
        QCOMPARE(dest.dotsPerMeterY(), 5906);
        QCOMPARE(dest.pixel(4, 4), qRgb(90, 60, 30));
        // A corner is copied rather than filtered, yet it must also be turned from a palette index
        // into its colour.
        QCOMPARE(dest.pixel(0, 0), qRgb(90, 60, 30));

        // Alpha does not survive: the result is an opaque true-colour picture.
        QImage alpha(5, 5, QImage::Format_ARGB32);
        alpha.fill(qRgba(40, 50, 60, 128));
        // The picture's format changes in place from ARGB32 to RGB32. Colours keep their stored
        // values and are not scaled by the alpha of 128.
        f.ApplyInPlace(alpha);
        QCOMPARE(alpha.format(), QImage::Format_RGB32);
        QCOMPARE(alpha.pixel(0, 0), qRgb(40, 50, 60));
        QCOMPARE(alpha.pixel(2, 2), qRgb(40, 50, 60));
    }

    void progress_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("expected");
        // Three rows give three reports although a 3 x 3 kernel filters just the middle one, so
        // border rows count. The values fit row x 100 / (height - 1).
        QTest::newRow("3 rows") << 3 << QList<int>{0, 50, 100};
        QTest::newRow("5 rows") << 5 << QList<int>{0, 25, 50, 75, 100};
        QList<int> all;
        for (int i = 0; i <= 100; ++i)
            all << i;
        // 300 rows yield more steps than there are percentages, so neighbouring rows share a
        // value, which is reported once.
        QTest::newRow("300 rows, repeats left out") << 300 << all;
    }
    void progress()
    {
        QFETCH(int, height);
        TBlurTransform f;
        QList<int> seen;
        f.OnProgress = [&](int p) { seen << p; };
        QImage dest;
        f.ApplyTo(Uniform(4, height, qRgb(1, 1, 1)), dest);
        QTEST(seen, "expected");
        // A second run starts again at 0.
        seen.clear();
        f.ApplyTo(Uniform(4, height, qRgb(1, 1, 1)), dest);
        // The fallback of -1 makes an empty list fail the comparison instead of reading past its
        // end.
        QCOMPARE(seen.value(0, -1), 0);
    }
};

// No application object is created; the QImage work here doesn't need one.
QTEST_APPLESS_MAIN(TestConvolution)
#include "tst_convolution.moc"
