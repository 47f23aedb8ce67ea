#include "printing/renderer/PrintLabel.h"

#include "model/document/CDLabel.h"
#include "model/globals/Lengths.h"
#include "model/sides/Booklet.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"

#include <QtGui/QPainter>
#include <functional>

void RenderSideToBitmap(TCDSide &side, QImage &bitmap, int zoom)
{
    TCDLabel *label = side.Owner;
    if (!label)
        return;
    const int index = label->IndexOfSide(&side);
    const QPoint savedOffset = side.CanvasOffset;
    QImage *savedCanvas = label->Canvas;
    const int savedZoom = label->Zoom;
    const bool savedBleed = label->Bleed;
    const int savedSide = label->CurrentSideIndex;
    auto *booklet = dynamic_cast<TBooklet *>(&side);
    const int savedPage = booklet ? booklet->PageIndex : 0;

    struct Restore
    {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&]() {
        label->SetCanvas(savedCanvas);
        label->Zoom = savedZoom;
        side.CanvasOffset = savedOffset;
        label->Bleed = savedBleed;
        label->CurrentSideIndex = savedSide;
        if (booklet)
            booklet->SetPageIndex(savedPage);
        side.InvalidateObjects(false);
        side.PrepareMask(false);
        label->PrintMode = false;
    }};

    side.CanvasOffset = QPoint(0, 0);
    label->Zoom = zoom;
    label->Bleed = false;
    label->PrintMode = true;
    side.InvalidateObjects(false);

    const TLabelDimensions &d = label->Dim;
    QSize size = QSize(side.Rect.Width(), side.Rect.Height());
    if (side.Kind() == TSideKind::Round || side.Kind() == TSideKind::Business) {
        const int ring = static_cast<TRoundSide &>(side).BleedRing;
        if (side.Kind() == TSideKind::Round) {
            const int px = int(InchesToPixels(0, d.DiscOuterDiameter));
            size = QSize(px, px);
        } else {
            size = QSize(int(InchesToPixels(0, d.BusinessWidth)), int(InchesToPixels(0, d.BusinessHeight)));
        }
        side.CanvasOffset = QPoint(-ring, -ring);
    } else if (booklet) {
        size = QSize(2 * side.Rect.Width(), side.Rect.Height());
    }
    bitmap = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    bitmap.fill(Qt::white);
    label->CurrentSideIndex = index;

    if (booklet) {
        // Each page draws into its half of the spread.
        QImage half(side.Rect.Width() > 0 ? side.Rect.Width() : 1, size.height() > 0 ? size.height() : 1,
                    QImage::Format_ARGB32);
        auto drawPage = [&](int page, int x) {
            booklet->SetPageIndex(page);
            half.fill(Qt::white);
            label->SetCanvas(&half);
            side.PrepareMask(false);
            label->Redraw();
            QPainter painter(&bitmap);
            painter.drawImage(x, 0, half);
        };
        drawPage(0, side.Rect.Width());
        if (booklet->PageCount() % 4 == 0)
            drawPage(booklet->PageCount() - 1, 0);
        return;
    }
    label->SetCanvas(&bitmap);
    side.PrepareMask(false);
    label->Redraw();
    if (side.Kind() == TSideKind::Sleeve)
        static_cast<TSleeve &>(side).LayoutForPrint(bitmap);
}
