// The disc-contents listing of a document: reading it from a drive and drawing the
// part of it that falls on a side.
#include "model/contents/ContentsLayout.h"
#include "model/contents/FileList.h"
#include "model/contents/ReadDriveContents.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <cstdlib>

namespace {
// A font's height at 100% as the listing measures it: negative, the character height
// in screen pixels.
int FontHeightAt100(const QFont &font)
{
    // Qt answers -1 for the pixel size of a font that was set in points, and -1 for the point size
    // of one set in pixels, so the pixel size is tried first.
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    // A point is 1/72 inch: 12 points on a 96 ppi screen give 12 * 96 / 72 = 16, returned as -16.
    return -DelphiRoundInt(font.pointSizeF() * ScreenPPI() / 72.0);
}

QFont ZoomedFont(const QFont &font, int zoom)
{
    QFont f(font);
    // The sign is dropped before scaling and the result is cut, not rounded: a height of -13 at
    // 50% gives 6. The floor of 1 is needed because Qt refuses a pixel size of 0.
    f.setPixelSize(std::max(1, TruncInt(std::abs(FontHeightAt100(font)) * zoom / 100.0)));
    return f;
}

std::vector<TRect> Obstacles(const TCDObjectList &objects)
{
    std::vector<TRect> rects;
    for (const auto &o : objects)
        rects.push_back(o->GetZoomedRect());
    return rects;
}

// A side without a spine object gives 0, so its text area starts at the left edge.
int SpineRight(const TCDObject *spine)
{
    return spine ? spine->GetZoomedRect().Right : 0;
}
} // namespace

// Entries follow ContentsSideOrder, and disabled sides are listed too, with their flag, so the
// layout has to decide what to skip.
std::vector<TContentsSide> TCDLabel::ContentsFlow() const
{
    std::vector<TContentsSide> flow;
    for (const int index : ContentsSideOrder) {
        const TCDSide *side = GetSide(index);
        TContentsSide entry;
        entry.sideIndex = index;
        // Offset, size and obstacles come from the zoom the side itself answers, while
        // DrawDiscContents takes its zoom as an argument; the two have to agree for text and
        // geometry to fit.
        entry.offset = side->GetZoomedCanvasOffset();
        const TRect zr = side->GetZoomedRect();
        entry.width = zr.Width();
        entry.height = zr.Height();
        entry.enabled = side->Enabled;
        entry.showContents = side->ShowContents;
        switch (index) {
        case siBack:
            entry.kind = TContentsSideKind::BackInlay;
            entry.spineRight = SpineRight(BackSide->Spine.get());
            break;
        case siDVDBox:
            entry.kind = TContentsSideKind::DvdBox;
            entry.spineRight = SpineRight(DVDSide->Spine.get());
            break;
        case siSleeve:
            entry.kind = TContentsSideKind::Sleeve;
            break;
        default:
            break;
        }
        // The booklet gives one entry per page and none for itself. The pages share offset and
        // size, but each has the obstacles of its own objects.
        if (index == siBooklet) {
            for (int page = 0; page < BookletSide->PageCount(); ++page) {
                // Copied, not moved, because the next page starts from the same entry.
                TContentsSide pageEntry = entry;
                pageEntry.page = page;
                pageEntry.obstacles = Obstacles(*BookletSide->Page(page));
                flow.push_back(std::move(pageEntry));
            }
            continue;
        }
        entry.obstacles = Obstacles(*side->Objects);
        flow.push_back(std::move(entry));
    }
    return flow;
}

// The whole flow is laid out even though one side is drawn, since where a side's lines begin
// depends on the sides before it; the painter is then told which side and page to draw.
void TCDLabel::DrawDiscContents(QPainter &canvas, int sideIndex, int zoom, int page) const
{
    const std::vector<TContentsSide> flow = ContentsFlow();
    const int columns = ClampContentsColumns(ContentsColumns);

    // Dividers come before the check for empty contents, so they show on a design that has no
    // listing yet.
    if (ShowContents) {
        for (const TContentsSide &entry : flow)
            if (entry.sideIndex == sideIndex && entry.page == page)
                PaintContentsDividers(canvas, ContentsDividers(entry, columns, zoom), zoom);
    }
    if (!Contents || Contents->IsEmpty())
        return;

    const QFont folderFont = ZoomedFont(FolderFont, zoom);
    const QFont fileFont = ZoomedFont(FileFont, zoom);
    const QFontMetrics folderMetrics(folderFont);
    const QFontMetrics fileMetrics(fileFont);

    // Font heights go in at 100% with the zoom beside them, but textWidth measures with the zoomed
    // fonts and so answers in zoomed pixels.
    TContentsLayoutParams params;
    params.zoom = zoom;
    params.columns = columns;
    params.contentsIndent = ContentsIndent;
    params.folderFontHeight = FontHeightAt100(FolderFont);
    params.fileFontHeight = FontHeightAt100(FileFont);
    // The lambda holds the local metrics by reference, so params must not outlive this call.
    params.textWidth = [&](const QString &text, bool folder) {
        return (folder ? folderMetrics : fileMetrics).horizontalAdvance(text);
    };
    const std::vector<TContentsLine> lines = LayoutDiscContents(*Contents, flow, params);
    PaintContentsLines(canvas, lines, sideIndex, page, folderFont, TColorToQColor(FolderFontColor), fileFont,
                       TColorToQColor(FileFontColor));
}

// The leading :: reaches the free function; without it the name would find this method. Contents
// must exist before the call.
void TCDLabel::ReadDriveContents()
{
    ::ReadDriveContents(*Contents, DrivePath, ContentsDepth, OnlyFolders);
}

void TCDLabel::SetShowContents(bool value)
{
    // An unchanged value stops here, so no change is announced and no redraw follows.
    if (ShowContents == value)
        return;
    ShowContents = value;
    Changed(chRendering);
}
