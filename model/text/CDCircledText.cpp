/*
 * Lays a text along a circle, character by character, and paints it into a picture with a
 * transparent ground. BuildCharFormats flattens the editor's document into CharFormats and
 * m_chars, which share one index; measuring, fonts and Render work from them until InvalidateCache
 * empties them. Render also records Radius, CharHeight, StartAngle and EndAngle, which DrawGuides
 * and HitTest read, so both depend on an earlier rendering. Angles count in degrees anticlockwise
 * from 3 o'clock, while screen y grows downwards, so the polar helpers flip its sign.
 */
#include "model/text/CDCircledText.h"

#include "model/image/PNGObjectFunctions.h"
#include "model/objects/ObjectChange.h"
#include "model/sides/CDSide.h"
#include "model/text/TextImage.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "platform/rtf/RtfFormat.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTransform>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegrees = 180.0 / M_PI;

// The remainder keeps the sign of a negative angle, so a turn is added and the remainder taken
// again: -90 gives 270, and 360 gives 0.
int Normalized(int angle)
{
    return ((angle % 360) + 360) % 360;
}

// Draws text at origin (in the coordinates place maps onto picture) with hard edges: large
// glyphs come out of the rasteriser antialiased whatever the font asks, and their edge
// pixels, blended with the transparent key colour, would print as a pale fringe. The
// glyphs' coverage is drawn apart and every pixel covered at least half takes the colour.
void DrawHardEdged(QImage &picture, const QTransform &place, const QFont &font, const QColor &colour, bool rtl,
                   const QPoint &origin, const QString &text)
{
    const QFontMetrics fm(font);
    // One line height of margin on each side catches glyph parts that reach beyond the advance
    // width or the line.
    const int margin = fm.height();
    const QRectF local(origin.x() - margin, origin.y() - fm.ascent() - margin,
                       fm.horizontalAdvance(text) + 2 * margin, fm.height() + 2 * margin);
    // Clipping to the picture keeps the row writes below inside its memory.
    const QRect box = place.mapRect(local).toAlignedRect().intersected(picture.rect());
    if (box.isEmpty())
        return;
    QImage coverage(box.size(), QImage::Format_Alpha8);
    if (coverage.isNull())
        return;
    coverage.fill(0);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        // The text is placed first and shifted second, so the box's top left corner lands on pixel
        // 0, 0 of the coverage.
        p.setTransform(place * QTransform::fromTranslate(-box.left(), -box.top()));
        p.setFont(font);
        p.setPen(QColor(0, 0, 0));
        p.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(origin, text);
    }
    const QRgb ink = colour.rgb() | 0xFF000000u;
    for (int y = 0; y < box.height(); ++y) {
        const uchar *cover = coverage.constScanLine(y);
        // Pixels are written as 32-bit values, so picture must have a 32-bit format, as the one
        // Render passes does.
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(box.top() + y)) + box.left();
        for (int x = 0; x < box.width(); ++x)
            if (cover[x] >= 128)
                row[x] = ink;
    }
}

} // namespace

QPoint PolarPoint(const QPoint &centre, double radius, double angleDeg)
{
    const double a = angleDeg / kDegrees;
    return QPoint(DelphiRoundInt(centre.x() + radius * std::cos(a)), DelphiRoundInt(centre.y() - radius * std::sin(a)));
}

// The arc tangent only covers -90 to 90 degrees, so points left of the centre get half a turn
// more: 10 left and 10 up gives -45 + 180 = 135. A point straight above or below is handled apart
// to avoid dividing by zero, and the centre itself counts as 90.
void PointToPolar(const QPoint &p, const QPoint &centre, int &distance, int &angle)
{
    const double dx = p.x() - centre.x();
    const double dy = centre.y() - p.y();
    distance = DelphiRoundInt(std::sqrt(dx * dx + dy * dy));
    if (dx == 0) {
        angle = dy >= 0 ? 90 : -90;
    } else {
        angle = DelphiRoundInt(std::atan(dy / dx) * kDegrees);
        if (dx < 0)
            angle += 180;
    }
    angle = Normalized(angle);
}

void DrawArc(QPainter &canvas, const QPoint &centre, int radius, int from, int to)
{
    if (radius <= 0)
        return;
    // Normalizing the difference lets the arc cross 3 o'clock: from 300 to 60 gives -240, which
    // becomes a span of 120.
    int span = Normalized(to - from);
    if (span == 0)
        span = 360;
    // Qt takes arc angles in sixteenths of a degree, positive anticlockwise.
    canvas.drawArc(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), from * 16, span * 16);
}

