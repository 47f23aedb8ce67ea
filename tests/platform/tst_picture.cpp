#include "platform/picture/MultiPageWriter.h"
#include "platform/picture/Picture.h"
#include "TestPaths.h"
#include "tst_picture_fixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtTest/QTest>
#include <poppler-qt6.h>
#include <tiffio.h>

Q_DECLARE_METATYPE(PictureClass)

namespace {

constexpr QRgb Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

QByteArray QtWritten(const QImage &image, const char *format, int dpi)
{
    QImage copy = image;
    copy.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    copy.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(copy))
        qFatal("cannot write %s fixture", format);
    return bytes;
}

QImage FourColours()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, Red);
    image.setPixel(1, 0, Green);
    image.setPixel(0, 1, Blue);
    image.setPixel(1, 1, White);
    return image;
}

// A picture with colours, a gradient and a soft alpha edge, for writer round trips.
QImage Photo(int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, (x + y) % 256, alpha ? (x * 7 + 40) % 256 : 255));
    }
    return image;
}

// Colours equal within tol in each channel (renderers and lossy codecs).
bool Near(QRgb a, QRgb b, int tol)
{
    return qAbs(qRed(a) - qRed(b)) <= tol && qAbs(qGreen(a) - qGreen(b)) <= tol
        && qAbs(qBlue(a) - qBlue(b)) <= tol && qAbs(qAlpha(a) - qAlpha(b)) <= tol;
}

bool SamePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage ca = a.convertToFormat(QImage::Format_ARGB32), cb = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < ca.height(); ++y) {
        for (int x = 0; x < ca.width(); ++x) {
            if (ca.pixel(x, y) != cb.pixel(x, y))
                return false;
        }
    }
    return true;
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<PictureClass>(); }

    void readFormats_data();
    void readFormats();
    void pngColourTypes_data();
    void pngColourTypes();
    void unchangedPictureWrittenBackIdentical_data();
    void unchangedPictureWrittenBackIdentical();
    void writersReadBackByOtherReaders_data();
    void writersReadBackByOtherReaders();
    void tiffWrittenWithExactResolutionAndPages();
    void pdfWrittenAsPagesOfPictureSize();
    void metafilesWrittenAndReadBack_data();
    void metafilesWrittenAndReadBack();
    void pcxWriterLayout();
    void pixelChangesDropKeptBytes();
    void assignConvertsBetweenClasses();
    void malformedPicturesGiveErrors_data();
    void malformedPicturesGiveErrors();
    void typeCodes();
    void wmfLargestRecordTakenFromRecords();
    void wmfWiderThanItsWriterTakes();
    void emfOfOneLargeBitmapRead();
};

void TestPicture::readFormats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<PictureClass>("cls");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("transparentColor"); // clNone when not transparent
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<double>("dpi");

    using namespace fixture;
    const QSize s2(2, 2);
    QTest::newRow("bmp 24-bit") << Bmp() << 0 << PictureClass::Bitmap << s2 << false << clNone << QPoint(0, 1) << uint(Blue) << 300.0;
    QTest::newRow("jpeg") << QtWritten(Photo(40, 30, false), "jpeg", 300) << 1 << PictureClass::Jpeg << QSize(40, 30) << false << clNone << QPoint(-1, -1) << 0u << 300.0;
    QTest::newRow("png rgb") << QtWritten(FourColours(), "png", 150) << 6 << PictureClass::Png << s2 << false << clNone << QPoint(1, 0) << uint(Green) << 150.0;
    QTest::newRow("gif transparent") << Gif() << PictureTypeGif << PictureClass::Png << s2 << false << int(clWhite) << QPoint(0, 1) << uint(Blue) << 96.0;
    QTest::newRow("ico 32-bit") << Ico() << PictureTypeIcon << PictureClass::Bitmap << s2 << true << clNone << QPoint(1, 1) << uint(qRgba(255, 255, 255, 64)) << 96.0;
    QTest::newRow("tiff") << QtWritten(FourColours(), "tiff", 300) << 8 << PictureClass::Tiff << s2 << false << clNone << QPoint(1, 1) << uint(White) << 300.0;
    QTest::newRow("tga 1 mapped") << Tga1() << 7 << PictureClass::Tga << s2 << false << clNone << QPoint(1, 0) << uint(Green) << 96.0;
    QTest::newRow("tga 2 true colour") << Tga2() << 7 << PictureClass::Tga << s2 << false << clNone << QPoint(0, 1) << uint(Blue) << 96.0;
    QTest::newRow("tga 3 grey") << Tga3() << 7 << PictureClass::Tga << s2 << false << clNone << QPoint(1, 0) << uint(qRgb(0x80, 0x80, 0x80)) << 96.0;
    QTest::newRow("tga 9 rle mapped") << Tga9() << 7 << PictureClass::Tga << s2 << false << clNone << QPoint(0, 1) << uint(Green) << 96.0;
    QTest::newRow("tga 10 rle alpha") << Tga10() << 7 << PictureClass::Tga << s2 << true << clNone << QPoint(1, 1) << uint(qRgba(255, 255, 255, 0x80)) << 96.0;
    QTest::newRow("tga 11 rle grey") << Tga11() << 7 << PictureClass::Tga << s2 << false << clNone << QPoint(1, 1) << uint(qRgb(0x7F, 0x7F, 0x7F)) << 96.0;
    QTest::newRow("pcx 24-bit") << Pcx24() << 4 << PictureClass::Pcx << s2 << false << clNone << QPoint(1, 1) << uint(White) << 300.0;
    QTest::newRow("pcx 8-bit palette") << Pcx8() << 4 << PictureClass::Pcx << s2 << false << clNone << QPoint(1, 1) << uint(White) << 72.0;
    QTest::newRow("pcx 1-bit") << Pcx1() << 4 << PictureClass::Pcx << QSize(3, 2) << false << clNone << QPoint(2, 0) << uint(White) << 96.0;
    QTest::newRow("pcx 4-bit planes") << Pcx4() << 4 << PictureClass::Pcx << s2 << false << clNone << QPoint(1, 1) << uint(qRgb(240, 0, 15)) << 96.0;
    QTest::newRow("emf") << Emf() << 2 << PictureClass::Metafile << QSize(40, 20) << false << clNone << QPoint(20, 10) << uint(Red) << 96.0;
    // No description text, yet an offset for it (at the file's end): read without it.
    QByteArray emfOffset = Emf();
    qToLittleEndian<quint32>(quint32(emfOffset.size()), emfOffset.data() + 64);
    QTest::newRow("emf description offset without text") << emfOffset << 2 << PictureClass::Metafile << QSize(40, 20) << false << clNone << QPoint(20, 10) << uint(Red) << 96.0;
    QTest::newRow("wmf placeable") << Wmf(true) << 2 << PictureClass::Metafile << QSize(40, 20) << false << clNone << QPoint(20, 10) << uint(Red) << 96.0;
    QTest::newRow("wmf plain") << Wmf(false) << 2 << PictureClass::Metafile << QSize(40, 20) << false << clNone << QPoint(20, 10) << uint(Red) << 96.0;
    QTest::newRow("pdf") << Pdf() << 5 << PictureClass::Pdf << QSize(96, 48) << false << clNone << QPoint(50, 20) << uint(Red) << 96.0;
}

