#include "printing/renderer/PrintLabel.h"

#include "model/document/CDLabel.h"
#include "model/document/RenderScope.h"
#include "model/globals/LabelOutline.h"
#include "model/layouts/LayoutSizeCheck.h"
#include "model/layouts/PrintLayout.h"
#include "model/layouts/PrintLayoutFile.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "model/text/CustomFields.h"
#include "platform/DelphiMath.h"
#include "platform/LargeImage.h"
#include "platform/ScreenMetrics.h"
#include "platform/picture/Picture.h"
#include "printing/imageprinter/DibGraphicPrinter.h"
#include "printing/renderer/OverlapCrop.h"
#include "printing/renderer/PrintOrder.h"
#include "printing/renderer/RenderZoom.h"
#include "printing/target/PrintTarget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// One label type on the sheet and where its labels go, in device pixels of the
// printable area; Width and Height in inches from the layout (0: from the design).
struct TTempPrintItem
{
    int ItemID = 0;
    std::vector<QPoint> Positions;
    // The exact top-left of each label's own edge on the paper, in inches: pictures and
    // lines are placed by rounding both edges from these, never by adding rounded sizes.
    std::vector<QPointF> Inches;
    double Width = 0;
    double Height = 0;
};

// A label's picture and how it maps onto the paper: Margin pixels of ring or bleed lie
// before the label's own edge, Label pixels span the label, which is Inches long.
struct TEntryPicture
{
    QImage Image; // null when the picture is drawn and printed a band of rows at a time
    QSize Size;
    QPointF Margin;
    QSizeF Label;
    QSizeF Inches;
    // Device pixels per picture pixel: the label's pixels span its exact size.
    double ScaleX(double dpi, double fallback) const
    {
        return Label.width() > 0 ? Inches.width() * dpi / Label.width() : fallback;
    }
    double ScaleY(double dpi, double fallback) const
    {
        return Label.height() > 0 ? Inches.height() * dpi / Label.height() : fallback;
    }
    // The picture's top-left on the paper in inches, for a label whose own edge is at label.
    QPointF Corner(const QPointF &label, double sx, double sy, double dpi) const
    {
        return label - QPointF(Margin.x() * sx / dpi, Margin.y() * sy / dpi);
    }
};

// The side of an entry (entries hold only IDs of sides).
TSideIndex SideOf(const TTempPrintItem &entry)
{
    return TSideIndex(entry.ItemID - 1);
}

// A label the layout makes so large that its picture cannot be made (a size written by
// hand, 1E+300 inches say) is refused before anything is allocated for it.
void CheckPictureSize(const TTempPrintItem &entry, qint64 width, qint64 height)
{
    if (width <= MaxPictureSide && height <= MaxPictureSide && width * height <= MaxPicturePixels)
        return;
    throw PrintError(QStringLiteral("The label \"%1\" of the print layout is too large to print: %2 x %3 inches.")
                         .arg(LayoutTypeName(entry.ItemID), FormatLayoutNumber(entry.Width),
                              FormatLayoutNumber(entry.Height)));
}

// A layout whose paper or printed labels have sizes that cannot be printed (below zero,
// too small or too large, a disc's hole as large as the disc) is refused before a job
// starts: such sizes put a mirrored or huge picture on the sheet, or the printer's own paper
// in place of a paper too small to exist.
void CheckLayoutSizes(const TPrintLayout &layout)
{
    const std::optional<TSizeProblem> problem = FindSizeProblem(layout, TSizeCheck::Print);
    if (!problem)
        return;
    QString cause;
    switch (problem->Cause) {
    case TSizeCause::Negative:
        cause = QStringLiteral("a width or height is below zero");
        break;
    case TSizeCause::TooSmall:
        cause = QStringLiteral("a length is smaller than %1 inches").arg(FormatLayoutNumber(problem->LeastInches));
        break;
    case TSizeCause::TooLarge:
        if (problem->Item >= 0) {
            const TPlacedPrintItem &item = *layout.Items[size_t(problem->Item)];
            throw PrintError(QStringLiteral("The label \"%1\" of the print layout is too large to print: %2 x %3 inches.")
                                 .arg(LayoutTypeName(item.ItemType ? item.ItemType->ID : 0),
                                      FormatLayoutNumber(item.Width), FormatLayoutNumber(item.Height)));
        }
        cause = QStringLiteral("a length is larger than %1 inches").arg(FormatLayoutNumber(kMaxLabelLength));
        break;
    default:
        cause = QStringLiteral("the inner diameter is not smaller than the outer one");
        break;
    }
    if (problem->Item < 0)
        throw PrintError(QStringLiteral("The paper size of the print layout cannot be used: %1.").arg(cause));
    const TPlacedPrintItem &item = *layout.Items[size_t(problem->Item)];
    throw PrintError(QStringLiteral("The label \"%1\" of the print layout cannot be printed at its size: %2.")
                         .arg(LayoutTypeName(item.ItemType ? item.ItemType->ID : 0), cause));
}

bool Setting(const char *name)
{
    return GetSetting(QString::fromLatin1(name)).toBool();
}

