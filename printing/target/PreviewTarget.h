// The preview's pages: white pictures at the screen resolution, each the size of the real
// printer's printable area. Paper and orientation are those of that printer, so changing
// them here changes the printer, as a print run would.
#pragma once

#include "printing/target/PrintTarget.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <memory>
#include <vector>

class PreviewTarget : public PrintTarget
{
public:
    // printer: the device the pages stand for (not owned, must outlive the target).
    explicit PreviewTarget(PrintTarget &printer);
    ~PreviewTarget() override;

    QPageLayout PageLayout() const override { return m_printer.PageLayout(); }
    bool SetPageLayout(const QPageLayout &layout) override { return m_printer.SetPageLayout(layout); }

    // Empties the pages, then adds the first one.
    void BeginDoc() override;
    void NewPage() override;
    // Leaves the pages as they are.
    void EndDoc() override;
    // Empties the pages.
    void Abort() override;
    bool Printing() const override { return m_painter.isActive(); }
    QPainter *Painter() override { return m_painter.isActive() ? &m_painter : nullptr; }
    bool IsPreview() const override { return true; }

    int DpiX() const override;
    int DpiY() const override;
    QSize PageSizePixels() const override;
    QSize PaperSizePixels() const override { return PageSizePixels(); }
    QPoint PrintingOffset() const override { return QPoint(0, 0); }

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // 1-based; while rendering, the number of pages so far.
    int PageIndex() const { return m_pageIndex; }
    void SetPageIndex(int index);
    // The page at PageIndex; a null image when there is none.
    QImage CurrentPage() const;
    const QImage &Page(int index) const { return *m_pages.at(static_cast<size_t>(index)); }

private:
    PrintTarget &m_printer;
    std::vector<std::unique_ptr<QImage>> m_pages;
    int m_pageIndex = 0;
    QPainter m_painter;
};
