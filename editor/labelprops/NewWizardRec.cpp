#include "editor/labelprops/NewWizardRec.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the record is copied as it lies in memory");

namespace {

QString ShortString(uint8_t length, const char *data, int max)
{
    return Cp1252ToString(data, std::min<int>(length, max));
}

void StoreShort(uint8_t &length, char *data, const QByteArray &bytes)
{
    length = uint8_t(bytes.size());
    std::memcpy(data, bytes.constData(), size_t(bytes.size()));
}

} // namespace

bool TNewWizardRec::Fits(const QString &text, int maxBytes)
{
    const QByteArray bytes = StringToCp1252(text);
    return bytes.size() <= maxBytes && Cp1252ToString(bytes) == text;
}

QString TNewWizardRec::GetTitle() const
{
    return ShortString(TitleLength, Title, MaxTitle);
}
QString TNewWizardRec::GetLayoutName() const
{
    return ShortString(LayoutNameLength, LayoutName, MaxPath);
}
QString TNewWizardRec::GetTemplateFile() const
{
    return ShortString(TemplateFileLength, TemplateFile, MaxPath);
}
QString TNewWizardRec::GetBackgroundFile() const
{
    return ShortString(BackgroundFileLength, BackgroundFile, MaxPath);
}

void TNewWizardRec::SetTitle(const QString &text)
{
    StoreShort(TitleLength, Title, StringToCp1252(text.left(MaxTitle)).left(MaxTitle));
}

bool TNewWizardRec::SetLayoutName(const QString &text)
{
    if (!Fits(text, MaxPath))
        return false;
    StoreShort(LayoutNameLength, LayoutName, StringToCp1252(text));
    return true;
}

bool TNewWizardRec::SetTemplateFile(const QString &text)
{
    if (!Fits(text, MaxPath))
        return false;
    StoreShort(TemplateFileLength, TemplateFile, StringToCp1252(text));
    return true;
}

bool TNewWizardRec::SetBackgroundFile(const QString &text)
{
    if (!Fits(text, MaxPath))
        return false;
    StoreShort(BackgroundFileLength, BackgroundFile, StringToCp1252(text));
    return true;
}

QByteArray TNewWizardRec::ToBytes() const
{
    QByteArray bytes(ByteSize, '\0');
    std::memcpy(bytes.data(), this, size_t(ByteSize));
    // The font record's padding is written as zeros.
    const QByteArray font = TitleFont.ToBytes();
    std::memcpy(bytes.data() + offsetof(TNewWizardRec, TitleFont), font.constData(), size_t(font.size()));
    return bytes;
}

bool TNewWizardRec::FromBytes(const QByteArray &bytes, TNewWizardRec &rec)
{
    if (bytes.size() != ByteSize)
        return false;
    std::memcpy(static_cast<void *>(&rec), bytes.constData(), size_t(ByteSize));
    return true;
}

void NewWizardDefaults(TNewWizardRec &rec, const QString &title, const QString &defaultTemplate)
{
    rec.SetTitle(title);
    std::fill(std::begin(rec.Pad1), std::end(rec.Pad1), uint8_t(0));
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
    rec.UseLayout = 1;
    rec.LayoutNameLength = 0;
    // A default template path that does not fit is left empty rather than cut.
    if (!rec.SetTemplateFile(defaultTemplate))
        rec.TemplateFileLength = 0;
    rec.BackgroundFileLength = 0;
    rec.Tiled = 0;
    rec.BackOnFront = rec.BackOnInside = rec.BackOnBack = rec.BackOnDisc = rec.BackOnDVDBox = rec.BackOnBooklet =
        rec.BackOnBusiness = rec.BackOnSleeve = 1;
    rec.BackOnAnySize = 0;
    rec.ReadDrive = 0;
    rec.ReplaceTitle = 1;
    rec.SaveImmediately = 0;
    rec.PrintImmediately = 0;
}
