/*
 * Converts text between bytes of a Windows code page and Unicode, and picks the Windows character
 * set that suits a character. Single-byte pages go through tables built on first use and shared by
 * all threads under one mutex; multi-byte pages are decoded by Qt directly and cannot be encoded
 * here. The choice of a set for an accented Latin letter rests on the same tables: a set qualifies
 * when its code page has a byte for the letter.
 */
#include "platform/rtf/RtfCodePage.h"

#include "platform/Cp1252.h"
#include "platform/rtf/RtfFormat.h"

#include <QtCore/QHash>
#include <QtCore/QStringDecoder>
#include <array>
#include <map>
#include <mutex>

namespace {

// Null means there is no Qt converter to ask for. That includes 1252, which TableOf decodes with
// Cp1252ToString instead.
const char *QtNameOfCodePage(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    default: return nullptr;
    }
}

// Every page listed here also needs a name in QtNameOfCodePage, since DecodeCodePage passes that
// name straight to the decoder.
bool IsMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// One decoding table per single-byte code page, and its reverse for writing.
struct SingleByteTable
{
    // Stays false when Qt has no converter for the page; callers then fall back to 1252.
    bool valid = false;
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, uint8_t> fromUnicode;
};

// Guards lookup and insertion. Tables are read after the lock is released, which works because a
// std::map does not move its entries and a table is not changed once TableOf has returned it.
std::mutex g_tablesMutex;
std::map<int, SingleByteTable> g_tables;

const SingleByteTable &TableOf(int codePage)
{
    // Only the code pages named above get a table of their own; every other number (a
    // document may name any) shares the 1252 one, so the tables stay few.
    if (codePage != kCp1252 && (!QtNameOfCodePage(codePage) || IsMultiByte(codePage)))
        codePage = kCp1252;
    std::lock_guard lock(g_tablesMutex);
    auto it = g_tables.find(codePage);
    if (it != g_tables.end())
        return it->second;
    // The entry exists before it is filled, but the lock is held until the return. One that could
    // not be filled stays in the map as invalid, so the conversion is not tried again.
    SingleByteTable &t = g_tables[codePage];
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    QString text;
    if (codePage == kCp1252) {
        text = Cp1252ToString(all);
    } else if (const char *name = QtNameOfCodePage(codePage); name && !IsMultiByte(codePage)) {
        // One byte at a time, so an unassigned byte cannot shift the ones after it.
        QStringDecoder decoder(name);
        if (decoder.isValid()) {
            for (int i = 0; i < 256; ++i) {
                const QString one = decoder.decode(all.mid(i, 1));
                text += one.size() == 1 ? one.at(0) : QChar(0xFFFD);
            }
        }
    }
    // The index in the text is the byte value, so a text of another length, such as the empty one
    // left by a missing converter, must not be used.
    if (text.size() == 256) {
        t.valid = true;
        for (int i = 0; i < 256; ++i) {
            t.toUnicode[i] = text.at(i).unicode();
            // When two bytes decode to the same character, the lower byte is the one written.
            if (t.toUnicode[i] != 0xFFFD && !t.fromUnicode.contains(t.toUnicode[i]))
                t.fromUnicode.insert(t.toUnicode[i], uint8_t(i));
        }
    }
    return t;
}

} // namespace

// Set 0 gives 1252 whatever ansiCodePage is; set 1 and unlisted ones give ansiCodePage. With
// ansiCodePage 1255, set 0 gives 1252 and set 1 gives 1255.
int CodePageOfCharset(int charset, int ansiCodePage)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    case 0: return kCp1252;
    default: return ansiCodePage;
    }
}

