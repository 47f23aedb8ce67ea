// Layout of the disc-contents listing: the tree flows as lines of text through the
// columns of the sides that allow it, in a fixed side order, stepping around the
// objects placed in the columns. The layout is computed from plain inputs, so it can
// be checked without drawing; the painter functions draw one side's share of it.
#pragma once

#include "platform/GdiRect.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <functional>
#include <vector>

class QColor;
class QFont;
class QPainter;
class TFileList;

// Column geometry differs on the sides that carry spines or two panels.
enum class TContentsSideKind
{
    Plain, // columns over the whole width
    BackInlay, // columns between the two spines
    DvdBox, // columns right of the spine first, then left of it
    Sleeve, // twice the columns, over both panels
};

// One side (or one booklet page) the listing may flow over, in flow order.
struct TContentsSide
{
    int sideIndex = 0;
    int page = 0; // booklet page; 0 on the other sides
    TContentsSideKind kind = TContentsSideKind::Plain;
    QPoint offset; // the side's zoomed offset on the canvas
    int width = 0; // the side's zoomed rectangle: (0, 0, width, height)
    int height = 0;
    int spineRight = 0; // right edge of the spine's zoomed rectangle (back inlay, DVD box)
    bool enabled = true;
    bool showContents = true; // the side allows the listing
    // Zoomed rectangles of the side's (or page's) objects in side coordinates; their
    // canvas rectangles are these moved by offset.
    std::vector<TRect> obstacles;
};

struct TContentsLayoutParams
{
    int zoom = 100; // percent
    int columns = 3; // clamped to 1..5
    int contentsIndent = 10; // pixels per tree level at 100%
    // Font heights at 100% as fonts store them (negative: character height).
    int folderFontHeight = -11;
    int fileFontHeight = -11;
    // Width of a text in the zoomed folder or file font.
    std::function<int(const QString &text, bool folder)> textWidth;
};

struct TContentsLine
{
    int sideIndex = 0;
    int page = 0;
    int x = 0; // top left of the text on the canvas
    int y = 0;
    QString text; // cut to fit its column
    bool folder = false;
};

struct TContentsDivider
{
    QPoint from;
    QPoint to;
};

// The order the listing flows in: front, inside, back, sleeve, DVD box, booklet (every
// page in turn), any-size label.
inline constexpr int ContentsSideOrder[] = {0, 1, 2, 7, 4, 5, 9};

int ClampContentsColumns(int columns);

// Every line of the listing over all the flow's sides; sides that are not enabled or do
// not allow the listing are passed over. Lines that find no side left are dropped.
std::vector<TContentsLine> LayoutDiscContents(const TFileList &contents, const std::vector<TContentsSide> &flow,
                                              const TContentsLayoutParams &params);

// The lines dividing the columns of one side (none for a side that is not enabled or
// does not allow the listing).
std::vector<TContentsDivider> ContentsDividers(const TContentsSide &side, int columns, int zoom);
int ContentsDividerPenWidth(int zoom);

// Draws the lines that fall on one side (and booklet page), transparent behind the text.
void PaintContentsLines(QPainter &painter, const std::vector<TContentsLine> &lines, int sideIndex, int page,
                        const QFont &folderFont, const QColor &folderColor, const QFont &fileFont,
                        const QColor &fileColor);
void PaintContentsDividers(QPainter &painter, const std::vector<TContentsDivider> &dividers, int zoom);
