/*
 * Turns the wizard's record into a fixed block of bytes and back, and keeps it in the registry.
 * The block holds texts in code page 1252 behind a length byte, so a text that is too long or has
 * other characters loses something there. Such a text is also written whole as a string value
 * beside the block. Reading decodes the block first, then lets a string value replace a text if
 * both still agree. Field offsets tie the block, the table of string values and the text accessors
 * together.
 */
#include "editor/labelprops/NewWizardRec.h"

#include "model/settings/RegistryCenter.h"
#include "model/settings/SettingsRawValues.h"
#include "platform/Cp1252.h"
#include "platform/registry/RegistryKey.h"

#include <QtCore/QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Where the fields lie in the stored bytes.
constexpr int kTitle = 0;
// The font has the 68 bytes from 104 up to the flags at 172; FromBytes cuts out exactly that
// slice.
constexpr int kTitleFont = 104;
constexpr int kTitleFlags = 172;
constexpr int kUseLayout = 181;
// Each path field spans 256 bytes (182 to 437 here): the length byte and room for 255 bytes of
// text.
constexpr int kLayoutName = 182;
constexpr int kTemplateFile = 438;
constexpr int kBackgroundFile = 694;
constexpr int kTiled = 950;
constexpr int kBackFlags = 951;
// Four flags in a row, at 960 to 963, end the block.
constexpr int kReadDrive = 960;

// A text as its field stores it: the code page, cut to the field.
QByteArray FieldBytes(const QString &text, int max)
{
    return StringToCp1252(text).left(max);
}

// Stores the length byte, then the text without a terminator: "Mix" at 182 puts 3 there and the
// letters at 183 to 185. The block must already reach past the field, since nothing here enlarges
// it, and max may not exceed 255, the most the length byte can tell.
void PutShort(QByteArray &bytes, int offset, const QString &text, int max)
{
    const QByteArray field = FieldBytes(text, max);
    bytes[offset] = char(uint8_t(field.size()));
    std::memcpy(bytes.data() + offset + 1, field.constData(), size_t(field.size()));
}

QByteArray GetShortBytes(const QByteArray &bytes, int offset, int max)
{
    // A damaged length byte cannot pull in the neighbouring field: 255 in the title is cut to
    // MaxTitle.
    const int length = std::min<int>(uint8_t(bytes[offset]), max);
    return bytes.mid(offset + 1, length);
}

// The texts kept beside the record when the code page cannot hold them.
struct TTextValue
{
    const char *name;
    // Also the key by which TextOf and SetTextOf choose the text.
    int offset;
    int max;
};
constexpr TTextValue kTextValues[] = {
    {"NewWizardTitle", kTitle, TNewWizardRec::MaxTitle},
    {"NewWizardLayoutName", kLayoutName, TNewWizardRec::MaxPath},
    {"NewWizardTemplateFile", kTemplateFile, TNewWizardRec::MaxPath},
    {"NewWizardBackgroundFile", kBackgroundFile, TNewWizardRec::MaxPath},
};

QString TextOf(const TNewWizardRec &rec, int offset)
{
    switch (offset) {
    case kTitle: return rec.GetTitle();
    case kLayoutName: return rec.GetLayoutName();
    case kTemplateFile: return rec.GetTemplateFile();
    // The default stands for the background file, so a new row in kTextValues needs its own case
    // here and in SetTextOf.
    default: return rec.GetBackgroundFile();
    }
}

void SetTextOf(TNewWizardRec &rec, int offset, const QString &text)
{
    switch (offset) {
    case kTitle: rec.SetTitle(text); break;
    case kLayoutName: rec.SetLayoutName(text); break;
    case kTemplateFile: rec.SetTemplateFile(text); break;
    default: rec.SetBackgroundFile(text); break;
    }
}

} // namespace

bool TNewWizardRec::Fits(const QString &text, int maxBytes)
{
    const QByteArray bytes = StringToCp1252(text);
    // The way there and back must give the same text; the size alone would not show a character
    // that the code page changed.
    return bytes.size() <= maxBytes && Cp1252ToString(bytes) == text;
}