QString DecodeCodePage(int codePage, const QByteArray &bytes)
{
    // A character may take two bytes here, so callers must pass the bytes of a run together.
    // Without a converter the bytes fall through to the 1252 table.
    if (IsMultiByte(codePage)) {
        QStringDecoder decoder(QtNameOfCodePage(codePage));
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    const SingleByteTable &t = TableOf(codePage);
    if (!t.valid)
        return Cp1252ToString(bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    // The cast matters where char is signed: byte 0xE9 would otherwise be index -23.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(t.toUnicode[uint8_t(bytes[i])]);
    return out;
}

int EncodeCodePageChar(int codePage, QChar ch)
{
    if (IsMultiByte(codePage))
        return -1;
    const SingleByteTable &t = TableOf(codePage);
    // The same fallback as in DecodeCodePage, so that reading and writing agree on what a byte
    // means.
    const SingleByteTable &table = t.valid ? t : TableOf(kCp1252);
    auto it = table.fromUnicode.constFind(ch.unicode());
    return it == table.fromUnicode.constEnd() ? -1 : int(it.value());
}

int CodePageTableCount()
{
    std::lock_guard lock(g_tablesMutex);
    return int(g_tables.size());
}

// The first Hebrew or Arabic character decides for the whole text, even after Latin letters.
int CharsetForText(const QString &text)
{
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= 0x0590 && u <= 0x05FF) || (u >= 0xFB1D && u <= 0xFB4F))
            return kHebrewCharset;
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0xFB50 && u <= 0xFDFF)
            || (u >= 0xFE70 && u <= 0xFEFF))
            return kArabicCharset;
    }
    return kAnsiCharset;
}

namespace {

bool In(char16_t u, char16_t low, char16_t high)
{
    return u >= low && u <= high;
}

bool IsCjkCharset(int charset)
{
    return charset == kShiftJisCharset || charset == kHangulCharset || charset == kGb2312Charset
           || charset == kBig5Charset || charset == 130 /* Johab */;
}

} // namespace

bool IsNonLatinCharset(int charset)
{
    return charset == kHebrewCharset || charset == kArabicCharset || charset == kGreekCharset
           || charset == kCyrillicCharset || charset == kThaiCharset || IsCjkCharset(charset);
}

// Judges one UTF-16 unit. Surrogates are not letters to QChar, so characters beyond U+FFFF come
// out neutral.
int ScriptCharset(QChar ch, int current)
{
    const char16_t u = ch.unicode();
    // Scripts known by their blocks; their digits and signs belong to them too.
    if (In(u, 0x0590, 0x05FF) || In(u, 0xFB1D, 0xFB4F))
        return kHebrewCharset;
    // Ends at U+FEFE, so that U+FEFF, the zero width no-break space, counts as neutral.
    if (In(u, 0x0600, 0x06FF) || In(u, 0x0750, 0x077F) || In(u, 0x08A0, 0x08FF) || In(u, 0xFB50, 0xFDFF)
        || In(u, 0xFE70, 0xFEFE))
        return kArabicCharset;
    if (In(u, 0x0370, 0x03FF) || In(u, 0x1F00, 0x1FFF))
        return kGreekCharset;
    if (In(u, 0x0400, 0x052F))
        return kCyrillicCharset;
    if (In(u, 0x0E00, 0x0E7F))
        return kThaiCharset;
    if (In(u, 0x1100, 0x11FF) || In(u, 0x3130, 0x318F) || In(u, 0xAC00, 0xD7AF))
        return kHangulCharset;
    if (In(u, 0x3040, 0x30FF) || In(u, 0x31F0, 0x31FF) || In(u, 0xFF66, 0xFF9F))
        return kShiftJisCharset;
    // Chinese, Japanese and Korean share these: U+4E2D keeps 128 when that is current, but becomes
    // 134 after a Latin run.
    if (In(u, 0x4E00, 0x9FFF) || In(u, 0x3400, 0x4DBF) || In(u, 0xF900, 0xFAFF))
        return IsCjkCharset(current) ? current : kGb2312Charset;
    if (!ch.isLetter())
        return kNeutralCharset;
    if (ch.script() != QChar::Script_Latin)
        return current;
    // Vietnamese letters with two marks exist only in the Vietnamese set's combining form.
    if (In(u, 0x1EA0, 0x1EF9))
        return kVietnameseCharset;
    // The Symbol set is a picture font's: its letters stay in it.
    if (current == 2)
        return current;
    // A Latin letter does not stay in a non-Latin set: "a" after Hebrew goes on to the loop and
    // gets 0.
    if (!IsNonLatinCharset(current) && (u < 0x80 || EncodeCodePageChar(CodePageOfCharset(current), ch) >= 0))
        return current;
    // The order is the preference: U+0151 is not in 1252 but is in 1250, so it gets 238 before the
    // later sets are tried.
    for (int charset : {kAnsiCharset, kCentralEuropeanCharset, kBalticCharset, kTurkishCharset, kVietnameseCharset})
        if (EncodeCodePageChar(CodePageOfCharset(charset), ch) >= 0)
            return charset;
    return IsNonLatinCharset(current) ? kAnsiCharset : current;
}
