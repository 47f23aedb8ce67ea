/*
 * Records a print job as pages of draw calls, each with an optional raster picture. BeginDoc and
 * NewPage go through StartPage, which adds a page, wraps it in a new Device and begins the painter
 * on it. Qt then passes what is drawn to RecordingEngine, which notes the call in device pixels
 * and repeats it on the page's image. The engine holds a bare pointer into the page list, so the
 * painter has to be ended before that list grows or is cleared.
 */
#include "printing/target/RecorderTarget.h"

#include <QtCore/QMarginsF>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPageSize>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QPolygonF>
#include <QtGui/QTransform>

namespace {

// Records every call in device pixels and repeats it on the page picture, with the
// painter's state taken over call by call.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating transforms, brushes or opacity itself,
    // so calls arrive as they were made, in logical coordinates.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Must run before the painter begins on the device, as begin() looks at the page's image.
    // end() forgets the page, so each page needs its own call.
    void Start(TRecordedPage *page) { m_page = page; }

    bool begin(QPaintDevice *) override
    {
        // Without a picture the raster painter stays inactive: Raster() then returns false while
        // the recording itself goes on.
        if (m_page && !m_page->image.isNull())
            m_raster.begin(&m_page->image);
        return true;
    }
    bool end() override
    {
        if (m_raster.isActive())
            m_raster.end();
        m_page = nullptr;
        return true;
    }
    // Nothing to track here: Add() and Raster() read the state from painter() at the time of each
    // call.
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawRects(const QRectF *rects, int count) override
    {
        TDrawCall &call = Add(TDrawCall::Rects);
        QRectF all;
        for (int i = 0; i < count; ++i)
            all |= Map(rects[i]);
        call.bounds = all;
        // Rectangles of 10 x 10 at (0,0) and (20,0), scaled by 2, give a target of 20 x 20 and
        // bounds of 60 x 20.
        call.target = count > 0 ? Map(rects[0]) : QRectF();
        if (Raster())
            m_raster.drawRects(rects, count);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        TDrawCall &call = Add(TDrawCall::Lines);
        const QTransform t = painter()->combinedTransform();
        QRectF all;
        for (int i = 0; i < count; ++i) {
            const QLineF line = t.map(lines[i]);
            call.lines.push_back(line);
            // A line may run left or up, which would give a negative width or height: (10,5) to
            // (2,9) becomes x 2, y 5, 8 wide, 4 high.
            all |= QRectF(line.p1(), line.p2()).normalized();
        }
        call.bounds = all;
        if (Raster())
            m_raster.drawLines(lines, count);
    }
    void drawEllipse(const QRectF &r) override
    {
        TDrawCall &call = Add(TDrawCall::Ellipse);
        call.target = call.bounds = Map(r);
        if (Raster())
            m_raster.drawEllipse(r);
    }
    void drawPath(const QPainterPath &path) override
    {
        TDrawCall &call = Add(TDrawCall::Path);
        call.bounds = painter()->combinedTransform().map(path).boundingRect();
        if (Raster())
            m_raster.drawPath(path);
    }
    void drawPoints(const QPointF *points, int count) override
    {
        TDrawCall &call = Add(TDrawCall::Points);
        call.bounds = painter()->combinedTransform().map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect();
        if (Raster())
            m_raster.drawPoints(points, count);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        const QPolygonF polygon(QList<QPointF>(points, points + count));
        TDrawCall &call = Add(mode == PolylineMode ? TDrawCall::Polyline : TDrawCall::Polygon);
        call.bounds = painter()->combinedTransform().map(polygon).boundingRect();
        if (!Raster())
            return;
        // A polyline stays open and unfilled. A convex polygon falls under odd-even, which fills
        // it just as winding would.
        if (mode == PolylineMode)
            m_raster.drawPolyline(polygon);
        else
            m_raster.drawPolygon(polygon, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        TDrawCall &call = Add(TDrawCall::Pixmap);
        call.target = call.bounds = Map(r);
        call.sourceSize = pm.size();
        if (Raster())
            m_raster.drawPixmap(r, pm, sr);
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &offset) override
    {
        // Tiled drawing shares the Pixmap kind: target is the whole tiled area, sourceSize a
        // single tile, and the offset is not recorded.
        TDrawCall &call = Add(TDrawCall::Pixmap);
        call.target = call.bounds = Map(r);
        call.sourceSize = pm.size();
        if (Raster())
            m_raster.drawTiledPixmap(r, pm, offset);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags flags) override
    {
        TDrawCall &call = Add(TDrawCall::Image);
        call.target = call.bounds = Map(r);
        call.sourceSize = image.size();
        // The whole image is kept even when sr draws only a part of it. QImage shares its data, so
        // no pixels are copied here.
        call.image = image;
        if (Raster())
            m_raster.drawImage(r, image, sr, flags);
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        TDrawCall &call = Add(TDrawCall::Text);
        call.text = item.text();
        call.font = item.font();
        // Only the position counts: it is the mapped start of the baseline, and QSizeF() is an
        // invalid size of -1 x -1, not the extent of the text.
        call.bounds = QRectF(painter()->combinedTransform().map(p), QSizeF());
        if (Raster()) {
            // The item's font can differ from the painter's font that Raster() has just set.
            m_raster.setFont(item.font());
            m_raster.drawText(p, item.text());
        }
    }

private:
    QRectF Map(const QRectF &r) const { return painter()->combinedTransform().mapRect(r); }

    // The returned reference holds until the next call is added, since the vector may then move
    // its elements. Pen and brush are copied, so later changes to the painter leave the record
    // alone.
    TDrawCall &Add(TDrawCall::Kind kind)
    {
        TDrawCall call;
        call.kind = kind;
        call.pen = painter()->pen();
        call.brush = painter()->brush();
        m_page->calls.push_back(std::move(call));
        return m_page->calls.back();
    }

    // Takes the recorded painter's state over; false when no picture is kept.
    bool Raster()
    {
        if (!m_raster.isActive())
            return false;
        const QPainter *src = painter();
        // The combined transform already includes window and viewport, so the raster painter can
        // be given the same logical coordinates as the recorded one.
        m_raster.setTransform(src->combinedTransform());
        m_raster.setRenderHints(src->renderHints());
        m_raster.setPen(src->pen());
        m_raster.setBrush(src->brush());
        m_raster.setBrushOrigin(src->brushOrigin());
        m_raster.setFont(src->font());
        m_raster.setOpacity(src->opacity());
        m_raster.setCompositionMode(src->compositionMode());
        m_raster.setBackground(src->background());
        m_raster.setBackgroundMode(src->backgroundMode());
        // The clip path is in logical coordinates, so the transform has to be set before it. The
        // other branch removes a clip left from an earlier call.
        if (src->hasClipping())
            m_raster.setClipPath(src->clipPath());
        else
            m_raster.setClipping(false);
        return true;
    }

    TRecordedPage *m_page = nullptr;
    QPainter m_raster;
};

} // namespace