void TNewWizardRec::SetTitle(const QString &text)
{
    // Cut by characters, never inside a pair of surrogates.
    qsizetype length = 0;
    int characters = 0;
    // A surrogate pair counts as one character, so the title may hold more than MaxTitle UTF-16
    // units. A lone surrogate also counts as one.
    while (length < text.size() && characters < MaxTitle) {
        const bool pair =
            text[length].isHighSurrogate() && length + 1 < text.size() && text[length + 1].isLowSurrogate();
        length += pair ? 2 : 1;
        ++characters;
    }
    m_title = text.left(length);
}

bool TNewWizardRec::SetLayoutName(const QString &text)
{
    // The text is kept whole even when the result is false, which only says that the block alone
    // cannot hold it.
    m_layoutName = text;
    return Fits(text, MaxPath);
}

bool TNewWizardRec::SetTemplateFile(const QString &text)
{
    m_templateFile = text;
    return Fits(text, MaxPath);
}

bool TNewWizardRec::SetBackgroundFile(const QString &text)
{
    m_backgroundFile = text;
    return Fits(text, MaxPath);
}

QByteArray TNewWizardRec::ToBytes() const
{
    QByteArray bytes(ByteSize, '\0');
    PutShort(bytes, kTitle, m_title, MaxTitle);
    const QByteArray font = TitleFont.ToBytes();
    std::memcpy(bytes.data() + kTitleFont, font.constData(), size_t(font.size()));
    // The order of these flags is the stored format; FromBytes lists its pointers in the same
    // order, and both must change together.
    const uint8_t titleFlags[9] = {TitleOnFront, TitleOnInside, TitleOnDVDBox,   TitleOnBooklet, TitleOnSpines,
                                   TitleOnDisc,  TitleOnBusiness, TitleOnSleeve, TitleOnAnySize};
    std::memcpy(bytes.data() + kTitleFlags, titleFlags, sizeof titleFlags);
    bytes[kUseLayout] = char(UseLayout);
    PutShort(bytes, kLayoutName, m_layoutName, MaxPath);
    PutShort(bytes, kTemplateFile, m_templateFile, MaxPath);
    PutShort(bytes, kBackgroundFile, m_backgroundFile, MaxPath);
    bytes[kTiled] = char(Tiled);
    const uint8_t backFlags[9] = {BackOnFront,   BackOnInside,  BackOnBack,     BackOnDisc,   BackOnDVDBox,
                                  BackOnBooklet, BackOnBusiness, BackOnSleeve, BackOnAnySize};
    std::memcpy(bytes.data() + kBackFlags, backFlags, sizeof backFlags);
    const uint8_t last[4] = {ReadDrive, ReplaceTitle, SaveImmediately, PrintImmediately};
    std::memcpy(bytes.data() + kReadDrive, last, sizeof last);
    return bytes;
}

bool TNewWizardRec::FromBytes(const QByteArray &bytes, TNewWizardRec &rec)
{
    // Checked before anything is assigned, so a block of the wrong size leaves rec untouched and
    // the fixed offsets below stay inside the data.
    if (bytes.size() != ByteSize)
        return false;
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
    rec.m_title = Cp1252ToString(GetShortBytes(bytes, kTitle, MaxTitle));
    rec.TitleFont = TFontRec::FromBytes(bytes.mid(kTitleFont, kTitleFlags - kTitleFont));
    uint8_t *titleFlags[9] = {&rec.TitleOnFront, &rec.TitleOnInside,   &rec.TitleOnDVDBox,
                              &rec.TitleOnBooklet, &rec.TitleOnSpines, &rec.TitleOnDisc,
                              &rec.TitleOnBusiness, &rec.TitleOnSleeve, &rec.TitleOnAnySize};
    // Flags are taken as raw bytes, not reduced to 0 and 1.
    for (int i = 0; i < 9; ++i)
        *titleFlags[i] = b[kTitleFlags + i];
    rec.UseLayout = b[kUseLayout];
    rec.m_layoutName = Cp1252ToString(GetShortBytes(bytes, kLayoutName, MaxPath));
    rec.m_templateFile = Cp1252ToString(GetShortBytes(bytes, kTemplateFile, MaxPath));
    rec.m_backgroundFile = Cp1252ToString(GetShortBytes(bytes, kBackgroundFile, MaxPath));
    rec.Tiled = b[kTiled];
    uint8_t *backFlags[9] = {&rec.BackOnFront,   &rec.BackOnInside,  &rec.BackOnBack,
                             &rec.BackOnDisc,    &rec.BackOnDVDBox,  &rec.BackOnBooklet,
                             &rec.BackOnBusiness, &rec.BackOnSleeve, &rec.BackOnAnySize};
    for (int i = 0; i < 9; ++i)
        *backFlags[i] = b[kBackFlags + i];
    rec.ReadDrive = b[kReadDrive];
    rec.ReplaceTitle = b[kReadDrive + 1];
    rec.SaveImmediately = b[kReadDrive + 2];
    rec.PrintImmediately = b[kReadDrive + 3];
    return true;
}

