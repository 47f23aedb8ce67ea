/*
 * Provides the checked primitives that the record readers and writers share. Each reader takes a
 * value from the stream inside the TFormatReader, tests it against its range or the bytes left,
 * and throws FormatError before a caller can act on it. Texts travel as an int32 byte count
 * followed by Windows-1252 bytes. Rectangles are shifted into the storable range rather than
 * refused.
 */
#include "model/format/FormatContext.h"

#include "platform/BinaryStream.h"
#include "platform/Cp1252.h"
#include "platform/GdiRect.h"

#include <QtCore/QString>
#include <algorithm>
#include <cmath>
#include <string>

int ReadCount(TFormatReader &r, int minBytes, const char *what)
{
    const int32_t n = r.In.ReadI32();
    // The product is formed in 64 bits, so a huge count cannot wrap past the test; with minBytes 4
    // and 100 bytes left, 25 passes and 26 throws.
    if (n < 0 || qint64(n) * minBytes > r.In.Remaining())
        throw FormatError(std::string(what) + " count out of range: " + std::to_string(n));
    return n;
}

QByteArray ReadString32Bytes(TFormatReader &r)
{
    const int32_t n = r.In.ReadI32();
    if (n < 0)
        throw FormatError("text length out of range: " + std::to_string(n));
    if (n > r.In.Remaining())
        throw FormatError("the file is cut short: a text states " + std::to_string(n) + " bytes, "
                          + std::to_string(r.In.Remaining()) + " are left");
    QByteArray bytes = r.In.ReadBytes(n);
    // The stated bytes are already consumed, so cutting the text leaves the stream at the next
    // field.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

QString ReadString32(TFormatReader &r)
{
    return Cp1252ToString(ReadString32Bytes(r));
}

void WriteString32Bytes(TFormatWriter &w, const QByteArray &bytes)
{
    w.Out.WriteI32(static_cast<int32_t>(bytes.size()));
    w.Out.WriteBytes(bytes);
}

void WriteString32(TFormatWriter &w, const QString &text)
{
    WriteString32Bytes(w, StringToCp1252(text));
}

double ReadDimension(TFormatReader &r, double min, bool allowMin, const char *what)
{
    const double v = r.In.ReadDouble();
    // NaN compares false with everything, so only the isfinite test catches it.
    if (!std::isfinite(v) || v < min || (!allowMin && v == min) || v > kMaxDimensionInches)
        throw FormatError(std::string(what) + " out of range");
    return v;
}

int ReadRangedInt(TFormatReader &r, int lo, int hi, const char *what)
{
    const int32_t v = r.In.ReadI32();
    if (v < lo || v > hi)
        throw FormatError(std::string(what) + " out of range: " + std::to_string(v));
    return v;
}

TRect ClampStoredRect(const TRect &r)
{
    // The size is kept (within the range's width) and the position moved into the range:
    // clamping each edge on its own would squeeze a far-off object to nothing.
    static constexpr int64_t k = kMaxCoordinatePixels;
    auto axis = [](int from, int to, int &first, int &last) {
        const int64_t length = std::clamp<int64_t>(int64_t(to) - from, -2 * k, 2 * k);
        int64_t a = std::clamp<int64_t>(from, -k, k);
        // With k = 1048576, edges 2000000 and 2000100 give length 100, a = k and b = k + 100; a
        // then drops to 1048476 and b to k.
        int64_t b = a + length;
        if (b > k) {
            a -= b - k;
            b = k;
        } else if (b < -k) {
            a += -k - b;
            b = -k;
        }
        first = static_cast<int>(a);
        last = static_cast<int>(b);
    };
    TRect out;
    axis(r.Left, r.Right, out.Left, out.Right);
    axis(r.Top, r.Bottom, out.Top, out.Bottom);
    return out;
}
