// The 68-byte font record stored in documents, in the setting "DefaultTextFont" and in
// the new-label wizard's record.
#pragma once

#include "platform/TColor.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

class QFont;
class StreamReader;
class StreamWriter;

// Style bits of TFontRec::Style.
constexpr uint8_t fsBold = 1;
constexpr uint8_t fsItalic = 2;
constexpr uint8_t fsUnderline = 4;
constexpr uint8_t fsStrikeOut = 8;

struct TFontRec
{
    static constexpr int MaxNameLength = 50;
    static constexpr qsizetype ByteSize = 68;

    uint8_t NameLength = 0; // 0..50; a larger value read from a file counts as 50
    char Name[MaxNameLength] = {}; // Windows-1252; bytes after NameLength carry nothing
    uint8_t Pad1 = 0;
    int32_t Size = 0; // points
    uint8_t Charset = 0; // the Windows character-set number (0 Western, 1 default)
    uint8_t Pad2[3] = {};
    int32_t Color = 0; // TColor
    uint8_t Style = 0; // fsBold | fsItalic | fsUnderline | fsStrikeOut
    uint8_t Pad3[3] = {};

    // The name from its Windows-1252 bytes; at most 50 characters whatever NameLength says.
    QString FontName() const;
    // Stores the first 50 characters; those outside Windows-1252 become "?".
    void SetFontName(const QString &name);

    // The 68 bytes as stored, padding written as zeros.
    QByteArray ToBytes() const;
    // Reads 68 bytes; throws FormatError when fewer remain. Padding is ignored.
    static TFontRec Read(StreamReader &reader);
    static TFontRec FromBytes(const QByteArray &bytes);
    void Write(StreamWriter &writer) const;
};

static_assert(sizeof(TFontRec) == TFontRec::ByteSize, "TFontRec must keep its 68-byte layout");
static_assert(offsetof(TFontRec, Name) == 1 && offsetof(TFontRec, Size) == 52 && offsetof(TFontRec, Charset) == 56
                  && offsetof(TFontRec, Color) == 60 && offsetof(TFontRec, Style) == 64,
              "TFontRec fields must sit at their stored offsets");

// Name (first 50 characters), point size, character set, colour and style bits. QFont has
// no colour or character set, so they travel beside it.
void FontToFontRec(const QFont &font, TColor color, uint8_t charset, TFontRec &rec);
// Name and size (a size of 0 or less keeps the font's size; sizes are capped at 1638
// points), then the style cleared and set from the bits; colour and character set are
// handed back beside the font.
void FontRecToFont(const TFontRec &rec, QFont &font, TColor *color = nullptr, uint8_t *charset = nullptr);
