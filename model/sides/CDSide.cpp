/*
 * Implements what the sides share: page geometry, objects, selection, dragging, painting and
 * masks. Rect is in pixels at 100 percent; zoom, bleed and print state come from getters that ask
 * the render context in m_drawing first and the owner otherwise, so one body of code serves
 * window, print and export. SetDrawing sets and clears that context and may point Objects at
 * another page meanwhile. Edits reach the owner through ReportChange, which stays silent during a
 * drawing. PrepareMask fills a greyscale image around the page, and PrepareScreenMask repeats that
 * for the window only when its key has changed.
 */
#include "model/sides/CDSide.h"

#include "model/sides/SideOwner.h"
#include "model/objects/CDObject.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "platform/DelphiMath.h"
#include "platform/LargeImage.h"
#include "platform/ScreenMetrics.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <algorithm>
#include <limits>
#include <cmath>

namespace {

// The fallback also serves when there is no store at all, so a side can draw without settings.
QVariant SettingOr(const char *name, const QVariant &fallback)
{
    const QString key = QString::fromLatin1(name);
    TRegistryCenter *store = Services().SettingsStore();
    if (!store || !store->ValueExists(key))
        return fallback;
    return GetSetting(key);
}

QColor Q(TColor c)
{
    return TColorToQColor(c);
}

} // namespace

// Scales the three colour bytes one by one: 0xF0F0F0 by 0.6 gives 0x909090. Black would stay black
// under any factor, so it yields a fixed dark grey. Results are cut to a byte, not clamped, so a
// factor above 1 can wrap; the calls here pass 0.6 and 0.75.
TColor ScaleColor(TColor color, double factor)
{
    if (color == 0)
        return 0x303030;
    const auto scale = [factor](int byte) { return static_cast<int>(DelphiRound(byte * factor)); };
    return (scale(color & 0xFF) & 0xFF) | ((scale((color >> 8) & 0xFF) & 0xFF) << 8) |
           ((scale((color >> 16) & 0xFF) & 0xFF) << 16);
}

TColor CaptionColor(TColor back)
{
    // Relative luminance as readability is judged; black and white contrast equally
    // with a workspace of luminance 0.179.
    const auto linear = [](int byte) {
        const double v = byte / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // A system colour such as clBtnFace carries an index instead of colour bytes, so it is
    // resolved first.
    const TColor rgb = ColorToRGB(back);
    const double l = 0.2126 * linear(rgb & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) +
                     0.0722 * linear((rgb >> 16) & 0xFF);
    // This is (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) multiplied out: black is taken when its
    // contrast is at least that of white. Grey 0x808080 has a luminance of about 0.216 and gets
    // black.
    return (l + 0.05) * (l + 0.05) >= 0.05 * 1.05 ? clBlack : clWhite;
}

int PageShadowOffset(int zoom)
{
    // Integer division: zoom 100 gives 3 pixels, 34 gives 1 and 33 gives 0.
    return zoom * 3 / 100;
}

TColor GridDotColor(TColor color)
{
    // The weights add up to 8, so the limit 1024 is a grey of 128: grey 128 gets black dots, grey
    // 127 (1016) white ones.
    const int sum = 2 * (color & 0xFF) + 5 * ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF);
    return sum >= 1024 ? clBlack : clWhite;
}

int SidePx(double inches)
{
    // At 96 pixels per inch, 4.75 inches become 456 pixels.
    return DelphiRoundInt(ScreenPPI() * inches);
}

// Pen styles of the cut and fold lines: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 none; dashes as the system draws one-pixel pens.
QPen LineStylePen(int style)
{
    // Qt counts dash lengths in pen widths, so the width of 1 makes the numbers below pixels. An
    // unknown style keeps the solid pen.
    QPen pen(QColor(0, 0, 0), 1);
    switch (style) {
    case 1: pen.setDashPattern({18, 6}); break;
    case 2: pen.setDashPattern({3, 3}); break;
    case 3: pen.setDashPattern({9, 6, 3, 6}); break;
    case 4: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: break;
    }
    return pen;
}

TCDSide::TCDSide(TSideOwner *owner) : Owner(owner), m_objects(std::make_unique<TCDObjectList>())
{
    // Objects only borrows the list that m_objects owns; the booklet points it at its pages
    // instead.
    Objects = m_objects.get();
    Mask = QImage(1, 1, QImage::Format_Grayscale8);
    Mask.fill(0);
}