void TestPicture::readFormats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, typeCode);
    QFETCH(PictureClass, cls);
    QFETCH(QSize, size);
    QFETCH(bool, alpha);
    QFETCH(int, transparentColor);
    QFETCH(QPoint, at);
    QFETCH(uint, colour);
    QFETCH(double, dpi);

    Picture picture;
    picture.LoadFromBytes(bytes, typeCode);
    QCOMPARE(picture.Class(), cls);
    QCOMPARE(QSize(picture.Width(), picture.Height()), size);
    QCOMPARE(picture.HasAlphaChannel(), alpha);
    QCOMPARE(picture.Transparent(), transparentColor != clNone);
    QCOMPARE(picture.TransparentColor(), transparentColor);
    QCOMPARE(picture.DpiX(), dpi);
    QCOMPARE(picture.DpiY(), dpi);
    const QImage::Format format = picture.Image().format();
    QVERIFY(format == (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    if (at.x() >= 0)
        QCOMPARE(QColor::fromRgba(picture.Image().pixel(at)), QColor::fromRgba(colour));
    // A metafile's drawing keeps its place in the picture: the corner stays paper white.
    if (cls == PictureClass::Metafile)
        QCOMPARE(picture.Image().pixel(3, 2), qRgb(255, 255, 255));
    // GIF and ICO are held as PNG and bitmap: their bytes are not kept.
    QCOMPARE(picture.HasKeptBytes(), typeCode != PictureTypeGif && typeCode != PictureTypeIcon);
}

void TestPicture::pngColourTypes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("colorType");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("transparentColor");
    QTest::addColumn<uint>("topLeft");

    using fixture::Png;
    const QByteArray plte("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9);
    QTest::newRow("grey") << Png(0, 2, 1, {QByteArray("\x10\xF0", 2)}) << 0 << false << clNone << uint(qRgb(0x10, 0x10, 0x10));
    QTest::newRow("grey, tRNS key")
        << Png(0, 2, 1, {QByteArray("\x10\xF0", 2)}, {}, QByteArray("\x00\xF0", 2)) << 0 << false << int(RGBColor(0xF0, 0xF0, 0xF0)) << uint(qRgb(0x10, 0x10, 0x10));
    QTest::newRow("rgb, tRNS key")
        << Png(2, 1, 1, {QByteArray("\x01\x02\x03", 3)}, {}, QByteArray("\x00\x01\x00\x02\x00\x03", 6)) << 2 << false << int(RGBColor(1, 2, 3)) << uint(qRgb(1, 2, 3));
    QTest::newRow("rgb") << Png(2, 1, 1, {QByteArray("\x01\x02\x03", 3)}, {}, {}, 300) << 2 << false << clNone << uint(qRgb(1, 2, 3));
    QTest::newRow("palette") << Png(3, 3, 1, {QByteArray("\x00\x01\x02", 3)}, plte) << 3 << false << clNone << uint(Red);
    QTest::newRow("palette, one transparent entry")
        << Png(3, 3, 1, {QByteArray("\x00\x01\x02", 3)}, plte, QByteArray("\xFF\x00", 2)) << 3 << false << int(clLime) << uint(Red);
    QTest::newRow("palette, partial alpha")
        << Png(3, 3, 1, {QByteArray("\x00\x01\x02", 3)}, plte, QByteArray("\x80\xFF\x00", 3)) << 3 << true << clNone << uint(qRgba(255, 0, 0, 0x80));
    QTest::newRow("grey alpha") << Png(4, 1, 1, {QByteArray("\x40\x80", 2)}) << 4 << true << clNone << uint(qRgba(0x40, 0x40, 0x40, 0x80));
    QTest::newRow("rgba") << Png(6, 1, 1, {QByteArray("\x0A\x14\x1E\xC8", 4)}) << 6 << true << clNone << uint(qRgba(10, 20, 30, 200));
}

void TestPicture::pngColourTypes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, colorType);
    QFETCH(bool, alpha);
    QFETCH(int, transparentColor);
    QFETCH(uint, topLeft);

    Picture picture;
    picture.LoadFromBytes(bytes, 6);
    QCOMPARE(picture.PngColorType(), colorType);
    QCOMPARE(picture.HasAlphaChannel(), alpha);
    QCOMPARE(picture.TransparentColor(), transparentColor);
    QCOMPARE(picture.Image().pixel(0, 0), topLeft);
    if (QByteArray(QTest::currentDataTag()) == "rgb")
        QCOMPARE(picture.DpiX(), 300.0);
    if (QByteArray(QTest::currentDataTag()) == "grey, tRNS key")
        QCOMPARE(picture.Image().pixel(1, 0), qRgb(0xF0, 0xF0, 0xF0));
    // The file itself is what is written back.
    QCOMPARE(picture.SaveToBytes(), bytes);
}

