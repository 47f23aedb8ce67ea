/*
 * Keeps a formatted text as a document and turns it into a picture that can be rotated, stretched
 * or sized to its content. Changes pass through TextChanged, which drops the cached picture and
 * reports them; DrawText later draws the picture that Render makes, with the frame on top. Render
 * paints onto a key colour, crops, rotates, makes that colour transparent and blends the result
 * onto the ground, in that order. The plain and display strings are caches too and must be cleared
 * whenever the text changes.
 */
#include "model/text/CDText.h"

#include "model/sides/SideOwner.h"
#include "model/image/PNGObjectFunctions.h"
#include "model/services/ModelServices.h"
#include "model/sides/CDSide.h"
#include "model/text/CustomFields.h"
#include "model/text/RichText.h"
#include "model/text/TextImage.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfWriter.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPolygon>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFragment>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool IsLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QByteArray DefaultTextRtf(const QString &text)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.setBlockFormat(DefaultTextBlockFormat());
    // The block's character format gives an empty paragraph the default font as well.
    c.setBlockCharFormat(DefaultTextCharFormat());
    c.insertText(text, DefaultTextCharFormat());
    return WriteRtf(doc);
}

// Pixel height of a point size at the screen's resolution.
int PointsToPixels(double points)
{
    return DelphiRoundInt(points * ScreenPPI() / 72.0);
}

} // namespace

TFontRec &DefaultTextFontRec()
{
    // Built on the first call and handed out by reference, so a change made through it holds for
    // default texts created later.
    static TFontRec rec = [] {
        TFontRec r;
        r.SetFontName(QStringLiteral("Arial"));
        r.Size = 12;
        r.Charset = 1;
        return r;
    }();
    return rec;
}

QTextCharFormat FontRecCharFormat(const TFontRec &r)
{
    QTextCharFormat f;
    const QString name = r.FontName().isEmpty() ? QStringLiteral("Arial") : r.FontName();
    f.setFontFamilies(QStringList{name});
    // A size of zero or less falls back to 12 points, and larger ones stop at 1638.
    f.setFontPointSize(r.Size > 0 ? std::min(r.Size, 1638) : 12);
    f.setFontWeight((r.Style & fsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(r.Style & fsItalic);
    f.setFontUnderline(r.Style & fsUnderline);
    f.setFontStrikeOut(r.Style & fsStrikeOut);
    f.setForeground(TColorToQColor(ColorToRGB(r.Color)));
    // Qt's format has no field for a character set, so it travels as a property of its own.
    f.setProperty(RtfCharsetProperty, int(r.Charset));
    return f;
}

QTextCharFormat DefaultTextCharFormat()
{
    return FontRecCharFormat(DefaultTextFontRec());
}

QTextBlockFormat DefaultTextBlockFormat()
{
    QTextBlockFormat b;
    b.setAlignment(Qt::AlignHCenter | Qt::AlignAbsolute);
    b.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    return b;
}

namespace {

// Every character of the text with its format; with lineEnds, a line end between blocks
// and those inside them too, otherwise none.
std::vector<TTextChar> Characters(const QTextDocument &doc, bool lineEnds)
{
    std::vector<TTextChar> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The separator stands before each block but the first, so the text has none at its end.
        if (lineEnds && b != doc.begin())
            out.push_back({QChar::ParagraphSeparator, b.charFormat()});
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            for (QChar c : frag.text())
                if (lineEnds || !IsLineEnd(c))
                    out.push_back({c, f});
        }
    }
    return out;
}

// The ground a text is blended onto: clear, or its opaque back colour.
QImage TextGround(const QSize &size, bool transparent, TColor back)
{
    QImage ground(size, QImage::Format_ARGB32);
    if (ground.isNull())
        return ground;
    if (transparent)
        ground.fill(Qt::transparent);
    else
        ground.fill(TColorToQColor(ColorToRGB(back)).rgb() | 0xFF000000u);
    return ground;
}

} // namespace

std::vector<TTextChar> TextCharacters(const QTextDocument &doc)
{
    return Characters(doc, false);
}