// Drops the renderings that show data-merge values, on every side and booklet page.
void InvalidateMergeTexts(const TCDLabel &label)
{
    std::function<void(TCDObjectList *)> visit = [&visit](TCDObjectList *list) {
        if (!list)
            return;
        for (const auto &object : *list) {
            if (object->UsesMergeFields())
                object->InvalidateCache();
            else if (TCDObjectList *members = object->ChildObjects())
                visit(members);
        }
    };
    for (int i = 0; i < kSideCount; ++i) {
        TCDSide *side = label.GetSide(i);
        if (!side)
            continue;
        if (auto *booklet = dynamic_cast<TBooklet *>(side)) {
            for (int p = 0; p < booklet->PageCount(); ++p)
                visit(booklet->Page(p));
        } else {
            visit(side->Objects);
        }
    }
    for (TCDObject *spine : {label.BackSide ? label.BackSide->Spine.get() : nullptr,
                             label.DVDSide ? label.DVDSide->Spine.get() : nullptr})
        if (spine && spine->UsesMergeFields())
            spine->InvalidateCache();
}

// A round label's picture is square: what lies outside the label's outline (its ring,
// when printed with bleed) is made transparent, so that its corners never cover a label
// placed close by. The pixels next to the outline stay: a rasteriser smooths the edge of
// an image's mask across a device pixel or two, and that must fall outside the label, not
// on its edge. mask is the side's drawing mask (255 hides), top the picture's first row in
// it.
void ClearOutsideOutline(QImage &picture, const QImage &mask, int top = 0)
{
    const int w = picture.width();
    // The least mask value of each column over three mask rows, then over three columns:
    // 255 only where the pixel and all its neighbours are hidden.
    std::vector<uchar> column(static_cast<size_t>(w) + 2, 255);
    auto maskRow = [&mask](int y) -> const uchar * {
        return y >= 0 && y < mask.height() ? mask.constScanLine(y) : nullptr;
    };
    const int mw = std::min(w, mask.width());
    for (int y = 0; y < picture.height(); ++y) {
        std::fill(column.begin(), column.end(), uchar(255));
        for (int dy = -1; dy <= 1; ++dy)
            if (const uchar *m = maskRow(top + y + dy))
                for (int x = 0; x < mw; ++x)
                    column[static_cast<size_t>(x) + 1] = std::min(column[static_cast<size_t>(x) + 1], m[x]);
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const uchar *c = column.data() + 1;
        for (int x = 0; x < w; ++x)
            if (std::min({c[x - 1], c[x], c[x + 1]}) == 255)
                row[x] = 0x00FFFFFFu;
    }
}

// Everything one print run works with.
class LabelPrinter
{
public:
    LabelPrinter(const TCDLabel &label, const TPrintLayout &layout, int copies, PrintTarget &target,
                 TCustomFields *fields)
        : m_label(label), m_layout(layout), m_copies(std::max(copies, 1)), m_target(target), m_fields(fields),
          m_preview(target.IsPreview())
    {
    }

    TPrintResult Run();

private:
    int Px(double inches) const
    {
        return DelphiRoundInt(ScreenPPI() * inches * m_zoom * m_scale / 100.0);
    }
    int RingPixels(const TCDSide *side) const
    {
        return DelphiRoundInt(m_scale * RingOf(side) * m_zoom / 100.0);
    }
    // The ring around a round label as this job sizes it (pixels at 100%): the side's own
    // until a placed label of another size was rendered; 0 for other sides.
    int RingOf(const TCDSide *side) const
    {
        const auto *round = dynamic_cast<const TRoundSide *>(side);
        if (!round)
            return 0;
        const auto found = m_rings.find(side);
        return found != m_rings.end() ? found->second : round->BleedRing;
    }
    void SetRing(const TCDSide *side, int ring)
    {
        if (dynamic_cast<const TRoundSide *>(side))
            m_rings[side] = ring;
    }
    // The booklet page the job shows: the page of the order, kept within the pages.
    void ShowBookletPage(int page);
    void BuildEntries();
    TEntryPicture RenderEntry(const TTempPrintItem &entry, int p);
    // True when a large picture goes to the printer unchanged at every position (not cut
    // against other labels or the paper's edge): it is then drawn a band of rows at a time.
    bool PrintsInRows(const TTempPrintItem &entry, const TEntryPicture &picture, const TCDSide *side) const;
    void DrawRowsAtPositions(const TTempPrintItem &entry, const TEntryPicture &picture, TCDSide *side);
    // The size of the label of an entry in inches: the layout's, else the design's.
    QSizeF LabelInches(const TTempPrintItem &entry, const TCDSide *side) const;
    // One panel of a sleeve in inches: the layout's (its height holds both panels and the
    // flap), else the design's.
    QSizeF SleevePanel(const TTempPrintItem &entry) const;
    // Turns the rendered sleeve (both panels side by side) into its printed form.
    void FoldSleeve(const TTempPrintItem &entry, QImage &picture);
    void DrawPositions(const TTempPrintItem &entry, const TEntryPicture &picture, TCDSide *side);
    void DrawLines(const TTempPrintItem &entry, TCDSide *side, int p);
    void SheetDone();