TCDSide::~TCDSide() = default;

int TCDSide::ZoomPercent() const
{
    // The context goes first: a print or export has its own zoom, whatever the window shows.
    if (m_drawing)
        return m_drawing->Zoom;
    return Owner ? Owner->ScreenZoom() : Services().ActiveDocumentZoom();
}

double TCDSide::ScreenPixelRatio() const
{
    return !m_drawing && Owner ? Owner->ScreenPixelRatio() : 1.0;
}

bool TCDSide::PrintMode() const
{
    return m_drawing && m_drawing->Printing();
}

bool TCDSide::Bleed() const
{
    if (m_drawing)
        return m_drawing->Bleed;
    return Owner && Owner->Bleed;
}

bool TCDSide::Exporting() const
{
    return m_drawing && m_drawing->Exporting();
}

void TCDSide::SetDrawing(const TRenderContext *context)
{
    // The earlier redirection is undone first. Otherwise a second context would save the
    // redirected list as the screen's, and the real one would be lost. Null ends a drawing; a
    // negative page leaves Objects as it is. The context is only borrowed and must live until the
    // next call.
    if (m_screenObjects) {
        Objects = m_screenObjects;
        m_screenObjects = nullptr;
    }
    m_drawing = context;
    if (context && context->Page >= 0) {
        m_screenObjects = Objects;
        Objects = PageObjects(context->Page);
    }
}

TColor TCDSide::CanvasColor() const
{
    return ColorToRGB(Owner ? Owner->CanvasColor : clBtnFace);
}

TRect TCDSide::GetZoomedRect() const
{
    // Edges are rounded one by one, so a zoomed width is the difference of two rounded edges and
    // may differ by a pixel from the rounded width.
    const double f = ZoomPercent() / 100.0;
    return TRect(DelphiRoundInt(Rect.Left * f), DelphiRoundInt(Rect.Top * f), DelphiRoundInt(Rect.Right * f),
                 DelphiRoundInt(Rect.Bottom * f));
}

QPoint TCDSide::GetZoomedCanvasOffset() const
{
    const double f = ZoomPercent() / 100.0;
    const QPoint offset = EffectiveOffset();
    return QPoint(DelphiRoundInt(offset.x() * f), DelphiRoundInt(offset.y() * f));
}

QString TCDSide::GetName() const
{
    if (!Owner)
        return QString();
    return Owner->SideText[static_cast<size_t>(Owner->IndexOfSide(this))];
}

// The bleed at the given zoom in percent. A sleeve has none, and a booklet has none when printed
// but keeps it on screen and in an export.
int TCDSide::BleedPixels(double zoom) const
{
    if (!Bleed())
        return 0;
    if (Kind() == TSideKind::Sleeve)
        return 0;
    if (Kind() == TSideKind::Booklet && PrintMode() && !Exporting())
        return 0;
    return DelphiRoundInt(SidePx(kBleedInches) * zoom / 100.0);
}

bool TCDSide::HasBleed() const
{
    // A booklet answers true even where BleedPixels gives 0.
    return BleedPixels(100) != 0 || Kind() == TSideKind::Booklet;
}

void TCDSide::DrawPage(QPainter &canvas, int zoom)
{
    const QPoint o = GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    if (!PrintMode()) {
        // The shadow is painted before the page, which then covers all but its offset edge.
        const QColor shadow = Q(ScaleColor(CanvasColor(), 0.6));
        const int s = PageShadowOffset(zoom);
        canvas.setPen(QPen(shadow, 1));
        canvas.setBrush(shadow);
        GdiRectangle(canvas, TRect(o.x() + z.Left - 1 + s, o.y() + z.Top - 1 + s, o.x() + z.Right + 1 + s,
                                   o.y() + z.Bottom + 1 + s));
    }
    // One pixel larger than the sheet on each side; a print with bleed widens it further.
    TRect page(o.x() + z.Left - 1, o.y() + z.Top - 1, o.x() + z.Right + 1, o.y() + z.Bottom + 1);
    canvas.setBrush(Q(Color));
    if (PrintMode()) {
        if (Bleed()) {
            const int b = BleedPixels(zoom);
            page = page.Inflate(b, b);
        }
        // Without a pen the filled rectangle is one pixel smaller to the right and below.
        GdiFillRect(canvas, TRect(page.Left, page.Top, page.Right - 1, page.Bottom - 1), Q(Color));
    } else {
        canvas.setPen(QPen(QColor(0, 0, 0), 1));
        GdiRectangle(canvas, page);
    }
    canvas.restore();
    DrawCaption(canvas, zoom);
    if (!PrintMode() && Bleed())
        DrawBleedFrame(canvas, zoom);
}

