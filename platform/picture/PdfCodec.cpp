// PDF: the first page is read through poppler and rendered at 96 pixels per inch (and at
// any size when drawn); pages are written with QPdfWriter, each page the size of its
// picture at the picture's resolution, the whole file at once.
#include "platform/picture/PictureCodecs.h"

#include <QtCore/QBuffer>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <cmath>
#include <memory>
#include <poppler-qt6.h>

namespace PictureCodecs {

namespace {

// Every reader here goes through this function, so a document they get is unlocked and has at
// least one page.
std::unique_ptr<Poppler::Document> OpenPdf(const QByteArray &bytes)
{
    // A static initialiser runs once, even with several threads, and installs a handler that drops
    // poppler's messages.
    static bool quiet = [] {
        Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    // The marker may stand anywhere in the data, not only at the start; the first test merely
    // spares the search in the usual case.
    if (!bytes.startsWith("%PDF") && bytes.indexOf("%PDF") < 0)
        throw PictureError(QStringLiteral("The file is not a PDF file."));
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(bytes);
    if (!doc)
        throw PictureError(QStringLiteral("The PDF file is damaged."));
    if (doc->isLocked())
        throw PictureError(QStringLiteral("The PDF file is protected by a password."));
    if (doc->numPages() < 1)
        throw PictureError(QStringLiteral("The PDF file has no pages."));
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return doc;
}

// The page at a resolution, or only the part of it given in pixels of that resolution.
QImage RenderPage(const Poppler::Document &doc, int index, double dpiX, double dpiY, const QRect &part = QRect())
{
    std::unique_ptr<Poppler::Page> page(doc.page(index));
    if (!page)
        throw PictureError(QStringLiteral("The PDF page cannot be read."));
    const QSizeF points = page->pageSizeF();
    // PDF sizes are in points, 72 to the inch: a page 595 points wide at 96 pixels per inch is
    // 793.3, rounded to 793. An empty part means the whole page.
    const qint64 width = part.isEmpty() ? std::llround(points.width() * dpiX / 72.0) : part.width();
    const qint64 height = part.isEmpty() ? std::llround(points.height() * dpiY / 72.0) : part.height();
    // Checked before rendering, so that an oversized page is refused before poppler allocates an
    // image for it.
    CheckDimensions(width, height, "PDF");
    QImage image = part.isEmpty() ? page->renderToImage(dpiX, dpiY)
                                  : page->renderToImage(dpiX, dpiY, part.x(), part.y(), part.width(), part.height());
    CheckAllocated(image, width, height);
    // The page is painted on white: the picture of a PDF is opaque.
    QImage out(image.size(), QImage::Format_RGB32);
    CheckAllocated(out, width, height);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

} // namespace

// Only the first page is rendered, but the page count is that of the whole document.
DecodedPicture ReadPdf(const QByteArray &bytes)
{
    std::unique_ptr<Poppler::Document> doc = OpenPdf(bytes);
    DecodedPicture d;
    // 96 pixels per inch, or less for a page too big for that (a poster stays readable).
    double dpi = 96.0;
    {
        std::unique_ptr<Poppler::Page> page(doc->page(0));
        if (!page)
            throw PictureError(QStringLiteral("The PDF page cannot be read."));
        const QSizeF points = page->pageSizeF();
        const double w = points.width() / 72.0, h = points.height() / 72.0;
        // A page without a size would lead to a division by zero, so it keeps 96 and is left to
        // the checks in RenderPage.
        if (w > 0 && h > 0) {
            // The smallest limit wins: 96, each side within MaxPictureSide, and the area within
            // the pixel budget. Pixels grow with the square of the resolution, hence the root: a
            // budget of 1000000 for 20 by 20 inches would give sqrt(1000000 / 400) = 50.
            dpi = std::min({dpi, double(MaxPictureSide) / w, double(MaxPictureSide) / h,
                            std::sqrt(double(VectorPixelBudget(bytes.size())) / (w * h))});
            dpi = std::max(dpi, 1.0);
        }
    }
    d.image = RenderPage(*doc, 0, dpi, dpi);
    d.pageCount = doc->numPages();
    return d;
}

// Works out a resolution for each axis from the wanted size, so the page is stretched if the
// proportions differ. 1190 pixels across 595 points gives 1190 * 72 / 595 = 144.
QImage RenderPdfPage(const QByteArray &bytes, const QSize &size)
{
    std::unique_ptr<Poppler::Document> doc = OpenPdf(bytes);
    std::unique_ptr<Poppler::Page> page(doc->page(0));
    if (!page)
        throw PictureError(QStringLiteral("The PDF page cannot be read."));
    const QSizeF points = page->pageSizeF();
    if (points.isEmpty())
        throw PictureError(QStringLiteral("The PDF page has no size."));
    QImage image = RenderPage(*doc, 0, size.width() * 72.0 / points.width(), size.height() * 72.0 / points.height());
    // Callers get exactly the size they asked for, even if rendering rounded it differently.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The part is given in pixels of the whole page drawn at size. It is clipped first, and the result
// covers only what is left: for a size of 200 by 100, a part at (150, 50) of 100 by 100 yields 50
// by 50.
QImage RenderPdfPagePart(const QByteArray &bytes, const QSize &size, const QRect &part)
{
    const QRect kept = part.intersected(QRect(QPoint(0, 0), size));
    if (kept.isEmpty())
        throw PictureError(QStringLiteral("The PDF page has no such part."));
    std::unique_ptr<Poppler::Document> doc = OpenPdf(bytes);
    std::unique_ptr<Poppler::Page> page(doc->page(0));
    if (!page)
        throw PictureError(QStringLiteral("The PDF page cannot be read."));
    const QSizeF points = page->pageSizeF();
    if (points.isEmpty())
        throw PictureError(QStringLiteral("The PDF page has no size."));
    QImage image = RenderPage(*doc, 0, size.width() * 72.0 / points.width(), size.height() * 72.0 / points.height(),
                              kept);
    if (image.size() != kept.size())
        image = image.scaled(kept.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Pages come in document order from one opened document. A page that fails throws, and the pages
// rendered before it are discarded.
QList<QImage> RenderPdfPages(const QByteArray &bytes, double dpi)
{
    std::unique_ptr<Poppler::Document> doc = OpenPdf(bytes);
    QList<QImage> pages;
    for (int i = 0; i < doc->numPages(); ++i)
        pages.append(RenderPage(*doc, i, dpi, dpi));
    return pages;
}

QByteArray WritePdfPages(const QList<QImage> &pages, const QList<QPointF> &dpis)
{
    if (pages.isEmpty())
        throw PictureError(QStringLiteral("There are no pages to write."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Velmora"));
        // Declared after the writer, so if a page throws, the painter is destroyed before the
        // device it paints on.
        QPainter painter;
        for (int i = 0; i < pages.size(); ++i) {
            const QImage &page = pages[i];
            if (page.isNull())
                throw PictureError(QStringLiteral("An empty page cannot be written."));
            // The resolution list may be shorter than the page list; missing or non-positive
            // entries count as 96, which also keeps the division below valid.
            QPointF dpi = i < dpis.size() ? dpis[i] : QPointF(96, 96);
            if (dpi.x() <= 0 || dpi.y() <= 0)
                dpi = QPointF(96, 96);
            // 2480 pixels at 300 per inch make a page 8.27 inches wide.
            const QSizeF inches(page.width() / dpi.x(), page.height() / dpi.y());
            // ExactMatch keeps Qt from snapping to a nearby standard paper size, and empty margins
            // let the picture fill the page.
            const QPageLayout layout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF());
            // The layout must be set before the page is begun, by begin() for the first page and
            // newPage() for the others; a page already started keeps its size.
            writer.setPageLayout(layout);
            if (i == 0) {
                writer.setResolution(1200);
                if (!painter.begin(&writer))
                    throw PictureError(QStringLiteral("The PDF file cannot be written."));
                // Pages are stored losslessly (Flate), not recompressed as JPEG.
                painter.setRenderHint(QPainter::LosslessImageRendering, true);
            } else if (!writer.newPage()) {
                throw PictureError(QStringLiteral("The PDF file cannot be written."));
            }
            // The page in device units of the writer's resolution.
            const double res = writer.resolution();
            // The picture is stretched over the page, not resampled: 2480 pixels at 300 per inch
            // cover 9920 units at 1200.
            painter.drawImage(QRectF(0, 0, inches.width() * res, inches.height() * res), page);
        }
        // The painter has to end and the writer has to go out of scope before the buffer is
        // closed, because the end of the PDF is written then.
        painter.end();
    }
    buffer.close();
    if (bytes.isEmpty())
        throw PictureError(QStringLiteral("The PDF file cannot be written."));
    return bytes;
}

} // namespace PictureCodecs
