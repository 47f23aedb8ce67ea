// Draws a side holding 100 objects from their cached renderings and prints the time per
// redraw and how many renderings were rebuilt (none are expected), for a still view and
// for a drag that moves every object.
#include "model/document/CDLabel.h"
#include "model/objects/CDObject.h"
#include "model/sides/FrontSide.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <cstdio>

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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int zoom = argc > 1 ? std::atoi(argv[1]) : 100;
    const int rounds = 200;

    TCDLabel label(nullptr);
    label.SetZoom(zoom);
    TCDSide *side = label.FrontSide.get();
    const QPoint extent = side->GetExtent();
    QImage canvas(extent.x() + 40, extent.y() + 60, QImage::Format_RGB32);
    label.SetCanvas(&canvas);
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
    label.SetZoom(zoom);
    label.Redraw(); // builds every rendering once

    int before = TCDObject::RenderingsBuilt;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        label.Redraw();
    const double still = timer.nsecsElapsed() / 1e6 / rounds;
    const int stillRebuilt = TCDObject::RenderingsBuilt - before;

    side->SelectAll();
    side->BeginDragSelected();
    before = TCDObject::RenderingsBuilt;
    timer.restart();
    for (int i = 0; i < rounds; ++i)
        side->MoveSelected(0, 200 + (i % 20), 200 + (i % 20), QPoint(200, 200), Qt::NoModifier);
    const double drag = timer.nsecsElapsed() / 1e6 / rounds;
    const int dragRebuilt = TCDObject::RenderingsBuilt - before;
    side->EndDragSelected();

    std::printf("bench_redraw: zoom %d%%, canvas %dx%d, 100 objects (20 shadowed, 34 transparent)\n", zoom,
                canvas.width(), canvas.height());
    std::printf("  still redraw: %.3f ms per redraw, %d renderings rebuilt in %d redraws\n", still, stillRebuilt,
                rounds);
    std::printf("  drag step:    %.3f ms per step, %d renderings rebuilt in %d steps\n", drag, dragRebuilt, rounds);
    std::printf("  60 Hz frame budget: 16.667 ms\n");
    return 0;
}