void TCDSide::DrawCaption(QPainter &canvas, int zoom)
{
    if (PrintMode())
        return;
    const QString name = GetName();
    if (name.isEmpty())
        return;
    const QPoint o = GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    QFont font;
    // Below about 5 percent zoom the size would round to 0, which QFont does not accept.
    font.setPointSize(std::max(1, DelphiRoundInt(zoom * 11 / 100.0)));
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    canvas.save();
    canvas.setFont(font);
    const QFontMetrics fm(font, canvas.device());
    const int tw = fm.horizontalAdvance(name);
    const int th = fm.height();
    const int x = o.x() + (z.Right - z.Left - tw) / 2;
    const int y = z.Bottom + 2 * th;
    const double ratio = ScreenPixelRatio();
    // The caption is drawn twice, the darker copy first, so that it shows as a shadow to the lower
    // right. At a pixel ratio of 1.5 the shift is 3.
    const int shift = ratio == 1.0 ? 2 : DelphiRoundInt(2 * ratio);
    const TColor back = CanvasColor();
    canvas.setPen(Q(ScaleColor(back, 0.75)));
    // drawText takes the baseline, so the ascent is added to the top of the line.
    canvas.drawText(x, y + fm.ascent(), name);
    canvas.setPen(Q(CaptionColor(back)));
    canvas.drawText(x - shift, y - shift + fm.ascent(), name);
    canvas.restore();
}

void TCDSide::DrawBleedFrame(QPainter &canvas, int zoom)
{
    const int b = BleedPixels(zoom);
    if (b == 0)
        return;
    const QPoint o = GetZoomedCanvasOffset();
    const TRect r = GetZoomedRect().Offset(o.x(), o.y()).Inflate(b, b);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(0x80, 0x80, 0x80), 1);
    pen.setDashPattern({1, 1});
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    GdiRectangle(canvas, r);
    canvas.restore();
}

void TCDSide::DrawBackground(QPainter &canvas, int zoom)
{
    if (!Background)
        return;
    TRect r = Rect;
    // Taken at 100 percent because the rectangle is in unzoomed pixels; Paint gets the zoom
    // separately.
    const int b = BleedPixels(100);
    // Between the spines the left and right edges lie inside the sheet, so bleed is added only
    // above and below.
    if (Kind() == TSideKind::Back && BackgroundExcludesSpines) {
        const int spine = SidePx(Owner ? Owner->Dim.BackSpine : 0);
        r.Left += spine;
        r.Right -= spine;
        if (Bleed())
            r = r.Inflate(0, b);
    } else if (Bleed()) {
        r = r.Inflate(b, b);
    }
    Background->SetSide(this);
    // Placing the background is part of drawing it, not an edit.
    Background->Rect = r;
    Background->Paint(canvas, zoom);
}

void TCDSide::DrawObjects(QPainter &canvas, int zoom)
{
    // Dots come first so that objects cover them, and grips last so that no object hides them.
    DrawGridDots(canvas, zoom);
    Objects->DrawAll(canvas, zoom);
    for (const auto &o : *Objects)
        if (o->Selected)
            o->DrawGrips(canvas);
}

void TCDSide::DrawGridDots(QPainter &canvas, int zoom)
{
    if (PrintMode() || !SettingOr("GridDots", true).toBool())
        return;
    // A grid of 20 gives a step of 30 at 150 percent and 0 at 4 percent.
    const int g = SettingOr("GridSize", 20).toInt() * zoom / 100;
    // A step below one pixel has no dots to draw (and would never end).
    if (g < 1)
        return;
    // Each dot's colour depends on the pixel beneath it, so dots need an image that can be read;
    // on other devices none are drawn.
    auto *image = dynamic_cast<QImage *>(canvas.device());
    if (!image)
        return;
    const QPoint o = GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    // Pixels are set directly in the image, past the painter, so its transform has to be applied
    // by hand.
    const QTransform t = canvas.deviceTransform();
    for (int x = z.Left + g; x < z.Right; x += g) {
        for (int y = z.Top + g; y < z.Bottom; y += g) {
            const QPoint p = t.map(QPoint(x + o.x(), y + o.y()));
            if (!image->rect().contains(p))
                continue;
            const TColor c = QColorToTColor(image->pixelColor(p));
            image->setPixelColor(p, Q(GridDotColor(c)));
        }
    }
}