// ---------------------------------------------------------------- TCDText

TCDText::TCDText(TCDSide *side) : TCDObject(side)
{
    // The text starts with a default wording in the default font, in a box as wide as the side and
    // five font heights high: 80 pixels for 12 points at 96 pixels per inch.
    Editor.SetRtf(DefaultTextRtf(Services().MainText(QStringLiteral("IDS_0"))));
    const int fontHeight = std::abs(PointsToPixels(DefaultTextFontRec().Size > 0 ? DefaultTextFontRec().Size : 12));
    Rect = TRect(0, 0, side ? side->Rect.Right : 0, 5 * fontHeight);
    InvalidateCache();
}

TCDText::TCDText(TCDSide *side, NoDefaultText) : TCDObject(side)
{
    Editor.SetRtf(DefaultTextRtf(QString()));
}

TCDText::~TCDText() = default;

// The caches go first, so whoever hears of the change can't draw from the old picture.
void TCDText::TextChanged(uint8_t what)
{
    InvalidateCache();
    ReportChange(what);
}

void TCDText::SetAngle(int32_t value)
{
    // Reduced by whole turns without a loop, so any value settles at once.
    int64_t a = value;
    // Settles in -180 to 180, with both ends possible: 190 becomes -170, 540 becomes 180 and -540
    // becomes -180.
    if (a > 180)
        a -= ((a - 180 + 359) / 360) * 360;
    else if (a < -180)
        a += ((-180 - a + 359) / 360) * 360;
    if (a == Angle)
        return;
    Angle = static_cast<int32_t>(a);
    TextChanged(chRendering);
}

void TCDText::SetAutoSize(bool value)
{
    if (value == AutoSize)
        return;
    AutoSize = value;
    // The bounds are reported too, because an automatically sized text changes its rectangle when
    // it is next rendered.
    TextChanged(chRendering | chBounds);
}

void TCDText::SetStretch(bool value)
{
    if (value == Stretch)
        return;
    Stretch = value;
    TextChanged(chRendering);
}

void TCDText::SetVAlign(uint8_t value)
{
    if (value == VAlign)
        return;
    VAlign = value;
    TextChanged(chRendering);
}

void TCDText::SetTransparent(bool value)
{
    if (value == Transparent)
        return;
    Transparent = value;
    TextChanged(chRendering);
}

void TCDText::SetFrameColor(TColor value)
{
    if (value == FrameColor)
        return;
    FrameColor = value;
    TextChanged(chRendering);
}

void TCDText::SetFrameWidth(int32_t value)
{
    // Limited before the comparison, so asking again for a width beyond the limit reports no
    // change.
    value = std::clamp(value, 0, kMaxTextFrameWidth);
    if (value == FrameWidth)
        return;
    FrameWidth = value;
    TextChanged(chRendering);
}

void TCDText::SetBackColor(TColor value)
{
    if (value == BackColor)
        return;
    BackColor = value;
    TextChanged(chRendering);
}

void TCDText::SetRtf(const QByteArray &rtf)
{
    Editor.SetRtf(rtf);
    // Cleared here as well, because InvalidateCache keeps both strings during a drag or a move.
    PlainTextCache.clear();
    DisplayTextCache.clear();
    TextChanged(chRendering);
}

// Hands edit a cursor that selects the whole document. The change is reported whatever edit does,
// even if it does nothing.
void TCDText::FormatAll(const std::function<void(QTextCursor &all)> &edit)
{
    QTextCursor all(&Editor.Edit());
    all.select(QTextCursor::Document);
    edit(all);
    PlainTextCache.clear();
    DisplayTextCache.clear();
    TextChanged(chRendering);
}

