// Time and peak memory of reading presets files of hostile shapes: one section of 100,000
// keys (beside a plain-Qt reference doing the same work), 5,000 and 10,000 full presets,
// the largest file read made of the shortest lines, and a count of a billion with one
// section. Reading is linear, so each should take well under a second.
#include "BenchTiming.h"
#include "editor/labelprops/IniFile.h"
#include "editor/labelprops/Presets.h"
#include "model/document/CDLabel.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

QByteArray FullPresets(int count)
{
    TCDLabel label;
    TPreset p = PresetFromLabel(label);
    TPresetArray presets(size_t(count), p);
    for (int i = 0; i < count; ++i)
        presets[size_t(i)].Name = QStringLiteral("Preset %1").arg(i);
    return WritePresets(presets);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QByteArray keys = "[General]\nNrOfPresets=1\n[Preset0]\n";
    for (int i = 0; i < 100000; ++i)
        keys += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    std::printf("one section of 100,000 keys: %lld bytes\n", qint64(keys.size()));
    // The plain-Qt reference: the same lines split and put into one hash.
    Time("reference: split lines into a QHash", [&] {
        QHash<QString, QString> hash;
        for (const QString &line : QString::fromUtf8(keys).split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                hash.insert(line.left(eq).toLower(), line.mid(eq + 1));
        }
    });
    Time("TIniFile::FromBytes, 100,000 keys", [&] { TIniFile::FromBytes(keys); });
    Time("100,000 look-ups", [&] {
        const TIniFile ini = TIniFile::FromBytes(keys);
        int found = 0;
        for (int i = 0; i < 100000; ++i)
            found += ini.ReadInteger(QStringLiteral("preset0"), QStringLiteral("key") + QString::number(i), -1) == i;
        if (found != 100000)
            std::printf("  found only %d\n", found);
    });
    TCDLabel label;
    const TPreset design = PresetFromLabel(label);
    for (int count : {5000, 10000}) {
        const QByteArray file = FullPresets(count);
        const QByteArray what = QByteArray::number(count) + " presets (" + QByteArray::number(file.size() / 1024) + " kB)";
        Time(what.constData(), [&] {
            const TPresetArray read = ReadPresets(file, design);
            if (read.size() != size_t(count))
                std::printf("  read %zu\n", read.size());
        });
    }
    // The largest file read made of the smallest lines: keys, then sections.
    QByteArray shortKeys = "[Preset0]\n", sections;
    for (int i = 0; shortKeys.size() < kMaxPresetsFileSize; ++i)
        shortKeys += "k" + QByteArray::number(i, 36) + "=\n";
    for (int i = 0; sections.size() < kMaxPresetsFileSize; ++i)
        sections += "[" + QByteArray::number(i, 36) + "]\n";
    Time("largest file of short keys in one section", [&] { ReadPresets(shortKeys, design); });
    Time("largest file of sections", [&] { ReadPresets(sections, design); });
    Time("NrOfPresets=1000000000, one section", [&] {
        ReadPresets("[General]\nNrOfPresets=1000000000\n[Preset0]\nName=A\n", design);
    });
    return 0;
}