TSideHit TCDSide::HitTest(const QPoint &p, uint8_t &handle)
{
    // Searched from the end of the list, so where objects overlap the later one wins. A miss
    // inside the page, edges included, returns the side without an object; outside it the hit is
    // nil.
    for (int i = Objects->Count() - 1; i >= 0; --i) {
        TCDObject *o = Objects->GetItem(i);
        if (o->HitTest(p, handle))
            return TSideHit{this, o};
    }
    const QPoint o = GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    if (o.x() + z.Left <= p.x() && p.x() <= o.x() + z.Right && o.y() + z.Top <= p.y() && p.y() <= o.y() + z.Bottom)
        return TSideHit{this, nullptr};
    return TSideHit{};
}

void TCDSide::SetSelection(const std::function<bool(const TCDObject &)> &selected)
{
    bool changed = false;
    for (const auto &o : *Objects) {
        const bool value = selected(*o);
        // Compared before the assignment, so that setting the same selection again reports
        // nothing.
        changed = changed || value != o->Selected;
        o->Selected = value;
    }
    // One report for the whole side.
    if (changed)
        ReportChange(chSelection);
}

void TCDSide::SelectAll()
{
    SetSelection([](const TCDObject &) { return true; });
}

void TCDSide::DeselectAll()
{
    SetSelection([](const TCDObject &) { return false; });
}

void TCDSide::ReportChange(uint8_t what) const
{
    if (Owner && !m_drawing)
        Owner->Changed(what);
}

TSnapLines TCDSide::GetSnapLines() const
{
    const TRect z = GetZoomedRect();
    TSnapLines lines;
    lines.Lefts = {z.Left};
    lines.Rights = {z.Right};
    lines.Tops = {z.Top};
    lines.Bottoms = {z.Bottom};
    // The lines are zoomed but leave out the canvas offset, which MoveSelected also takes off the
    // mouse position before comparing.
    if (Bleed() && Kind() != TSideKind::Sleeve) {
        const int b = BleedPixels(ZoomPercent());
        lines.Lefts.push_back(z.Left - b);
        lines.Rights.push_back(z.Right + b);
        lines.Tops.push_back(z.Top - b);
        lines.Bottoms.push_back(z.Bottom + b);
    }
    return lines;
}

QPoint TCDSide::DrawMaskOrigin() const
{
    return m_drawing || !Owner ? QPoint() : Owner->ScreenOrigin();
}

QSize TCDSide::MaskSize(bool growForBleed) const
{
    // The mask covers the content or the canvas, whichever is larger, in each direction. Sizes are
    // measured from the mask origin, so a scrolled window needs only its own part.
    const QPoint extent = GetExtent() - DrawMaskOrigin();
    int w = extent.x();
    int h = extent.y();
    if (m_drawing && !m_drawing->CanvasSize.isEmpty()) {
        w = std::max(w, m_drawing->CanvasSize.width());
        h = std::max(h, m_drawing->CanvasSize.height());
    } else if (Owner && Owner->Canvas && !Owner->Canvas->isNull()) {
        w = std::max(w, Owner->Canvas->width());
        h = std::max(h, Owner->Canvas->height());
    } else {
        const TRect z = GetZoomedRect();
        w = std::max(w, z.Right);
        h = std::max(h, z.Bottom);
    }
    if (growForBleed && PrintMode() && Bleed() && Kind() != TSideKind::Sleeve) {
        const int b = BleedPixels(ZoomPercent());
        w += 2 * b;
        h += 2 * b;
    }
    // At least 1 by 1, since an image without area would be null and PrepareMask would throw.
    return QSize(std::clamp(w, 1, kMaxCanvasExtent), std::clamp(h, 1, kMaxCanvasExtent));
}

