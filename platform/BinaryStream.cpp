/*
 * Decodes and encodes little-endian values for a reader with a moving position and a writer that
 * appends to a byte array. Integers are assembled byte by byte, so their stored order does not
 * depend on the host; signed and floating-point values are built on the unsigned ones. Each read
 * checks its full size before moving the position, so a read that throws FormatError leaves the
 * reader where it was. The writer's layouts mirror the reader's.
 */
#include "platform/BinaryStream.h"

#include "platform/Cp1252.h"

#include <cmath>
#include <cstring>
#include <string>

StreamReader::StreamReader(const QByteArray &data)
    : m_data(data.constData()), m_size(data.size()), m_keep(data)
{
    // m_keep holds its own reference to the array's buffer, so the reader can outlive the
    // QByteArray it was given; the pointer is therefore taken from m_keep.
    m_data = m_keep.constData();
}

// Nothing is copied here: the caller's bytes must stay alive and unchanged as long as the reader
// is used.
StreamReader::StreamReader(const char *data, qsizetype size) : m_data(data), m_size(size) {}

void StreamReader::Require(qsizetype count) const
{
    // Comparing with m_size - m_pos avoids the overflow that m_pos + count could have; m_pos never
    // exceeds m_size, so the difference is not negative.
    if (count < 0 || count > m_size - m_pos)
        throw FormatError("unexpected end of data: " + std::to_string(count) + " bytes needed at offset "
                          + std::to_string(m_pos) + ", " + std::to_string(m_size - m_pos) + " left");
}

void StreamReader::Seek(qsizetype pos)
{
    // A position equal to m_size is allowed and means the end of the data.
    if (pos < 0 || pos > m_size)
        throw FormatError("seek outside the data: " + std::to_string(pos));
    m_pos = pos;
}

void StreamReader::Skip(qsizetype count)
{
    Require(count);
    m_pos += count;
}

void StreamReader::ReadInto(void *dest, qsizetype count)
{
    Require(count);
    // A zero-length read skips memcpy, whose pointers must be valid even for a size of 0.
    if (count > 0)
        std::memcpy(dest, m_data + m_pos, static_cast<size_t>(count));
    m_pos += count;
}

namespace {
// The first byte is the lowest: 0x34, 0x12 gives 0x34 | 0x12 << 8 = 0x1234. The work is done
// unsigned so that the shifts never touch a sign bit.
template<typename T>
T FromLittleEndian(const unsigned char *p)
{
    std::make_unsigned_t<T> v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::make_unsigned_t<T>>(p[i]) << (8 * i);
    return static_cast<T>(v);
}
} // namespace

// Expands to a whole function body, return included; the semicolon after its use ends the return
// statement.
#define VELMORA_READ(T)                                                                   \
    unsigned char buf[sizeof(T)];                                                       \
    ReadInto(buf, sizeof(T));                                                           \
    return FromLittleEndian<T>(buf)

uint8_t StreamReader::ReadU8() { VELMORA_READ(uint8_t); }
int8_t StreamReader::ReadI8() { return static_cast<int8_t>(ReadU8()); }
bool StreamReader::ReadBool() { return ReadU8() != 0; }
uint16_t StreamReader::ReadU16() { VELMORA_READ(uint16_t); }
int16_t StreamReader::ReadI16() { return static_cast<int16_t>(ReadU16()); }
uint32_t StreamReader::ReadU32() { VELMORA_READ(uint32_t); }
int32_t StreamReader::ReadI32() { return static_cast<int32_t>(ReadU32()); }
uint64_t StreamReader::ReadU64() { VELMORA_READ(uint64_t); }
int64_t StreamReader::ReadI64() { return static_cast<int64_t>(ReadU64()); }

#undef VELMORA_READ

