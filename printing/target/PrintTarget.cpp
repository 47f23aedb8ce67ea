/*
 * Derives default page metrics from the target's own PageLayout at its horizontal resolution, and
 * changes orientation through SetPageLayout.
 */
#include "printing/target/PrintTarget.h"

#include <QtCore/QRect>

PrintTarget::~PrintTarget() = default;

bool PrintTarget::SetOrientation(QPageLayout::Orientation orientation)
{
    QPageLayout layout = PageLayout();
    // An orientation already in place succeeds without reaching SetPageLayout, which may refuse
    // changes.
    if (layout.orientation() == orientation)
        return true;
    layout.setOrientation(orientation);
    return SetPageLayout(layout);
}

QSize PrintTarget::PageSizePixels() const
{
    return PageLayout().paintRectPixels(DpiX()).size();
}

QSize PrintTarget::PaperSizePixels() const
{
    return PageLayout().fullRectPixels(DpiX()).size();
}

QPoint PrintTarget::PrintingOffset() const
{
    return PageLayout().paintRectPixels(DpiX()).topLeft();
}
