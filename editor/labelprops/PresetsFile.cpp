// Reading the presets file from disk, with its message in the active language; kept apart
// from the presets format itself, which needs no language.
#include "editor/labelprops/Presets.h"

#include "editor/language/LanguageDispatcher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

bool LoadPresetsFile(const QString &fileName, const QString &seedFileName, const TPreset &design,
                     TPresetArray &presets, QString *cause)
{
    presets.clear();
    if (!QFileInfo::exists(fileName)) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        if (!seedFileName.isEmpty() && QFileInfo::exists(seedFileName))
            QFile::copy(seedFileName, fileName);
        if (!QFileInfo::exists(fileName))
            return true;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (cause)
            *cause = file.errorString();
        return false;
    }
    // The size first: a file far larger than any set of presets is not read at all.
    if (file.size() > kMaxPresetsFileSize) {
        if (cause)
            *cause = TLanguageDispatcher::Instance()
                         .Text(QStringLiteral("frmLabelProperties"), QStringLiteral("IDS_38"),
                               QStringLiteral("The file is too large for a presets file (%1 MB; at most %2 MB)."))
                         .arg(file.size() >> 20)
                         .arg(kMaxPresetsFileSize >> 20);
        return false;
    }
    presets = ReadPresets(file.readAll(), design);
    return true;
}
