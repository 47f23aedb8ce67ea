// Time and peak memory of the checks that refuse hostile input before it costs anything:
// small files whose headers claim huge pictures, a settings file nested deep, and the
// placement of a sheet of labels each aligned to the one before.
#include "BenchTiming.h"
#include "model/layouts/PrintLayout.h"
#include "platform/picture/Picture.h"
#include "platform/registry/RegistryTree.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QGuiApplication>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

// Times one attempt to read the bytes as a picture. A PictureError is the expected outcome and is
// swallowed so that the timing line still appears; a successful read prints "read?!" with the
// size. Other exception types are not caught here.
void Refused(const char *what, const QByteArray &bytes, int typeCode)
{
    Time(what, [&] {
        try {
            Picture picture;
            picture.LoadFromBytes(bytes, typeCode);
            std::printf("  read?! %d x %d\n", picture.Width(), picture.Height());
        } catch (const PictureError &) {
        }
    });
}

// A file of the tests' hostile pictures.
QByteArray HostileFixture(const char *name)
{
    // A file that cannot be opened yields an empty array, not an error.
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/pictures/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Packs fields without padding, low byte first. Each pair is a byte count and a value: {2, 0x5000}
// becomes 00 50 and {4, 118} becomes 76 00 00 00. Sizes must not exceed 4, since the value has 32
// bits.
QByteArray Le(std::initializer_list<std::pair<int, quint32>> fields)
{
    QByteArray b;
    for (auto [size, value] : fields)
        for (int i = 0; i < size; ++i)
            b.append(char((value >> (8 * i)) & 0xFF));
    return b;
}

// Builds a chain in which each label depends on the one before, so the last position rests on
// count - 1 predecessors. Only the placing is timed, not the building.
void Placement(int count)
{
    TPrintItemArray types{std::make_shared<TPrintItem>(1, 1.0, 1.0, 0.0, LayoutUnitInches, QString())};
    auto layout = TPrintLayout::CreateNew(QStringLiteral("bench"), 1, LayoutUnitInches, types);
    layout->AddPlacedItem(1, PlaceAbsolute, 0, -1, 0.0, 1.0, 1.0, 0.0, 0.0);
    // Every label is 1 inch wide and sits at the right of label i - 1, so label i lands at x = i
    // and the last at count - 1. Whole numbers of this size are exact in a double, which allows
    // the != comparison below.
    for (int i = 1; i < count; ++i)
        layout->AddPlacedItem(1, PlaceAligned, AlignRight, i - 1, 0.0, 1.0, 1.0, 0.0, 0.0);
    const QByteArray what = QByteArray::number(count) + " labels chained, all placed";
    Time(what.constData(), [&] {
        const std::vector<QPointF> placed = PlacedPositions(*layout);
        if (placed.back().x() != count - 1)
            std::printf("  wrong position %f\n", placed.back().x());
    });
}

// The program's own path for a layout file: read, checked and every label placed.
void LayoutFile(int count)
{
    // Removes the folder and the layout file when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chain.xml"));
    QByteArray xml = "<?xml version=\"1.0\"?>\n<Layout Name=\"chain\" Units=\"0\" Orientation=\"1\" "
                     "PrinterPageSize=\"True\" CustomPageWidth=\"0\" CustomPageHeight=\"0\">\n"
                     "<Front ID=\"1\" Aligned=\"0\" Left=\"0\" Top=\"0\" Width=\"1\" Height=\"1\" AlignWith=\"-1\" AlignTo=\"0\"/>\n";
    for (int i = 1; i < count; ++i)
        xml += "<Front ID=\"1\" Aligned=\"1\" Left=\"0\" Top=\"0\" Width=\"1\" Height=\"1\" AlignWith=\""
               + QByteArray::number(i - 1) + "\" AlignTo=\"0\"/>\n";
    xml += "</Layout>\n";
    QFile file(path);
    // If the file cannot be written in full, the case is skipped and prints no timing line.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return;
    // Closing flushes the buffered text, which has to be on disk before the layout is read back by
    // path.
    file.close();
    const QByteArray what = "layout file of " + QByteArray::number(count) + " chained labels, read and placed";
    Time(what.constData(), [&] {
        auto layout = TPrintLayout::CreateWithOwnItems(path);
        const std::vector<QPointF> placed = PlacedPositions(*layout);
        if (placed.size() != size_t(count) || placed.back().x() != count - 1)
            std::printf("  wrong placement\n");
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Baseline for the lines that follow. The peak belongs to the whole process and never falls,
    // so a step's own cost shows only as a rise over the line before.
    std::printf("start: peak %.1f MB\n", PeakMb());

    // The length 34 is given explicitly because the data contains zero bytes, at which a plain C
    // string would end. The claimed size is stored low byte first: ff ff is 65535 and 00 10 is
    // 4096.
    Refused("GIF of 34 bytes claiming 65535 x 4096",
            QByteArray("GIF89a\xff\xff\x00\x10\x80\0\0\0\0\0\xff\xff\xff\x2c\0\0\0\0\xff\xff\x00\x10\0\x02\x01\x2c\0\x3b", 34),
            PictureTypeGif);
    // "BM" and the fields make 34 bytes, and zeros fill the rest up to 118. At 24 bits a pixel the
    // claimed picture would need 16384 x 16384 x 3 bytes, which is 768 MiB.
    Refused("BMP of 118 bytes claiming 16384 x 16384",
            "BM" + Le({{4, 118}, {4, 0}, {4, 54}, {4, 40}, {4, 16384}, {4, 16384}, {2, 1}, {2, 24}, {4, 0}})
                + QByteArray(118 - 34, '\0'),
            0);
    // Lengths inside a WMF count 16-bit words: the header's 24 is the whole 48 bytes, made of 18
    // for the header and records of 5, 7 and 3 words. The extent is stored height first, hence
    // 6144 before 5208.
    Refused("WMF of 48 bytes claiming 5208 x 6144",
            Le({{2, 1}, {2, 9}, {2, 0x300}, {4, 24}, {2, 0}, {4, 7}, {2, 0}, {4, 5}, {2, 0x020C}, {2, 6144}, {2, 5208},
                {4, 7}, {2, 0x041B}, {2, 6000}, {2, 5000}, {2, 0}, {2, 0}, {4, 3}, {2, 0}}),
            2);
    {
        // A SETDIBTODEV record names its bitmap's size itself: 65535 x 20480 at 24 bits.
        Picture small(PictureClass::Metafile, QImage(8, 4, QImage::Format_RGB32));
        small.SetEnhanced(false);
        QByteArray wmf = small.SaveToBytes();
        // Cuts the bitmap out of the saved file: it starts after the first 60 bytes and 28 bytes
        // of record fields, and ends before the 6-byte closing record.
        const QByteArray dib = wmf.mid(60 + 28, wmf.size() - 6 - 60 - 28);
        wmf.truncate(60);
        // The record length is in words: 3 for length and function, 9 parameters, then the bitmap.
        // A bitmap of 136 bytes gives 3 + 9 + 68 = 80. The parameters 0x5000 and 0xFFFF are the
        // claimed 20480 and 65535.
        wmf += Le({{4, quint32(3 + 9 + dib.size() / 2)}, {2, 0x0D33}, {2, 0}, {2, 0x5000}, {2, 0xFFFF}, {2, 0}, {2, 0},
                   {2, 4}, {2, 8}, {2, 0}, {2, 0}})
               + dib + Le({{4, 3}, {2, 0}});
        Refused("WMF bitmap record claiming 4 GB", wmf, 2);
    }
    Refused("TIFF of 232 bytes claiming 25167 x 10243", HostileFixture("tiff-claims-25167x10243.tif"), 8);
    // Not run through Refused, because here a successful read is an accepted result; only a
    // refusal adds a line, with its message.
    Time("EMF of 318 bytes framing 400 x 15162 around a drawing of 400 x 300, read", [] {
        try {
            Picture picture;
            picture.LoadFromBytes(HostileFixture("emf-318-bytes-slow.emf"), 2);
        } catch (const PictureError &error) {
            std::printf("  refused: %s\n", qPrintable(error.Message()));
        }
    });
    // A single section line whose path repeats "\k" 200,000 times, about 400,000 characters.
    Time("settings file with keys 200,000 deep", [] {
        RegistryTree tree;
        QString error;
        if (tree.FromText("VELMORA REGISTRY 1\n[HKEY_CURRENT_USER" + QByteArray("\\k").repeated(200000) + "]\n", &error))
            std::printf("  read?!\n");
    });
    // Two sizes five times apart show how placing grows: linear work takes about 5 times as long,
    // quadratic work about 25 times.
    Placement(20000);
    Placement(100000);
    LayoutFile(20000);
    // The exit code does not reflect the checks; unexpected results appear only as printed lines.
    return 0;
}
