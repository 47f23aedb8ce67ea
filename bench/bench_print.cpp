// Prints a Letter sheet of two disc labels, each a 3000x2000 photo plus a title, at 600 dpi
// to a PDF file the way a user does it: the document opened from its file, a layout from
// data/Layouts, PrintLabel onto a PDF printer. In the same run a plain-Qt reference decodes
// the same photo and draws it smoothly and losslessly (as label pictures go to the printer)
// into the same rectangles of a QPdfWriter. Each side
// runs in a process of its own so that peak memory (VmHWM) is its own; the figures are
// the time and peak memory of both and their ratios.
#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/RoundSide.h"
#include "model/text/CDText.h"
#include "platform/BinaryStream.h"
#include "platform/picture/Picture.h"
#include "platform/ScreenMetrics.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/PrinterTarget.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kDpi = 600;
const char kTitle[] = "Summer 2026";

QString LayoutFile()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/data/Layouts/2 discs 117 mm, 41 mm hole, Letter.xml");
}

// Peak resident memory of this process, in KiB.
long PeakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// A 3000x2000 photo-like JPEG: noise over gradients compresses about as badly as a photo.
void WritePhoto(const QString &path)
{
    QImage img(3000, 2000, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 26);
            line[x] = qRgb((x / 12 + n) & 255, (y / 8 + n) & 255, ((x + y) / 24 + n) & 255);
        }
    }
    img.save(path, "JPEG", 92);
}

// The document: a photo over the whole disc and a title.
void WriteDocument(const QString &photo, const QString &path)
{
    TCDLabel label;
    TRoundSide *disc = label.DiscSide.get();
    auto image = std::make_unique<TCDImage>(disc);
    if (!image->LoadFromFile(photo, true))
        std::exit(2);
    image->Rect = disc->Rect;
    disc->Objects->Add(std::move(image));
    auto title = std::make_unique<TCDText>(disc);
    title->SetText(QString::fromLatin1(kTitle));
    title->Rect = TRect(disc->Rect.Width() / 4, disc->Rect.Height() / 8, disc->Rect.Width() * 3 / 4,
                        disc->Rect.Height() / 4);
    disc->Objects->Add(std::move(title));
    StreamWriter out;
    label.SaveToStream(out, false);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.Data()) != out.Data().size())
        std::exit(2);
}

void SetUpPrinter(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
}

// The real path; returns milliseconds.
double PrintReal(const QString &document, const QString &pdf)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(document);
    if (!file.open(QIODevice::ReadOnly))
        std::exit(2);
    TCDLabel label;
    if (!label.LoadFromStream(file.readAll(), false, document))
        std::exit(2);
    const auto layout = TPrintLayout::CreateWithOwnItems(LayoutFile());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(kDpi);
    SetUpPrinter(printer);
    PrinterTarget target(printer);
    PrintLabel(label, *layout, 1, target);
    return timer.nsecsElapsed() / 1e6;
}

// Plain Qt: the photo decoded and drawn smoothly into each disc's rectangle with its title.
double PrintReference(const QString &photo, const QString &pdf)
{
    QElapsedTimer timer;
    timer.start();
    const auto layout = TPrintLayout::CreateWithOwnItems(LayoutFile());
    const std::vector<QPointF> placed = PlacedPositions(*layout);
    QImageReader reader(photo);
    const QImage image = reader.read();
    QPdfWriter writer(pdf);
    writer.setResolution(kDpi);
    SetUpPrinter(writer);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QPointF margin(0.25 * kDpi, 0.25 * kDpi);
    for (size_t i = 0; i < layout->Items.size(); ++i) {
        const double size = layout->UnitsToInches(layout->Items[i]->Width) * kDpi;
        const QPointF topLeft = layout->UnitsToInches(1.0) * kDpi * placed[i] - margin;
        const QRectF rect(topLeft, QSizeF(size, size));
        painter.drawImage(rect, image);
        QFont font = painter.font();
        font.setPointSize(24);
        painter.setFont(font);
        painter.drawText(rect.adjusted(0, size / 8, 0, -size * 3 / 4), Qt::AlignCenter, QString::fromLatin1(kTitle));
    }
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

struct TFigures
{
    double Ms = 0;
    long RssKiB = 0;
};

TFigures RunChild(const QString &mode, const QString &dir)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, dir});
    child.waitForFinished(600000);
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || parts.size() != 2) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(mode), child.readAllStandardError().constData());
        std::exit(1);
    }
    return {parts[0].toDouble(), parts[1].toLong()};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    EnsurePictureAllocationLimit();
    if (argc == 3) {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        // "prepare DIR" writes the photo and the document, for a profiler's runs.
        if (std::strcmp(argv[1], "prepare") == 0) {
            WritePhoto(dir.filePath(QStringLiteral("photo.jpg")));
            WriteDocument(dir.filePath(QStringLiteral("photo.jpg")), dir.filePath(QStringLiteral("discs.vml")));
            return 0;
        }
        const bool real = std::strcmp(argv[1], "real") == 0;
        const double ms = real ? PrintReal(dir.filePath(QStringLiteral("discs.vml")), dir.filePath(QStringLiteral("real.pdf")))
                               : PrintReference(dir.filePath(QStringLiteral("photo.jpg")),
                                                dir.filePath(QStringLiteral("reference.pdf")));
        std::printf("%.1f %ld\n", ms, PeakRssKiB());
        return 0;
    }

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    WritePhoto(photo);
    WriteDocument(photo, dir.filePath(QStringLiteral("discs.vml")));
    // Best of three runs of each, alternating, so that a busy moment hurts neither side alone.
    TFigures real{1e12, 0};
    TFigures reference{1e12, 0};
    for (int i = 0; i < 3; ++i) {
        const TFigures r = RunChild(QStringLiteral("reference"), dir.path());
        const TFigures p = RunChild(QStringLiteral("real"), dir.path());
        reference = {std::min(reference.Ms, r.Ms), std::max(reference.RssKiB, r.RssKiB)};
        real = {std::min(real.Ms, p.Ms), std::max(real.RssKiB, p.RssKiB)};
    }
    std::printf("bench_print: Letter, two 4.606-inch discs, each a 3000x2000 photo and a title, %d dpi to PDF\n", kDpi);
    std::printf("  PrintLabel (document from file, layout from data/): %8.1f ms, peak RSS %6.1f MiB, PDF %lld KiB\n",
                real.Ms, real.RssKiB / 1024.0,
                qint64(QFileInfo(dir.filePath(QStringLiteral("real.pdf"))).size() / 1024));
    std::printf("  plain Qt (drawImage smooth, lossless, QPdfWriter):  %8.1f ms, peak RSS %6.1f MiB, PDF %lld KiB\n",
                reference.Ms, reference.RssKiB / 1024.0,
                qint64(QFileInfo(dir.filePath(QStringLiteral("reference.pdf"))).size() / 1024));
    std::printf("  time ratio %.2f (target <= 1.5), memory ratio %.2f (target <= 1.5)\n", real.Ms / reference.Ms,
                double(real.RssKiB) / reference.RssKiB);
    return 0;
}