    const TCDLabel &m_label;
    const TPrintLayout &m_layout;
    int m_copies;
    PrintTarget &m_target;
    TCustomFields *m_fields;
    bool m_preview;

    int m_dpi = 300;
    int m_zoom = 100;
    double m_scale = 1.0;
    QPoint m_offset;
    int m_repetitions = 1;
    std::vector<TTempPrintItem> m_entries;
    std::vector<TPlacedRect> m_placed;
    std::vector<int> m_order;
    bool m_booklet = false;
    int m_bookletX = 0;
    double m_bookletInchX = 0;
    std::vector<TCustomRecord *> m_marked; // records this job marked printed
    std::map<const TCDSide *, int> m_rings;
    std::unique_ptr<TRenderScope> m_scope;
    int m_bookletPage = 0;
    int m_sleevePanelRows = 0; // rows of one panel in the last folded sleeve
};

void LabelPrinter::ShowBookletPage(int page)
{
    const TBooklet *booklet = m_label.BookletSide.get();
    m_scope->ContextOf(*booklet).Page = page;
    m_bookletPage = std::clamp(page, 0, booklet->PageCount() - 1);
}

void LabelPrinter::BuildEntries()
{
    const std::vector<QPointF> placed = PlacedPositions(m_layout);
    for (size_t itemIndex = 0; itemIndex < m_layout.Items.size(); ++itemIndex) {
        const auto &item = m_layout.Items[itemIndex];
        if (!item->Selected || !item->ItemType)
            continue;
        const int id = item->ItemType->ID;
        const std::optional<TSideIndex> sideOfId = SideOfItemId(id);
        TCDSide *side = sideOfId ? m_label.GetSide(*sideOfId) : nullptr;
        if (!side)
            continue;
        const TSideIndex index = *sideOfId;
        double inchX = m_layout.UnitsToInches(placed[itemIndex].x());
        double inchY = m_layout.UnitsToInches(placed[itemIndex].y());
        int x = DelphiRoundInt(inchX * m_dpi);
        int y = DelphiRoundInt(inchY * m_dpi);
        if (SideFacts(index).BleedRing) {
            x -= RingPixels(side);
            y -= RingPixels(side);
        } else if (index == siBooklet) {
            // The spread is centred on the sheet as it lies, whatever its orientation.
            const double spreadW = 2.0 * side->Rect.Width() * m_zoom * m_scale / 100.0;
            const double pageH = side->Rect.Height() * m_zoom * m_scale / 100.0;
            const QSize sheet = m_preview ? m_target.PageSizePixels() : m_target.PaperSizePixels();
            if (m_preview) {
                x = (sheet.width() - DelphiRoundInt(spreadW)) / 2;
                y = (sheet.height() - DelphiRoundInt(pageH)) / 2;
            } else {
                x = DelphiRoundInt(sheet.width() - spreadW) / 2;
                y = DelphiRoundInt(sheet.height() - pageH) / 2;
            }
            inchX = (double(sheet.width()) / m_dpi - 2.0 * side->Rect.Width() / ScreenPPI()) / 2;
            inchY = (double(sheet.height()) / m_dpi - double(side->Rect.Height()) / ScreenPPI()) / 2;
        } else if (index != siSleeve && m_label.Bleed) {
            const int b = side->BleedPixels(m_zoom * m_scale);
            x -= b;
            y -= b;
        }
        x -= m_offset.x();
        y -= m_offset.y();
        auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                  [id](const TTempPrintItem &e) { return e.ItemID == id; });
        if (found == m_entries.end() || index == siBooklet) {
            TTempPrintItem entry;
            entry.ItemID = id;
            entry.Width = m_layout.UnitsToInches(item->Width);
            entry.Height = m_layout.UnitsToInches(item->Height);
            m_entries.push_back(entry);
            found = m_entries.end() - 1;
        }
        found->Positions.push_back(QPoint(x, y));
        found->Inches.push_back(QPointF(inchX, inchY));
        if (index == siBooklet) {
            m_booklet = true;
            m_bookletX = found->Positions.front().x();
            m_bookletInchX = found->Inches.front().x();
        }
    }
    auto round = std::find_if(m_entries.begin(), m_entries.end(),
                              [](const TTempPrintItem &e) { return SideFacts(SideOf(e)).BleedRing; });
    if (round != m_entries.end())
        std::rotate(m_entries.begin(), round, round + 1);
}

QSizeF LabelPrinter::LabelInches(const TTempPrintItem &entry, const TCDSide *side) const
{
    const TSideIndex index = SideOf(entry);
    const TLabelDimensions &d = m_label.Dim;
    if (entry.Width != 0 && entry.Height != 0)
        return SideFacts(index).Disc ? QSizeF(entry.Width, entry.Width) : QSizeF(entry.Width, entry.Height);
    if (SideFacts(index).Disc)
        return QSizeF(d.DiscOuterDiameter, d.DiscOuterDiameter);
    if (index == siBusinessCard)
        return QSizeF(d.BusinessWidth, d.BusinessHeight);
    return QSizeF(side->PrintWidth(), side->PrintHeight());
}

