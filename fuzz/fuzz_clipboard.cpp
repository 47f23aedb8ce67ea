// Feeds arbitrary bytes to the reader of the private clipboard block of copied objects;
// the objects of an accepted block are encoded again.
#include "editor/document/DocClipboard.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObject.h"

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
    TCDLabel label;
    std::vector<std::unique_ptr<TCDObject>> objects;
    const QByteArray block = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (DecodeClipboardBlock(block, label.CurrentSide(), objects)) {
        std::vector<TCDObject *> plain;
        for (const auto &o : objects)
            plain.push_back(o.get());
        EncodeClipboardBlock(plain);
    }
    return 0;
}