// One page of the recorder as a paint device of the printable area's size.
class RecorderTarget::Device : public QPaintDevice
{
public:
    Device(QSize size, int dpi) : m_size(size), m_dpi(dpi) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &Engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // 2400 pixels at 300 dpi are 203.2 mm, reported as 203.
            return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    int m_dpi;
    // Mutable because Qt declares paintEngine() const, yet the engine it hands out changes while
    // painting.
    mutable RecordingEngine m_engine;
};

// A resolution of zero or less becomes 300, which also keeps Device::metric from dividing by zero.
RecorderTarget::RecorderTarget(int dpi, bool keepImages)
    : m_dpi(dpi > 0 ? dpi : 300),
      m_keepImages(keepImages),
      m_layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
               QPageLayout::Inch)
{
}

RecorderTarget::~RecorderTarget()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool RecorderTarget::SetPageLayout(const QPageLayout &layout)
{
    // Refused during a job, so the layout stays the same for all its pages.
    if (m_printing || !layout.isValid())
        return false;
    m_layout = layout;
    return true;
}

void RecorderTarget::StartPage()
{
    const QSize size = PageSizePixels();
    m_pages.emplace_back();
    TRecordedPage &page = m_pages.back();
    if (m_keepImages) {
        page.image = QImage(size, QImage::Format_RGB32);
        if (page.image.isNull())
            throw PrintError(QStringLiteral("Not enough memory for a page of %1 x %2 pixels")
                                 .arg(size.width())
                                 .arg(size.height()));
        page.image.fill(Qt::white);
        // 300 dpi gives 11811 dots per metre. The image then reports the recorder's resolution,
        // and fonts sized in points come out on the picture at the page's scale.
        const int dpm = qRound(m_dpi / 0.0254);
        page.image.setDotsPerMeterX(dpm);
        page.image.setDotsPerMeterY(dpm);
    }
    // This destroys the device of the page before, so the painter must have left it already;
    // NewPage ends it first.
    m_device = std::make_unique<Device>(size, m_dpi);
    m_device->Engine().Start(&page);
    m_painter.begin(m_device.get());
}

void RecorderTarget::BeginDoc()
{
    if (m_printing)
        throw PrintError(QStringLiteral("A print job is already running"));
    m_pages.clear();
    ++m_begun;
    m_printing = true;
    StartPage();
}

void RecorderTarget::NewPage()
{
    if (!m_printing)
        return;
    m_painter.end();
    StartPage();
}

void RecorderTarget::EndDoc()
{
    if (!m_printing)
        return;
    m_painter.end();
    m_printing = false;
    ++m_ended;
    // Titles are added only here, next to the count, so there is one for each ended job and none
    // for an aborted one.
    m_titles << Title();
}

void RecorderTarget::Abort()
{
    // Checked apart from m_printing: when StartPage throws for lack of memory, the job still
    // counts as running though the painter is not active.
    if (m_painter.isActive())
        m_painter.end();
    if (m_printing)
        ++m_aborted;
    m_printing = false;
    m_pages.clear();
}
