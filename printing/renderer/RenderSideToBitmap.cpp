/*
 * Draws one side through a print-purpose TRenderScope into a white image whose size depends on the
 * side's kind. The side's own context in that scope carries the offset and page, so both are set
 * before Draw. Booklets are drawn page by page into a two-page spread, and sleeves get a last step
 * on the finished picture.
 */
#include "printing/renderer/PrintLabel.h"

#include "model/document/CDLabel.h"
#include "model/document/RenderScope.h"
#include "model/globals/Lengths.h"
#include "model/sides/Booklet.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"

#include <QtGui/QPainter>

void RenderSideToBitmap(const TCDSide &side, QImage &bitmap, int zoom)
{
    const auto *label = dynamic_cast<const TCDLabel *>(side.Owner);
    // A side not owned by a label leaves bitmap untouched.
    if (!label)
        return;
    TRenderContext context;
    context.Purpose = TRenderPurpose::Print;
    context.Zoom = zoom;
    context.Bleed = false;
    TRenderScope scope(*label, context);
    TRenderContext &own = scope.ContextOf(side);
    own.Offset = QPoint(0, 0);

    const TLabelDimensions &d = label->Dim;
    QSize size = QSize(side.Rect.Width(), side.Rect.Height());
    const auto *booklet = dynamic_cast<const TBooklet *>(&side);
    if (side.Kind() == TSideKind::Round || side.Kind() == TSideKind::Business) {
        // Both kinds are cast unchecked, so a kind added to this condition must derive from
        // TRoundSide.
        const int ring = static_cast<const TRoundSide &>(side).BleedRing;
        if (side.Kind() == TSideKind::Round) {
            const int px = int(InchesToPixels(0, d.DiscOuterDiameter));
            size = QSize(px, px);
        } else {
            size = QSize(int(InchesToPixels(0, d.BusinessWidth)), int(InchesToPixels(0, d.BusinessHeight)));
        }
        // The negative offset pushes the ring past the top and left edges of the smaller image.
        own.Offset = QPoint(-ring, -ring);
    } else if (booklet) {
        size = QSize(2 * side.Rect.Width(), side.Rect.Height());
    }
    // At least 1 x 1, because an empty QImage is null and cannot be painted on.
    bitmap = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    bitmap.fill(Qt::white);

    if (booklet) {
        // Each page draws into its half of the spread.
        QImage half(side.Rect.Width() > 0 ? side.Rect.Width() : 1, size.height() > 0 ? size.height() : 1,
                    QImage::Format_ARGB32);
        auto drawPage = [&](int page, int x) {
            own.Page = page;
            half.fill(Qt::white);
            scope.Draw(half, side);
            QPainter painter(&bitmap);
            painter.drawImage(x, 0, half);
        };
        drawPage(0, side.Rect.Width());
        // With 8 pages, page index 7 goes on the left; with 6 the left half stays white.
        if (booklet->PageCount() % 4 == 0)
            drawPage(booklet->PageCount() - 1, 0);
        return;
    }
    scope.Draw(bitmap, side);
    if (side.Kind() == TSideKind::Sleeve)
        static_cast<const TSleeve &>(side).LayoutForPrint(bitmap);
}