void TCDSide::FillMaskPattern(const TRect &clear)
{
    // The local name hides the member on purpose of reach: everything below works on the image
    // that MaskTarget returns.
    QImage &Mask = MaskTarget();
    const bool editing = !PrintMode();
    const int width = Mask.width();
    // The pattern keeps its place on the canvas: a mask of a window starts within a cell.
    const QPoint origin = DrawMaskOrigin();
    // The remainder of a negative number is negative in C++, so 4 is added: an origin of -3 gives
    // phase 1.
    const int phaseX = ((origin.x() % 4) + 4) % 4;
    const int phaseY = ((origin.y() % 4) + 4) % 4;
    const TRect inside = clear.Intersect(TRect(0, 0, width, Mask.height()));
    for (int y = 0; y < Mask.height(); ++y) {
        uint8_t *row = Mask.scanLine(y);
        // Rows that miss the page are filled with 255 over their whole width; the others get 0
        // between the page's left and right edges.
        const bool cut = !inside.IsEmpty() && y >= inside.Top && y < inside.Bottom;
        const int left = cut ? inside.Left : width;
        std::fill_n(row, left, uint8_t(255));
        if (cut) {
            std::fill_n(row + inside.Left, inside.Width(), uint8_t(0));
            std::fill_n(row + inside.Right, width - inside.Right, uint8_t(255));
        }
        if (!editing)
            continue;
        // Pixels (0, 0) and (2, 2) of every 4 x 4 cell of the canvas show.
        const int cy = (y + phaseY) % 4;
        const int cell = (cy == 0) ? 0 : (cy == 2) ? 2 : -1;
        if (cell < 0)
            continue;
        // With phase 3 and cell 0 the first pixel is 1, as column 1 of the mask is then column 4
        // of the canvas pattern.
        const int start = (cell - phaseX + 4) % 4;
        for (int x = start; x < width; x += 4)
            if (!cut || x < inside.Left || x >= inside.Right)
                row[x] = 0;
    }
}

void TCDSide::PrepareMask(bool sizeOnly)
{
    QImage &Mask = MaskTarget();
    const QSize size = MaskSize(true);
    // An image that already fits is reused; a null result from the allocation is turned into an
    // exception.
    if (Mask.size() != size || Mask.format() != QImage::Format_Grayscale8)
        Mask = NewLargeImage(size, QImage::Format_Grayscale8);
    if (Mask.isNull())
        throw std::bad_alloc();
    if (sizeOnly) {
        Mask.fill(0);
        return;
    }
    TRect page = GetZoomedRect();
    // On screen the page sits at its canvas offset less the window's origin. In print no offset is
    // applied, and the bleed of both sides is added to the right and bottom edges.
    if (!PrintMode()) {
        const QPoint o = GetZoomedCanvasOffset() - DrawMaskOrigin();
        page = page.Offset(o.x(), o.y());
    } else if (Bleed() && Kind() != TSideKind::Sleeve) {
        const int b = BleedPixels(ZoomPercent());
        page.Right += 2 * b;
        page.Bottom += 2 * b;
    }
    FillMaskPattern(page);
}

TCDSide::TMaskKey TCDSide::ScreenMaskKey(bool sizeOnly) const
{
    TMaskKey key;
    // QImage changes its cache key whenever its pixels are altered, so a mask modified elsewhere
    // no longer matches and is built again.
    key.Image = Mask.cacheKey();
    key.Size = MaskSize(true);
    key.Zoom = ZoomPercent();
    key.Page = GetZoomedRect();
    key.Offset = GetZoomedCanvasOffset();
    key.Origin = DrawMaskOrigin();
    key.Detail = MaskShapeDetail();
    key.SizeOnly = sizeOnly;
    return key;
}

void TCDSide::PrepareScreenMask(bool sizeOnly)
{
    const TRenderContext *drawing = m_drawing;
    // With the context taken off, the getters answer for the window. The guard below puts it back
    // on every exit, also when PrepareMask throws.
    if (drawing)
        SetDrawing(nullptr);
    struct Back
    {
        TCDSide &side;
        const TRenderContext *drawing;
        ~Back()
        {
            if (drawing)
                side.SetDrawing(drawing);
        }
    } back{*this, drawing};
    const TMaskKey key = ScreenMaskKey(sizeOnly);
    if (key == m_screenMaskKey && !Mask.isNull())
        return;
    PrepareMask(sizeOnly);
    m_screenMaskKey = key;
    // Filling the mask gave it a new cache key; keeping the one read before would make the next
    // comparison fail.
    m_screenMaskKey.Image = Mask.cacheKey();
}

