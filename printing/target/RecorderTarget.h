// A print target for tests: pages at a fixed resolution, each with the list of draw calls
// made on it (in device pixels) and, unless switched off, a raster picture of the page.
#pragma once

#include "printing/target/PrintTarget.h"

#include <QtCore/QLineF>
#include <QtCore/QRectF>
#include <QtGui/QBrush>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <memory>
#include <vector>

struct TDrawCall
{
    enum Kind { Image, Pixmap, Lines, Rects, Ellipse, Path, Polygon, Polyline, Points, Text };
    Kind kind = Path;
    QRectF bounds;              // device pixels, the pen's width not included
    std::vector<QLineF> lines;  // Lines: each line in device pixels
    QRectF target;              // Image, Pixmap, Rects, Ellipse: the first rectangle in device pixels
    QSize sourceSize;           // Image, Pixmap: size of the picture drawn
    QImage image;               // Image: the picture drawn
    QString text;               // Text
    QFont font;                 // Text
    QPen pen;
    QBrush brush;
};

struct TRecordedPage
{
    std::vector<TDrawCall> calls;
    QImage image; // null when the recorder keeps no pictures
};

class RecorderTarget : public PrintTarget
{
public:
    // Letter portrait with quarter-inch margins unless told otherwise.
    explicit RecorderTarget(int dpi = 300, bool keepImages = true);
    ~RecorderTarget() override;

    QPageLayout PageLayout() const override { return m_layout; }
    bool SetPageLayout(const QPageLayout &layout) override;
    bool CanCopy() const override { return m_canCopy; }
    void SetCanCopy(bool canCopy) { m_canCopy = canCopy; }
    void SetCopies(int copies) override { m_copies = copies; }
    int Copies() const override { return m_copies; }

    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return m_printing; }
    QPainter *Painter() override { return m_printing ? &m_painter : nullptr; }

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }

    // The pages of the last job (also while it runs); emptied by BeginDoc and Abort.
    const std::vector<TRecordedPage> &Pages() const { return m_pages; }
    // Jobs begun, ended and aborted so far, and the titles of the ended ones.
    int BeginCount() const { return m_begun; }
    int EndCount() const { return m_ended; }
    int AbortCount() const { return m_aborted; }
    QStringList EndedTitles() const { return m_titles; }

private:
    class Device;
    void StartPage();

    int m_dpi;
    bool m_keepImages;
    bool m_canCopy = false;
    int m_copies = 1;
    QPageLayout m_layout;
    std::vector<TRecordedPage> m_pages;
    std::unique_ptr<Device> m_device;
    QPainter m_painter;
    bool m_printing = false;
    int m_begun = 0;
    int m_ended = 0;
    int m_aborted = 0;
    QStringList m_titles;
};
