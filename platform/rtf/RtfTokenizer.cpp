/*
 * Cuts RTF bytes into tokens, one per call, by moving a single read position forward; once the
 * input is used up, every further call gives End. Raw line ends and zero bytes are passed over
 * between tokens. A word token is a view into the caller's array, so that array must stay alive
 * and unchanged while the tokenizer or its tokens are in use.
 */
#include "platform/rtf/RtfTokenizer.h"
#include "platform/HexDigit.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qsizetype kMaxWordLength = 32;

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

RtfToken RtfTokenizer::Next()
{
    const qsizetype n = m_in.size();
    const char *in = m_in.constData();
    RtfToken t;
    while (m_pos < n) {
        const char c = in[m_pos++];
        switch (c) {
        case '{':
            t.kind = RtfToken::GroupOpen;
            return t;
        case '}':
            t.kind = RtfToken::GroupClose;
            return t;
        case '\r':
        case '\n':
        case '\0':
            continue; // line ends in the file are no text
        case '\\':
            break;
        default:
            t.kind = RtfToken::Byte;
            t.byte = uint8_t(c);
            return t;
        }
        // A backslash as the very last byte leaves the loop and reads as the end of input.
        if (m_pos >= n)
            break;
        const char d = in[m_pos];
        if (d == '\'') {
            const int hi = m_pos + 1 < n ? HexValue(in[m_pos + 1]) : -1;
            const int lo = m_pos + 2 < n ? HexValue(in[m_pos + 2]) : -1;
            if (hi < 0 || lo < 0) {
                ++m_pos; // a broken escape is dropped
                continue;
            }
            m_pos += 3;
            t.kind = RtfToken::Byte;
            t.byte = uint8_t(hi * 16 + lo);
            return t;
        }
        if (d == '\r' || d == '\n') {
            ++m_pos;
            t.kind = RtfToken::Word;
            t.word = "par";
            return t;
        }
        if (!IsLetter(d)) {
            ++m_pos;
            t.kind = RtfToken::Symbol;
            t.symbol = d;
            return t;
        }
        const qsizetype start = m_pos;
        while (m_pos < n && IsLetter(in[m_pos]))
            ++m_pos;
        t.kind = RtfToken::Word;
        // The whole word is consumed even when the token keeps only its first 32 letters, so the
        // rest does not turn up as text.
        t.word = QByteArrayView(in + start, std::min(m_pos - start, kMaxWordLength));
        bool negative = false;
        if (m_pos + 1 < n && in[m_pos] == '-' && IsDigit(in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        qint64 value = 0;
        while (m_pos < n && IsDigit(in[m_pos])) {
            t.hasParam = true;
            // Digits beyond the int range are consumed but no longer added, so value stays below
            // 21474836480 and cannot overflow.
            if (value < std::numeric_limits<int>::max())
                value = value * 10 + (in[m_pos] - '0');
            ++m_pos;
        }
        value = std::min<qint64>(value, std::numeric_limits<int>::max());
        t.param = int(negative ? -value : value);
        // One blank belongs to the word; a second one is text.
        if (m_pos < n && in[m_pos] == ' ')
            ++m_pos;
        if (t.word == "bin") {
            // Binary data: skipped whole, whatever its bytes look like.
            const qsizetype len = t.hasParam && t.param > 0 ? t.param : 0;
            // The length is cut to what is left, so truncated data leads to End and not past the
            // input.
            m_pos += std::min<qsizetype>(len, n - m_pos);
            t.kind = RtfToken::Binary;
        }
        return t;
    }
    t.kind = RtfToken::End;
    return t;
}
