// Prints a sheet of two disc labels, each covered by a photo, at 600 dpi to a PDF file
// and prints the time per sheet and the file's size.
#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDObject.h"
#include "model/sides/RoundSide.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/PrinterTarget.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>
#include <QtPrintSupport/QPrinter>
#include <cstdio>
#include <random>

namespace {

// Stands for a picture object: a photo of its own pixel size scaled to the zoomed size.
class TPhotoObject : public TCDObject
{
public:
    TPhotoObject(TCDSide *side, const TRect &r, const QImage &photo) : TCDObject(side), m_photo(photo) { Rect = r; }
    QSize PicturePixelSize() const override { return m_photo.size(); }

protected:
    QImage Render(int) override
    {
        return m_photo.scaled(ZoomedWidth(), ZoomedHeight(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    }

private:
    QImage m_photo;
};

QImage MakePhoto(int size)
{
    QImage photo(size, size, QImage::Format_ARGB32);
    QPainter p(&photo);
    QRadialGradient g(size / 2.0, size / 2.0, size / 2.0);
    g.setColorAt(0, QColor(250, 220, 120));
    g.setColorAt(1, QColor(20, 60, 140));
    p.fillRect(photo.rect(), g);
    p.end();
    // Grain, so that the file holds what a photo would.
    std::mt19937 random(7);
    for (int y = 0; y < size; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const int n = int(random() % 31) - 15;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return photo;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TCDLabel label;
    TRoundSide *disc = label.DiscSide.get();
    const int ring = disc->BleedRing;
    const QImage photo = MakePhoto(1400);
    disc->Objects->Add(std::make_unique<TPhotoObject>(
        disc, TRect(ring, ring, disc->Rect.Right - ring, disc->Rect.Bottom - ring), photo));

    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, LayoutUnitInches, QString::number(id)));
    auto layout = TPrintLayout::CreateNew(QStringLiteral("bench"), 1, LayoutUnitInches, types);
    layout->AddPlacedItem(4, PlaceAbsolute, AlignRight, -1, 0, 0, 0, 0.7, 1.95);
    layout->AddPlacedItem(4, PlaceAbsolute, AlignRight, -1, 0, 0, 0, 5.7, 1.95);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("discs.pdf"));
    const int runs = 3;
    qint64 total = 0;
    for (int i = 0; i < runs; ++i) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(600);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        PrinterTarget target(printer);
        QElapsedTimer timer;
        timer.start();
        PrintLabel(label, *layout, 1, target);
        total += timer.elapsed();
    }
    std::printf("print two photo discs at 600 dpi to PDF: %.0f ms per sheet (%d runs), file %lld KB\n",
                double(total) / runs, runs, static_cast<long long>(QFileInfo(pdf).size() / 1024));
    return 0;
}
