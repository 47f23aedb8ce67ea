/*
 * Works out where a picture lands on the page for the current size mode and draws it with the
 * target's painter, whole or in bands of rows. ReadDevice caches the page's size, resolution and
 * offset, and DestinationRect computes from that cache, so it must be refreshed after the paper is
 * turned. Print can run a whole job of its own when AutoDoc is set, while PrintRows draws into a
 * job already running. Both banded paths take their device rows from BandEdge, which makes
 * neighbouring bands meet exactly.
 */
#include "printing/imageprinter/DibGraphicPrinter.h"

#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "printing/target/PrintTarget.h"

#include <QtCore/QRect>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <algorithm>

namespace {

// Keeps the hourglass up while a picture prints; nested users share one.
class BusyCursor
{
public:
    BusyCursor()
    {
        // Without a GUI application there is no cursor to change, and m_active remembers that. Qt
        // stacks override cursors, so each one set needs exactly one restore.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            m_active = false;
    }
    ~BusyCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_active = true;
};

// Pictures of this size and more go to the device as bands of rows; bands drawn on demand
// are smaller, as they are made and freed one after another.
constexpr qint64 kBandedBytes = 16 * 1024 * 1024;
constexpr int kBandRows = 256;
constexpr int kDrawnBandRows = 128;

// Converts dots per metre to dots per inch: 11811 gives 299.9994. An image without a resolution
// gives 0, which DestinationRect replaces with the screen's.
double ResolutionOf(int dotsPerMeter)
{
    return dotsPerMeter * 0.0254;
}

} // namespace

TDibGraphicPrinter::TDibGraphicPrinter(PrintTarget &target) : m_target(target)
{
    SetSizeMode(1);
}

void TDibGraphicPrinter::SetSizeMode(int mode)
{
    // This tests the mode being left, so m_sizeMode is assigned last. ReadDevice follows the turn
    // because it changes the page's measures.
    if (m_sizeMode == 4 && AutoDoc)
        m_target.SetOrientation(Width > Height ? QPageLayout::Landscape : QPageLayout::Portrait);
    ReadDevice();
    m_sizeMode = mode;
}

void TDibGraphicPrinter::ReadDevice()
{
    const QSize page = m_target.PageSizePixels();
    const QSize paper = m_target.PaperSizePixels();
    const QPoint offset = m_target.PrintingOffset();
    m_horzRes = page.width();
    m_vertRes = page.height();
    m_dpiX = m_target.DpiX();
    m_dpiY = m_target.DpiY();
    m_offsetY = offset.y();
    m_offsetX = offset.x();
    // What remains of the paper after the offset and the printable area: 3508 - 50 - 3400 leaves
    // 58 pixels.
    m_bottomMargin = paper.height() - m_offsetY - m_vertRes;
    m_rightMargin = paper.width() - m_offsetX - m_horzRes;
}

