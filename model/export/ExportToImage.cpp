/*
 * Renders a side page by page into images and writes them as separate files or as pages of one
 * file. ExportToImage picks a zoom, opens a render scope, and for each page draws, trims the
 * bleed, enlarges if needed and stores the result. Joined booklets follow BookletOnePassOrder,
 * whose entries pair up as left and right halves of a spread. ExportFileNames predicts the file
 * names by the same rules, so a change to pairing or numbering must be made in both.
 */
#include "model/export/ExportToImage.h"

#include "model/document/CDLabel.h"
#include "model/document/RenderScope.h"
#include "model/globals/PictureType.h"
#include "model/services/ModelServices.h"
#include "model/sides/Booklet.h"
#include "model/sides/CDSide.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "platform/picture/MultiPageWriter.h"
#include "platform/picture/Picture.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Resolution above which the side is rendered lower and enlarged.
constexpr int kMaxRenderDpi = 600;

// Tied to a scope so that the progress window is closed on an exception too. Without show, it
// calls no service and Step never reports a cancel.
class Progress
{
public:
    Progress(bool show, int maximum) : m_show(show)
    {
        if (m_show)
            Services().ShowProgress(Services().MainText(QStringLiteral("IDS_18")), maximum);
    }
    ~Progress()
    {
        if (m_show)
            Services().CloseProgress();
    }
    // One step; true when the user asked to stop.
    bool Step()
    {
        if (!m_show)
            return false;
        Services().StepProgress(1);
        return Services().ProgressCancelled();
    }

private:
    bool m_show;
};

// QImage reports a failed allocation as a null image, not by throwing; this turns it into an
// exception before anything paints on it.
QImage Checked(QImage image)
{
    if (image.isNull())
        throw std::bad_alloc();
    return image;
}

// The spread takes its height from the left picture, and a null right one adds no width.
QImage Joined(const QImage &left, const QImage &right)
{
    QImage spread = Checked(QImage(left.width() + right.width(), left.height(), QImage::Format_RGB32));
    spread.fill(Qt::white);
    QPainter p(&spread);
    p.drawImage(0, 0, left);
    if (!right.isNull())
        p.drawImage(left.width(), 0, right);
    return spread;
}

QImage Cut(const QImage &image, int left, int top, int right, int bottom)
{
    const int w = image.width() - left - right;
    const int h = image.height() - top - bottom;
    // Margins that would leave nothing return the picture uncut.
    if (w < 1 || h < 1)
        return image;
    return Checked(image.copy(left, top, w, h));
}

} // namespace

std::vector<int> BookletOnePassOrder(int pageCount)
{
    // Rounds up to whole sheets of four pages; a count of 0 is treated as 1 and gives four
    // entries.
    const int n = (std::max(pageCount, 1) + 3) / 4 * 4;
    std::vector<int> order(static_cast<size_t>(n));
    // Each round fills one sheet, taking pages from both ends. For 5 pages n is 8 and the order is
    // 7, 0, 1, 6, then 5, 2, 3, 4, where 5, 6 and 7 are blanks.
    for (int j = 0; j < n / 4; ++j) {
        const int k = 2 * j;
        order[static_cast<size_t>(4 * j)] = n - 1 - k;
        order[static_cast<size_t>(4 * j + 1)] = k;
        order[static_cast<size_t>(4 * j + 2)] = k + 1;
        order[static_cast<size_t>(4 * j + 3)] = n - 2 - k;
    }
    return order;
}

