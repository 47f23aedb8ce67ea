// Feeds arbitrary bytes to the document reader, as a file and as an undo snapshot. A
// refused file must change nothing, so every accepted one is also saved again.
#include "model/document/CDLabel.h"
#include "model/services/ModelServices.h"
#include "platform/BinaryStream.h"

#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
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
    TCDLabel label;
    // Odd sizes are read as undo snapshots, so that selections are reached too.
    const bool undo = size % 2 == 1;
    if (label.LoadFromStream(bytes, undo)) {
        StreamWriter out;
        label.SaveToStream(out, false);
    }
    return 0;
}
