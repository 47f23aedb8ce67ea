// Feeds arbitrary bytes to the presets reader. Every length a preset gives the design must
// be within what a length box accepts; the presets must write out and read back to the
// same text; and the first few must size a design without overflow.
#include "editor/labelprops/Presets.h"
#include "model/document/CDLabel.h"
#include "model/globals/Lengths.h"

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
    // The file reader refuses larger files before reading them.
    if (qint64(size) > kMaxPresetsFileSize)
        return 0;
    static const TPreset design = [] {
        TCDLabel label;
        return PresetFromLabel(label);
    }();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const TPresetArray presets = ReadPresets(bytes, design);
    if (presets.size() > size_t(kMaxPresets))
        abort();
    for (const TPreset &p : presets) {
        if (p.Units < muInches || p.Units > muMillimeters)
            abort();
        for (int j = 0; j < kPresetEntries; ++j)
            for (int k = 0; k < 2; ++k) {
                const double v = p.Entries[size_t(j)].Dim(k);
                // Width and height: within the boxes' range (a value taken from the
                // design may be its own, which is in range as well).
                if (!(v >= ClampLength(0.0, p.Units) * 0.999999 && v <= ClampLength(1e9, p.Units) * 1.000001))
                    abort();
            }
    }
    // The round trip for files of a few presets: thousands made of one section repeat the
    // same defaults and only slow the search down.
    if (presets.size() <= 64) {
        const QByteArray written = WritePresets(presets);
        if (WritePresets(ReadPresets(written, design)) != written)
            abort();
    }
    // One design for every run: building a design costs far more than the reading.
    static TCDLabel label;
    for (size_t i = 0; i < presets.size() && i < 3; ++i)
        PresetToLabel(presets[i], label);
    return 0;
}
