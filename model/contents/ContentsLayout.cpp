/*
 * Flows a disc's file tree as lines of text over the sides that allow a listing, column by column.
 * LayoutDiscContents builds a Flow, whose Tree walks the list depth first and hands each name to
 * Entry, which steps past objects and moves to the next column or side when one is full. The
 * result is plain data that PaintContentsLines draws later, one side and page at a time.
 * ContentsDividers shares Geometry with the flow, so both use the same column widths. Names left
 * over when the sides run out are dropped.
 */
#include "model/contents/ContentsLayout.h"

#include "model/contents/FileList.h"
#include "platform/DelphiMath.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Width of one column, and where the first column starts, measured from the side's left edge.
struct ColumnGeometry
{
    int width = 0; // w
    int start = 0; // r
};

// Divides the usable width evenly; the remainder of the integer division stays unused at the
// right. A back inlay 1500 wide with spineRight 60 and 2 columns gives (1500 - 120) / 2 = 690,
// starting at 60. A sleeve has the given number of columns in each half. The count must not be 0,
// so callers clamp it first.
ColumnGeometry Geometry(const TContentsSide &side, int columns)
{
    switch (side.kind) {
    case TContentsSideKind::BackInlay:
        return {(side.width - 2 * side.spineRight) / columns, side.spineRight};
    case TContentsSideKind::DvdBox:
        return {(side.width - side.spineRight) / columns, side.spineRight};
    case TContentsSideKind::Sleeve:
        return {side.width / (2 * columns), 0};
    case TContentsSideKind::Plain:
        break;
    }
    return {side.width / columns, 0};
}

bool AllowsContents(const TContentsSide &side)
{
    return side.enabled && side.showContents;
}