QPoint TCDSide::GetExtent() const
{
    const QPoint o = GetZoomedCanvasOffset();
    const TRect z = GetZoomedRect();
    // 64-bit sums, because shadow offsets add up over all objects before the limit is applied.
    int64_t right = o.x() + z.Right;
    int64_t bottom = o.y() + z.Bottom;
    const int zoom = ZoomPercent();
    for (const auto &obj : *Objects) {
        const TRect c = obj->GetCanvasRect();
        right = std::max<int64_t>(right, c.Right);
        bottom = std::max<int64_t>(bottom, c.Bottom);
        // Each shadowed object then widens the extent by its drawn offset plus one pixel,
        // whether or not it lies outermost.
        if (obj->Shadow.Active) {
            // An offset of 10 at 150 percent adds 16; one of -10 at 100 percent gives -9 and adds
            // nothing.
            right += std::max(0, obj->Shadow.OffsetX * zoom / 100 + 1);
            bottom += std::max(0, obj->Shadow.OffsetY * zoom / 100 + 1);
        }
    }
    // Not capped: the window scrolls over the whole canvas, and draws a part of it at a
    // time where it is too large for one buffer.
    constexpr int64_t kLimit = std::numeric_limits<int>::max() / 4;
    return QPoint(static_cast<int>(std::min<int64_t>(right, kLimit)), static_cast<int>(std::min<int64_t>(bottom, kLimit)));
}

// Snapping corrects the mouse position, not the objects: all selected objects then get the same
// corrected point, so a group keeps its arrangement.
void TCDSide::MoveSelected(uint8_t handle, int x, int y, const QPoint &downPoint, Qt::KeyboardModifiers shift)
{
    const bool alt = shift & Qt::AltModifier;
    // Holding Alt inverts both settings: it turns an active snap off and an inactive one on.
    const bool g = SettingOr("SnapToGrid", false).toBool() != alt;
    const bool e = SettingOr("SnapToEdges", true).toBool() != alt;
    // Edge snapping works on its own as well: its setting is on by default while the
    // grid's is off.
    if (g || e) {
        const int step = SettingOr("GridSize", 20).toInt() * ZoomPercent() / 100;
        const QPoint o = GetZoomedCanvasOffset();
        int l, t, r, b;
        if (handle != hBody) {
            // With a grip, the dragged point alone snaps, treated as a box without size.
            l = r = x - o.x();
            t = b = y - o.y();
        } else {
            bool any = false;
            l = t = r = b = 0;
            for (const auto &obj : *Objects) {
                if (!obj->Selected)
                    continue;
                // The box around the selection is built from the rectangles at the start of the
                // drag, because the mouse distance added below is measured from the press. Current
                // rectangles would count the movement twice.
                const TRect d = obj->DragStartRect;
                if (!any) {
                    l = d.Left, t = d.Top, r = d.Right, b = d.Bottom;
                    any = true;
                } else {
                    l = std::min(l, d.Left), t = std::min(t, d.Top);
                    r = std::max(r, d.Right), b = std::max(b, d.Bottom);
                }
            }
            const int dx = x - downPoint.x() - o.x();
            const int dy = y - downPoint.y() - o.y();
            l += dx, r += dx, t += dy, b += dy;
        }
        bool snapped = false;
        if (e) {
            const TSnapLines lines = GetSnapLines();
            const double ratio = ScreenPixelRatio();
            // Half a grid step, at most 10 pixels at ratio 1: a grid of 20 gives 10 at 100 percent
            // and 5 at 50 percent.
            const int threshold = std::min(step / 2, ratio == 1.0 ? 10 : DelphiRoundInt(10 * ratio));
            int nx = x;
            int ny = y;
            // While nx equals x nothing has snapped yet, so the first line in reach wins and left
            // edges go before right ones. With l at 103 and a line at 100, x drops by 3.
            for (int v : lines.Lefts)
                if (nx == x && std::abs(l - v) <= threshold)
                    nx = x + v - l;
            if (nx == x)
                for (int v : lines.Rights)
                    if (nx == x && std::abs(r - v) <= threshold)
                        nx = x + v - r;
            for (int v : lines.Tops)
                if (ny == y && std::abs(t - v) <= threshold)
                    ny = y + v - t;
            if (ny == y)
                for (int v : lines.Bottoms)
                    if (ny == y && std::abs(b - v) <= threshold)
                        ny = y + v - b;
            if (nx != x || ny != y) {
                x = nx;
                y = ny;
                snapped = true;
            }
        }
        // A grid step below one pixel has no grid to snap to.
        if (g && !snapped && step >= 1) {
            // Moves the left edge to the nearest multiple of the step: with step 20 and l at 47
            // the target is 40, so x drops by 7. Ctrl leaves the vertical position unsnapped. An
            // edge snap in either direction skips the grid for both.
            x = x + static_cast<int>(DelphiRound(static_cast<double>(l) / step)) * step - l;
            if (!(shift & Qt::ControlModifier))
                y = y + static_cast<int>(DelphiRound(static_cast<double>(t) / step)) * step - t;
        }
    }
    for (int i = 0; i < Objects->Count(); ++i) {
        TCDObject *obj = Objects->GetItem(i);
        if (obj->Selected)
            obj->MoveOrResize(handle, x, y, downPoint, shift, true);
    }
}