TRect TDibGraphicPrinter::DestinationRect(QSize picture, double resolutionX, double resolutionY) const
{
    const int pw = picture.width();
    const int ph = picture.height();
    // Also protects the divisions by picture width and height below.
    if (pw <= 0 || ph <= 0)
        return TRect();
    // A picture without a resolution prints at the screen's rather than failing.
    if (resolutionX <= 0)
        resolutionX = ScreenPPI();
    if (resolutionY <= 0)
        resolutionY = ScreenPPI();

    int w = 0;
    int h = 0;
    bool placed = true;
    switch (m_sizeMode) {
    case 0: {
        // Both edges are rounded from the exact position, so that a picture lands within
        // half a pixel of where it belongs and is not cut short by truncated sizes.
        const double left = m_dpiX * Left;
        const double top = m_dpiY * Top;
        const double exactW = double(pw) * m_dpiX / resolutionX;
        const double exactH = double(ph) * m_dpiY / resolutionY;
        // Only the size is compared with the printable area; the position does not count. Rounding
        // both edges can make the width differ by a pixel: left 300.4 and width 100.4 give the
        // edges 300 and 401.
        if (exactW <= m_horzRes && exactH <= m_vertRes) {
            const int l = DelphiRoundInt(left);
            const int t = DelphiRoundInt(top);
            return TRect(l - m_offsetX, t - m_offsetY, DelphiRoundInt(left + exactW) - m_offsetX,
                         DelphiRoundInt(top + exactH) - m_offsetY);
        }
        w = TruncInt(exactW);
        h = TruncInt(exactH);
        if (w > 0 && h > 0) {
            // The smaller ratio makes both sides fit: 5000 x 4000 on an area of 2500 x 3000 has
            // ratios 0.5 and 0.75, giving 2500 x 2000.
            const double factor = std::min(double(m_vertRes) / h, double(m_horzRes) / w);
            w = TruncInt(w * factor);
            h = TruncInt(h * factor);
        }
        break;
    }
    case 2:
        w = TruncInt(m_dpiX * Width);
        // The height follows the picture's proportions: 1000 x 500 pixels at a device width of
        // 3000 become 1500 high.
        h = TruncInt(double(ph) * w / pw);
        break;
    case 3:
        h = TruncInt(m_dpiY * Height);
        w = TruncInt(double(pw) * h / ph);
        break;
    case 4:
        w = TruncInt(m_dpiX * Width);
        h = TruncInt(m_dpiY * Height);
        break;
    case 5:
        return TRect(0, 0, m_horzRes - 1, m_vertRes - 1);
    default:
        // Fits the width first and falls back to the height when the result is too tall. On 4800 x
        // 6600 a picture of 1000 x 2000 would be 9600 high, so it becomes 3300 x 6600. Left and
        // Top are ignored.
        placed = false;
        w = m_horzRes;
        h = TruncInt(double(ph) * w / pw);
        if (h >= m_vertRes) {
            h = m_vertRes;
            w = TruncInt(double(pw) * h / ph);
        }
        break;
    }
    TRect rect(0, 0, w, h);
    // Left and Top count from the paper's corner but the painter from the printable area's, hence
    // the subtraction: 1 inch at 600 dpi with an offset of 100 starts at 500.
    if (placed)
        rect = rect.Offset(TruncInt(m_dpiX * Left) - m_offsetX, TruncInt(m_dpiY * Top) - m_offsetY);
    return rect;
}

// A picture of up to kBandRows rows would make a single band anyway, however many bytes it has.
bool TDibGraphicPrinter::GoesInBands(qint64 bytes, int rows)
{
    return rows > kBandRows && bytes >= kBandedBytes;
}

void TDibGraphicPrinter::DrawInBands(QPainter &painter, const QImage &picture, const TRect &rect)
{
    // A PDF keeps the picture's pixels as they are: no JPEG ringing at text and line edges.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    const int h = picture.height();
    if (!GoesInBands(picture.sizeInBytes(), h)) {
        painter.drawImage(rect.ToQRect(), picture);
        return;
    }
    // The bands share the picture's pixels.
    if (m_bandsOf != picture.cacheKey() || m_bands.empty()) {
        // cacheKey changes with the image's contents, so another or altered picture gets new
        // bands. They only point into the pixels and own none, so they are drawn only while a
        // picture with the same key is at hand.
        m_bands.clear();
        for (int top = 0; top < h; top += kBandRows)
            m_bands.emplace_back(picture.constScanLine(top), picture.width(), std::min(kBandRows, h - top),
                                 picture.bytesPerLine(), picture.format());
        m_bandsOf = picture.cacheKey();
    }
    // Band i starts at row i * kBandRows, as when the bands were built; only the last may be
    // shorter: 600 rows split into 256, 256 and 88.
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const int top = int(i) * kBandRows;
        const int y0 = BandEdge(rect, top, h);
        const int y1 = BandEdge(rect, top + m_bands[i].height(), h);
        painter.drawImage(QRect(rect.Left, y0, rect.Width(), y1 - y0), m_bands[i]);
    }
}

