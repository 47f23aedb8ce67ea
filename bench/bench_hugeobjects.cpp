// Peak memory and time of drawing one object far larger than its side on the screen: a
// picture, a shape and a text of 600 x 360 inches (as a document may hold them) and of the
// longest size the size toolbar takes, at 110 % and 500 %, on a canvas of the size the
// document window makes. Each case runs in a process of its own, so that each peak is its
// own.
#include "BenchTiming.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDShape.h"
#include "model/sides/CDSide.h"
#include "model/sides/FrontSide.h"
#include "model/text/CDText.h"
#include "platform/LargeImage.h"
#include "platform/ScreenMetrics.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <tuple>

namespace {

std::unique_ptr<TCDObject> Make(const QString &kind, TCDSide *side)
{
    if (kind == QLatin1String("picture")) {
        auto o = std::make_unique<TCDImage>(side);
        QImage image(200, 120, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x, y, 128));
        o->SetPicture(Picture(PictureClass::Png, image));
        return o;
    }
    if (kind == QLatin1String("shape")) {
        auto o = std::make_unique<TCDShape>(side);
        o->Kind = skEllipse;
        o->FillStyle = sfsGradient;
        return o;
    }
    auto o = std::make_unique<TCDText>(side);
    o->SetText(QStringLiteral("Huge text"));
    return o;
}

// One case: the object drawn by three redraws (the first builds its rendering) and its
// thumbnail made, as the document window and the toolbox do.
void RunCase(const QString &kind, double widthInches, double heightInches, int zoom)
{
    TCDLabel label;
    TCDSide *side = label.FrontSide.get();
    side->Objects->Add(Make(kind, side));
    TCDObject *o = side->Objects->GetItem(0);
    o->SetRect(TRect(10, 10, 10 + int(widthInches * ScreenPPI()), 10 + int(heightInches * ScreenPPI())));
    o->SetSelected(true);
    label.SetZoom(zoom);
    const QPoint extent = side->GetExtent();
    QImage canvas = NewLargeImage(QSize(std::min(kMaxCanvasExtent, extent.x() + 40),
                                        std::min(kMaxCanvasExtent, extent.y() + 60)),
                                  QImage::Format_ARGB32);
    label.SetCanvas(&canvas);
    const QByteArray what = QStringLiteral("%1 %2 x %3 in at %4%").arg(kind).arg(widthInches).arg(heightInches).arg(zoom).toUtf8();
    Time(what.constData(), [&] {
        for (int i = 0; i < 3; ++i)
            label.Redraw();
        QImage icon(32, 32, QImage::Format_ARGB32);
        QPainter p(&icon);
        o->DrawThumbnail(p, TRect(0, 0, 32, 32));
    });
    std::printf("%-46s canvas %d x %d, rendering %d x %d\n", "", canvas.width(), canvas.height(),
                o->Rendering.width(), o->Rendering.height());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5) {
        RunCase(args[1], args[2].toDouble(), args[3].toDouble(), args[4].toInt());
        return 0;
    }
    std::printf("One object far larger than its side, drawn for the screen (each line its own process):\n");
    std::fflush(stdout);
    for (const char *kind : {"picture", "shape", "text"}) {
        for (const auto &[w, h, zoom] : {std::tuple{600, 360, 110}, std::tuple{50, 30, 110}, std::tuple{50, 30, 500}}) {
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(app.applicationFilePath(), {QString::fromLatin1(kind), QString::number(w), QString::number(h),
                                                   QString::number(zoom)});
            run.waitForFinished(-1);
        }
    }
    return 0;
}
