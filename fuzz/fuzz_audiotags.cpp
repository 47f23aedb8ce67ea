// Feeds arbitrary bytes to the audio tag readers: the ASF header of WMA files, and the
// ID3 version 1 tag at the end of MP3 files.
#include "model/audio/AudioTitles.h"
#include "model/audio/WMAfile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
QString g_path;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("track.mp3"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TWMAfile wma;
    wma.ReadFromData(reinterpret_cast<const char *>(data), qint64(size));
    wma.ChannelMode();

    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    ReadMP3Title(g_path);
    return 0;
}