float StreamReader::ReadSingle()
{
    const uint32_t bits = ReadU32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double StreamReader::ReadDouble()
{
    const uint64_t bits = ReadU64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

long double StreamReader::ReadExtended()
{
    // Checked as a whole, so data ending between the mantissa and the exponent throws before the
    // mantissa is consumed.
    Require(10);
    const uint64_t mantissa = ReadU64();
    const uint16_t signExp = ReadU16();
    const bool negative = signExp & 0x8000;
    const int exponent = signExp & 0x7FFF;
    // A finite value is mantissa x 2^(exponent - 16383 - 63), as the mantissa stores its leading 1
    // explicitly: for 1.0 it is 2^63 and the exponent is 16383, giving 2^63 x 2^-63.
    long double v;
    if (exponent == 0 && mantissa == 0)
        v = 0.0L;
    else if (exponent == 0x7FFF)
        v = (mantissa << 1) == 0 ? HUGE_VALL : NAN;
    else
        v = std::ldexp(static_cast<long double>(mantissa), exponent - 16383 - 63);
    return negative ? -v : v;
}

QByteArray StreamReader::ReadBytes(qsizetype count)
{
    Require(count);
    QByteArray out(m_data + m_pos, count);
    m_pos += count;
    return out;
}

QString StreamReader::ReadAnsi(qsizetype count)
{
    Require(count);
    QString out = Cp1252ToString(m_data + m_pos, count);
    m_pos += count;
    return out;
}

QString StreamReader::ReadUtf16(qsizetype units)
{
    // Dividing the bytes left avoids overflow in units * 2. Require is called here just to throw,
    // with -1 standing for a negative count.
    if (units < 0 || units > (m_size - m_pos) / 2)
        Require(units < 0 ? -1 : units * 2);
    QString out(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        out[i] = QChar(ReadU16());
    return out;
}

void StreamWriter::WriteU8(uint8_t v)
{
    m_data.append(static_cast<char>(v));
}

void StreamWriter::WriteU16(uint16_t v)
{
    WriteU8(v & 0xFF);
    WriteU8(v >> 8);
}

void StreamWriter::WriteU32(uint32_t v)
{
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        WriteU8((v >> (8 * i)) & 0xFF);
}

void StreamWriter::WriteU64(uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        WriteU8((v >> (8 * i)) & 0xFF);
}

void StreamWriter::WriteSingle(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}

void StreamWriter::WriteDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    WriteU64(bits);
}

void StreamWriter::WriteExtended(long double v)
{
    uint16_t signExp = 0;
    uint64_t mantissa = 0;
    // signbit also sees the sign of negative zero, which v < 0 would miss. From here on v is
    // handled as a magnitude.
    if (std::signbit(v)) {
        signExp = 0x8000;
        v = -v;
    }
    if (std::isnan(v)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(v)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (v != 0.0L) {
        int exp = 0;
        const long double frac = std::frexp(v, &exp); // v = frac * 2^exp, frac in [0.5, 1)
        // frac x 2^64 lies in [2^63, 2^64), so the top bit, the explicit leading 1, is set.
        mantissa = static_cast<uint64_t>(std::ldexp(frac, 64));
        // frexp's fraction is half the format's 1.x mantissa, hence exp - 1. For -2.0, exp is 2,
        // so the field is 16384 with the sign bit: 0xC000.
        signExp |= static_cast<uint16_t>(exp - 1 + 16383);
    }
    WriteU64(mantissa);
    WriteU16(signExp);
}

void StreamWriter::WriteBytes(const void *data, qsizetype count)
{
    m_data.append(static_cast<const char *>(data), count);
}

void StreamWriter::WriteZeros(qsizetype count)
{
    m_data.append(count, '\0');
}

void StreamWriter::WriteAnsi(const QString &text)
{
    m_data.append(StringToCp1252(text));
}

void StreamWriter::WriteUtf16(const QString &text)
{
    // A character outside the basic plane is two QChars and is written as two units, which is also
    // how ReadUtf16 counts them.
    for (QChar c : text)
        WriteU16(c.unicode());
}

// The four bytes from pos must already have been written. The array keeps its length, so later
// writes still go to the end.
void StreamWriter::PatchU32(qsizetype pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_data[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
