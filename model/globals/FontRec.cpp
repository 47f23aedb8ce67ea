/*
 * Turns a font, its colour and its character set into a fixed 68-byte record and back.
 * FontToFontRec fills a record from a QFont and FontRecToFont applies one. Write and Read walk the
 * same fields in the same order, padding included, so a change to one needs the same change in the
 * other. The name length is capped wherever it is used, because Read keeps the stored byte as it
 * came.
 */
#include "model/globals/FontRec.h"

#include "platform/BinaryStream.h"
#include "platform/Cp1252.h"
#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"

#include <QtGui/QFont>
#include <algorithm>
#include <cstring>

namespace {
// The largest point size the system's font dialog offers.
constexpr int MaxPointSize = 1638;
} // namespace

QString TFontRec::FontName() const
{
    return Cp1252ToString(Name, std::min<int>(NameLength, MaxNameLength));
}

void TFontRec::SetFontName(const QString &name)
{
    const QByteArray bytes = StringToCp1252(name.left(MaxNameLength));
    const int n = static_cast<int>(std::min<qsizetype>(bytes.size(), MaxNameLength));
    // Clears the whole field first, so that nothing of a longer earlier name stays behind the new
    // one.
    std::memset(Name, 0, sizeof Name);
    std::memcpy(Name, bytes.constData(), static_cast<size_t>(n));
    NameLength = static_cast<uint8_t>(n);
}

void TFontRec::Write(StreamWriter &writer) const
{
    // The name is written normalised: a length of at most 50 and zeros after the name.
    const int length = std::min<int>(NameLength, MaxNameLength);
    writer.WriteU8(static_cast<uint8_t>(length));
    writer.WriteBytes(Name, length);
    writer.WriteZeros(MaxNameLength - length);
    writer.WriteZeros(1);
    writer.WriteI32(Size);
    writer.WriteU8(Charset);
    writer.WriteZeros(3);
    writer.WriteI32(Color);
    writer.WriteU8(Style);
    writer.WriteZeros(3);
}

QByteArray TFontRec::ToBytes() const
{
    StreamWriter writer;
    Write(writer);
    return writer.TakeData();
}

TFontRec TFontRec::Read(StreamReader &reader)
{
    // Asks for the whole record up front, so a short one throws before any field is read.
    reader.Require(ByteSize);
    TFontRec rec;
    rec.NameLength = reader.ReadU8();
    reader.ReadInto(rec.Name, MaxNameLength);
    reader.Skip(1);
    rec.Size = reader.ReadI32();
    rec.Charset = reader.ReadU8();
    reader.Skip(3);
    rec.Color = reader.ReadI32();
    rec.Style = reader.ReadU8();
    reader.Skip(3);
    return rec;
}

TFontRec TFontRec::FromBytes(const QByteArray &bytes)
{
    StreamReader reader(bytes);
    return Read(reader);
}

void FontToFontRec(const QFont &font, TColor color, uint8_t charset, TFontRec &rec)
{
    rec.SetFontName(font.family());
    int size = font.pointSize();
    // A font set in pixels reports a point size of -1, so the size is derived from the pixels: 16
    // pixels at 96 per inch give 16 * 72 / 96 = 12 points.
    if (size <= 0 && font.pixelSize() > 0)
        size = DelphiRoundInt(font.pixelSize() * 72.0 / ScreenPPI());
    rec.Size = size;
    rec.Charset = charset;
    rec.Color = color;
    uint8_t style = 0;
    if (font.bold())
        style |= fsBold;
    if (font.italic())
        style |= fsItalic;
    if (font.underline())
        style |= fsUnderline;
    if (font.strikeOut())
        style |= fsStrikeOut;
    rec.Style = style;
}

void FontRecToFont(const TFontRec &rec, QFont &font, TColor *color, uint8_t *charset)
{
    font.setFamily(rec.FontName());
    // QFont accepts only point sizes above zero, hence the test.
    if (rec.Size > 0)
        font.setPointSize(std::min(rec.Size, MaxPointSize));
    if (color)
        *color = rec.Color;
    if (charset)
        *charset = rec.Charset;
    font.setBold((rec.Style & fsBold) != 0);
    font.setItalic((rec.Style & fsItalic) != 0);
    font.setUnderline((rec.Style & fsUnderline) != 0);
    font.setStrikeOut((rec.Style & fsStrikeOut) != 0);
}