void TCDText::Assign(const TCDObject &source)
{
    const auto *text = dynamic_cast<const TCDText *>(&source);
    // Tested before the base class copies its part, so a source that is no text changes nothing at
    // all.
    if (!text)
        return;
    TCDObject::Assign(source);
    if (text != this)
        CopyRichText(text->Editor, Editor);
    // The fields are set directly, not through their setters, so the whole copy makes one report
    // from this class.
    BackColor = text->BackColor;
    Transparent = text->Transparent;
    VAlign = text->VAlign;
    AutoSize = text->AutoSize;
    Stretch = text->Stretch;
    Angle = text->Angle;
    FrameColor = text->FrameColor;
    FrameWidth = text->FrameWidth;
    PlainTextCache.clear();
    DisplayTextCache.clear();
    TextChanged(chRendering | chBounds);
}

bool TCDText::IsSeeThrough() const
{
    return TCDObject::IsSeeThrough() || Transparent;
}

void TCDText::SetText(const QString &text)
{
    QString normal = text;
    // The pairs must go first; a lone pass over the carriage returns would turn each pair into two
    // line ends.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    if (normal == Editor.PlainText())
        return;
    QTextDocument &doc = Editor.Edit();
    QTextCursor c(&doc);
    QTextCharFormat format = DefaultTextCharFormat();
    const std::vector<TTextChar> chars = TextCharacters(doc);
    const bool empty = chars.empty();
    // The new text takes the format of the old one's first character, which has to be read before
    // the old text is removed. An empty document has no such character and gets the default
    // formats.
    if (!empty)
        format = chars.front().Format;
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    if (empty) {
        c.setBlockFormat(DefaultTextBlockFormat());
        c.setBlockCharFormat(format);
    }
    c.insertText(normal, format);
    // The text's scripts take their character sets, as when they are typed.
    GiveScriptCharsets(doc, 0, doc.characterCount() - 1);
    PlainTextCache.clear();
    DisplayTextCache.clear();
    TextChanged(chRendering);
}

QString TCDText::GetText() const
{
    return GetWideLines().join(QLatin1String("\r\n"));
}

