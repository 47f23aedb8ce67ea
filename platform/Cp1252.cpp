/*
 * Converts text between code page 1252 and QString, one byte to one character. Bytes outside
 * 0x80..0x9F equal their Unicode number; the 32 in between go through kHigh. Decoding indexes that
 * table, while encoding searches a hash built from the same table, so the two directions cannot
 * drift apart.
 */
#include "platform/Cp1252.h"

#include <QtCore/QHash>

namespace {
// 0x80..0x9F; the five unassigned bytes map to the C1 control with the same number,
// as the system's conversion does, so they survive a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const QHash<char16_t, char> &ReverseTable()
{
    // Built on the first call and only read afterwards; C++ makes the initialisation of a local
    // static safe between threads.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i)
            t.insert(kHigh[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}
} // namespace

QString Cp1252ToString(const char *data, qsizetype length)
{
    QString out;
    out.resize(length);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        // Where char is signed, a byte such as 0x80 would be negative and miss the range test
        // below.
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QString Cp1252ToString(const QByteArray &bytes)
{
    return Cp1252ToString(bytes.constData(), bytes.size());
}

QByteArray StringToCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // U+0080..U+009F are left to the hash: U+0081 is found there and gives 0x81, U+0080 is not
        // and gives "?".
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(static_cast<char>(c));
            continue;
        }
        const auto it = ReverseTable().constFind(c);
        if (it != ReverseTable().constEnd()) {
            out.append(*it);
            continue;
        }
        // A surrogate pair is one character: one "?" for it.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out.append('?');
    }
    return out;
}
