#include "printing/target/PreviewTarget.h"

#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"

#include <algorithm>

PreviewTarget::PreviewTarget(PrintTarget &printer) : m_printer(printer) {}

PreviewTarget::~PreviewTarget()
{
    if (m_painter.isActive())
        m_painter.end();
}

int PreviewTarget::DpiX() const
{
    return ScreenPPI();
}

int PreviewTarget::DpiY() const
{
    return ScreenPPI();
}

QSize PreviewTarget::PageSizePixels() const
{
    // The printer's printable area at the screen resolution; a printer that reports no
    // resolution counts as 300 dpi. A paper no larger than its margins (a custom size of a
    // few hundredths of an inch) has no printable area: its page is one pixel.
    const int dpi = m_printer.DpiX() > 0 ? m_printer.DpiX() : 300;
    const QSize device = m_printer.PageSizePixels();
    return QSize(std::max(DelphiRoundInt(double(device.width()) / dpi * ScreenPPI()), 1),
                 std::max(DelphiRoundInt(double(device.height()) / dpi * ScreenPPI()), 1));
}

void PreviewTarget::BeginDoc()
{
    Abort();
    NewPage();
}

void PreviewTarget::NewPage()
{
    const QSize size = PageSizePixels();
    auto page = std::make_unique<QImage>(size, QImage::Format_RGB32);
    if (page->isNull())
        throw PrintError(QStringLiteral("Not enough memory for a preview page of %1 x %2 pixels")
                             .arg(size.width())
                             .arg(size.height()));
    page->fill(Qt::white);
    const int dpm = qRound(ScreenPPI() / 0.0254);
    page->setDotsPerMeterX(dpm);
    page->setDotsPerMeterY(dpm);
    if (m_painter.isActive())
        m_painter.end();
    m_pages.push_back(std::move(page));
    m_pageIndex = PageCount();
    m_painter.begin(m_pages.back().get());
}

void PreviewTarget::EndDoc()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PreviewTarget::Abort()
{
    if (m_painter.isActive())
        m_painter.end();
    m_pages.clear();
    m_pageIndex = 0;
}

void PreviewTarget::SetPageIndex(int index)
{
    if (index >= 1 && index <= PageCount())
        m_pageIndex = index;
}

QImage PreviewTarget::CurrentPage() const
{
    if (m_pageIndex < 1 || m_pageIndex > PageCount())
        return QImage();
    return *m_pages[static_cast<size_t>(m_pageIndex - 1)];
}