QStringList TCDText::GetWideLines() const
{
    QStringList lines;
    const QTextDocument &doc = Editor.Document();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

QString TCDText::GetPlainText() const
{
    // An empty cache means not yet built, so an empty text is gathered anew on each call.
    if (PlainTextCache.isEmpty()) {
        QString s;
        for (const TTextChar &c : TextCharacters(Editor.Document()))
            s += c.Char;
        PlainTextCache = s;
    }
    return PlainTextCache;
}

QString TCDText::GetDisplayText() const
{
    if (!DisplayTextCache.isEmpty())
        return DisplayTextCache;
    const QTextDocument &doc = Editor.Document();
    // The text's lines in one line: a blank stands between two lines unless one of them
    // already ends or starts with one, so "1. Song" and "2. Song" do not run together.
    std::vector<TTextChar> chars;
    bool lineEnded = false;
    for (const TTextChar &c : Characters(doc, true)) {
        if (IsLineEnd(c.Char)) {
            // Line ends before the first character count for nothing, which also ensures that
            // chars has a last element when the flag is set. Several line ends in a row still give
            // one blank.
            lineEnded = !chars.empty();
            continue;
        }
        if (lineEnded && !c.Char.isSpace() && !chars.back().Char.isSpace())
            chars.push_back({QLatin1Char(' '), chars.back().Format});
        lineEnded = false;
        chars.push_back(c);
    }
    const bool rtlParagraph = doc.begin().isValid() && doc.begin().blockFormat().layoutDirection() == Qt::RightToLeft;
    QString result;
    if (!rtlParagraph || chars.size() <= 1) {
        for (const TTextChar &c : chars)
            result += c.Char;
    } else {
        // Runs of one reading direction, put in reverse order, each keeping its own.
        QString run;
        bool runRtl = false;
        for (const TTextChar &c : chars) {
            const bool rtl = IsRightToLeftCharset(RtfCharsetOf(c.Format));
            // A right-to-left blank after a left-to-right run goes to that run's front instead of
            // opening a run of its own. In a right-to-left paragraph, the run R, the run x, such a
            // blank and the run S come out as "S xR", with the blank between S and x.
            if (!run.isEmpty() && c.Char == u' ' && rtl && !runRtl) {
                run.prepend(c.Char);
                continue;
            }
            if (run.isEmpty() || rtl == runRtl) {
                runRtl = rtl;
                run += c.Char;
                continue;
            }
            result.prepend(run);
            run = QString(c.Char);
            runRtl = rtl;
        }
        result.prepend(run);
    }
    DisplayTextCache = result;
    return result;
}

const TCustomRecord *TCDText::MergeRecord() const
{
    return Side && Side->Owner ? Side->Owner->MergeRecord() : nullptr;
}

// Each edge is rounded by itself, so the width in pixels can change by one as the rectangle moves.
// The product is taken in 64 bits to avoid overflow.
TRect TCDText::ZoomedRectAt(int zoom) const
{
    const int64_t z = zoom;
    auto e = [z](int v) { return DelphiRoundInt(static_cast<double>(z * v) / 100.0); };
    return TRect(e(Rect.Left), e(Rect.Top), e(Rect.Right), e(Rect.Bottom));
}

// Lowers the factor until the enlarged layout fits the pixel limit, but never below 1. The factor
// counts squared: a 1000 by 1000 text at factor 4 takes 16 million pixels.
int TCDText::StretchFactorFor(int64_t width, int64_t height)
{
    const int64_t area = std::max<int64_t>(1, width) * std::max<int64_t>(1, height);
    int k = kStretchFactor;
    while (k > 1 && area * k * k > kMaxStretchPixels)
        --k;
    return k;
}

// Returns an empty picture when a size passes the limit or an allocation fails. An automatically
// sized text at a right angle also changes Rect here, so the zoomed rectangle has to be taken
// again after that step.
QImage TCDText::Render(int zoom)
{
    zoom = std::max(1, zoom);
    int angle = Angle;
    if (angle < 0)
        angle += 360;
    angle = ((angle % 360) + 360) % 360;
    // At 90 both flags are set, at 0 only the first, and at 60 only the second. Right angles allow
    // fitting the box to the text; the second flag tells that the lines run more down the box than
    // across it.
    const bool right = angle % 90 == 0;
    const bool vertical = (45 < angle && angle < 135) || (225 < angle && angle < 315);
    const int frame = std::clamp(FrameWidth, 0, kMaxTextFrameWidth);
    const TRect sideRect = Side ? Side->Rect : Rect;
    const int sideW = sideRect.Width();
    const int sideH = sideRect.Height();

    // A stretched text is laid out at a larger zoom of its own and resampled down; the
    // document's zoom stays as it is.
    int z = zoom;
    if (Stretch) {
        const TRect c = ZoomedRectAt(zoom);
        // An automatically sized text is laid out against the whole side, so the side and not the
        // current box decides the factor.
        const int64_t w = AutoSize ? int64_t(sideW) * zoom / 100 : c.Width();
        const int64_t h = AutoSize ? int64_t(sideH) * zoom / 100 : c.Height();
        z = zoom * StretchFactorFor(w, h);
    }
    TRect C = ZoomedRectAt(z);
    const int f = static_cast<int>(int64_t(frame) * z / 100);

    int64_t w, h;
    if (AutoSize && right && vertical) {
        w = int64_t(sideW - 2 * frame) * z / 100;
        h = int64_t(sideH - 2 * frame) * z / 100;
    } else if (AutoSize) {
        w = int64_t(sideW) * z / 100;
        h = int64_t(sideH) * z / 100;
        if (vertical)
            std::swap(w, h);
    } else {
        // The frame takes its width from both sides. For a steep angle the sides are then
        // exchanged: a box 100 by 400 without a frame at 90 degrees is laid out 400 wide and 100
        // high, and fits once it is turned.
        const int64_t inner = int64_t(2 * frame) * z / 100;
        w = C.Width() - inner;
        h = C.Height() - inner;
        if (vertical)
            std::swap(w, h);
    }
    // A frame wider than the box leaves no room: the text is laid out in one pixel.
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
    // The merge works on a copy of the source: the stored text keeps its bytes.
    QByteArray rtf = Editor.Rtf();
    if (const TCustomRecord *record = MergeRecord())
        rtf = MergeFieldsInRtf(rtf, *record);
    // A text sized to its content needs a picture only as tall as its lines, not as the
    // whole side (a large side at a high zoom would pass the limit below).
    // Half a height more leaves room for glyphs that reach below their lines.
    if (AutoSize && right && w <= INT32_MAX / 8) {
        // The added half and 8 pixels only make room while painting; the crop below removes what
        // stays empty. The height never grows beyond the limit already set by the side.
        const int64_t lines = RichTextHeight(rtf, static_cast<int>(w), z);
        h = std::min<int64_t>(h, lines + lines / 2 + 8);
    }
    // The final size is checked as well as the layout size, because a stretched text returns to
    // the box at the document's zoom.
    const TRect c100 = ZoomedRectAt(zoom);
    if (w > INT32_MAX / 8 || h > INT32_MAX / 8 || w * h > kMaxTextPixels
        || int64_t(std::max(1, c100.Width())) * std::max(1, c100.Height()) > kMaxTextPixels)
        return QImage();
    QImage M(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    if (M.isNull())
        return QImage();
    M.fill(kTextKeyColor);
    {
        // The painter ends with this block, before the picture is cropped and replaced.
        QPainter p(&M);
        DrawRichTextSource(rtf, p, TRect(0, 0, M.width(), M.height()), z, false);
    }

    if (AutoSize && right) {
        const QTextDocument &doc = Editor.Document();
        const QTextBlock first = doc.begin();
        // The first paragraph's alignment stands for the whole text when choosing which side
        // margins to crop.
        Qt::Alignment a = first.isValid() ? first.blockFormat().alignment() : Qt::Alignment(Qt::AlignLeft);
        bool leftAligned = (a & Qt::AlignLeft) != 0;
        bool rightAligned = (a & Qt::AlignRight) != 0;
        // Without the absolute flag, left and right follow the paragraph's direction.
        if (!(a & Qt::AlignAbsolute) && first.isValid() && first.blockFormat().layoutDirection() == Qt::RightToLeft)
            std::swap(leftAligned, rightAligned);
        M = CropToContent(M, kTextKeyColor, !leftAligned, !rightAligned, true, true);
        // Converts the cropped size back to document units with room for the frame and 4 pixels. A
        // picture 396 wide at zoom 200 without a frame gives (396 + 4) / 200 * 100 = 200.
        const double grow = 2.0 * frame + 4;
        const int across = DelphiRoundInt((M.width() + grow) / z * 100);
        const int down = DelphiRoundInt((M.height() + grow) / z * 100);
        TRect r = Rect;
        // The picture is not turned yet, so for a vertical text its width becomes the box's
        // height. The top left corner stays where it is.
        if (vertical) {
            r.Right = r.Left + down;
            r.Bottom = r.Top + across;
        } else {
            r.Right = r.Left + across;
            r.Bottom = r.Top + down;
        }
        // Sizing to the content is part of drawing the text, not an edit; what shows the
        // text's bounds is told once the drawing is done.
        if (r != Rect) {
            Rect = r;
            ReportChange(chFitted);
        }
        C = ZoomedRectAt(z);
    } else {
        // The side margins go only when stretching; otherwise they carry the paragraphs' alignment
        // and must stay.
        M = CropToContent(M, kTextKeyColor, Stretch, Stretch, true, true);
    }

    if (angle != 0) {
        M = RotateImage(M, angle, kTextKeyColor);
        if (M.isNull())
            return QImage();
        if (M.width() > C.Width()) {
            // What sticks out of the box is trimmed equally on both sides. Halving rounds down, so
            // a picture 105 wide in a box of 100 loses 4 and keeps one pixel too many.
            const int d = (M.width() - C.Width()) / 2;
            M = M.copy(d, 0, std::max(1, M.width() - 2 * d), M.height());
        }
        if (M.height() > C.Height()) {
            const int d = (M.height() - C.Height()) / 2;
            M = M.copy(0, d, M.width(), std::max(1, M.height() - 2 * d));
        }
    }

    // The block's place in the canvas rectangle.
    const int wm = M.width();
    const int hm = M.height();
    // Centring is the start value and holds for odd angles, for VAlign 1 and for boxes fitted to
    // the text.
    const int centreX = C.Left + (C.Width() - wm) / 2;
    const int centreY = C.Top + (C.Height() - hm) / 2;
    int x = centreX;
    int y = centreY;
    if (AutoSize && right) {
        // centred
    } else if (angle == 0 || angle == 180) {
        // VAlign 0 puts the block at the text's own top and 2 at its bottom. Upside down, the
        // text's top is the box's bottom, so the two places are exchanged.
        x = C.Left + f;
        const int top = C.Top + f;
        const int bottom = C.Bottom - hm - f;
        if (VAlign == 0)
            y = angle == 0 ? top : bottom;
        else if (VAlign == 2)
            y = angle == 0 ? bottom : top;
    } else if (angle == 90 || angle == 270) {
        // For a text turned by a quarter VAlign works across the box: at 90 the text's top faces
        // left, at 270 right.
        y = C.Top + f;
        const int leftX = C.Left + f;
        const int rightX = C.Right - wm - f;
        if (VAlign == 0)
            x = angle == 90 ? leftX : rightX;
        else if (VAlign == 2)
            x = angle == 90 ? rightX : leftX;
    }

    // The layout picture has no alpha channel, so it is converted before its key colour can become
    // transparent.
    QImage T = M.convertToFormat(QImage::Format_ARGB32);
    MakeColorTransparent(T, static_cast<TColor>(RGBColor(0xFE, 0xFE, 0xFE)), 0);
    // Lets go of the layout picture before the ground is allocated, since both can be large.
    M = QImage();
    // The layout zoom has done its work; the ground is made at the size that is really drawn.
    if (Stretch)
        C = ZoomedRectAt(zoom);

    QImage B = TextGround(QSize(std::max(1, C.Width()), std::max(1, C.Height())), Transparent, BackColor);
    if (B.isNull())
        return QImage();
    if (Stretch) {
        // The stretched text keeps clear of the frame by one unit on each side. If nothing is left
        // between the edges, the bare ground is the result.
        const int inset = static_cast<int>(int64_t(frame + 1) * 2 * zoom / 100);
        const int d = static_cast<int>(int64_t(frame + 1) * zoom / 100);
        const int tw = B.width() - inset;
        const int th = B.height() - inset;
        if (tw < 1 || th < 1)
            return B;
        ResizePNG(T, tw, th);
        x = C.Left + d;
        y = C.Top + d;
    }
    // The position counts in canvas coordinates while the ground starts at 0, so the box's corner
    // is taken off.
    BlendPNGOver(T, B, x - C.Left, y - C.Top);
    return T;
}

// Renders just the wanted piece of a text whose whole picture would pass the pixel limit. Only
// plain layouts are handled here; rotated, stretched or automatically sized texts, and those that
// fit the limit, go to the base class. The part is in pixels from the zoomed rectangle's corner.
QImage TCDText::RenderPart(int zoom, const TRect &part)
{
    zoom = std::max(1, zoom);
    const TRect C = ZoomedRectAt(zoom);
    const bool tooLarge = int64_t(std::max(1, C.Width())) * std::max(1, C.Height()) > kMaxTextPixels;
    if (!tooLarge || Angle != 0 || Stretch || AutoSize || part.IsEmpty())
        return TCDObject::RenderPart(zoom, part);
    const int frame = std::clamp(FrameWidth, 0, kMaxTextFrameWidth);
    const int f = static_cast<int>(int64_t(frame) * zoom / 100);
    const int w = std::max(1, C.Width() - 2 * f);
    const int h = std::max(1, C.Height() - 2 * f);
    QByteArray rtf = Editor.Rtf();
    if (const TCustomRecord *record = MergeRecord())
        rtf = MergeFieldsInRtf(rtf, *record);
    // The text block sits in the rectangle as the whole rendering places it.
    const int lines = std::min(h, std::max(1, RichTextHeight(rtf, w, zoom)));
    // VAlign has the same meaning as in Render at angle 0, so pieces line up with one another.
    int y = f;
    if (VAlign == 1)
        y = (C.Height() - lines) / 2;
    else if (VAlign == 2)
        y = C.Height() - lines - f;
    const QRect wanted = QRect(part.Left, part.Top, part.Width(), part.Height()).intersected(QRect(0, 0, C.Width(), C.Height()));
    if (wanted.isEmpty() || int64_t(wanted.width()) * wanted.height() > kMaxTextPixels)
        return QImage();
    QImage M(wanted.size(), QImage::Format_RGB32);
    if (M.isNull())
        return QImage();
    M.fill(kTextKeyColor);
    {
        QPainter p(&M);
        p.setClipRect(QRect(QPoint(0, 0), wanted.size()));
        // Shifts the layout so that the wanted corner falls on pixel 0, 0: with a frame of 5 and a
        // piece starting at 1000, the text begins at -995.
        p.translate(f - wanted.left(), y - wanted.top());
        DrawRichTextSource(rtf, p, TRect(0, 0, w, lines), zoom, false);
    }
    QImage T = M.convertToFormat(QImage::Format_ARGB32);
    M = QImage();
    MakeColorTransparent(T, static_cast<TColor>(RGBColor(0xFE, 0xFE, 0xFE)), 0);
    QImage B = TextGround(wanted.size(), Transparent, BackColor);
    if (B.isNull())
        return QImage();
    BlendPNGOver(T, B, 0, 0);
    return T;
}

void TCDText::Draw(QPainter &canvas, int zoom)
{
    DrawText(canvas, zoom);
}

void TCDText::DrawText(QPainter &canvas, int zoom)
{
    const TRect z = GetZoomedRect();
    // A difference of one pixel is let pass, since rounding the edges separately can cause it
    // without any change of size. Anything larger drops both pictures, and they are made again.
    if (!Rendering.isNull()
        && (std::abs(z.Width() - CachedRect.Width()) > 1 || std::abs(z.Height() - CachedRect.Height()) > 1)) {
        Rendering = QImage();
        ShadowRendering = QImage();
    }
    TCDObject::Draw(canvas, zoom);
    DrawFrame(canvas, zoom);
}

void TCDText::DrawFrame(QPainter &canvas, int zoom) const
{
    const int frame = std::clamp(FrameWidth, 0, kMaxTextFrameWidth);
    if (frame <= 0)
        return;
    const TRect C = GetCanvasRect();
    // Rounded up, so that a frame of one unit still shows at a low zoom.
    const int n = static_cast<int>(std::ceil(frame * static_cast<double>(zoom) / 100.0));
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    QPen pen = canvas.pen();
    // A colour that cannot be set leaves the pen's colour as it was.
    if (FrameColor != clNone)
        pen.setColor(TColorToQColor(ColorToRGB(FrameColor)));
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        // Draws nested outlines one pixel thick, each a pixel further in, so the frame grows
        // inwards and never leaves the box. It stops once the opposite edges have crossed.
        const int l = C.Left + i, t = C.Top + i, r = C.Right - i - 1, b = C.Bottom - i - 1;
        if (l > r || t > b)
            break;
        QPolygon poly;
        poly << QPoint(l, t) << QPoint(r, t) << QPoint(r, b) << QPoint(l, b);
        canvas.drawPolygon(poly);
    }
    canvas.restore();
}

bool TCDText::HitTest(const QPoint &p, uint8_t &handle)
{
    const bool hit = TCDObject::HitTest(p, handle);
    // The box follows the content here, so dragging an edge could not resize it; a hit on any
    // handle counts as one on the body.
    if (hit && AutoSize && Angle % 90 == 0)
        handle = hBody;
    return hit;
}

void TCDText::InvalidateCache()
{
    TCDObject::InvalidateCache();
    // The base class is told in any case, but the strings stay during a drag or a move, which
    // leaves the text itself unchanged.
    if (Dragging || (Side && Side->Moving))
        return;
    PlainTextCache.clear();
    DisplayTextCache.clear();
}