QString NumberedExportName(const QString &fileName, int n)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // Only the last extension is split off, and the extra 1 removes its dot: "cover.png" with 2
    // becomes "cover (2).png".
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QStringList ExportFileNames(const TCDSide &side, const QString &fileName, bool joinPages)
{
    const QString suffix = QFileInfo(fileName).suffix();
    const int code = PictureTypeOfExtension(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    if (MultiPageWriter::IsMultiPage(GraphicClassOfPictureType(code)))
        return {fileName};
    const auto *booklet = dynamic_cast<const TBooklet *>(&side);
    int count = 1;
    // Five pages give five files, or joined, eight positions and so four spreads.
    if (booklet)
        count = joinPages ? int(BookletOnePassOrder(booklet->PageCount()).size()) : booklet->PageCount();
    // Joined pictures are written in pairs, a left page without its right one alone.
    const int files = joinPages && count > 1 ? (count + 1) / 2 : count;
    // The first file keeps the plain name, so numbering starts at 2.
    QStringList names{fileName};
    for (int i = 1; i < files; ++i)
        names << NumberedExportName(fileName, i + 1);
    return names;
}

TExportResult ExportToImage(const TCDSide &side, const QString &fileName, int dpi, bool withBleed, bool joinPages,
                            bool showProgress)
{
    const auto *label = dynamic_cast<const TCDLabel *>(side.Owner);
    if (!label)
        throw PictureError(QStringLiteral("The side belongs to no document."));
    const QString suffix = QFileInfo(fileName).suffix();
    const int code = PictureTypeOfExtension(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // GIF pictures are read only; a bitmap under that name would not be a GIF file.
    if (code == ptGIF)
        throw PictureError(QStringLiteral("GIF pictures cannot be written; choose another picture type."));
    const PictureClass cls = GraphicClassOfPictureType(code);
    const bool multiPage = MultiPageWriter::IsMultiPage(cls);
    // A resolution of 0 is the screen's.
    if (dpi <= 0)
        dpi = ScreenPPI();

    const auto *booklet = dynamic_cast<const TBooklet *>(&side);
    const auto *round = dynamic_cast<const TRoundSide *>(&side);
    const auto *sleeve = dynamic_cast<const TSleeve *>(&side);

    // Render at no more than 600 dots per inch, and small enough for the side's mask.
    double factor = dpi > kMaxRenderDpi ? dpi / static_cast<double>(kMaxRenderDpi) : 1.0;
    // Factor is how much smaller than asked the side is rendered. At 1200 dpi on a 96 ppi screen
    // it starts at 2, and the zoom is 1200 / 2 / 96 * 100 = 625.
    auto zoomFor = [&](double f) { return std::max(1, DelphiRoundInt(dpi / f / ScreenPPI() * 100.0)); };
    auto renderedExtent = [&](int zoom) {
        const double s = zoom / 100.0;
        // Doubled because the bleed lies on both edges.
        const int bleed = withBleed ? 2 * DelphiRoundInt(SidePx(kBleedInches) * s) : 0;
        return std::max(side.Rect.Width() * s, side.Rect.Height() * s) + bleed;
    };
    // Each round renders a fifth smaller until the longer edge fits kMaxCanvasExtent; the finished
    // picture is enlarged by the same factor, so its size still matches dpi.
    while (renderedExtent(zoomFor(factor)) > kMaxCanvasExtent)
        factor *= 1.25;
    const int zoom = zoomFor(factor);
    TRenderContext context;
    context.Purpose = TRenderPurpose::Export;
    context.Zoom = zoom;
    context.Dpi = dpi;
    context.Bleed = withBleed;
    // The scope must exist before the loop asks the side for its zoomed rectangle, which from here
    // on follows this context's zoom.
    TRenderScope scope(*label, context);
    // A reference, so the Offset and Page set in the loop reach the side.
    TRenderContext &own = scope.ContextOf(side);
    QImage canvas;

    // Page of each picture: the side itself once, the booklet's pages in page order or
    // in sheet order when joined (every position, blanks past the last page).
    std::vector<int> pages;
    if (booklet) {
        if (joinPages) {
            pages = BookletOnePassOrder(booklet->PageCount());
        } else {
            for (int i = 0; i < booklet->PageCount(); ++i)
                pages.push_back(i);
        }
    } else {
        pages.push_back(0);
    }
    const int count = static_cast<int>(pages.size());

    // Two steps per picture: one after rendering, one after storing.
    Progress progress(showProgress, 2 * count);
    std::unique_ptr<MultiPageWriter> writer;
    if (multiPage)
        writer = std::make_unique<MultiPageWriter>(fileName, cls);
    auto save = [&](const QImage &image, const QString &name) {
        Picture(cls, image, dpi, dpi).SaveToFile(name);
    };
    auto pairName = [&](int pair) { return pair == 0 ? fileName : NumberedExportName(fileName, pair + 1); };

    QImage pending; // the left page of a spread waiting for its right page
    int pendingPair = 0;
    bool cancelled = false;
    for (int i = 0; i < count; ++i) {
        const int page = pages[static_cast<size_t>(i)];
        // Only joined order holds positions past the last page; they stay white but go through the
        // same cuts, so both halves of a spread match in size.
        const bool blank = booklet && page >= booklet->PageCount();
        const int b = withBleed ? side.BleedPixels(zoom) : 0;
        const TRect z = side.GetZoomedRect();
        canvas = Checked(QImage(z.Width() + 2 * b, z.Height() + 2 * b, QImage::Format_RGB32));
        canvas.fill(Qt::white);
        // The offset is given in pixels at 100%, unlike the canvas size, which is at the render
        // zoom.
        const int b100 = withBleed ? side.BleedPixels(100) : 0;
        own.Offset = QPoint(b100, b100);
        if (!blank) {
            if (booklet)
                own.Page = page;
            scope.Draw(canvas, side);
        }
        QImage image = canvas;
        // The bleed is removed at the edge where two pages meet. Counted from 0, even pages are
        // right halves and lose their left bleed; odd pages are left halves and lose the right
        // one.
        if (booklet && withBleed) {
            const int cut = DelphiRoundInt(side.BleedPixels(100) * zoom / 100.0);
            image = page % 2 == 0 ? Cut(image, cut, 0, 0, 0) : Cut(image, 0, 0, cut, 0);
        } else if (round && !withBleed) {
            // A round side's picture includes its bleed ring even without bleed, so the ring is
            // cut off on all four edges.
            const int cut = DelphiRoundInt(round->BleedRing * zoom / 100.0);
            image = Cut(image, cut, cut, cut, cut);
        }
        // Enlarged only after the cuts, because those are measured at the render zoom.
        if (factor > 1.0) {
            image = Checked(image.scaled(DelphiRoundInt(image.width() * factor),
                                         DelphiRoundInt(image.height() * factor), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation));
        }
        // A cancel here drops the picture just rendered, but the break only leaves the loop: a
        // waiting left page and the pages already given to the writer are still written below.
        if (progress.Step()) {
            cancelled = true;
            break;
        }
        if (sleeve)
            sleeve->LayoutForExport(image);

        if (writer) {
            writer->AddPage(image, dpi, dpi);
        } else if (joinPages && count > 1) {
            // Positions 2 and 3 form pair 1, which goes to "name (2)".
            if (i % 2 == 0) {
                // The joined order has a multiple of four entries, so a left page is still waiting
                // after the loop only when the user cancelled.
                pending = image;
                pendingPair = i / 2;
            } else {
                save(Joined(pending, image), pairName(i / 2));
                pending = QImage();
            }
        } else {
            save(image, i == 0 ? fileName : NumberedExportName(fileName, i + 1));
        }
        // Cancelling at this point keeps the picture, which has already been stored or is pending.
        if (progress.Step()) {
            cancelled = true;
            break;
        }
    }
    // A left page without its right one is written alone.
    if (!pending.isNull())
        save(pending, pairName(pendingPair));
    // With no page added, as after a cancel during the first one, Finish is not called.
    if (writer && writer->PageCount() > 0) {
        if (joinPages && writer->PageCount() > 1) {
            QList<QImage> spreads;
            // The writer collected single pages, so they are paired only now; the spreads replace
            // them after the loop, while left still refers to a page of the writer.
            for (int i = 0; i < writer->PageCount(); i += 2) {
                const QImage &left = writer->Page(i);
                if (i + 1 < writer->PageCount()) {
                    spreads.append(Joined(left, writer->Page(i + 1)));
                } else {
                    // A last page without a partner gets a white right half, so that its spread is
                    // as wide as the others.
                    QImage alone = Checked(QImage(left.width() * 2, left.height(), QImage::Format_RGB32));
                    alone.fill(Qt::white);
                    QPainter(&alone).drawImage(0, 0, left);
                    spreads.append(alone);
                }
            }
            writer->ReplacePages(spreads, dpi, dpi);
        }
        writer->Finish();
    }
    return cancelled ? TExportResult::Cancelled : TExportResult::Done;
}