bool ReadStoredNewWizardRec(const TRegistryCenter &store, TNewWizardRec &rec)
{
    const std::optional<QByteArray> stored = ReadNewWizardData(store);
    // Filled apart from rec, so the caller's record keeps its values when the result is false.
    TNewWizardRec read;
    if (!stored || !TNewWizardRec::FromBytes(*stored, read))
        return false;
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    if (reg.OpenKey(store.Key(), false))
        for (const TTextValue &v : kTextValues) {
            const QString name = QLatin1String(v.name);
            if (reg.GetDataType(name) != RegDataType::String)
                continue;
            const QString text = reg.ReadString(name);
            // Taken only while the record holds this text's stored form: a record written
            // since by someone else keeps its own text.
            if (FieldBytes(text, v.max) == GetShortBytes(*stored, v.offset, v.max))
                SetTextOf(read, v.offset, text);
        }
    // A title size of nothing or less (a damaged value) is the default size.
    if (read.TitleFont.Size <= 0)
        read.TitleFont.Size = 24;
    rec = read;
    return true;
}

void WriteStoredNewWizardRec(const TRegistryCenter &store, const TNewWizardRec &rec)
{
    // Spans the block and the string values, which belong together; Commit comes after the last of
    // them, and the throw below leaves before it.
    RegistryUpdate update(store.GetRegistry());
    WriteNewWizardData(store, rec.ToBytes());
    RegistryKey reg(store.GetRegistry(), HKEY_CURRENT_USER);
    if (!reg.OpenKey(store.Key(), true))
        throw RegistryError(QStringLiteral("The key \"%1\" cannot be written.").arg(store.Key()));
    for (const TTextValue &v : kTextValues) {
        const QString name = QLatin1String(v.name);
        const QString text = TextOf(rec, v.offset);
        // A text that fits must lose its old string value. If a path longer than MaxPath were left
        // there and the new path equalled its first MaxPath bytes, both would have the same stored
        // form and the next read would bring the old one back.
        if (TNewWizardRec::Fits(text, v.max))
            reg.DeleteValue(name);
        else
            reg.WriteString(name, text);
    }
    update.Commit();
}

void NewWizardDefaults(TNewWizardRec &rec, const QString &title, const QString &defaultTemplate)
{
    rec.SetTitle(title);
    rec.TitleFont = TFontRec();
    rec.TitleFont.SetFontName(QStringLiteral("Arial"));
    rec.TitleFont.Size = 24;
    rec.TitleFont.Charset = 1;
    rec.TitleFont.Color = 0;
    rec.TitleFont.Style = fsBold;
    rec.TitleOnFront = 1;
    rec.TitleOnInside = 0;
    rec.TitleOnDVDBox = 1;
    rec.TitleOnBooklet = 1;
    rec.TitleOnSpines = 1;
    rec.TitleOnDisc = 1;
    rec.TitleOnBusiness = 1;
    rec.TitleOnSleeve = 1;
    rec.TitleOnAnySize = 0;
    // With this set, ApplyNewWizardChoices does not open the template file set below; it is used
    // once UseLayout is 0.
    rec.UseLayout = 1;
    rec.SetLayoutName(QString());
    rec.SetTemplateFile(defaultTemplate);
    rec.SetBackgroundFile(QString());
    rec.Tiled = 0;
    rec.BackOnFront = rec.BackOnInside = rec.BackOnBack = rec.BackOnDisc = rec.BackOnDVDBox = rec.BackOnBooklet =
        rec.BackOnBusiness = rec.BackOnSleeve = 1;
    rec.BackOnAnySize = 0;
    rec.ReadDrive = 0;
    // Takes effect only for an audio CD whose contents are not empty.
    rec.ReplaceTitle = 1;
    rec.SaveImmediately = 0;
    rec.PrintImmediately = 0;
}