// Ceiling of a / b for b > 0.
long long CeilDiv(long long a, long long b)
{
    // Integer division truncates towards zero, which is already the ceiling for a negative a: 7 /
    // 3 gives 3, -7 / 3 gives -2.
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Holds the writing position while the tree is walked. m_side is null once no side is left, and
// nothing may be placed then. The flow and params are kept by reference and must outlive the
// object.
class Flow
{
public:
    Flow(const std::vector<TContentsSide> &flow, const TContentsLayoutParams &params)
        : m_flow(flow), m_params(params), m_columns(ClampContentsColumns(params.columns)), m_zoom(params.zoom),
          m_margin(params.zoom * 10 / 100), m_exactMargin(params.zoom * 10 / 100.0)
    {
        NextSide(-1);
    }

    void Tree(const TFileList &list, double indent)
    {
        // Entry may use up the last side, so m_side is tested before each name and again before
        // going into a folder.
        for (int i = 0; i < list.Count() && m_side; ++i) {
            const bool folder = list.IsFolder(i);
            Entry(list.Name(i), folder, indent);
            if (folder && m_side)
                Tree(*list.Children(i), indent + m_params.contentsIndent * m_zoom / 100.0);
        }
    }

    std::vector<TContentsLine> lines;

private:
    void Entry(const QString &name, bool folder, double indent)
    {
        const int height100 = folder ? m_params.folderFontHeight : m_params.fileFontHeight;
        const double exactHeight = height100 * double(m_zoom) / 100.0;
        const int fontHeight = TruncInt(exactHeight);
        // Font heights may be negative, so the sign is dropped for the space a line takes.
        const int lineHeight = std::abs(fontHeight);

        // Lines are 2 pixels apart at 100%; other zooms carry the rounding over.
        if (m_lineDrawn) {
            // The gap belongs between lines, so the first line of a side gets none. With a font
            // height of -13 at zoom 150 the exact height is -19.5 and 19 is used; each gap then
            // adds 0.5 + 3.0. The first step is 4, leaving -0.5, and the next is 3, which keeps
            // the average at 3.5.
            if (m_zoom == 100)
                m_spacing = 2.0;
            else
                m_spacing += std::abs(exactHeight - fontHeight) + 2.0 * m_zoom / 100.0;
            if (m_spacing >= 0.5) {
                const int step = DelphiRoundInt(m_spacing);
                m_y += step;
                m_spacing -= step;
            }
        }

        for (;;) {
            // A pass moves on by at most one column and does not repeat this test, so a line
            // taller than a whole column is still placed instead of running through every side.
            if (m_y + lineHeight > m_side->offset.y() + m_side->height - m_exactMargin) {
                m_y = m_side->offset.y() + m_margin;
                ++m_column;
                m_x += m_geometry.width;
                const int limit = m_side->kind == TContentsSideKind::Sleeve ? 2 * m_columns : m_columns;
                if (m_column >= limit) {
                    // A DVD box is filled to the right of its spine first, then once more from the
                    // left edge with the same column width, before the flow leaves the side.
                    if (m_side->kind == TContentsSideKind::DvdBox && !m_leftOfSpine) {
                        m_leftOfSpine = true;
                        m_geometry.start = 0;
                        m_x = m_side->offset.x() + m_margin;
                        m_column = 0;
                    } else {
                        NextSide(m_sideIndex);
                        if (!m_side)
                            return;
                    }
                }
            }

            // Fitted inside the loop because a move to another side can change the column width.
            const QString text = Fit(name, folder, indent);

            int obstacleHeight = 0;
            const int distance = NextObstacle(obstacleHeight);
            // One free row is required below the line: with a line height of 13, an object 13
            // below y collides and one 14 below does not.
            if (distance >= 0 && distance < lineHeight + 1) {
                // Below the object, then back through the column test.
                m_y += distance + obstacleHeight + 1;
                continue;
            }

            lines.push_back({m_side->sideIndex, m_side->page,
                             DelphiRoundInt(m_x + m_geometry.start + indent), m_y, text, folder});
            m_y += lineHeight;
            m_lineDrawn = true;
            return;
        }
    }

    // Cuts the name at its end until it fits its column; an empty name always fits.
    QString Fit(QString name, bool folder, double indent) const
    {
        // Besides its own indent, a name leaves one and a half scaled indents free at the right.
        // With a width of 690, an indent of 20 and contentsIndent 20 at zoom 100, the room is 640.
        // Without a textWidth function names stay uncut.
        const double room = m_geometry.width - indent - m_params.contentsIndent * m_zoom * 3 / 200.0;
        if (!m_params.textWidth)
            return name;
        while (!name.isEmpty() && m_params.textWidth(name, folder) > room)
            name.chop(1);
        return name;
    }

    // Distance from y down to the nearest object in the current column, or -1.
    int NextObstacle(int &obstacleHeight) const
    {
        const int w = m_geometry.width;
        const int r = m_geometry.start;
        // The column's edges are relative to the side, like the objects' x values, while the tops
        // and bottoms below get the side's offset because m_y includes it.
        const long long left = (long long)m_column * w + r;
        const long long right = left + w;
        long long best = -1;
        for (const TRect &raw : m_side->obstacles) {
            const TRect z(std::min(raw.Left, raw.Right), std::min(raw.Top, raw.Bottom), std::max(raw.Left, raw.Right),
                          std::max(raw.Top, raw.Bottom));
            const long long top = (long long)z.Top + m_side->offset.y();
            const long long bottom = (long long)z.Bottom + m_side->offset.y();
            long long d;
            const bool overlaps = (left >= z.Left && left <= z.Right) || (right >= z.Left && right <= z.Right)
                                  || (z.Left >= left && z.Right <= right);
            if (overlaps) {
                // An object that y is already inside counts as distance 0; one wholly above gives
                // a negative distance and is ignored.
                d = (top <= m_y && m_y < bottom) ? 0 : top - m_y;
            } else if (z.Left <= right || w <= 0) {
                continue; // wholly left of the column
            } else {
                // Later columns count as if stacked under this one.
                const long long f = std::max<long long>(2, CeilDiv((long long)z.Left - r, w) - m_column);
                // From column 0 with w 200 and r 0, an object at Left 450 gives f = 3 and so
                // counts as two side heights below its own top.
                d = top + (long long)m_side->height * (m_column + f - 1) - m_y;
            }
            if (d >= 0 && (best < 0 || d < best)) {
                best = d;
                obstacleHeight = z.Height();
            }
        }
        // Capped because a plain narrowing could turn a huge distance negative, which would read
        // as no object.
        return best > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(best);
    }

    // Moves to the first side after position `after` that allows the listing.
    void NextSide(int after)
    {
        // Cleared first, so that m_side stays null when the loop finds no further side.
        m_side = nullptr;
        for (int i = after + 1; i < int(m_flow.size()); ++i) {
            if (!AllowsContents(m_flow[size_t(i)]))
                continue;
            m_sideIndex = i;
            m_side = &m_flow[size_t(i)];
            m_geometry = Geometry(*m_side, m_columns);
            m_column = 0;
            m_leftOfSpine = false;
            m_x = m_side->offset.x() + m_margin;
            m_y = m_side->offset.y() + m_margin;
            m_spacing = 0.0;
            m_lineDrawn = false;
            return;
        }
    }

    const std::vector<TContentsSide> &m_flow;
    const TContentsLayoutParams &m_params;
    const int m_columns;
    const int m_zoom;
    const int m_margin;
    const double m_exactMargin;

    const TContentsSide *m_side = nullptr;
    // Position within m_flow, from which NextSide goes on; the lines carry the side's own
    // sideIndex instead.
    int m_sideIndex = -1;
    ColumnGeometry m_geometry;
    int m_column = 0;
    bool m_leftOfSpine = false;
    int m_x = 0;
    int m_y = 0;
    double m_spacing = 0.0;
    bool m_lineDrawn = false;
};

} // namespace

