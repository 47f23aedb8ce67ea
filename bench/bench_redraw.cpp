// Draws a side holding 100 objects at 100 % and at 400 %: the first redraw after the zoom
// change (renderings rebuilt) and redraws from the cached renderings (none rebuilt), and a
// drag that moves every object.
#include "model/document/CDLabel.h"
#include "model/objects/CDObject.h"
#include "model/sides/FrontSide.h"
#include "platform/LargeImage.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

class TBenchObject : public TCDObject
{
public:
    TBenchObject(TCDSide *side, const TRect &r, QRgb color) : TCDObject(side), m_color(color) { Rect = r; }

protected:
    QImage Render(int) override
    {
        QImage img(ZoomedWidth(), ZoomedHeight(), QImage::Format_ARGB32);
        img.fill(m_color);
        return img;
    }

private:
    QRgb m_color;
};

} // namespace

namespace {

struct TRedrawFigures
{
    double Change = 0; // setting the zoom: renderings dropped, canvas remade
    double First = 0;  // the first redraw at this zoom, mask and renderings rebuilt
    double Mean = 0;   // redraws from cached renderings
    double P95 = 0;
    int Rebuilt = 0;   // renderings rebuilt by the cached redraws (none expected)
};

// Sets the zoom and a canvas of the side's size at it, as a document window does, and
// times the first redraw and then redraws from the cached renderings.
TRedrawFigures RedrawAt(TCDLabel &label, QImage &canvas, int zoom, int rounds)
{
    TCDSide *side = label.FrontSide.get();
    TRedrawFigures f;
    QElapsedTimer timer;
    timer.start();
    label.SetZoom(zoom);
    const QPoint extent = side->GetExtent();
    canvas = NewLargeImage(QSize(extent.x() + 40, extent.y() + 60), QImage::Format_ARGB32);
    label.SetCanvas(&canvas);
    f.Change = timer.nsecsElapsed() / 1e6;
    timer.restart();
    label.Redraw();
    f.First = timer.nsecsElapsed() / 1e6;
    const int before = TCDObject::RenderingsBuilt;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        label.Redraw();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    f.Rebuilt = TCDObject::RenderingsBuilt - before;
    f.Mean = std::accumulate(times.begin(), times.end(), 0.0) / rounds;
    std::sort(times.begin(), times.end());
    f.P95 = times[size_t(rounds * 95 / 100)];
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // An optional first argument sets the number of cached redraws (200), e.g. 1 when profiling
    // the zoom change alone.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    TCDLabel label(nullptr);
    TCDSide *side = label.FrontSide.get();
    QImage canvas;
    side->CanvasOffset = QPoint(20, 20);
    for (int i = 0; i < 100; ++i) {
        const int x = (i % 10) * 44;
        const int y = (i / 10) * 44;
        auto o = std::make_unique<TBenchObject>(side, TRect(x, y, x + 60, y + 50),
                                                qRgba(40 * (i % 7), 20 * (i % 13), 200, 128 + i));
        if (i % 5 == 0)
            o->SetShadow(TShadowRec{true, 5, 5, 50});
        if (i % 3 == 0)
            o->SetTransparency(30);
        o->Selected = i % 10 == 0;
        side->Objects->Add(std::move(o));
    }
    std::printf("bench_redraw: the front with 100 objects (20 shadowed, 34 transparent)\n");
    const TRedrawFigures at100 = RedrawAt(label, canvas, 100, rounds);
    std::printf("  100%%: canvas %dx%d, zoom set %.1f ms, first redraw %.1f ms, redraw %.3f ms (95th percentile %.3f), "
                "%d rebuilt\n",
                canvas.width(), canvas.height(), at100.Change, at100.First, at100.Mean, at100.P95, at100.Rebuilt);
    const TRedrawFigures at400 = RedrawAt(label, canvas, 400, rounds);
    std::printf("  400%%: canvas %dx%d, zoom set %.1f ms, first redraw after the zoom change %.1f ms (target <= 200; "
                "%.1f ms with setting the zoom)\n",
                canvas.width(), canvas.height(), at400.Change, at400.First, at400.Change + at400.First);
    std::printf("  400%%: redraw %.3f ms (95th percentile %.3f, target <= 16.667), %d rebuilt\n", at400.Mean,
                at400.P95, at400.Rebuilt);

    side->SelectAll();
    side->BeginDragSelected();
    const int before = TCDObject::RenderingsBuilt;
    QElapsedTimer timer;
    timer.start();
    // Each step as the window runs it: the move, then one redraw.
    for (int i = 0; i < rounds; ++i) {
        side->MoveSelected(0, 200 + (i % 20), 200 + (i % 20), QPoint(200, 200), Qt::NoModifier);
        label.Redraw();
    }
    const double drag = timer.nsecsElapsed() / 1e6 / rounds;
    const int dragRebuilt = TCDObject::RenderingsBuilt - before;
    side->EndDragSelected();
    std::printf("  400%% drag step moving every object: %.3f ms per step, %d renderings rebuilt in %d steps\n", drag,
                dragRebuilt, rounds);
    return 0;
}