int TDibGraphicPrinter::BandEdge(const TRect &rect, int row, int rows)
{
    // The edge is computed from the row alone, so the bottom of one band equals the top of the
    // next. For 600 rows on a height of 1000, rows 0, 256, 512 and 600 map to 0, 427, 853 and
    // 1000.
    return rect.Top + DelphiRoundInt(double(row) * rect.Height() / rows);
}

void TDibGraphicPrinter::PrintRows(QSize size, double resolutionX, double resolutionY,
                                   const std::vector<QPointF> &positions,
                                   const std::function<void(QImage &band, int top)> &draw, QImage::Format format)
{
    if (size.isEmpty())
        throw PrintError(QStringLiteral("There is no picture to print"));
    ReadDevice();
    QPainter *painter = m_target.Painter();
    if (!painter)
        throw PrintError(QStringLiteral("No print job is running"));
    BusyCursor busy;
    painter->setRenderHint(QPainter::LosslessImageRendering, true);
    std::vector<TRect> rects;
    // Each position goes through Left and Top, which keep the last one afterwards. DestinationRect
    // uses the current size mode, so the caller must have chosen mode 0.
    for (const QPointF &at : positions) {
        Left = at.x();
        Top = at.y();
        rects.push_back(DestinationRect(size, resolutionX, resolutionY));
    }
    const int h = size.height();
    for (int top = 0; top < h; top += kDrawnBandRows) {
        const int rows = std::min(kDrawnBandRows, h - top);
        // The band is replaced only when its shape or format changes, usually for a shorter last
        // one: 300 rows go as 128, 128 and 44. A reused band still holds the previous rows and a
        // new one is uninitialised, so draw has to fill every pixel.
        if (m_rows.width() != size.width() || m_rows.height() != rows || m_rows.format() != format)
            m_rows = QImage(size.width(), rows, format);
        if (m_rows.isNull())
            throw PrintError(QStringLiteral("Not enough memory to render the label"));
        draw(m_rows, top);
        for (const TRect &rect : rects) {
            const int y0 = BandEdge(rect, top, h);
            const int y1 = BandEdge(rect, top + rows, h);
            painter->drawImage(QRect(rect.Left, y0, rect.Width(), y1 - y0), m_rows);
        }
    }
}

void TDibGraphicPrinter::Print(const QImage &picture)
{
    Print(picture, ResolutionOf(picture.dotsPerMeterX()), ResolutionOf(picture.dotsPerMeterY()));
}

void TDibGraphicPrinter::Print(const QImage &picture, double resolutionX, double resolutionY)
{
    if (picture.isNull())
        throw PrintError(QStringLiteral("There is no picture to print"));
    // The paper has to be turned before ReadDevice and before the job begins, or the rectangle
    // would be computed for the wrong page. Equal sides count as portrait.
    if (AutoDoc) {
        const bool wide = m_sizeMode == 4 ? Width > Height : picture.width() > picture.height();
        m_target.SetOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    ReadDevice();
    const TRect rect = DestinationRect(picture.size(), resolutionX, resolutionY);

    BusyCursor busy;
    if (AutoDoc) {
        m_target.SetTitle(Title);
        m_target.BeginDoc();
    }
    // BeginDoc stays outside, so only a job that has begun is aborted; a failing EndDoc is
    // covered. Without AutoDoc the job belongs to the caller, who gets the exception and decides
    // what becomes of it.
    try {
        QPainter *painter = m_target.Painter();
        if (!painter)
            throw PrintError(QStringLiteral("No print job is running"));
        DrawInBands(*painter, picture, rect);
        if (AutoDoc)
            m_target.EndDoc();
    } catch (...) {
        if (AutoDoc)
            m_target.Abort();
        throw;
    }
}
