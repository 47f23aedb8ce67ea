// Feeds arbitrary bytes to the reader of the folder view's thumbnail store. A store it
// accepts is written and read back to the same bytes.
#include "editor/imagebrowser/ThumbnailStore.h"

#include <QtCore/QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TThumbnailStore store;
    if (!store.FromBytes(bytes))
        return 0;
    if (store.Count() > TThumbnailStore::MaxEntries)
        abort();
    const QByteArray written = store.ToBytes();
    TThumbnailStore again;
    if (!again.FromBytes(written) || again.ToBytes() != written)
        abort();
    return 0;
}
