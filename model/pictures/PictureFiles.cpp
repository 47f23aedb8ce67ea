/*
 * Loads, saves, extends and crops pictures. Loading and saving hand the work to the picture
 * itself, while appending reads the whole existing file, builds the new one in memory and only
 * then replaces the old. Cropping scans the pixels from each requested edge and puts the smaller
 * image back into the same picture.
 */
#include "model/pictures/PictureFiles.h"

#include "platform/picture/PictureCodecs.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <algorithm>

namespace {

QByteArray ReadExisting(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PictureError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return bytes;
}

void WriteReplacing(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file that takes the target's place only in commit(). A
    // failed open or a short write skips commit(), so the old file keeps its content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PictureError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace

int PictureTypeOfGraphic(const Picture &graphic)
{
    return graphic.TypeCode();
}

void LoadGraphicFromFile(Picture &graphic, const QString &fileName)
{
    graphic.LoadFromFile(fileName, graphic.TypeCode());
}

void SaveGraphicToFile(const Picture &graphic, const QString &fileName)
{
    graphic.SaveToFile(fileName);
}

void AppendGraphicToFile(const Picture &graphic, const QString &fileName)
{
    if (graphic.IsEmpty())
        throw PictureError(QStringLiteral("There is no picture to add."));
    // The file is read before the class is looked at, so a file that cannot be opened is reported
    // first, even for a class that cannot be appended.
    const QByteArray existing = ReadExisting(fileName);
    QByteArray bytes;
    switch (graphic.Class()) {
    case PictureClass::Tiff:
        bytes = PictureCodecs::AppendTiff(existing, graphic.Image(), graphic.DpiX(), graphic.DpiY());
        break;
    case PictureClass::Pdf: {
        // Existing pages are rendered at this one resolution in both directions and listed with
        // it, so that they keep their size. A picture without a horizontal resolution has them
        // rendered at 96. Both lists must stay in step, one entry per page.
        const double dpi = graphic.DpiX() > 0 ? graphic.DpiX() : 96.0;
        QList<QImage> pages = PictureCodecs::RenderPdfPages(existing, dpi);
        QList<QPointF> dpis(pages.size(), QPointF(dpi, dpi));
        pages.append(graphic.Image());
        dpis.append(QPointF(graphic.DpiX(), graphic.DpiY()));
        bytes = PictureCodecs::WritePdfPages(pages, dpis);
        break;
    }
    default:
        throw PictureError(QStringLiteral("Only TIFF and PDF files can hold more than one picture."));
    }
    WriteReplacing(fileName, bytes);
}

void AutoCropGraphic(Picture &graphic, bool left, bool right, bool top, bool bottom, TColor background)
{
    const QImage &image = graphic.Image();
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0)
        return;
    const QColor bg = TColorToQColor(background);
    const QRgb key = qRgb(bg.red(), bg.green(), bg.blue());
    // Alpha is masked out on both sides, so pixels that differ only in transparency count as
    // equal. Rows are read as QRgb, which needs an image of 32 bits per pixel.
    auto differs = [&](const QRgb *row, int x) { return (row[x] & 0x00FFFFFFu) != (key & 0x00FFFFFFu); };
    auto line = [&](int y) { return reinterpret_cast<const QRgb *>(image.constScanLine(y)); };
    auto rowHasContent = [&](int y) {
        const QRgb *row = line(y);
        for (int x = 0; x < w; ++x) {
            if (differs(row, x))
                return true;
        }
        return false;
    };

    // The bottom and right limits are exclusive. In a picture 100 rows high with content in rows
    // 10 to 50, the top becomes 9 and the bottom 53, which keeps rows 9 to 52.
    int cropTop = 0, cropBottom = h, cropLeft = 0, cropRight = w;
    if (top) {
        for (int y = 0; y < h; ++y) {
            if (rowHasContent(y)) {
                cropTop = std::max(0, y - 1);
                break;
            }
        }
    }
    if (bottom) {
        for (int y = h - 1; y >= 0; --y) {
            if (rowHasContent(y)) {
                cropBottom = std::min(h, y + 3);
                break;
            }
        }
    }
    if (left) {
        // Starting at the far side lets every row pull the limit outwards, and leaves an empty
        // range, hence the single pixel below, when no row has content. Content in column 0 gives
        // -1, which x0 raises to 0.
        cropLeft = w;
        for (int y = 0; y < h; ++y) {
            const QRgb *row = line(y);
            for (int x = 0; x < w; ++x) {
                if (differs(row, x)) {
                    cropLeft = std::min(cropLeft, x - 1);
                    break;
                }
            }
        }
    }
    if (right) {
        cropRight = 0;
        for (int y = 0; y < h; ++y) {
            const QRgb *row = line(y);
            for (int x = w - 1; x >= 0; --x) {
                if (differs(row, x)) {
                    cropRight = std::max(cropRight, x + 1);
                    break;
                }
            }
        }
    }

    QImage cropped;
    if (cropLeft >= cropRight || cropTop >= cropBottom) {
        cropped = image.copy(0, 0, 1, 1);
    } else {
        const int x0 = std::max(0, cropLeft);
        if (x0 == 0 && cropTop == 0 && cropRight == w && cropBottom == h)
            return; // nothing to cut: the picture and its file stay as they are
        cropped = image.copy(x0, cropTop, cropRight - x0, cropBottom - cropTop);
    }
    // A failed copy leaves the picture unchanged.
    if (cropped.isNull())
        return;
    graphic.SetImage(cropped);
}