void TestPicture::unchangedPictureWrittenBackIdentical_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("typeCode");
    QTest::newRow("jpeg") << QtWritten(Photo(64, 48, false), "jpeg", 200) << 1;
    QTest::newRow("emf") << fixture::Emf() << 2;
    QTest::newRow("wmf") << fixture::Wmf(true) << 2;
    QTest::newRow("pdf") << fixture::Pdf() << 5;
    QTest::newRow("pcx 8-bit") << fixture::Pcx8() << 4;
    QTest::newRow("tga rle") << fixture::Tga10() << 7;
}

void TestPicture::unchangedPictureWrittenBackIdentical()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, typeCode);
    QTemporaryDir dir;
    Picture picture;
    picture.LoadFromBytes(bytes, typeCode);
    Picture copy(picture.Class());
    copy.Assign(picture);
    const QString path = dir.filePath(QStringLiteral("out"));
    copy.SaveToFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestPicture::writersReadBackByOtherReaders_data()
{
    QTest::addColumn<PictureClass>("cls");
    QTest::addColumn<QByteArray>("qtFormat");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<bool>("lossless");
    // How closely the other reader's pixels match: exactly (0), within a tolerance, or
    // not compared (-1: Qt reads unassociated TIFF alpha as if it were associated).
    QTest::addColumn<int>("otherTolerance");
    QTest::newRow("bmp") << PictureClass::Bitmap << QByteArray("bmp") << false << true << 0;
    QTest::newRow("jpeg") << PictureClass::Jpeg << QByteArray("jpeg") << false << false << 12;
    QTest::newRow("png") << PictureClass::Png << QByteArray("png") << false << true << 0;
    QTest::newRow("png alpha") << PictureClass::Png << QByteArray("png") << true << true << 0;
    QTest::newRow("tiff") << PictureClass::Tiff << QByteArray("tiff") << false << true << 0;
    QTest::newRow("tiff alpha") << PictureClass::Tiff << QByteArray("tiff") << true << true << -1;
    QTest::newRow("tga") << PictureClass::Tga << QByteArray("tga") << false << true << 0;
    QTest::newRow("tga alpha") << PictureClass::Tga << QByteArray("tga") << true << true << 0;
}

void TestPicture::writersReadBackByOtherReaders()
{
    QFETCH(PictureClass, cls);
    QFETCH(QByteArray, qtFormat);
    QFETCH(bool, alpha);
    QFETCH(bool, lossless);
    QFETCH(int, otherTolerance);
    const QImage source = Photo(37, 21, alpha);
    const Picture picture(cls, source, 300, 300);
    const QByteArray bytes = picture.SaveToBytes();

    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, qtFormat);
    QImage read;
    QVERIFY2(reader.read(&read), qPrintable(reader.errorString()));
    QCOMPARE(read.size(), source.size());
    if (otherTolerance == 0) {
        QVERIFY(SamePixels(read, source));
    } else if (otherTolerance > 0) {
        QVERIFY(Near(read.pixel(36, 20), source.pixel(36, 20), otherTolerance));
        QVERIFY(Near(read.pixel(3, 4), source.pixel(3, 4), otherTolerance));
    }
    if (cls != PictureClass::Tga)
        QCOMPARE(qRound(read.dotsPerMeterX() * 0.0254), 300);

    // And ours reads them back the same.
    Picture back;
    back.LoadFromBytes(bytes, picture.TypeCode());
    QCOMPARE(back.Class(), cls);
    if (lossless)
        QVERIFY(SamePixels(back.Image(), source));
    if (cls != PictureClass::Tga)
        QCOMPARE(back.DpiX(), 300.0);
}

