// Feeds arbitrary bytes to the settings file reader. Whatever it accepts must be written
// and read back to the same text.
#include "platform/registry/RegistryTree.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    RegistryTree tree;
    QString error;
    if (!tree.FromText(bytes, &error))
        return 0;
    const QByteArray text = tree.ToText();
    RegistryTree again;
    if (!again.FromText(text, &error) || again.ToText() != text)
        abort();
    return 0;
}
