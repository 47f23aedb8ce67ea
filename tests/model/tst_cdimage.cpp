/*
 * Checks how an image object loads pictures, keeps its alpha and transparent colour, scales,
 * tiles, rotates, serves as a background and is copied. Most tests write a picture into a
 * temporary directory, load it into an object of the label's front side, draw it and look at the
 * rendering the object keeps, not at the canvas. The zoom belongs to the label, so tests change it
 * there before drawing. Services and label are made anew for each test row, while the directory
 * lasts for the whole run. Many tests clear the picture-changed flag first, so that a later check
 * shows what the tested step did to it.
 */
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/sides/FrontSide.h"
#include "platform/tst_picture_fixtures.h"
#include "support/TestServices.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(TRect)

class TestCDImage : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;
    std::unique_ptr<TCDLabel> label;
    // Shared by all tests, so a file name used again is overwritten and a file stays once written.
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }
    // A picture file of w x h: the left half red, the right half blue (PNG with alpha
    // fading from opaque at the left to clear at the right when alpha is set).
    QString Write(const QString &name, int w, int h, bool alpha = false, QRgb fill = 0)
    {
        QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A fill of 0 means the two halves. Colours made with qRgb have alpha 255, so even
                // black can be passed as a fill.
                QRgb c = fill ? fill : (x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
                // For a width of 40, alpha is 255 at x = 0, 125 at x = 20 and 0 at x = 39. The max
                // keeps a picture one pixel wide from dividing by zero.
                if (alpha)
                    c = qRgba(qRed(c), qGreen(c), qBlue(c), 255 - 255 * x / std::max(1, w - 1));
                image.setPixel(x, y, c);
            }
        const QString path = Path(name);
        // QImage takes the file format from the suffix in the name.
        if (!image.save(path))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // The object is made for the front side but not added to its list; tests that need it there
    // add it themselves. A failure ends the run through qFatal, because QVERIFY returns without a
    // value and cannot be used in a function that has to return one.
    std::unique_ptr<TCDImage> Loaded(const QString &path)
    {
        auto o = std::make_unique<TCDImage>(label->FrontSide.get());
        if (!o->LoadFromFile(path, false))
            qFatal("cannot load %s", qPrintable(path));
        return o;
    }
    // The canvas is there only to give Draw a painter, and its pixels are never read. What comes
    // back is the object's own rendering, which the tests expect at the full zoomed size even when
    // that is larger than 50 x 50.
    QImage Rendered(TCDObject &o)
    {
        QImage canvas(50, 50, QImage::Format_ARGB32);
        QPainter p(&canvas);
        o.Draw(p, label->View().Zoom);
        return o.Rendering;
    }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<TestServices>();
        label = std::make_unique<TCDLabel>();
        label->SetZoom(100);
    }
    // The label goes first, so the services still exist while it and its objects are destroyed.
    void cleanup()
    {
        label.reset();
        services.reset();
    }

    void loadTakesPictureSizeAndAlpha_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<int>("typeCode");
        QTest::newRow("png with alpha") << "a.png" << true << 6;
        QTest::newRow("png without alpha") << "b.png" << false << 6;
        QTest::newRow("bitmap") << "c.bmp" << false << 0;
        QTest::newRow("jpeg") << "d.jpg" << false << 1;
    }
    void loadTakesPictureSizeAndAlpha()
    {
        QFETCH(QString, name);
        QFETCH(bool, alpha);
        QFETCH(int, typeCode);
        auto o = Loaded(Write(name, 40, 20, alpha));
        QCOMPARE(o->Rect, TRect(0, 0, 40, 20));
        QCOMPARE(o->HasAlpha(), alpha);
        QCOMPARE(o->IsSeeThrough(), alpha);
        QCOMPARE(o->GetPicture().TypeCode(), typeCode);
        QVERIFY(o->PictureChanged());
        // Soft edges survive at every zoom; a picture without alpha is opaque.
        for (int zoom : {100, 250}) {
            label->SetZoom(zoom);
            const QImage m = Rendered(*o);
            QCOMPARE(m.size(), QSize(40 * zoom / 100, 20 * zoom / 100));
            const int middle = qAlpha(m.pixel(m.width() / 2, m.height() / 2));
            // The middle column has alpha 125 in the file. The wide limits leave room for
            // smoothing at 250% but still rule out alpha turned into fully clear or fully opaque.
            QVERIFY2(alpha ? middle > 40 && middle < 215 : middle == 255, qPrintable(QString::number(middle)));
        }
    }

    void keepRectKeepsTheRectangle()
    {
        auto o = std::make_unique<TCDImage>(label->FrontSide.get());
        // Set before loading: with true as the second argument, the 10 x 10 picture must not
        // replace this size.
        o->SetRect(TRect(5, 6, 70, 80));
        QVERIFY(o->LoadFromFile(Write("k.png", 10, 10), true));
        QCOMPARE(o->Rect, TRect(5, 6, 70, 80));
    }

    void failedLoadKeepsThePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // Empty bytes mean that no file is written at all, so no other test may create this name
        // in the shared directory.
        QTest::newRow("missing") << QByteArray() << "missing.png";
        QTest::newRow("not a png") << QByteArray("no picture here") << "bad.png";
        QTest::newRow("truncated jpeg") << QByteArray("\xFF\xD8\xFF\xE0", 4) << "bad.jpg";
    }
    void failedLoadKeepsThePicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const QString path = Path(name);
        if (!bytes.isEmpty()) {
            // The file closes at the end of this block, which writes out its bytes before the load
            // below reads them.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        auto o = Loaded(Write("good.png", 30, 10, true));
        // Loading the good picture set the flag. Cleared here, it shows at the end whether the
        // failed load touched it.
        o->SetPictureChanged(false);
        QVERIFY(!o->LoadFromFile(path, false));
        // The file is named, and why it cannot be read is said below.
        QCOMPARE(services->errors.size(), 1);
        const QStringList lines = services->errors.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Error reading image file \"%1\"").arg(path));
        QVERIFY(!lines[1].isEmpty());
        if (bytes.isEmpty())
            QCOMPARE(lines[1], QStringLiteral("No such file or directory"));
        QCOMPARE(o->GetPicture().Width(), 30);
        QVERIFY(o->HasAlpha());
        QCOMPARE(o->Rect, TRect(0, 0, 30, 10));
        QVERIFY(!o->PictureChanged());
    }

    void replacingDropsTheOldAlphaCopy()
    {
        auto o = Loaded(Write("alpha.png", 20, 20, true));
        QVERIFY(o->HasAlpha());
        // Drawn once with the old picture, so that anything kept from it would show up in the last
        // check.
        Rendered(*o);
        QVERIFY(o->LoadFromFile(Write("green.bmp", 20, 20, false, qRgb(0, 255, 0)), false));
        QVERIFY(!o->HasAlpha());
        QVERIFY(o->AlphaPNG().isNull());
        // In the old picture this pixel was blue with alpha 54. Comparing with qRgb asks for
        // opaque green, so both an old colour and an old alpha would fail.
        QCOMPARE(Rendered(*o).pixel(15, 10), qRgb(0, 255, 0));
    }

    void transparentGifKeysItsColour()
    {
        const QString path = Path("t.gif");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fixture::Gif());
        // Closed before loading, so that the whole file is on disk.
        f.close();
        auto o = Loaded(path);
        QCOMPARE(o->TransparentColor(), clWhite);
        QVERIFY(o->IsSeeThrough());
        const QImage m = Rendered(*o);
        QCOMPARE(qAlpha(m.pixel(1, 1)), 0); // the white pixel
        QCOMPARE(m.pixel(0, 0), qRgb(255, 0, 0));
    }

    void transparentColourClearsNearColours()
    {
        QImage photo(3, 1, QImage::Format_RGB32);
        photo.setPixel(0, 0, qRgb(255, 255, 255));
        photo.setPixel(1, 0, qRgb(205, 205, 205)); // distance 86.6: within 88
        photo.setPixel(2, 0, qRgb(200, 200, 200)); // distance 95.3: kept
        TCDImage o(label->FrontSide.get());
        o.SetPicture(Picture(PictureClass::Bitmap, photo));
        // The same size as the picture, so at 100% the three colours are not blended by scaling
        // and their distances hold exactly.
        o.SetRect(TRect(0, 0, 3, 1));
        o.SetPictureChanged(false);
        // Also fills the scaled cache, which setting the transparent colour must then drop.
        QCOMPARE(qAlpha(Rendered(o).pixel(0, 0)), 255);
        o.SetTransparentColor(clWhite);
        // Only the look changes: the undo pool's copy of the picture is still good.
        QVERIFY(!o.PictureChanged());
        QVERIFY(o.ScaledCache().isNull());
        const QImage m = Rendered(o);
        QCOMPARE(qAlpha(m.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(m.pixel(1, 0)), 0);
        QCOMPARE(qAlpha(m.pixel(2, 0)), 255);
    }

    // The scale is kept as set (a document keeps what it holds); tiles are drawn at 0.1 or
    // more.
    void tileScaleIsKept_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("kept");
        QTest::newRow("0.05") << 0.05 << 0.05;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("negative") << -3.0 << -3.0;
        QTest::newRow("2.5") << 2.5 << 2.5;
        QTest::newRow("10") << 10.0 << 10.0;
        QTest::newRow("huge") << 1e300 << 1e300;
        // Values that are not finite are the exception: they become 1.0.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
    }
    void tileScaleIsKept()
    {
        QFETCH(double, value);
        QFETCH(double, kept);
        TCDImage o(label->FrontSide.get());
        o.SetTileScale(value);
        QCOMPARE(o.TileScale(), kept);
    }

    void tilesRepeatAtTheirScale_data()
    {
        // The tile is the 10 pixel picture times scale and zoom: 0.5 at 100% gives 5. A scale of
        // 0.05 is drawn as 0.1 and gives 1, and 0.1 at 25% would be a quarter of a pixel and is
        // raised to 1. The 7.0 row shows that large scales are not cut.
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("tile");
        QTest::newRow("own size") << 1.0 << 100 << 10;
        QTest::newRow("half") << 0.5 << 100 << 5;
        QTest::newRow("zoomed") << 1.0 << 200 << 20;
        QTest::newRow("smallest") << 0.05 << 100 << 1;
        QTest::newRow("below a pixel") << 0.1 << 25 << 1;
        QTest::newRow("above five") << 7.0 << 100 << 70;
    }
    void tilesRepeatAtTheirScale()
    {
        QFETCH(double, scale);
        QFETCH(int, zoom);
        QFETCH(int, tile);
        auto o = Loaded(Write("tile.bmp", 10, 10));
        o->SetRect(TRect(0, 0, 100, 60));
        o->SetTiled(true);
        o->SetTileScale(scale);
        label->SetZoom(zoom);
        const QImage m = Rendered(*o);
        QCOMPARE(m.size(), QSize(o->ZoomedWidth(), o->ZoomedHeight()));
        QCOMPARE(o->ScaledCache().size(), QSize(tile, tile));
        // Compares a pixel with the one a tile further right and, where the rendering is high
        // enough, a tile further down. With tiles of 70 in a height of 60, the row stays at 3.
        for (int x = 0; x + tile < m.width(); x += 7)
            QCOMPARE(m.pixel(x, 3), m.pixel(x + tile, 3 + (3 + tile < m.height() ? tile : 0)));
    }

    void scaledCacheFollowsTheSizeDrawn()
    {
        auto o = Loaded(Write("c.bmp", 40, 40));
        o->SetPictureChanged(false);
        Rendered(*o);
        // The key identifies the image data itself, so an equal key later means the cache was kept
        // and not rebuilt with the same pixels.
        const qint64 key = o->ScaledCache().cacheKey();
        // A move keeps the cache.
        o->SetRect(o->Rect.Offset(30, 10));
        // Even an explicit invalidation must leave the scaled copy alone while the size is
        // unchanged.
        o->InvalidateCache();
        Rendered(*o);
        QCOMPARE(o->ScaledCache().cacheKey(), key);
        // A new size set without an invalidation (a group member, a background) is
        // drawn at that size, not from the old cache.
        o->SetRect(TRect(0, 0, 80, 20));
        QCOMPARE(Rendered(*o).size(), QSize(80, 20));
        QCOMPARE(o->ScaledCache().size(), QSize(80, 20));
        // A zoom change rebuilds it.
        label->SetZoom(200);
        QCOMPARE(Rendered(*o).size(), QSize(160, 40));
        QCOMPARE(o->ScaledCache().size(), QSize(160, 40));
    }

    void rotateTurnsPictureAlphaAndRect_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<TRect>("rect");
        QTest::addColumn<QPoint>("redAt");
        // The left top corner stays at (10, 10), and a quarter turn swaps 300 x 100 into 100 x
        // 300. The red left end goes to the top when turned right, to the right side for a half
        // turn and to the bottom when turned left.
        QTest::newRow("right") << 0 << TRect(10, 10, 110, 310) << QPoint(0, 0);
        QTest::newRow("half") << 1 << TRect(10, 10, 310, 110) << QPoint(299, 0);
        QTest::newRow("left") << 2 << TRect(10, 10, 110, 310) << QPoint(0, 299);
    }
    void rotateTurnsPictureAlphaAndRect()
    {
        QFETCH(int, kind);
        QFETCH(TRect, rect);
        QFETCH(QPoint, redAt);
        auto o = Loaded(Write("r.png", 300, 100, true));
        o->SetRect(TRect(10, 10, 310, 110));
        o->SetPictureChanged(false);
        o->Rotate(kind);
        QCOMPARE(o->Rect, rect);
        QVERIFY(o->PictureChanged());
        QCOMPARE(o->GetPicture().Width(), rect.Width());
        QCOMPARE(o->AlphaPNG().size(), QSize(rect.Width(), rect.Height()));
        // The opaque red end of the picture moved with the turn, in both copies.
        QCOMPARE(qRed(o->GetPicture().Image().pixel(redAt)), 255);
        // Alpha falls from left to right, and only the two leftmost columns of the file are fully
        // opaque: at x = 2 it is already 254. A value of 255 here therefore pins down which end
        // arrived.
        QCOMPARE(qAlpha(o->AlphaPNG().pixel(redAt)), 255);
        QCOMPARE(qRed(o->AlphaPNG().pixel(redAt)), 255);
    }

    void resetSize_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<TRect>("rect");
        // The picture is 400 x 200 and the object starts as 100 x 100 at (10, 20). Keeping the
        // width of 100 gives a height of 50, so the bottom is 70; keeping the height of 100 gives
        // a width of 200, so the right edge is 210.
        QTest::newRow("picture size") << 0 << TRect(10, 20, 410, 220);
        QTest::newRow("keep width") << 1 << TRect(10, 20, 110, 70);
        QTest::newRow("keep height") << 2 << TRect(10, 20, 210, 120);
    }
    void resetSize()
    {
        QFETCH(int, mode);
        QFETCH(TRect, rect);
        auto o = Loaded(Write("s.bmp", 400, 200));
        o->SetRect(TRect(10, 20, 110, 120));
        o->ResetSize(mode);
        QCOMPARE(o->Rect, rect);
    }

    void setAsBackgroundTakesTheObjectFromTheList()
    {
        TCDSide *side = label->FrontSide.get();
        auto old = std::make_unique<TCDImage>(side);
        // The side already has a background, so the image set below has to replace one.
        side->SetBackground(std::move(old));
        // The raw pointer is kept for the checks, while ownership goes to the list and from there
        // to the side as its background.
        auto *o = Loaded(Write("bg.bmp", 10, 10)).release();
        side->Objects->Add(std::unique_ptr<TCDObject>(o));
        o->SetPictureChanged(false);
        QVERIFY(o->SetAsBackground(true));
        QCOMPARE(side->Objects->Count(), 0);
        QCOMPARE(side->GetBackground(), o);
        QVERIFY(side->BackgroundExcludesSpines);
        QVERIFY(o->PictureChanged());
        // An object in no list of the side cannot be taken.
        TCDImage stray(side);
        QVERIFY(!stray.SetAsBackground(false));
        QCOMPARE(side->GetBackground(), o);
    }

    void backgroundFollowsTheBleed()
    {
        QImage canvas(700, 700, QImage::Format_ARGB32);
        label->SetCanvas(&canvas);
        TCDSide *side = label->FrontSide.get();
        auto *o = Loaded(Write("bleed.bmp", 30, 30)).release();
        side->Objects->Add(std::unique_ptr<TCDObject>(o));
        QVERIFY(o->SetAsBackground(false));
        label->Redraw();
        // The background is drawn at the side's size, not at its own 30 x 30. With the bleed on,
        // both dimensions below grow by 24.
        QCOMPARE(o->Rendering.size(), QSize(456, 451));
        // The side sets the background's rectangle without invalidating it.
        label->Bleed = true;
        label->Redraw();
        QCOMPARE(o->Rendering.size(), QSize(480, 475));
        QCOMPARE(o->ScaledCache().size(), QSize(480, 475));
        // The label outlives this function's canvas and is destroyed later in cleanup, so it must
        // let go of the pointer here.
        label->SetCanvas(nullptr);
    }

    // A PDF page drawn larger than a rendering is kept whole, on a canvas that shows a
    // piece of it, is rendered at the size drawn: lines two pixels wide at 96 dpi are eight
    // pixels of black at 400%, not the 96 dpi page stretched into grey.
    void pdfDrawnInPartStaysSharp()
    {
        const QString pdf = Path("lines.pdf");
        {
            // The painter is destroyed before the writer at the end of this block, so the PDF is
            // finished before it is loaded.
            QPdfWriter writer(pdf);
            writer.setPageLayout(QPageLayout(QPageSize(QSizeF(4.979, 7.042), QPageSize::Inch), QPageLayout::Portrait,
                                             QMarginsF()));
            writer.setResolution(96);
            QPainter painter(&writer);
            // Twenty lines, 24 apart. At 400% they are 96 pixels apart and 8 wide.
            for (int x = 10; x < 470; x += 24)
                painter.fillRect(QRectF(x, 0, 2, 676), Qt::black);
        }
        auto o = Loaded(pdf);
        QCOMPARE(o->GetPicture().Class(), PictureClass::Pdf);
        label->SetZoom(400);
        // A precondition: a smaller object could be rendered whole, and the drawing in part would
        // not be tested.
        QVERIFY(int64_t(o->ZoomedWidth()) * o->ZoomedHeight() > kWholeRenderingPixels);
        // The canvas shows 600 x 40 pixels of the object, from (300, 900).
        QImage view(600, 40, QImage::Format_RGB32);
        view.fill(Qt::white);
        QPainter p(&view);
        const TRect r = o->GetCanvasRect();
        // Brings the object's point (300, 900) to the view's top left corner.
        p.translate(-(r.Left + 300), -(r.Top + 900));
        o->Draw(p, 400);
        // Ended before the view's pixels are read.
        p.end();
        QVERIFY(o->Rendering.width() < o->ZoomedWidth()); // only the part in sight was rendered
        int lines = 0, widest = 0, run = 0;
        for (int x = 0; x < view.width(); ++x) {
            // The high limit counts pale edge pixels as part of a line, so a blurred line becomes
            // a wider run. A run is counted when a light pixel follows it, so a line cut off by
            // the right edge is left out.
            if (qGray(view.pixel(x, 20)) < 250) {
                ++run;
            } else if (run > 0) {
                ++lines;
                widest = std::max(widest, run);
                run = 0;
            }
        }
        QVERIFY2(lines >= 5, qPrintable(QString::number(lines)));
        QVERIFY2(widest <= 10, qPrintable(QStringLiteral("a line %1 pixels wide").arg(widest)));
    }

    void assignAndPool()
    {
        auto a = Loaded(Write("a.png", 12, 8, true));
        a->SetTransparentColor(0x123456);
        a->SetTiled(true);
        a->SetTileScale(2.0);
        TCDImage b(label->FrontSide.get());
        // Cleared so that the check after Assign shows the copy marking its picture as changed.
        b.SetPictureChanged(false);
        b.Assign(*a);
        QCOMPARE(b.Rect, a->Rect);
        QCOMPARE(b.GetPicture().Image(), a->GetPicture().Image());
        QCOMPARE(b.AlphaPNG(), a->AlphaPNG());
        QCOMPARE(b.TransparentColor(), TColor(0x123456));
        QVERIFY(b.Tiled());
        QCOMPARE(b.TileScale(), 2.0);
        QVERIFY(b.PictureChanged());
        b.SetPictureChanged(false);
        // Any index other than 0 would do; it shows that the reset puts the index back to 0 as
        // well as setting the flag.
        b.SetPoolIndex(7);
        b.ResetImagePool();
        QVERIFY(b.PictureChanged());
        QCOMPARE(b.PoolIndex(), 0);
    }
};

QTEST_MAIN(TestCDImage)
#include "tst_cdimage.moc"