TCDCircledText::TCDCircledText(TCDSide *side) : TCDText(side)
{
    Angle = 0;
    if (side)
        Rect = side->GetPrintableRect();
    // The base constructor's call reaches only the base version, since this class is not yet built
    // at that point.
    InvalidateCache();
}

TCDCircledText::~TCDCircledText() = default;

void TCDCircledText::Assign(const TCDObject &source)
{
    // A source that is a text but not a circled one leaves InsideOut as it was.
    TCDText::Assign(source);
    if (const auto *circled = dynamic_cast<const TCDCircledText *>(&source))
        SetInsideOut(circled->InsideOut);
}

void TCDCircledText::SetInsideOut(bool value)
{
    if (value == InsideOut)
        return;
    InsideOut = value;
    TextChanged(chRendering);
}

void TCDCircledText::InvalidateCache()
{
    TCDText::InvalidateCache();
    // During a drag or a move the measurements stay, so the text is not taken apart again at each
    // mouse step. Otherwise everything goes together: BuildCharFormats does nothing while
    // CharFormats has entries, so emptying it is what makes the text be read anew.
    if (Dragging || (Side && Side->Moving))
        return;
    CharHeightCache = -1;
    TextWidthCache = -1;
    CharFormats.clear();
    m_chars.clear();
}

void TCDCircledText::MoveOrResize(uint8_t handle, int x, int y, const QPoint &downPoint,
                                  Qt::KeyboardModifiers shift, bool updateView)
{
    TCDText::MoveOrResize(handle, x, y, downPoint, shift, updateView);
    // The rectangle is kept at least one unit wide and high, and is set again only when the base
    // class left it smaller.
    TRect r = Rect;
    if (r.Right - r.Left < 1)
        r.Right = r.Left + 1;
    if (r.Bottom - r.Top < 1)
        r.Bottom = r.Top + 1;
    if (r.Right != Rect.Right || r.Bottom != Rect.Bottom)
        SetRect(r);
}

// Fills CharFormats and m_chars with one entry per character, line ends left out. It must run
// before FontOf, Piece or ArabicRunEnd, which index both without a check. An empty text leaves
// nothing to mark it as read and is simply read again on the next call.
void TCDCircledText::BuildCharFormats()
{
    if (!CharFormats.empty())
        return;
    m_chars.clear();
    const QTextDocument &doc = Editor.Document();
    const bool rtlParagraph = doc.begin().isValid() && doc.begin().blockFormat().layoutDirection() == Qt::RightToLeft;
    for (const TTextChar &c : TextCharacters(doc)) {
        const QTextCharFormat &f = c.Format;
        TCharFormat cf;
        const QStringList families = f.fontFamilies().toStringList();
        cf.FaceName = families.isEmpty() ? f.stringProperty(QTextFormat::FontFamily) : families.front();
        if (cf.FaceName.isEmpty())
            cf.FaceName = QStringLiteral("Arial");
        const double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 12.0;
        // Points become pixels at the screen's resolution: 12 points at 96 pixels per inch give
        // 16.
        cf.Height = std::max(1, DelphiRoundInt(points * ScreenPPI() / 72.0));
        cf.Bold = f.fontWeight() > QFont::Medium;
        cf.Italic = f.fontItalic();
        cf.Charset = RtfCharsetOf(f);
        cf.Color = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : QColor(0, 0, 0);
        cf.StrikeOut = f.fontStrikeOut();
        cf.Underline = f.fontUnderline();
        cf.RightToLeftChar = IsRightToLeftCharset(cf.Charset);
        cf.RightToLeftParagraph = rtlParagraph;
        cf.Arabic = cf.Charset == kArabicCharset;
        if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            cf.VerticalOffset = 1;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            cf.VerticalOffset = 2;
        // Subscripts and superscripts are drawn at 0.7 of the size, so 16 pixels become 11.
        if (cf.VerticalOffset != 0)
            cf.Height = std::max(1, DelphiRoundInt(0.7 * cf.Height));
        CharFormats.push_back(cf);
        m_chars += c.Char;
    }
}