void TestPicture::tiffWrittenWithExactResolutionAndPages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.tif"));
    MultiPageWriter writer(path, PictureClass::Tiff);
    writer.AddPage(Photo(30, 20, false), 300, 300);
    writer.AddPage(Photo(20, 30, true), 300, 300);
    writer.AddPage(Photo(10, 10, false), 600, 600);
    writer.Finish();

    // libtiff, not our reader: three directories with their sizes and resolutions.
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    QVERIFY(tif);
    QCOMPARE(int(TIFFNumberOfDirectories(tif)), 3);
    const int widths[] = {30, 20, 10};
    const float dpis[] = {300, 300, 600};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(TIFFSetDirectory(tif, uint16_t(i)));
        uint32_t w = 0;
        float xres = 0;
        uint16_t unit = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
        TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        QCOMPARE(int(w), widths[i]);
        QCOMPARE(xres, dpis[i]);
        QCOMPARE(unit, uint16_t(RESUNIT_INCH));
    }
    TIFFClose(tif);

    // Ours reads the first page and counts them all.
    Picture picture;
    picture.LoadFromFile(path);
    QCOMPARE(picture.PageCount(), 3);
    QCOMPARE(picture.Width(), 30);
    QVERIFY(SamePixels(picture.Image(), Photo(30, 20, false)));

    // tiffinfo, when installed, sees three directories as well.
    const QString tiffinfo = QStandardPaths::findExecutable(QStringLiteral("tiffinfo"));
    if (!tiffinfo.isEmpty()) {
        QProcess process;
        process.start(tiffinfo, {path});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.readAllStandardOutput().count("TIFF Directory at offset"), 3);
    }
}

void TestPicture::pdfWrittenAsPagesOfPictureSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    MultiPageWriter writer(path, PictureClass::Pdf);
    QImage red(300, 150, QImage::Format_RGB32);
    red.fill(Qt::red);
    writer.AddPage(red, 300, 300); // 1 x 0.5 inch
    writer.AddPage(Photo(96, 192, false), 96, 96); // 1 x 2 inches
    writer.AddPage(red, 150, 150); // 2 x 1 inches
    writer.Finish();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(file.readAll());
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 3);
    const QSizeF points[] = {{72, 36}, {72, 144}, {144, 72}};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Poppler::Page> page(doc->page(i));
        QVERIFY(qAbs(page->pageSizeF().width() - points[i].width()) < 0.5);
        QVERIFY(qAbs(page->pageSizeF().height() - points[i].height()) < 0.5);
    }
    std::unique_ptr<Poppler::Page> first(doc->page(0));
    const QImage rendered = first->renderToImage(72, 72);
    QVERIFY(Near(rendered.pixel(36, 18), Red, 2));

    // A single PDF picture saved and read again by our reader.
    Picture picture(PictureClass::Pdf, red, 300, 300);
    Picture back;
    back.LoadFromBytes(picture.SaveToBytes(), 5);
    QCOMPARE(QSize(back.Width(), back.Height()), QSize(96, 48));
    QVERIFY(Near(back.Image().pixel(48, 24), Red, 2));
}

void TestPicture::metafilesWrittenAndReadBack_data()
{
    QTest::addColumn<bool>("enhanced");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QSize>("size");
    // A metafile's size is its physical size at 96 pixels per inch.
    QTest::newRow("emf 96") << true << 96.0 << QSize(40, 24);
    QTest::newRow("emf 150") << true << 150.0 << QSize(26, 15);
    QTest::newRow("wmf 72") << false << 72.0 << QSize(53, 32);
    QTest::newRow("wmf 96") << false << 96.0 << QSize(40, 24);
    QTest::newRow("wmf 150") << false << 150.0 << QSize(26, 15);
    QTest::newRow("wmf 300") << false << 300.0 << QSize(13, 8);
}

void TestPicture::metafilesWrittenAndReadBack()
{
    QFETCH(bool, enhanced);
    QFETCH(double, dpi);
    QFETCH(QSize, size);
    // A raster wrapped in a metafile comes back at its physical size through the
    // libraries' readers (libemf2svg, libwmf), the whole raster filling the picture.
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, Red);
    Picture picture(PictureClass::Metafile, image, dpi, dpi);
    picture.SetEnhanced(enhanced);
    const QByteArray bytes = picture.SaveToBytes();
    QCOMPARE(bytes.mid(40, 4) == " EMF", enhanced);
    if (!enhanced)
        QCOMPARE(uchar(bytes[0]), uchar(0xD7)); // placeable key

    Picture back;
    back.LoadFromBytes(bytes, 2);
    QCOMPARE(back.Enhanced(), enhanced);
    QCOMPARE(QSize(back.Width(), back.Height()), size);
    // The red quarter ends half way across and down; the blue reaches every edge (a
    // picture edge that falls inside a pixel may blend by a shade).
    const QImage &read = back.Image();
    const int w = size.width(), h = size.height();
    auto near = [](QRgb a, Qt::GlobalColor b) {
        const QColor c(b);
        return std::abs(qRed(a) - c.red()) <= 8 && std::abs(qGreen(a) - c.green()) <= 8 && std::abs(qBlue(a) - c.blue()) <= 8;
    };
    QCOMPARE(QColor(read.pixel(w * 3 / 8, h * 3 / 8)), QColor(Qt::red));
    QCOMPARE(QColor(read.pixel(w * 5 / 8, h * 3 / 8)), QColor(Qt::blue));
    QCOMPARE(QColor(read.pixel(w * 3 / 8, h * 5 / 8)), QColor(Qt::blue));
    QVERIFY(near(read.pixel(0, 0), Qt::red));
    QVERIFY(near(read.pixel(w - 1, 0), Qt::blue));
    QVERIFY(near(read.pixel(0, h - 1), Qt::blue));
    QVERIFY(near(read.pixel(w - 1, h - 1), Qt::blue));
    // Drawn larger, the vector form scales the raster inside.
    const QImage big = back.RenderedImage(QSize(80, 48));
    QCOMPARE(QColor(big.pixel(10, 10)), QColor(Qt::red));
    QCOMPARE(QColor(big.pixel(70, 40)), QColor(Qt::blue));
    QVERIFY(near(big.pixel(79, 47), Qt::blue));
}

