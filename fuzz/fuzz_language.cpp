// Feeds arbitrary bytes to the language file parser and asks for every language it holds.
#include "editor/language/LanguageFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TLanguageFile file;
    QString error;
    if (file.Parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &error)) {
        for (const QString &language : file.Languages())
            file.Texts(language);
    }
    return 0;
}
