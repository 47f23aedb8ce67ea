// Feeds arbitrary bytes to the reader of the image browser's list files (favourites and
// history). What it reads stays within its bound and is written and read back unchanged.
#include "editor/imagebrowser/BrowserLists.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList list = ListFromBytes(bytes);
    if (list.size() > kMaxListEntries)
        abort();
    if (ListFromBytes(ListFileBytes(list)) != list)
        abort();
    return 0;
}