// The lower bound also keeps Geometry from dividing by zero.
int ClampContentsColumns(int columns)
{
    return std::clamp(columns, 1, 5);
}

std::vector<TContentsLine> LayoutDiscContents(const TFileList &contents, const std::vector<TContentsSide> &flow,
                                              const TContentsLayoutParams &params)
{
    if (contents.IsEmpty())
        return {};
    Flow layout(flow, params);
    layout.Tree(contents, 0.0);
    // A member is not moved implicitly on return; without std::move the vector would be copied.
    return std::move(layout.lines);
}

int ContentsDividerPenWidth(int zoom)
{
    // Small zooms round to 0, for which QPen draws a cosmetic line one pixel wide.
    return DelphiRoundInt(zoom / 100.0);
}

std::vector<TContentsDivider> ContentsDividers(const TContentsSide &side, int columns, int zoom)
{
    std::vector<TContentsDivider> out;
    if (!AllowsContents(side))
        return out;
    const int c = ClampContentsColumns(columns);
    const ColumnGeometry g = Geometry(side, c);
    const int m = zoom * 10 / 100;
    std::vector<int> starts{g.start};
    if (side.kind == TContentsSideKind::DvdBox)
        starts = {side.spineRight, 0};
    else if (side.kind == TContentsSideKind::Sleeve)
        starts = {0, side.width / 2};
    // Each panel gets one divider fewer than it has columns, so a single column has none. A sleeve
    // 1200 wide with 3 columns has column width 200 and dividers at 200, 400, 800 and 1000.
    for (int r : starts)
        for (int b = 1; b < c; ++b) {
            const int x = side.offset.x() + r + b * g.width;
            out.push_back({QPoint(x, side.offset.y() + m), QPoint(x, side.offset.y() + side.height - m)});
        }
    return out;
}

void PaintContentsLines(QPainter &painter, const std::vector<TContentsLine> &lines, int sideIndex, int page,
                        const QFont &folderFont, const QColor &folderColor, const QFont &fileFont,
                        const QColor &fileColor)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Drawn without smoothing, as the rest of a side's text.
    QFont folderPlain(folderFont);
    folderPlain.setStyleStrategy(QFont::NoAntialias);
    QFont filePlain(fileFont);
    filePlain.setStyleStrategy(QFont::NoAntialias);
    const int folderAscent = QFontMetrics(folderFont).ascent();
    const int fileAscent = QFontMetrics(fileFont).ascent();
    for (const TContentsLine &line : lines) {
        // The vector holds the lines of all sides together. A name cut down to nothing still took
        // up its row in the layout but has nothing to draw.
        if (line.sideIndex != sideIndex || line.page != page || line.text.isEmpty())
            continue;
        painter.setFont(line.folder ? folderPlain : filePlain);
        painter.setPen(line.folder ? folderColor : fileColor);
        // The position is the text's top left; QPainter writes on the baseline.
        painter.drawText(QPoint(line.x, line.y + (line.folder ? folderAscent : fileAscent)), line.text);
    }
    painter.restore();
}

void PaintContentsDividers(QPainter &painter, const std::vector<TContentsDivider> &dividers, int zoom)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(ContentsDividerPenWidth(zoom));
    // Flat caps keep a thick pen from reaching past the ends into the margin.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (const TContentsDivider &d : dividers)
        painter.drawLine(d.from, d.to - QPoint(0, 1)); // the end point is not drawn
    painter.restore();
}