void TestPicture::pcxWriterLayout()
{
    // No other PCX reader is at hand: the bytes are checked against the layout itself.
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0xC5, 0x10, 0x10));
    image.setPixel(1, 0, qRgb(0xC5, 0x10, 0x10));
    image.setPixel(2, 0, qRgb(1, 2, 3));
    const QByteArray pcx = Picture(PictureClass::Pcx, image, 200, 150).SaveToBytes();
    QCOMPARE(pcx.size(), 128 + 12);
    QCOMPARE(pcx.left(4), QByteArray("\x0A\x05\x01\x08", 4)); // PCX, version 5, RLE, 8 bits
    QCOMPARE(pcx.mid(8, 8), QByteArray("\x02\x00\x00\x00\xC8\x00\x96\x00", 8)); // xmax 2, ymax 0, 200 x 150 dpi
    QCOMPARE(pcx.mid(65, 3), QByteArray("\x03\x04\x00", 3)); // three planes, lines of 4 bytes (even)
    // Red, green and blue planes: runs of two, single bytes, the padding byte.
    QCOMPARE(pcx.mid(128), QByteArray("\xC2\xC5\x01\x00" "\xC2\x10\x02\x00" "\xC2\x10\x03\x00", 12));
    // A lone byte of 0xC0 or more is written as a run of one.
    image = QImage(2, 1, QImage::Format_RGB32);
    image.fill(qRgb(0xD0, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    QCOMPARE(Picture(PictureClass::Pcx, image).SaveToBytes().mid(128, 3), QByteArray("\xC1\xD0\x00", 3));
}

void TestPicture::pixelChangesDropKeptBytes()
{
    Picture picture;
    picture.LoadFromBytes(fixture::Pcx24(), 4);
    QVERIFY(picture.HasKeptBytes());
    Picture undoCopy = picture; // snapshots share the picture

    QImage turned = picture.Image().transformed(QTransform().rotate(90));
    picture.SetImage(turned);
    QVERIFY(!picture.HasKeptBytes());
    const QByteArray written = picture.SaveToBytes();
    QVERIFY(written != fixture::Pcx24());
    Picture back;
    back.LoadFromBytes(written, 4);
    QVERIFY(SamePixels(back.Image(), turned));
    QCOMPARE(back.DpiX(), 300.0); // the resolution survives the change
    QCOMPARE(undoCopy.SaveToBytes(), fixture::Pcx24());

    // A new resolution is a change of the file as well.
    undoCopy.SetDpi(150, 150);
    QVERIFY(!undoCopy.HasKeptBytes());
    back.LoadFromBytes(undoCopy.SaveToBytes(), 4);
    QCOMPARE(back.DpiX(), 150.0);
}

void TestPicture::assignConvertsBetweenClasses()
{
    Picture jpeg;
    const QByteArray jpegBytes = QtWritten(Photo(20, 10, false), "jpeg", 300);
    jpeg.LoadFromBytes(jpegBytes, 1);

    Picture same(PictureClass::Jpeg);
    same.Assign(jpeg);
    QCOMPARE(same.SaveToBytes(), jpegBytes);

    Picture tiff(PictureClass::Tiff);
    tiff.Assign(jpeg);
    QCOMPARE(tiff.Class(), PictureClass::Tiff);
    QVERIFY(!tiff.HasKeptBytes());
    Picture back;
    back.LoadFromBytes(tiff.SaveToBytes(), 8);
    QVERIFY(SamePixels(back.Image(), jpeg.Image()));
    QCOMPARE(back.DpiX(), 300.0);

    // A failed load leaves the picture as it was.
    QVERIFY_THROWS_EXCEPTION(PictureError, same.LoadFromBytes(QByteArray("not a picture"), 1));
    QCOMPARE(same.SaveToBytes(), jpegBytes);
}

void TestPicture::malformedPicturesGiveErrors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("typeCode");
    using namespace fixture;
    auto cut = [](const QByteArray &b, int keep) { return b.left(keep); };
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("bmp cut") << cut(Bmp(), 40) << 0;
    QTest::newRow("png cut") << cut(QtWritten(Photo(30, 30, false), "png", 96), 60) << 6;
    QTest::newRow("jpeg cut") << cut(QtWritten(Photo(30, 30, false), "jpeg", 96), 100) << 1;
    QTest::newRow("gif cut") << cut(Gif(), 20) << PictureTypeGif;
    QTest::newRow("ico cut") << cut(Ico(), 30) << PictureTypeIcon;
    QTest::newRow("tiff cut") << cut(QtWritten(Photo(30, 30, false), "tiff", 96), 20) << 8;
    QTest::newRow("pcx header only") << cut(Pcx24(), 128) << 4;
    QTest::newRow("pcx cut in a run") << cut(Pcx24(), 135) << 4;
    QTest::newRow("tga header only") << cut(Tga2(), 18) << 7;
    QTest::newRow("tga rle cut") << cut(Tga10(), 25) << 7;
    QTest::newRow("tga type 32") << TgaHeader(32, 0, 0, 24, 0) << 7;
    QTest::newRow("emf cut") << cut(Emf(), 100) << 2;
    QTest::newRow("wmf cut") << cut(Wmf(true), 40) << 2;
    QTest::newRow("wmf garbage") << QByteArray(64, '\x07') << 2;
    QTest::newRow("pdf cut") << cut(Pdf(), 20) << 5;
    QTest::newRow("not a pdf") << QByteArray("hello") << 5;

    // Headers that ask for far more pixels than the file could hold.
    QByteArray pcx = PcxHeader(8, 3, 65535, 65535, 65535, 96);
    QTest::newRow("pcx huge") << pcx + QByteArray(100, '\x00') << 4;
    QTest::newRow("tga huge") << TgaHeader(2, 0, 0, 24, 0, 65535, 65535) + QByteArray(100, '\0') << 7;
    QByteArray bmp = Bmp();
    bmp.replace(18, 8, QByteArray("\xFF\xFF\x00\x00\xFF\xFF\x00\x00", 8));
    QTest::newRow("bmp huge") << bmp << 0;
    QTest::newRow("png huge") << Png(2, 200000, 200000, {QByteArray(3, '\0')}) << 6;
    QByteArray emf = Emf();
    emf.replace(32, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QTest::newRow("emf huge frame") << emf << 2;
    QByteArray tiff;
    {
        // A TIFF directory claiming 100000 x 100000 pixels with one strip of 3 bytes.
        using namespace fixture;
        tiff = "II";
        U16(tiff, 42); U32(tiff, 8);
        const int tags[][3] = {{256, 4, 100000}, {257, 4, 100000}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                               {273, 4, 200}, {277, 3, 1}, {278, 4, 100000}, {279, 4, 3}};
        U16(tiff, 9);
        for (const auto &t : tags) {
            U16(tiff, t[0]); U16(tiff, t[1]); U32(tiff, 1);
            if (t[1] == 3) { U16(tiff, t[2]); U16(tiff, 0); } else { U32(tiff, uint32_t(t[2])); }
        }
        U32(tiff, 0);
        tiff.append(QByteArray(200 - tiff.size() + 3, '\0'));
    }
    QTest::newRow("tiff huge") << tiff << 8;

    // Metafiles whose bitmap header asks for a huge bitmap its record cannot hold.
    const QImage small(8, 4, QImage::Format_RGB32);
    QByteArray emfBitmap = Picture(PictureClass::Metafile, small).SaveToBytes();
    emfBitmap.replace(108 + 80 + 4, 8, QByteArray("\xFF\x7F\x00\x00\xFF\x7F\x00\x00", 8));
    QTest::newRow("emf huge bitmap") << emfBitmap << 2;
    Picture wmfPicture(PictureClass::Metafile, small);
    wmfPicture.SetEnhanced(false);
    QByteArray wmfBitmap = wmfPicture.SaveToBytes();
    wmfBitmap.replace(22 + 18 + 20 + 28 + 4, 8, QByteArray("\xFF\xFF\x00\x00\xFF\xFF\x00\x00", 8));
    QTest::newRow("wmf huge bitmap") << wmfBitmap << 2;
    // A SETDIBTODEV record names the bitmap's size itself: 65535 x 65535 at 24 bits, 12.9 GB.
    QByteArray wmfDev = wmfPicture.SaveToBytes();
    const QByteArray dib = wmfDev.mid(60 + 28, wmfDev.size() - 6 - 60 - 28);
    wmfDev.truncate(60);
    U32(wmfDev, uint32_t(3 + 9 + dib.size() / 2)); U16(wmfDev, 0x0D33);
    for (const uint16_t p : {0, 0xFFFF, 0xFFFF, 0, 0, 4, 8, 0, 0}) // usage, scans, start, y, x, h, w, y, x
        U16(wmfDev, p);
    wmfDev += dib;
    U32(wmfDev, 3); U16(wmfDev, 0);
    QTest::newRow("wmf set-to-device bitmap of 12.9 GB") << wmfDev << 2;

    // Small files whose headers claim pictures the bytes that follow cannot hold.
    QByteArray gif("GIF89a");
    U16(gif, 65535); U16(gif, 4096); Bytes(gif, {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    U8(gif, 0x2C); U16(gif, 0); U16(gif, 0); U16(gif, 65535); U16(gif, 4096); U8(gif, 0);
    Bytes(gif, {2, 1, 0x2C, 0, 0x3B}); // clear code, end code
    QTest::newRow("gif claims 65535 x 4096") << gif << PictureTypeGif;
    auto bmpOf = [](int32_t w, int32_t h, int bits, int compression, const QByteArray &rest) {
        QByteArray b("BM");
        U32(b, uint32_t(54 + rest.size())); U32(b, 0); U32(b, bits == 8 ? 62 : 54);
        U32(b, 40); U32(b, uint32_t(w)); U32(b, uint32_t(h)); U16(b, 1); U16(b, bits); U32(b, uint32_t(compression));
        U32(b, 0); U32(b, 0); U32(b, 0); U32(b, bits == 8 ? 2 : 0); U32(b, 0);
        return b + rest;
    };
    QTest::newRow("bmp claims 16384 x 16384") << bmpOf(16384, 16384, 24, 0, QByteArray(64, '\0')) << 0;
    QTest::newRow("bmp top-down 70000 wide") << bmpOf(70000, -1, 24, 0, QByteArray(210000, '\0')) << 0;
    QTest::newRow("bmp rle claims 16384 x 16384") << bmpOf(16384, 16384, 8, 1, QByteArray("\0\0\0\0\xff\xff\xff\0\0\1", 10)) << 0;
    QByteArray ico = Ico();
    ico.replace(22 + 4, 8, QByteArray("\0\x40\0\0\0\x80\0\0", 8));
    QTest::newRow("ico bitmap claims 16384 x 16384") << ico << PictureTypeIcon;
    QTest::newRow("png claims 16384 x 16384") << Png(2, 16384, 16384, {QByteArray(6, '\0')}) << 0;
    QByteArray emfText = Emf();
    emfText.replace(60, 8, QByteArray("\xe8\x03\0\0\x58\0\0\0", 8)); // 1000 characters at 88
    QTest::newRow("emf description past its header") << emfText << 2;
    QByteArray emfRle = emfBitmap;
    emfRle.replace(108 + 80 + 4, 8, QByteArray("\0\x40\0\0\0\x40\0\0", 8));
    emfRle.replace(108 + 80 + 16, 4, QByteArray("\1\0\0\0", 4));
    QTest::newRow("emf run-length bitmap claims 16384 x 16384") << emfRle << 2;
    QByteArray wmfRle = wmfPicture.SaveToBytes();
    wmfRle.replace(88 + 4, 8, QByteArray("\0\x40\0\0\0\x40\0\0", 8));
    wmfRle.replace(88 + 16, 4, QByteArray("\1\0\0\0", 4));
    QTest::newRow("wmf run-length bitmap claims 16384 x 16384") << wmfRle << 2;
    // Records whose counts reach past their end (the converter reads as far as they say).
    auto emfWith = [](const QByteArray &record) {
        QByteArray b = Emf();
        b.insert(b.size() - 20, record); // before the end record
        qToLittleEndian<quint32>(quint32(b.size()), b.data() + 48);
        qToLittleEndian<quint32>(6, b.data() + 52);
        return b;
    };
    QByteArray polyline;
    U32(polyline, 87); U32(polyline, 36); U32(polyline, 0); U32(polyline, 0); U32(polyline, 39); U32(polyline, 19);
    U32(polyline, 1000); U32(polyline, 0); U32(polyline, 0x00130027); // 1000 points, 2 present
    QTest::newRow("emf polyline counting past its record") << emfWith(polyline) << 2;
    QByteArray text;
    U32(text, 84); U32(text, 84);
    for (int i = 0; i < 4; ++i) U32(text, 0); // bounds
    U32(text, 1); U32(text, 0); U32(text, 0); // graphics mode, scales
    U32(text, 0); U32(text, 0); U32(text, 500); U32(text, 76); U32(text, 0); // 500 characters at 76
    for (int i = 0; i < 4; ++i) U32(text, 0); // clip
    U32(text, 0); U32(text, 0x00420041); U32(text, 0); // no spacing; "AB"
    QTest::newRow("emf text counting past its record") << emfWith(text) << 2;
    QByteArray shortBitmap;
    U32(shortBitmap, 81); U32(shortBitmap, 24); for (int i = 0; i < 4; ++i) U32(shortBitmap, 0);
    QTest::newRow("emf bitmap record without its fields") << emfWith(shortBitmap) << 2;

    // Vector pictures of a few bytes that would be drawn at tens of millions of pixels.
    QByteArray wmfLarge = Wmf(false);
    wmfLarge.replace(18 + 10 + 6, 4, QByteArray("\x00\x18\x58\x14", 4)); // window extent 5208 x 6144
    QTest::newRow("wmf claims 5208 x 6144") << wmfLarge << 2;
    // A 5 x 3 bitmap whose header counts 0xFFFFFFFF palette colours.
    QFile paletteCount(QStringLiteral(VELMORA_FIXTURES "/pictures/wmf-palette-count.wmf"));
    QVERIFY(paletteCount.open(QIODevice::ReadOnly));
    QTest::newRow("wmf bitmap counts 2^32 - 1 colours") << paletteCount.readAll() << 2;
    QByteArray emfLarge = Emf();
    emfLarge.replace(32, 8, QByteArray("\0\0\2\0\0\0\2\0", 8)); // frame 1.31 m square
    QTest::newRow("emf claims 4954 x 4954") << emfLarge << 2;
}

void TestPicture::malformedPicturesGiveErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, typeCode);
    Picture picture;
    picture.LoadFromBytes(fixture::Tga2(), 7);
    try {
        picture.LoadFromBytes(bytes, typeCode);
        QFAIL("no error");
    } catch (const PictureError &e) {
        QVERIFY(!e.Message().isEmpty());
    }
    // Nothing of the bad file reached the picture.
    QCOMPARE(picture.Class(), PictureClass::Tga);
    QCOMPARE(picture.SaveToBytes(), fixture::Tga2());
    // Read from a file, the message names it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hostile.bin"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    try {
        picture.LoadFromFile(file, typeCode);
        QFAIL("no error");
    } catch (const PictureError &e) {
        QVERIFY2(e.Message().contains(file), qPrintable(e.Message()));
    }
}