void TCDSide::BeginDragSelected()
{
    for (const auto &o : *Objects)
        if (o->Selected)
            o->SetDragging(true);
    Moving = false;
}

void TCDSide::EndDragSelected()
{
    for (const auto &o : *Objects)
        if (o->Selected)
            o->SetDragging(false);
}

// Only objects lying wholly inside the rectangle, borders included, are selected; all others lose
// their selection.
void TCDSide::SelectInRect(const TRect &r)
{
    SetSelection([&r](const TCDObject &o) {
        const TRect c = o.GetCanvasRect();
        return c.Left >= r.Left && c.Top >= r.Top && c.Right <= r.Right && c.Bottom <= r.Bottom;
    });
}

void TCDSide::DeleteSelected()
{
    // Runs backwards, because a deletion shifts the indexes behind it.
    for (int i = Objects->Count() - 1; i >= 0; --i)
        if (Objects->GetItem(i)->Selected)
            Objects->Delete(i);
}

// Takes ownership and appends to the list that Objects points to, for a booklet the current page.
void TCDSide::AddObject(std::unique_ptr<TCDObject> object)
{
    Objects->Insert(Objects->Count(), std::move(object));
}

void TCDSide::SetSelectedLocked(bool value)
{
    for (const auto &o : *Objects)
        if (o->Selected)
            o->SetLocked(value);
}

void TCDSide::SetBackgroundExcludesSpines(bool value)
{
    if (value == BackgroundExcludesSpines)
        return;
    BackgroundExcludesSpines = value;
    ReportChange(chRendering);
}

int TCDSide::SelectedCount() const
{
    return SelectedCountOf<TCDObject>();
}

TCDObject *TCDSide::FirstSelected() const
{
    return FirstSelectedOf<TCDObject>();
}

void TCDSide::InvalidateObjects(bool selectedOnly)
{
    // The background has no part in the selection, so it is refreshed only when everything is.
    if (!selectedOnly && Background)
        Background->InvalidateCache();
    for (const auto &o : *Objects)
        if (!selectedOnly || o->Selected)
            o->InvalidateCache();
}

double TCDSide::PrintWidth() const
{
    // The reverse of SidePx: 456 pixels at 96 per inch are 4.75 inches. Rounding to whole pixels
    // is why sides with an owner return its exact dimensions.
    return static_cast<double>(Rect.Width()) / ScreenPPI();
}

double TCDSide::PrintHeight() const
{
    return static_cast<double>(Rect.Height()) / ScreenPPI();
}

void TCDSide::ResetImagePool()
{
    if (Background)
        Background->ResetImagePool();
    for (const auto &o : *Objects)
        o->ResetImagePool();
}

void TCDSide::SetColor(TColor color)
{
    if (color == Color)
        return;
    Color = color;
    ReportChange(chRendering);
}

std::unique_ptr<TCDObject> TCDSide::SetBackground(std::unique_ptr<TCDObject> background)
{
    // After the swap the parameter holds the former background, which is detached and handed back
    // to the caller. Passing null removes the background; with none before, null is returned.
    std::swap(Background, background);
    if (Background) {
        Background->SetSide(this);
        Background->SetAttached(true);
    }
    if (background)
        background->SetAttached(false);
    ReportChange(chRendering);
    return background;
}
