// Feeds arbitrary bytes to the document reader and draws every side of what it accepts,
// at a small zoom and in print mode, so that values a file may hold reach the drawing of
// every kind of object.
#include "model/document/CDLabel.h"
#include "model/document/RenderScope.h"

#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QImage canvas(300, 300, QImage::Format_ARGB32);
    TCDLabel label(&canvas);
    if (!label.LoadFromStream(bytes, false))
        return 0;
    // The editor's drawing at 25%, then a print at 50%.
    label.SetZoom(25);
    for (int i = 0; i < 10; ++i) {
        label.View().CurrentSideIndex = i;
        label.Redraw();
    }
    TRenderContext context;
    context.Purpose = TRenderPurpose::Print;
    context.Zoom = 50;
    context.Bleed = size % 2 == 1;
    for (int i = 0; i < 10; ++i) {
        TRenderScope scope(label, context);
        QImage page(260, 260, QImage::Format_RGB32);
        scope.Draw(page, *label.GetSide(i));
    }
    return 0;
}