// The converter reserves what the header gives as the largest record (4 G words here);
// the figure is taken from the records instead and the picture reads as ever.
void TestPicture::wmfLargestRecordTakenFromRecords()
{
    QByteArray bytes = fixture::Wmf(true);
    qToLittleEndian<quint32>(0xFFFFFFFFu, bytes.data() + 22 + 12);
    Picture picture;
    picture.LoadFromBytes(bytes, 2);
    QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(40, 20));
    QCOMPARE(QColor(picture.Image().pixel(20, 10)), QColor(Qt::red));
    QCOMPARE(picture.SaveToBytes(), bytes); // kept as read
}

// A WMF of 46 bytes that claims 37442 x 3 pixels is read at a size its writer takes, so
// that the picture can be saved again once changed.
void TestPicture::wmfWiderThanItsWriterTakes()
{
    using namespace fixture;
    QByteArray b;
    U32(b, 0x9AC6CDD7); U16(b, 0);
    U16(b, uint16_t(-18721)); U16(b, 0); U16(b, 18721); U16(b, 3); U16(b, 96); U32(b, 0);
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= uint16_t(uchar(b[2 * i]) | (uchar(b[2 * i + 1]) << 8));
    U16(b, sum);
    U16(b, 1); U16(b, 9); U16(b, 0x0300); U32(b, 12); U16(b, 0); U32(b, 3); U16(b, 0);
    U32(b, 3); U16(b, 0); // end
    QCOMPARE(b.size(), 46);
    Picture picture;
    picture.LoadFromBytes(b, 2);
    QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(32767, 3));
    picture.PixelsChanged();
    const QByteArray saved = picture.SaveToBytes();
    Picture again;
    again.LoadFromBytes(saved, 2);
    QCOMPARE(QSize(again.Width(), again.Height()), QSize(32767, 3));
}