QFont TCDCircledText::FontOf(int j, int zoom) const
{
    const TCharFormat &cf = CharFormats[size_t(j)];
    QFont font(cf.FaceName);
    // Qt needs a pixel size above zero, so small text at a low zoom stops at 1.
    font.setPixelSize(std::clamp(DelphiRoundInt(cf.Height * zoom / 100.0), 1, 16384));
    font.setWeight(cf.Bold ? QFont::Bold : QFont::Normal);
    font.setItalic(cf.Italic);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Arabic letters join, so a run of them is measured and drawn as one string. With such letters at
// 3, 4 and 5 and a digit at 6, starting from 3 gives 6. Callers take the font from the first
// index, so the whole run gets its first letter's format.
int TCDCircledText::ArabicRunEnd(int j) const
{
    auto arabicLetter = [this](int i) { return CharFormats[size_t(i)].Arabic && m_chars[i].isLetter(); };
    int end = j + 1;
    if (arabicLetter(j))
        while (end < int(CharFormats.size()) && arabicLetter(end))
            ++end;
    return end;
}

QString TCDCircledText::Piece(int j, int end) const
{
    return m_chars.mid(j, end - j);
}

int TCDCircledText::PieceWidth(int j, int end, int zoom) const
{
    return QFontMetrics(FontOf(j, zoom)).horizontalAdvance(Piece(j, end));
}

int TCDCircledText::MaxCharHeight(int zoom)
{
    // The cache may be tested before the formats are built because InvalidateCache drops both
    // together.
    if (CharHeightCache >= 0 && CharHeightZoom == zoom)
        return CharHeightCache;
    BuildCharFormats();
    int h = 1;
    for (int j = 0; j < int(CharFormats.size());) {
        const int end = ArabicRunEnd(j);
        h = std::max(h, QFontMetrics(FontOf(j, zoom)).height());
        j = end;
    }
    CharHeightCache = h;
    CharHeightZoom = zoom;
    return h;
}

int TCDCircledText::TextWidth(int zoom, int from, int to)
{
    BuildCharFormats();
    const int n = int(CharFormats.size());
    // Only a range covering the whole text may use or fill the cache; the part widths that Render
    // asks for must not overwrite it.
    const bool whole = from <= 0 && (to < 0 || to >= n - 1);
    if (whole && TextWidthCache >= 0 && TextWidthZoom == zoom)
        return TextWidthCache;
    if (to < 0 || to >= n)
        to = n - 1;
    from = std::max(0, from);
    int width = 0;
    for (int j = from; j <= to;) {
        // A run that goes on past the wanted range is cut at the range's end.
        const int end = std::min(ArabicRunEnd(j), to + 1);
        width += PieceWidth(j, end, zoom);
        j = end;
    }
    if (whole) {
        TextWidthCache = width;
        TextWidthZoom = zoom;
    }
    return width;
}

int TCDCircledText::MaxRadius() const
{
    const int zoom = Zoom();
    return std::min((Rect.Width() / 2) * zoom / 100, (Rect.Height() / 2) * zoom / 100);
}

// Returns an empty picture when there is no text, when the picture would pass the pixel limit or
// when it can't be allocated. The ring's radius comes from MaxRadius at the document's zoom and
// the glyphs from the argument, so the two must agree for the letters to fit the ring.
QImage TCDCircledText::Render(int zoom)
{
    BuildCharFormats();
    const int n = int(CharFormats.size());
    if (n == 0)
        return QImage();
    const TRect C = GetZoomedRect();
    // Multiplied in 64 bits, since a large side at a high zoom could overflow an int.
    if (int64_t(std::max(1, C.Width())) * std::max(1, C.Height()) > kMaxTextPixels)
        return QImage();
    QImage M(std::max(1, C.Width()), std::max(1, C.Height()), QImage::Format_RGB32);
    if (M.isNull())
        return QImage();
    M.fill(kTextKeyColor);
    const QPoint P(M.width() / 2, M.height() / 2);

    ArcLength = TextWidth(zoom);
    const int H = MaxCharHeight(zoom);
    CharHeight = H;
    // The ring leaves one character height inside the greatest radius. With a radius of 200 and a
    // height of 40 it is 160, and inside out 4 less, 156.
    int s = MaxRadius() - H;
    if (InsideOut)
        s -= DelphiRoundInt(H * 0.11);
    // Characters taller than the ring would leave no circle to stand on.
    s = std::max(s, 1);
    Radius = s;

    const bool rtlParagraph = CharFormats.front().RightToLeftParagraph;
    // The sign k * dir tells which way the text advances: positive is clockwise, negative
    // anticlockwise. Inside out and right to left each flip it, so both together cancel out.
    int dir = rtlParagraph ? -1 : 1;
    const int k = InsideOut ? -1 : 1;
    // Length over radius is an angle in radians. A text 314 pixels long on a radius of 100 takes
    // about 180 degrees, so half is 90, and with Angle 0 an outside text starts at 1800 tenths,
    // the 9 o'clock point.
    const double half = ArcLength / 2.0 / s * kDegrees;
    // Tenths of degrees: the text is centred on the direction 90 - Angle and laid from
    // one end.
    double u = (k * dir * half + 90 - Angle) * 10;
    // Where the paragraph's own direction resumes after a run against it.
    double savedU = u;
    bool runRtl = rtlParagraph;
    bool underline = false;
    bool strike = false;
    QColor lastColor(0, 0, 0);

    {
        QPainter p(&M);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        for (int j = 0; j < n;) {
            const TCharFormat &cf = CharFormats[size_t(j)];
            // Say a left-to-right text stands at u = 1200 and meets a right-to-left run of 30
            // degrees. The direction flips, u jumps to the run's far end at 900, and savedU keeps
            // 900. The run's letters then climb back to 1200, and the next left-to-right character
            // flips the direction again and goes on from 900.
            if (cf.RightToLeftChar != runRtl) {
                runRtl = cf.RightToLeftChar;
                if (runRtl == rtlParagraph) {
                    dir = -dir;
                    u = savedU;
                } else {
                    // A run against the paragraph's direction is laid from its far end
                    // backwards.
                    int e = j;
                    while (e + 1 < n && CharFormats[size_t(e + 1)].RightToLeftChar == runRtl)
                        ++e;
                    dir = -dir;
                    u += k * dir * 10 * (TextWidth(zoom, j, e) / double(s) * kDegrees);
                    savedU = u;
                }
            }
            const int end = ArabicRunEnd(j);
            const QString piece = Piece(j, end);
            const QFont font = FontOf(j, zoom);
            const QFontMetrics fm(font);
            const int width = fm.horizontalAdvance(piece);
            // The angle this piece takes on the ring, signed by its direction of travel.
            double F = k * dir * (width / double(s) * kDegrees);
            // Each piece takes at least one degree, so that characters with no width don't pile up
            // on one point.
            if (std::abs(F) < 1)
                F = (F < 0 || (F == 0 && k * dir < 0)) ? -1 : 1;
            // The tilt in tenths of a degree, taken at the middle of the piece: a piece centred on
            // the top of the circle gets 0. Inside out adds half a turn, so letters stand upright
            // at the bottom instead.
            const int escapement = DelphiRoundInt((InsideOut ? 1800 : 0) + (u - 900) - 5 * F);

            // Subscripts and superscripts stay within the ring band: outside, a
            // superscript is raised to the capitals' top and a subscript keeps the line;
            // inside out, the other way round.
            double r = s;
            if ((!InsideOut && cf.VerticalOffset == 2) || (InsideOut && cf.VerticalOffset == 1))
                r = s + DelphiRoundInt(0.3 * H);

            // The piece is centred on the ring at the middle of its angle. Qt turns clockwise for
            // positive angles and the escapement counts anticlockwise, hence the minus sign.
            // Inside out the baseline lies one ascent further from the centre, which keeps the
            // glyphs in the same band, outwards from the ring.
            const QPoint Q = PolarPoint(P, r, u / 10 - F / 2);
            const QTransform place = QTransform().translate(Q.x(), Q.y()).rotate(-escapement / 10.0);
            DrawHardEdged(M, place, font, cf.Color, runRtl, QPoint(-width / 2, InsideOut ? fm.ascent() : 0), piece);

            // One underlined or struck out character is enough for a line along the whole text,
            // drawn in the last character's colour.
            underline = underline || cf.Underline;
            strike = strike || cf.StrikeOut;
            lastColor = cf.Color;
            u -= 10 * F;
            j = end;
        }

        // The line arcs start from a radius a tenth of the height off the ring, towards the centre
        // or, inside out, away from it. The text's length spans a slightly different angle there,
        // so the half angle is worked out again.
        int s2 = s - k * DelphiRoundInt(H * 0.1);
        s2 = std::max(s2, 1);
        const double half2 = ArcLength / 2.0 / s2 * kDegrees;
        // With Angle 0 and a half angle of 60 the text runs from 30 to 150. With Angle 90 it runs
        // from 300 to 60, so the start can be greater than the end.
        StartAngle = Normalized(90 - Angle - DelphiRoundInt(half2));
        EndAngle = Normalized(DelphiRoundInt(half2) - Angle + 90);
        QPen pen(lastColor);
        if (underline) {
            const int w = DelphiRoundInt(H / 20.0);
            pen.setWidth(std::max(1, w));
            p.setPen(pen);
            DrawArc(p, P, InsideOut ? s2 + H - w : s2 + w, StartAngle, EndAngle);
        }
        if (strike) {
            const int w = DelphiRoundInt(H / 30.0);
            pen.setWidth(std::max(1, w));
            p.setPen(pen);
            DrawArc(p, P, InsideOut ? s2 + H - H / 3 : s2 + H / 3, StartAngle, EndAngle);
        }
    }
    // Widened only after the arcs are drawn: the margin of 5 degrees is for the guides and the hit
    // test. The values may now lie outside 0 to 359.
    StartAngle -= 5;
    EndAngle += 5;

    QImage T = M.convertToFormat(QImage::Format_ARGB32);
    MakeColorTransparent(T, static_cast<TColor>(RGBColor(0xFE, 0xFE, 0xFE)), 0);
    return T;
}

void TCDCircledText::Draw(QPainter &canvas, int zoom)
{
    // The base object's drawing is called directly, so TCDText's frame is not drawn. The guides
    // need a rendering, because their radius and angles come from it.
    TCDObject::Draw(canvas, zoom);
    if (Selected && Side && !Side->PrintMode() && !Rendering.isNull())
        DrawGuides(canvas);
}

void TCDCircledText::DrawGuides(QPainter &canvas) const
{
    const TRect C = GetCanvasRect();
    const QPoint P(C.Left + C.Width() / 2, C.Top + C.Height() / 2);
    const int s = Radius;
    const int H = CharHeight;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setBrush(Qt::NoBrush);
    QPen dotted(QColor(0, 0, 0), 1);
    dotted.setDashPattern({1, 1});
    canvas.setPen(dotted);
    DrawArc(canvas, P, s, StartAngle, EndAngle);
    DrawArc(canvas, P, s + H, StartAngle, EndAngle);
    canvas.drawLine(PolarPoint(P, s, StartAngle), PolarPoint(P, s + H, StartAngle));
    canvas.drawLine(PolarPoint(P, s, EndAngle), PolarPoint(P, s + H, EndAngle));
    QPen dashed(QColor(0, 0, 0), 1);
    dashed.setDashPattern({18, 6});
    canvas.setPen(dashed);
    // The dashed line runs from the centre to the middle of the text and so shows Angle.
    canvas.drawLine(PolarPoint(P, s, 90 - Angle), P);
    canvas.restore();
}

// Narrows a hit on the body to the band the letters occupy; hits on other handles, and all hits in
// print mode, pass as the base class found them. A miss puts the caller's handle back.
bool TCDCircledText::HitTest(const QPoint &p, uint8_t &handle)
{
    const uint8_t before = handle;
    const bool hit = TCDText::HitTest(p, handle);
    if (!hit || handle != hBody || (Side && Side->PrintMode()))
        return hit;
    auto miss = [&] {
        handle = before;
        return false;
    };
    if (GetPlainText().isEmpty())
        return miss();
    const TRect C = GetCanvasRect();
    int d = 0, a = 0;
    PointToPolar(p, QPoint(C.Left + C.Width() / 2, C.Top + C.Height() / 2), d, a);
    // The range is unrolled past 360 when it crosses 3 o'clock: 295 to 65 becomes 295 to 425, and
    // a point at 10 degrees is compared as 370. Storing the larger EndAngle does no harm to the
    // arcs, since DrawArc normalizes the difference.
    if (EndAngle < StartAngle)
        EndAngle += 360;
    if (EndAngle >= 360 && a < 180)
        a += 360;
    const int maxR = MaxRadius();
    if (maxR - MaxCharHeight(Zoom()) <= d && d <= maxR && StartAngle <= a && a <= EndAngle)
        return true;
    return miss();
}
