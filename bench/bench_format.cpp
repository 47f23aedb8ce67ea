// Saves and opens a document holding about 30 MB of embedded JPEG photos and prints the
// times beside the time Qt alone takes to decode the same photos.
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/sides/FrontSide.h"
#include "platform/BinaryStream.h"
#include "platform/picture/Picture.h"

#include <QtCore/QBuffer>
#include "BenchPhotos.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds since the timer was last started, so 2,500,000 ns gives 2.5. Reading does not stop
// or reset the timer, so each step restarts it first.
double Ms(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    EnsurePictureAllocationLimit();

    std::vector<QByteArray> photos;
    qint64 total = 0;
    // The current count is passed as the index, so each photo gets its own random seed. The loop
    // stops with the first photo that brings the total to 31,457,280 bytes or more.
    while (total < 30 * 1024 * 1024) {
        photos.push_back(MakeBenchPhoto(int(photos.size())));
        total += photos.back().size();
    }

    QElapsedTimer t;
    t.start();
    // A new QImage for each photo, so only one decoded picture is held at a time and the figure is
    // pure decoding.
    for (const QByteArray &p : photos) {
        QImage img;
        img.loadFromData(p, "JPEG");
    }
    const double qtDecode = Ms(t);

    t.restart();
    for (const QByteArray &p : photos) {
        Picture picture;
        picture.LoadFromBytes(p, 1);
    }
    const double pictureDecode = Ms(t);

    TCDLabel label;
    // Building the document is not timed: t is restarted only afterwards. Photo 3 covers x from 30
    // to 230, so neighbouring pictures overlap.
    for (size_t i = 0; i < photos.size(); ++i) {
        auto image = std::make_unique<TCDImage>(label.FrontSide.get());
        Picture picture;
        picture.LoadFromBytes(photos[i], 1);
        image->SetPicture(picture);
        image->Rect = TRect(int(i) * 10, 0, int(i) * 10 + 200, 150);
        // The list takes ownership; image is null after the move.
        label.FrontSide->Objects->Add(std::move(image));
    }

    t.restart();
    StreamWriter out;
    label.SaveToStream(out, false);
    const QByteArray file = out.TakeData();
    const double save = Ms(t);

    t.restart();
    TCDLabel opened;
    const bool ok = opened.LoadFromStream(file, false);
    const double load = Ms(t);

    // The same unchanged label is written twice with the flag set to true. Their order matters:
    // the first call meets the pictures for the first time, the second shows what a repeated
    // snapshot costs in time and bytes.
    t.restart();
    StreamWriter undo;
    label.SaveToStream(undo, true);
    const double firstSnapshot = Ms(t);
    t.restart();
    StreamWriter undo2;
    label.SaveToStream(undo2, true);
    const double nextSnapshot = Ms(t);

    std::printf("photos: %zu, %.1f MB of JPEG, document %.1f MB\n", photos.size(), total / 1048576.0,
                file.size() / 1048576.0);
    std::printf("Qt decoding the photos alone: %8.1f ms\n", qtDecode);
    std::printf("the picture class decoding them: %5.1f ms\n", pictureDecode);
    // A load of 300 ms against 200 ms of plain decoding prints as 1.50x.
    std::printf("open document:                %8.1f ms (%.2fx Qt alone)%s\n", load, load / qtDecode,
                ok ? "" : " FAILED");
    std::printf("save document:                %8.1f ms\n", save);
    std::printf("undo snapshot, pictures new:  %8.1f ms; unchanged: %.1f ms (%lld bytes)\n", firstSnapshot,
                nextSnapshot, static_cast<long long>(undo2.Data().size()));
    // Only a failed load makes the exit code 1; slow times do not.
    return ok ? 0 : 1;
}