// An EMF of one bitmap wider than the EMF converter reads (as earlier versions wrote every
// picture) is still read.
void TestPicture::emfOfOneLargeBitmapRead()
{
    using namespace fixture;
    const int w = 5000, h = 8;
    const int stride = (w * 3 + 3) & ~3;
    QByteArray bits(stride * h, '\0');
    for (int row = 0; row < h; ++row) // bottom-up: the lower half red, the upper half blue
        for (int x = 0; x < w; ++x)
            bits[stride * row + 3 * x + (row < h / 2 ? 2 : 0)] = char(255);
    QByteArray info;
    U32(info, 40); U32(info, w); U32(info, h); U16(info, 1); U16(info, 24); U32(info, 0);
    U32(info, uint32_t(bits.size())); U32(info, 3780); U32(info, 3780); U32(info, 0); U32(info, 0);
    QByteArray record;
    U32(record, 81); U32(record, uint32_t(80 + info.size() + bits.size()));
    U32(record, 0); U32(record, 0); U32(record, w - 1); U32(record, h - 1);
    U32(record, 0); U32(record, 0); U32(record, 0); U32(record, 0); U32(record, w); U32(record, h);
    U32(record, 80); U32(record, uint32_t(info.size())); U32(record, uint32_t(80 + info.size()));
    U32(record, uint32_t(bits.size())); U32(record, 0); U32(record, 0x00CC0020); U32(record, w); U32(record, h);
    record += info + bits;
    QByteArray b;
    U32(b, 1); U32(b, 108);
    U32(b, 0); U32(b, 0); U32(b, w - 1); U32(b, h - 1);
    U32(b, 0); U32(b, 0); U32(b, uint32_t(std::lround(w * 2540.0 / 96))); U32(b, uint32_t(std::lround(h * 2540.0 / 96)));
    U32(b, 0x464D4520); U32(b, 0x10000); U32(b, uint32_t(108 + record.size() + 20)); U32(b, 3);
    U16(b, 1); U16(b, 0); U32(b, 0); U32(b, 0); U32(b, 0);
    U32(b, 794); U32(b, 1123); U32(b, 210); U32(b, 297); U32(b, 0); U32(b, 0); U32(b, 0); U32(b, 210000); U32(b, 297000);
    b += record;
    U32(b, 14); U32(b, 20); U32(b, 0); U32(b, 16); U32(b, 20);

    Picture picture;
    picture.LoadFromBytes(b, 2);
    QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(w, h));
    QCOMPARE(QColor(picture.Image().pixel(w - 10, 1)), QColor(Qt::blue));
    QCOMPARE(QColor(picture.Image().pixel(w - 10, h - 2)), QColor(Qt::red));
    QCOMPARE(picture.SaveToBytes(), b); // kept as read
}

void TestPicture::typeCodes()
{
    QCOMPARE(Picture::TypeCodeOfExtension(QStringLiteral(".JPG")), 1);
    QCOMPARE(Picture::TypeCodeOfExtension(QStringLiteral("tiff")), 8);
    QCOMPARE(Picture::TypeCodeOfExtension(QStringLiteral(".xyz")), 0);
    QCOMPARE(Picture::TypeCodeOfExtension(QStringLiteral(".gif")), PictureTypeGif);
    QCOMPARE(Picture::ClassOfTypeCode(PictureTypeGif), PictureClass::Bitmap);
    QCOMPARE(Picture::ClassOfTypeCode(134), PictureClass::Png);
    QCOMPARE(Picture::ClassOfTypeCode(3), PictureClass::Bitmap);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
