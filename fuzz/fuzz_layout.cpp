// Feeds arbitrary bytes to the print layout reader as a layout file; an accepted layout
// is placed and written again.
#include "model/layouts/PrintLayout.h"
#include "model/layouts/PrintLayoutFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
// Path of the one file that each run rewrites; LLVMFuzzerInitialize sets it before the first input
// arrives.
QString g_path;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt picks its platform while the application object is built, so this must come first;
    // offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("layout.xml"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    std::unique_ptr<TPrintLayout> layout;
    try {
        // The reader takes a path, hence the file on disk. A LayoutFileError is a normal refusal;
        // any other exception escapes and ends the run as a finding.
        layout = TPrintLayout::CreateWithOwnItems(g_path);
    } catch (const LayoutFileError &) {
        return 0;
    }
    for (const auto &item : layout->Items) {
        PlacedLeft(*item);
        PlacedTop(*item);
    }
    PrintLayoutToXml(*layout);
    return 0;
}
