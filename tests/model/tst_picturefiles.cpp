/*
 * Tests the helpers that crop a picture and that load, save and append it as a file. Results are
 * read back through Qt, libtiff and Poppler as well as through Picture itself, so a file is judged
 * by its contents and not by its name. Files go into a QTemporaryDir made by each test that needs
 * one and removed when it ends, so no test relies on another's files. Refused operations are
 * expected to throw PictureError.
 */
#include "model/pictures/PictureFiles.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtTest/QTest>
#include <poppler-qt6.h>
#include <tiffio.h>

namespace {

// A white picture with black pixels at the given points.
Picture WithContent(int w, int h, const QList<QPoint> &points, QColor background = Qt::white)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(background);
    for (const QPoint &p : points)
        image.setPixel(p, qRgb(0, 0, 0));
    return Picture(PictureClass::Bitmap, image);
}

QImage Filled(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

int TiffDirectories(const QString &path)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    // A file that does not open gives -1, which no page count can equal.
    if (!tif)
        return -1;
    const int n = TIFFNumberOfDirectories(tif);
    TIFFClose(tif);
    return n;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPictureFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void autoCrop_data();
    void autoCrop();
    void autoCropKeepsFileWhenNothingIsCut();
    void saveAndLoadInOwnClass();
    void appendAddsPages_data();
    void appendAddsPages();
    void appendRefusals();
    void savedFileIsWhatItsNameSays();
};

void TestPictureFiles::autoCrop_data()
{
    QTest::addColumn<QList<QPoint>>("content");
    QTest::addColumn<int>("edges"); // 1 left, 2 right, 4 top, 8 bottom
    QTest::addColumn<QRect>("kept"); // the part of the 10 x 8 picture that remains

    // The two points span x 3 to 5 and y 2 to 4. The crop leaves one background column on the
    // left, one row on top, two rows at the bottom and none on the right: x 2 to 5 and y 1 to 6.
    const QList<QPoint> block = {{3, 2}, {5, 4}};
    QTest::newRow("block, all edges") << block << 15 << QRect(2, 1, 4, 6);
    QTest::newRow("block, left and top") << block << 5 << QRect(2, 1, 8, 7);
    QTest::newRow("block, right and bottom") << block << 10 << QRect(0, 0, 6, 7);
    QTest::newRow("block, none") << block << 0 << QRect(0, 0, 10, 8);
    // A margin is kept only where the picture has one: there is no column to the left or row
    // above, but the two rows below remain.
    QTest::newRow("top-left pixel") << QList<QPoint>{{0, 0}} << 15 << QRect(0, 0, 1, 3);
    QTest::newRow("bottom-right pixel") << QList<QPoint>{{9, 7}} << 15 << QRect(8, 6, 2, 2);
    // The smallest x, 2, comes from the lower row and the largest, 6, from the upper one, so the
    // rows have to be compared. Columns 1 to 6 remain at full height.
    QTest::newRow("two rows, left is the smallest") << QList<QPoint>{{6, 1}, {2, 6}} << 3 << QRect(1, 0, 6, 8);
    // With no content, cropping left and right or all edges leaves a single pixel, while top alone
    // changes nothing.
    QTest::newRow("all background") << QList<QPoint>{} << 15 << QRect(0, 0, 1, 1);
    QTest::newRow("all background, left and right") << QList<QPoint>{} << 3 << QRect(0, 0, 1, 1);
    QTest::newRow("all background, top only") << QList<QPoint>{} << 4 << QRect(0, 0, 10, 8);
}

void TestPictureFiles::autoCrop()
{
    QFETCH(QList<QPoint>, content);
    QFETCH(int, edges);
    QFETCH(QRect, kept);
    Picture picture = WithContent(10, 8, content);
    const QImage original = picture.Image();
    AutoCropGraphic(picture, edges & 1, edges & 2, edges & 4, edges & 8);
    QCOMPARE(QSize(picture.Width(), picture.Height()), kept.size());
    QCOMPARE(picture.Image(), original.copy(kept));
}

