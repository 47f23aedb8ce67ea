// Little-endian binary reading and writing for documents, clipboard blocks and records.
// Every read is bounds-checked: a read past the end throws FormatError, never returns
// a short or zero-filled value.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <stdexcept>

class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const std::string &what) : std::runtime_error(what) {}
};

class StreamReader
{
public:
    explicit StreamReader(const QByteArray &data);
    StreamReader(const char *data, qsizetype size);

    qsizetype Pos() const { return m_pos; }
    qsizetype Size() const { return m_size; }
    qsizetype Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos >= m_size; }
    void Seek(qsizetype pos);
    void Skip(qsizetype count);

    uint8_t ReadU8();
    int8_t ReadI8();
    bool ReadBool(); // one byte, non-zero is true
    uint16_t ReadU16();
    int16_t ReadI16();
    uint32_t ReadU32();
    int32_t ReadI32();
    uint64_t ReadU64();
    int64_t ReadI64();
    float ReadSingle();
    double ReadDouble();
    // 80-bit extended precision, as long double.
    long double ReadExtended();
    QByteArray ReadBytes(qsizetype count);
    void ReadInto(void *dest, qsizetype count);
    // count bytes of Windows-1252 text.
    QString ReadAnsi(qsizetype count);
    // count UTF-16 little-endian code units.
    QString ReadUtf16(qsizetype units);

    // Throws unless at least count bytes remain; for checking record counts up front.
    void Require(qsizetype count) const;

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QByteArray m_keep;
};

class StreamWriter
{
public:
    StreamWriter() = default;

    const QByteArray &Data() const { return m_data; }
    QByteArray TakeData() { return std::move(m_data); }
    qsizetype Pos() const { return m_data.size(); }

    void WriteU8(uint8_t v);
    void WriteI8(int8_t v) { WriteU8(static_cast<uint8_t>(v)); }
    void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
    void WriteU16(uint16_t v);
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteU64(uint64_t v);
    void WriteI64(int64_t v) { WriteU64(static_cast<uint64_t>(v)); }
    void WriteSingle(float v);
    void WriteDouble(double v);
    void WriteExtended(long double v);
    void WriteBytes(const QByteArray &bytes) { m_data.append(bytes); }
    void WriteBytes(const void *data, qsizetype count);
    void WriteZeros(qsizetype count);
    void WriteAnsi(const QString &text); // Windows-1252 bytes, no length
    void WriteUtf16(const QString &text); // UTF-16LE code units, no length
    // Overwrites 4 bytes already written at pos (for sizes known only afterwards).
    void PatchU32(qsizetype pos, uint32_t v);

private:
    QByteArray m_data;
};