QSizeF LabelPrinter::SleevePanel(const TTempPrintItem &entry) const
{
    // A size with no room for two panels under the flap is no sleeve: the design's serves.
    const double panelHeight = (entry.Height - kSleeveFlapInches) / 2;
    if (entry.Width > 0 && entry.Height != 0 && panelHeight > 0)
        return QSizeF(entry.Width, panelHeight);
    return QSizeF(m_label.Dim.SleeveWidth, m_label.Dim.SleeveHeight);
}

void LabelPrinter::FoldSleeve(const TTempPrintItem &entry, QImage &picture)
{
    // The design's two panels, side by side, take the layout's panel size before they are
    // folded, so that the glue flap keeps its width.
    const QSizeF panel = SleevePanel(entry);
    const TLabelDimensions &d = m_label.Dim;
    if (d.SleeveWidth > 0 && d.SleeveHeight > 0) {
        const int w = DelphiRoundInt(picture.width() * panel.width() / d.SleeveWidth);
        const int h = DelphiRoundInt(picture.height() * panel.height() / d.SleeveHeight);
        CheckPictureSize(entry, w, h);
        if (w > 1 && h > 0 && (w != picture.width() || h != picture.height()))
            picture = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (picture.isNull())
            throw PrintError(QStringLiteral("Not enough memory to render the label"));
    }
    m_sleevePanelRows = picture.height();
    picture = SleeveLayoutFolded(picture, panel.height());
}