void TestPictureFiles::autoCropKeepsFileWhenNothingIsCut()
{
    // The background is the canvas colour given; here red, so the white pixel is content.
    Picture picture;
    QImage image = Filled(6, 6, Qt::red);
    image.setPixel(1, 1, qRgb(255, 255, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    picture.LoadFromBytes(png, 6);
    // The content is at (1, 1), so the one-pixel margin at left and top reaches the picture's
    // edge. Nothing is cut, the loaded bytes still match and are kept.
    AutoCropGraphic(picture, true, false, true, false, clRed);
    QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(6, 6));
    QVERIFY(picture.HasKeptBytes());
    AutoCropGraphic(picture, true, true, true, true, clRed);
    // Columns 0 to 1 and rows 0 to 3 remain, the content row plus two below it. The loaded bytes
    // still describe 6 x 6, so they are dropped.
    QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(2, 4));
    QVERIFY(!picture.HasKeptBytes());
}

void TestPictureFiles::saveAndLoadInOwnClass()
{
    QTemporaryDir dir;
    const QString jpegPath = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QImage photo = Filled(30, 20, QColor(10, 120, 200));
        // 11811 dots per metre x 0.0254 is 299.9994 dpi, expected back as 300.
        photo.setDotsPerMeterX(11811);
        photo.setDotsPerMeterY(11811);
        QVERIFY(photo.save(jpegPath, "jpeg"));
    }
    Picture jpeg(PictureClass::Jpeg);
    LoadGraphicFromFile(jpeg, jpegPath);
    QCOMPARE(PictureTypeOfGraphic(jpeg), 1);
    QCOMPARE(jpeg.DpiX(), 300.0);
    const QString copyPath = dir.filePath(QStringLiteral("copy.jpg"));
    SaveGraphicToFile(jpeg, copyPath);
    // JPEG is lossy and a second encoding would normally give other bytes, so equality shows that
    // the loaded ones are written back.
    QCOMPARE(FileBytes(copyPath), FileBytes(jpegPath));

    // A bitmap reads whatever it is given (a GIF or icon under any name) and stays one.
    Picture bitmap(PictureClass::Bitmap);
    LoadGraphicFromFile(bitmap, jpegPath);
    QCOMPARE(PictureTypeOfGraphic(bitmap), 0);
    const QString bmpPath = dir.filePath(QStringLiteral("photo.bmp"));
    SaveGraphicToFile(bitmap, bmpPath);
    QCOMPARE(QImageReader(bmpPath).format(), QByteArray("bmp"));

    // A missing file is an error, and the picture keeps what it had.
    QVERIFY_THROWS_EXCEPTION(PictureError, LoadGraphicFromFile(jpeg, dir.filePath(QStringLiteral("none.jpg"))));
    QCOMPARE(jpeg.SaveToBytes(), FileBytes(jpegPath));
    QVERIFY_THROWS_EXCEPTION(PictureError, SaveGraphicToFile(jpeg, dir.filePath(QStringLiteral("no/such/folder.jpg"))));
}

void TestPictureFiles::appendAddsPages_data()
{
    QTest::addColumn<PictureClass>("cls");
    QTest::addColumn<QString>("name");
    QTest::newRow("tiff") << PictureClass::Tiff << QStringLiteral("pages.tif");
    QTest::newRow("pdf") << PictureClass::Pdf << QStringLiteral("pages.pdf");
}

