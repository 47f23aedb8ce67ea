// Time of one undo snapshot taken by a document window whose document holds about 30 MB
// of pictures: unchanged pictures are pooled, not written again.
#include "editor/document/Doc.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDImage.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/FrontSide.h"
#include "platform/picture/Picture.h"

#include <QtCore/QBuffer>
#include "BenchPhotos.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

// Fills a document with photos until their encoded size reaches 30 MB, then times snapshots
// through the document window's own calls, so the undo list and picture pool behave as they do in
// the editor.
int main(int argc, char **argv)
{
    // QApplication reads the platform name while it is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EnsurePictureAllocationLimit();

    TfrmDoc doc;
    TCDLabel &label = *doc.Label();
    qint64 total = 0;
    int count = 0;
    // Counts encoded bytes, not decoded pixels. The photo that crosses the limit is still added,
    // so the total ends at or a little above 30 MB.
    while (total < 30 * 1024 * 1024) {
        const QByteArray photo = MakeBenchPhoto(count);
        total += photo.size();
        auto image = std::make_unique<TCDImage>(label.FrontSide.get());
        Picture picture;
        picture.LoadFromBytes(photo, 1);
        image->SetPicture(picture);
        image->Rect = TRect(count * 10, 0, count * 10 + 200, 150);
        label.FrontSide->Objects->Add(std::move(image));
        ++count;
    }

    QElapsedTimer t;
    t.start();
    doc.ResetUndo(); // the pictures enter the pool here
    const double first = t.nsecsElapsed() / 1e6;

    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        // Moves one edge of the first picture and leaves the picture data alone, the case where
        // the pooled pictures can be reused.
        label.FrontSide->Objects->GetItem(0)->Rect.Left = i;
        t.restart();
        doc.SetModified(true);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("pictures: %d, %.1f MB of JPEG\n", count, total / 1048576.0);
    std::printf("first snapshot (pictures enter the pool): %8.2f ms\n", first);
    // With 20 sorted times this takes index 10, the upper of the two middle values.
    std::printf("snapshot after a change, median of 20:    %8.2f ms (target <= 5 ms), %lld bytes\n",
                times[times.size() / 2], qint64(doc.UndoList().back().size()));
    return 0;
}