TEntryPicture LabelPrinter::RenderEntry(const TTempPrintItem &entry, int p)
{
    const TSideIndex index = SideOf(entry);
    TCDSide *side = m_label.GetSide(index);
    TRenderContext &context = m_scope->ContextOf(*side);
    const int bleed100 = side->BleedPixels(100);
    context.Offset = (m_label.Bleed && SideFacts(index).BleedRect) ? QPoint(bleed100, bleed100) : QPoint(0, 0);
    context.Ring = dynamic_cast<const TRoundSide *>(side) ? RingOf(side) : -1;
    const TRect zr = side->GetZoomedRect();
    int w = zr.Width();
    int h = zr.Height();
    // A round label's rectangle already holds its ring; others grow by their bleed.
    const bool round = SideFacts(index).BleedRing;
    const int bleedZoom = round ? 0 : side->BleedPixels(m_zoom);
    if (m_label.Bleed && bleedZoom > 0) {
        w += 2 * bleedZoom;
        h += 2 * bleedZoom;
    }

    // The label's pixels in the picture, as the side draws them: inside the ring of a round
    // label, inside the bleed of others. They are what the label's size in inches covers.
    TEntryPicture result;
    result.Size = QSize(std::max(w, 1), std::max(h, 1));
    int margin = 0;
    if (SideFacts(index).BleedRing)
        margin = m_zoom * context.Ring / 100;
    else if (m_label.Bleed && bleedZoom > 0 && index != siSleeve)
        margin = bleedZoom;
    // A round label's outline is drawn as GDI draws ellipses, one pixel inside the right
    // and bottom of its rectangle.
    const int inner = SideFacts(index).BleedRing ? 2 * margin + 1 : 0;
    result.Margin = QPointF(margin, margin);
    result.Label = QSizeF(zr.Width() - inner, zr.Height() - inner);
    result.Inches = LabelInches(entry, side);

    QImage picture;
    const bool rows = PrintsInRows(entry, result, side);
    if (!rows) {
        // What the printer draws is opaque: without an alpha channel the objects blend
        // straight into it and no mask goes to the page.
        picture = NewLargeImage(result.Size, m_preview ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (picture.isNull())
            throw PrintError(QStringLiteral("Not enough memory to render the label"));
        auto *booklet = dynamic_cast<TBooklet *>(side);
        const bool blank = booklet && m_bookletPage != m_order[static_cast<size_t>(p)];
        // Drawing the side fills it white first; a blank booklet page is only filled.
        if (blank)
            picture.fill(Qt::white);
        if (!blank)
            m_scope->Draw(picture, *side);
        if (round) {
            if (picture.format() != QImage::Format_ARGB32)
                picture = picture.convertToFormat(QImage::Format_ARGB32);
            if (picture.isNull())
                throw PrintError(QStringLiteral("Not enough memory to render the label"));
            ClearOutsideOutline(picture, side->DrawMask());
        }
        if (index == siSleeve && m_label.SleeveSide)
            FoldSleeve(entry, picture);
        result.Size = picture.size();
    }
    const QSizeF rendered(result.Size);
    // The printer stretches the picture to the label's size itself; a picture is only
    // resampled where its pixels are cut against other labels or drawn as they are.
    const bool crops = !(!m_label.Bleed && SideFacts(index).BleedRing) && side->BleedPixels(100) != 0;
    const bool resample = m_preview || crops || index == siSleeve;

    if (entry.Width != 0 && entry.Height != 0 && index != siSleeve) {
        const TLabelDimensions &d = m_label.Dim;
        int nw = result.Size.width();
        int nh = result.Size.height();
        if (SideFacts(index).Disc) {
            nw = nh = DelphiRoundInt(nw * entry.Width / d.DiscOuterDiameter);
            SetRing(side, DelphiRoundInt(entry.Width / d.DiscOuterDiameter * RingOf(side)));
        } else if (index == siBusinessCard) {
            nw = DelphiRoundInt(nw * entry.Width / d.BusinessWidth);
            nh = DelphiRoundInt(nh * entry.Height / d.BusinessHeight);
            SetRing(side, DelphiRoundInt(entry.Width / d.BusinessWidth * RingOf(side)));
        } else {
            nw = DelphiRoundInt(nw * entry.Width / (side->Rect.Width() / double(ScreenPPI())));
            nh = DelphiRoundInt(nh * entry.Height / (side->Rect.Height() / double(ScreenPPI())));
        }
        CheckPictureSize(entry, nw, nh);
        if (!rows && resample && nw > 0 && nh > 0 && (nw != picture.width() || nh != picture.height())) {
            picture = picture.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (picture.isNull())
                throw PrintError(QStringLiteral("Not enough memory to render the label"));
            result.Size = picture.size();
            const double fx = nw / rendered.width();
            const double fy = nh / rendered.height();
            result.Margin = QPointF(result.Margin.x() * fx, result.Margin.y() * fy);
            result.Label = QSizeF(result.Label.width() * fx, result.Label.height() * fy);
        }
    }
    // The sleeve is printed folded: one panel wide, its panel height sets the scale down
    // (the picture is two panels and the flap tall).
    if (index == siSleeve) {
        const QSizeF panel = SleevePanel(entry);
        result.Label = QSizeF(picture.width(), m_sleevePanelRows);
        result.Inches = panel;
    }
    result.Image = std::move(picture);
    return result;
}

bool LabelPrinter::PrintsInRows(const TTempPrintItem &entry, const TEntryPicture &picture, const TCDSide *side) const
{
    const TSideIndex index = SideOf(entry);
    const qint64 bytes = qint64(picture.Size.width()) * picture.Size.height() * 4; // RGB32
    if (m_preview || index == siSleeve || index == siBooklet
        || !TDibGraphicPrinter::GoesInBands(bytes, picture.Size.height()))
        return false;
    const bool ringCut = !m_label.Bleed && SideFacts(index).BleedRing;
    if (!ringCut)
        return side->BleedPixels(100) == 0;
    const double sx = picture.ScaleX(m_dpi, m_scale);
    const double sy = picture.ScaleY(m_dpi, m_scale);
    return std::none_of(entry.Inches.begin(), entry.Inches.end(), [&](const QPointF &label) {
        const QPointF corner = picture.Corner(label, sx, sy, m_dpi);
        return corner.x() < 0 || corner.y() < 0;
    });
}

void LabelPrinter::DrawRowsAtPositions(const TTempPrintItem &entry, const TEntryPicture &rendered, TCDSide *side)
{
    const double sx = rendered.ScaleX(m_dpi, m_scale);
    const double sy = rendered.ScaleY(m_dpi, m_scale);
    std::vector<QPointF> corners;
    for (const QPointF &label : entry.Inches)
        corners.push_back(rendered.Corner(label, sx, sy, m_dpi));
    TDibGraphicPrinter printer(m_target);
    printer.AutoDoc = false;
    printer.SetSizeMode(0);
    const bool round = SideFacts(SideOf(entry)).BleedRing;
    printer.PrintRows(
        rendered.Size, m_dpi / sx, m_dpi / sy, corners,
        [&](QImage &band, int top) {
            m_scope->DrawRows(band, *side, rendered.Size, top);
            if (round)
                ClearOutsideOutline(band, side->DrawMask(), top);
        },
        round ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void LabelPrinter::DrawPositions(const TTempPrintItem &entry, const TEntryPicture &rendered, TCDSide *side)
{
    const QImage &picture = rendered.Image;
    const TSideIndex index = SideOf(entry);
    const bool overlapCrop = side->BleedPixels(100) != 0;
    QPainter *painter = m_target.Painter();
    if (!painter)
        throw PrintError(QStringLiteral("No print job is running"));
    if (m_preview) {
        for (const QPoint &pos : entry.Positions) {
            QImage copy = picture;
            int x = pos.x();
            int y = pos.y();
            if (overlapCrop) {
                double left = double(x) / ScreenPPI();
                double top = double(y) / ScreenPPI();
                CropToPlacedLabels(copy, left, top, ScreenPPI(), m_scale, m_placed);
                x = DelphiRoundInt(ScreenPPI() * left / m_scale);
                y = DelphiRoundInt(ScreenPPI() * top / m_scale);
            }
            if (!copy.isNull())
                painter->drawImage(QPoint(x, y), copy);
        }
        return;
    }
    TDibGraphicPrinter printer(m_target);
    printer.AutoDoc = false;
    printer.SetSizeMode(0);
    const double sx = rendered.ScaleX(m_dpi, m_scale);
    const double sy = rendered.ScaleY(m_dpi, m_scale);
    for (size_t i = 0; i < entry.Positions.size(); ++i) {
        // Each position crops a copy of its own: a cut for one label never reaches the next.
        QImage copy = picture;
        const QPointF label = i < entry.Inches.size() ? entry.Inches[i] : QPointF();
        const QPointF corner = rendered.Corner(label, sx, sy, m_dpi);
        double left = corner.x();
        double top = corner.y();
        if (!m_label.Bleed && SideFacts(index).BleedRing) {
            if (left < 0) {
                const int c = RingPixels(side) > 0 ? DelphiRoundInt(RingOf(side) * m_zoom / 100.0) : 0;
                if (c > 0 && copy.width() > 2 * c && copy.height() > 2 * c) {
                    copy = copy.copy(c, c, copy.width() - 2 * c, copy.height() - 2 * c);
                    left += c * sx / m_dpi;
                    top += c * sy / m_dpi;
                }
            }
        } else if (overlapCrop) {
            CropToPlacedLabels(copy, left, top, m_dpi, sx, m_placed);
        }
        if (copy.isNull())
            continue;
        printer.Left = left;
        printer.Top = top;
        printer.Print(copy, m_dpi / sx, m_dpi / sy);
    }
}

void LabelPrinter::DrawLines(const TTempPrintItem &entry, TCDSide *side, int p)
{
    QPainter *painter = m_target.Painter();
    if (!painter)
        return;
    const TSideIndex index = SideOf(entry);
    const TLabelDimensions &d = m_label.Dim;
    const bool hasSize = entry.Width != 0 && entry.Height != 0;
    const bool odd = p % 2 != 0;
    const QSizeF size = LabelInches(entry, side);
    // Device pixels of a point on the paper, inches from a label's own top-left edge.
    auto edgeX = [this](const QPointF &label, double inches) {
        return DelphiRoundInt((label.x() + inches) * m_dpi) - m_offset.x();
    };
    auto edgeY = [this](const QPointF &label, double inches) {
        return DelphiRoundInt((label.y() + inches) * m_dpi) - m_offset.y();
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    if (m_label.CutLineStyle != 5) {
        painter->setPen(LineStylePen(m_label.CutLineStyle));
        for (const QPointF &L : entry.Inches) {
            const int X = edgeX(L, 0);
            const int Y = edgeY(L, 0);
            if (index == siSleeve) {
                // Both panels without the flap.
                const QSizeF panel = SleevePanel(entry);
                const int W = Px(panel.width());
                const int H = Px(2 * panel.height());
                const int F = Px(kSleeveFlapInches);
                const int f2 = DelphiRoundInt(F / 2.0);
                const int f4 = DelphiRoundInt(F / 4.0);
                const int h2 = DelphiRoundInt(H / 2.0);
                const int hf = DelphiRoundInt(H / 2.0 - F / 2.0);
                QPolygon poly;
                const QPoint p0(X - 1, Y + F);
                const QPoint p3(X + W, Y - 1 + F);
                const QPoint p4(X + W + f2, p3.y() + f4);
                const QPoint p5(X + W + f2, p4.y() + hf);
                const QPoint p6(X + W, p5.y() + f4);
                const QPoint p7(X + W, p6.y() + h2);
                const QPoint p9(X - 1, Y + 1 + DelphiRoundInt(H / 2.0 + F));
                const QPoint p10(X - 1 - f2, p9.y() - f4);
                poly << p0 << QPoint(X + f2, Y - 1) << QPoint(X + W - f2, Y - 1) << p3 << p4 << p5 << p6 << p7
                     << QPoint(X - 1, p7.y()) << p9 << p10 << QPoint(X - 1 - f2, p10.y() - hf) << p0;
                painter->drawPolyline(poly);
            } else if (SideFacts(index).Disc) {
                if (m_label.Bleed && !m_preview)
                    continue;
                const double outer = hasSize ? entry.Width : d.DiscOuterDiameter;
                const double inner = hasSize ? entry.Height : d.DiscInnerDiameter;
                painter->drawEllipse(X, Y, edgeX(L, outer) - X - 1, edgeY(L, outer) - Y - 1);
                const double s = (outer - inner) / 2;
                const int hx = edgeX(L, s);
                const int hy = edgeY(L, s);
                painter->drawEllipse(hx, hy, edgeX(L, s + inner) - hx - 1, edgeY(L, s + inner) - hy - 1);
            } else if (index == siBusinessCard) {
                if (m_label.Bleed && !m_preview)
                    continue;
                const double wi = hasSize ? entry.Width : d.BusinessWidth;
                const double hi = hasSize ? entry.Height : d.BusinessHeight;
                const auto *card = dynamic_cast<const TBusiness *>(side);
                DrawLabelOutline(*painter, TRect(X, Y, edgeX(L, wi), edgeY(L, hi)), card && card->Rectangular != 0,
                                 Px(d.BusinessCornerRadius));
                painter->setBrush(Qt::NoBrush);
                const double hole = d.BusinessHoleDiameter;
                const int hx = edgeX(L, (wi - hole) / 2);
                const int hy = edgeY(L, (hi - hole) / 2);
                painter->drawEllipse(hx, hy, edgeX(L, (wi + hole) / 2) - hx - 1, edgeY(L, (hi + hole) / 2) - hy - 1);
            } else {
                const int W = edgeX(L, size.width()) - X;
                const int H = edgeY(L, size.height()) - Y;
                const bool rightPage = index == siBooklet && odd;
                const bool leftPage = index == siBooklet && !odd;
                if (!rightPage)
                    painter->drawLine(X - 1, Y - 1, X - 1, Y + H + 1);
                painter->drawLine(X - 1, Y + H + 1, X + W + 1, Y + H + 1);
                if (!leftPage)
                    painter->drawLine(X + W + 1, Y + H + 1, X + W + 1, Y - 1);
                painter->drawLine(X + W + 1, Y - 1, X - 1, Y - 1);
            }
        }
        // Booklet page numbers go with the cut lines.
        auto *booklet = dynamic_cast<TBooklet *>(side);
        const int page = booklet ? m_order[static_cast<size_t>(p)] : -1;
        if (booklet && Setting("PrintPageNumbers") && m_bookletPage == page && !entry.Inches.empty()) {
            const QPointF L = entry.Inches.front();
            const int W = edgeX(L, size.width()) - edgeX(L, 0);
            const int H = edgeY(L, size.height()) - edgeY(L, 0);
            QFont font = painter->font();
            font.setPointSize(10);
            painter->setFont(font);
            painter->setPen(Qt::black);
            const QFontMetrics metrics(font, painter->device());
            const QString text = QString::number(page + 1);
            const int x = DelphiRoundInt((W - metrics.horizontalAdvance(text)) / 2.0 + edgeX(L, 0));
            const int y = metrics.height() / 2 + H + edgeY(L, 0);
            painter->drawText(QPoint(x, y + metrics.ascent()), text);
        }
    }
    if (m_label.FoldLineStyle != 5 && SideFacts(index).Folds) {
        painter->setPen(LineStylePen(m_label.FoldLineStyle));
        painter->setBrush(Qt::NoBrush);
        const bool hasSize2 = entry.Width != 0 && entry.Height != 0;
        for (const QPointF &L : entry.Inches) {
            const int X = edgeX(L, 0);
            const int Y = edgeY(L, 0);
            if (index == siBack) {
                const double width = hasSize2 ? entry.Width : d.BackWidth;
                const double height = hasSize2 ? entry.Height : d.BackHeight;
                const double spine = d.BackSpine;
                const int bottom = edgeY(L, height) - 1;
                painter->drawLine(edgeX(L, spine), Y + 1, edgeX(L, spine), bottom);
                painter->drawLine(edgeX(L, width - spine), Y + 1, edgeX(L, width - spine), bottom);
            } else if (index == siDVDBox) {
                const double width = hasSize2 ? entry.Width : d.DVDWidth;
                const double height = hasSize2 ? entry.Height : d.DVDHeight;
                const int x1 = edgeX(L, (width - d.DVDSpine) / 2);
                const int x2 = edgeX(L, (width + d.DVDSpine) / 2);
                painter->drawLine(x1, Y + 1, x1, edgeY(L, height) - 1);
                painter->drawLine(x2, Y + 1, x2, edgeY(L, height) - 1);
            } else if (index == siSleeve) {
                const QSizeF panel = SleevePanel(entry);
                const double width = panel.width();
                const double height = panel.height();
                const TRect r(X - 1, edgeY(L, kSleeveFlapInches) - 1, edgeX(L, width) + 1,
                              edgeY(L, height + kSleeveFlapInches) + 1);
                painter->drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
            } else if (index == siBooklet && odd) {
                const double height = hasSize2 ? entry.Height : d.BookletHeight;
                painter->drawLine(X, Y + 1, X, edgeY(L, height) - 1);
            }
        }
    }
    painter->restore();
}

void LabelPrinter::SheetDone()
{
    if (m_preview || !m_fields)
        return;
    // Marked now so that the next sheet shows the next record; taken back unless the job
    // ends well.
    if (TCustomRecord *record = m_fields->FirstUnprintedRecord()) {
        record->Printed = true;
        m_marked.push_back(record);
    }
}

TPrintResult LabelPrinter::Run()
{
    bool customPaper = false;
    QPageSize savedPageSize;
    bool progressShown = false;

    auto restore = [&]() {
        if (customPaper) {
            QPageLayout layout = m_target.PageLayout();
            layout.setPageSize(savedPageSize);
            m_target.SetPageLayout(layout);
        }
        m_scope.reset();
        if (progressShown)
            Services().CloseProgress();
    };
    auto takeBackMarks = [this]() {
        for (TCustomRecord *record : m_marked)
            record->Printed = false;
        m_marked.clear();
    };

    bool cancelled = false;
    TPrintResult result = TPrintResult::Printed;
    try {
        CheckLayoutSizes(m_layout);
        if (UsesCustomPage(m_layout)) {
            QPageLayout layout = m_target.PageLayout();
            savedPageSize = layout.pageSize();
            layout.setPageSize(QPageSize(QSizeF(m_layout.UnitsToInches(m_layout.CustomPageWidth),
                                                m_layout.UnitsToInches(m_layout.CustomPageHeight)),
                                         QPageSize::Inch, QString(), QPageSize::ExactMatch));
            layout.setOrientation(QPageLayout::Portrait);
            customPaper = m_target.SetPageLayout(layout);
        }
        m_target.SetOrientation(m_layout.Orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);

        m_dpi = m_target.DpiX() > 0 ? m_target.DpiX() : 300;
        m_offset = m_preview ? QPoint(0, 0) : m_target.PrintingOffset();
        RenderZoomAndScale(m_dpi, PrintRenderZoom(m_label), m_zoom, m_scale);
        TRenderContext context;
        context.Purpose = m_preview ? TRenderPurpose::Preview : TRenderPurpose::Print;
        context.Zoom = m_zoom;
        context.Dpi = m_dpi;
        context.Bleed = m_label.Bleed;
        m_scope = std::make_unique<TRenderScope>(m_label, context);
        InvalidateMergeTexts(m_label);

        // Positions first: with nothing selected no job is started at all.
        BuildEntries();
        if (m_entries.empty()) {
            restore();
            return TPrintResult::Aborted;
        }

        const bool mergeData = m_fields && !m_fields->IsEmpty();
        if (m_preview) {
            m_repetitions = 1;
        } else {
            m_target.SetTitle(m_label.FileName);
            if (!mergeData && m_target.CanCopy()) {
                m_target.SetCopies(m_copies);
                m_repetitions = 1;
            } else {
                m_target.SetCopies(1);
                m_repetitions = m_copies;
            }
        }
        const bool twoPasses = !m_preview && Setting("PrintBothSides");
        int maximum = int(m_entries.size()) * m_repetitions;
        if (m_booklet) {
            const int copiesInOrder = twoPasses ? m_repetitions : 1;
            m_order = BookletPrintOrder(m_label.BookletSide->PageCount(), copiesInOrder, twoPasses,
                                        Setting("PrintReverse"));
            // Two passes carry the copies in the page order itself.
            if (twoPasses)
                m_repetitions = 1;
            maximum = int(m_entries.size() + m_order.size()) - 1;
        }
        if (m_order.empty())
            m_order.push_back(0);
        Services().ShowProgress(Services().MainText(QStringLiteral("IDS_5")), maximum);
        progressShown = true;

        m_target.BeginDoc();

        size_t e = 0;
        size_t p = 0;
        const size_t last = m_entries.size() - 1;
        while (e <= last) {
            TTempPrintItem &entry = m_entries[e];
            const bool isBooklet = SideOf(entry) == siBooklet;
            if (isBooklet) {
                ShowBookletPage(m_order[p]);
                const double pageWidth = entry.Width != 0 ? entry.Width : m_label.Dim.BookletWidth;
                entry.Positions.front().setX(p % 2 != 0 ? m_bookletX + Px(pageWidth) : m_bookletX);
                entry.Inches.front().setX(p % 2 != 0 ? m_bookletInchX + pageWidth : m_bookletInchX);
            }
            TCDSide *side = m_label.GetSide(SideOf(entry));
            {
                const TEntryPicture picture = RenderEntry(entry, int(p));
                if (picture.Image.isNull())
                    DrawRowsAtPositions(entry, picture, side);
                // The side's mask is made again for its next drawing.
                side->ReleaseDrawMask();
                // A single sheet draws each rendering once: what the objects rendered for
                // it goes before the picture goes to the printer rather than at the end.
                if (m_repetitions <= 1 && !m_preview)
                    m_label.VisitObjects([](TCDObject &object) { object.DropOtherRenderings(); });
                if (!picture.Image.isNull())
                    DrawPositions(entry, picture, side);
            }
            DrawLines(entry, side, int(p));

            Services().StepProgress(1);
            cancelled = Services().ProgressCancelled();
            QCoreApplication::processEvents();
            if (cancelled)
                break;

            if (isBooklet && p + 1 < m_order.size()) {
                // A file holds both passes, the backs on the pages after the fronts.
                if (twoPasses && !m_target.WritesFile() && p + 1 == m_order.size() / 2) {
                    m_target.EndDoc();
                    const QString text = Services().MainText(QStringLiteral("IDS_14")) + QLatin1Char('\n')
                                       + Services().MainText(QStringLiteral("IDS_16"));
                    if (!Services().AskOkCancel(text)) {
                        // The fronts are out; the job ends here without a word.
                        restore();
                        takeBackMarks();
                        return TPrintResult::Aborted;
                    }
                    m_target.BeginDoc();
                } else if (p % 2 != 0) {
                    m_target.NewPage();
                }
                ++p;
                continue;
            }
            ++e;
            if (e > last) {
                SheetDone();
                if (--m_repetitions > 0) {
                    e = 0;
                    p = 0;
                    m_target.NewPage();
                    InvalidateMergeTexts(m_label);
                }
            }
        }

        if (cancelled) {
            m_target.Abort();
            result = TPrintResult::Cancelled;
        } else if (m_target.Printing()) {
            m_target.EndDoc();
        }
    } catch (...) {
        if (m_target.Printing())
            m_target.Abort();
        takeBackMarks();
        restore();
        throw;
    }
    if (cancelled)
        takeBackMarks();
    else if (!m_marked.empty())
        Services().SetActiveDocumentModified();
    restore();
    return result;
}

} // namespace

TPrintResult PrintLabel(const TCDLabel &label, const TPrintLayout &layout, int copies, PrintTarget &target,
                        TCustomFields *fields)
{
    LabelPrinter printer(label, layout, copies, target, fields ? fields : label.Fields.get());
    return printer.Run();
}