void TestPictureFiles::appendAddsPages()
{
    QFETCH(PictureClass, cls);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // 150 x 300 pixels at 150 dpi make a page of 1 x 2 inches; the last page is 2 x 1, so its size
    // tells it apart. The first page is saved, as appending needs a file that exists.
    SaveGraphicToFile(Picture(cls, Filled(150, 300, Qt::red), 150, 150), path);
    AppendGraphicToFile(Picture(cls, Filled(150, 300, Qt::green), 150, 150), path);
    AppendGraphicToFile(Picture(cls, Filled(300, 150, Qt::blue), 150, 150), path);

    if (cls == PictureClass::Tiff) {
        QCOMPARE(TiffDirectories(path), 3);
    } else {
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(FileBytes(path));
        QVERIFY(doc);
        QCOMPARE(doc->numPages(), 3);
        std::unique_ptr<Poppler::Page> last(doc->page(2));
        QVERIFY(qAbs(last->pageSizeF().width() - 144) < 0.5); // 2 inches
        // At 72 dpi the page is 144 x 72 pixels, so (72, 36) is its centre; the limits of 250 and
        // 5 leave room for small colour changes.
        const QImage rendered = last->renderToImage(72, 72);
        QVERIFY(qBlue(rendered.pixel(72, 36)) > 250 && qRed(rendered.pixel(72, 36)) < 5);
        std::unique_ptr<Poppler::Page> first(doc->page(0));
        QVERIFY(qRed(first->renderToImage(72, 72).pixel(36, 72)) > 250);
    }
    Picture back(cls);
    LoadGraphicFromFile(back, path);
    QCOMPARE(back.PageCount(), 3);
    // Shows that Image() gives the first page: that one is red, while the green and blue pages
    // have a red part of 0.
    QCOMPARE(QColor(back.Image().pixel(10, 10)).red(), 255);
}

void TestPictureFiles::appendRefusals()
{
    QTemporaryDir dir;
    const QString pngPath = dir.filePath(QStringLiteral("one.png"));
    const Picture png(PictureClass::Png, Filled(4, 4, Qt::red));
    SaveGraphicToFile(png, pngPath);
    const QByteArray before = FileBytes(pngPath);
    // A single-picture format, a TIFF page onto a PNG file, a missing file: errors, and
    // the existing file is untouched.
    QVERIFY_THROWS_EXCEPTION(PictureError, AppendGraphicToFile(png, pngPath));
    QVERIFY_THROWS_EXCEPTION(PictureError, AppendGraphicToFile(Picture(PictureClass::Tiff, Filled(4, 4, Qt::red)), pngPath));
    QVERIFY_THROWS_EXCEPTION(PictureError, AppendGraphicToFile(Picture(PictureClass::Pdf, Filled(4, 4, Qt::red)), pngPath));
    QCOMPARE(FileBytes(pngPath), before);
    QVERIFY_THROWS_EXCEPTION(PictureError,
                             AppendGraphicToFile(Picture(PictureClass::Tiff, Filled(4, 4, Qt::red)), dir.filePath(QStringLiteral("none.tif"))));
}

void TestPictureFiles::savedFileIsWhatItsNameSays()
{
    QTemporaryDir dir;
    // A bitmap exported as an icon is an icon, at most 256 pixels on a side.
    const QString icoPath = dir.filePath(QStringLiteral("big.ico"));
    SaveGraphicToFile(Picture(PictureClass::Bitmap, Filled(512, 300, Qt::blue)), icoPath);
    QImageReader ico(icoPath);
    QCOMPARE(ico.format(), QByteArray("ico"));
    // The longer side is brought to the limit by 256 / 512, and the same factor turns 300 into
    // 150, so the proportions stay.
    QCOMPARE(ico.read().size(), QSize(256, 150));

    // An EMF picture saved as ".wmf" becomes a Windows metafile, and back.
    Picture emf(PictureClass::Metafile, Filled(20, 10, Qt::red), 96, 96);
    const QByteArray emfBytes = emf.SaveToBytes();
    Picture loaded;
    loaded.LoadFromBytes(emfBytes, 2);
    const QString wmfPath = dir.filePath(QStringLiteral("pic.wmf"));
    SaveGraphicToFile(loaded, wmfPath);
    const QByteArray wmf = FileBytes(wmfPath);
    QCOMPARE(wmf.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
    Picture fromWmf;
    fromWmf.LoadFromBytes(wmf, 2);
    QVERIFY(!fromWmf.Enhanced());
    QCOMPARE(QSize(fromWmf.Width(), fromWmf.Height()), QSize(20, 10));
    const QString emfPath = dir.filePath(QStringLiteral("pic.emf"));
    SaveGraphicToFile(loaded, emfPath);
    // Saving as ".wmf" must not have changed the loaded picture: as ".emf" it still writes the
    // very bytes it was loaded from.
    QCOMPARE(FileBytes(emfPath), emfBytes);
}

// The class is declared in a .cpp file, so its generated meta-object code is included below; QTest
// finds the test slots through it.
QTEST_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
