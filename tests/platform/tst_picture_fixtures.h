// Picture files written byte by byte from the formats' layouts, so that the readers are
// not checked only against our own writers. Most pictures are 2 x 2 pixels: red, green
// on the top row, blue, white below.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <cstdint>
#include <initializer_list>

namespace fixture {

inline void U8(QByteArray &b, int v) { b.append(char(v & 0xFF)); }
inline void U16(QByteArray &b, int v) { U8(b, v); U8(b, v >> 8); }
inline void U32(QByteArray &b, uint32_t v) { U16(b, int(v & 0xFFFF)); U16(b, int(v >> 16)); }
inline void Bytes(QByteArray &b, std::initializer_list<int> values)
{
    for (int v : values)
        U8(b, v);
}
inline void BE32(QByteArray &b, uint32_t v)
{
    U8(b, int(v >> 24)); U8(b, int(v >> 16)); U8(b, int(v >> 8)); U8(b, int(v));
}

// ---- TGA: 18-byte header, optional colour map, pixels.
inline QByteArray TgaHeader(int type, int mapLength, int mapBits, int depth, int descriptor, int w = 2, int h = 2)
{
    QByteArray b;
    U8(b, 0); U8(b, mapLength ? 1 : 0); U8(b, type);
    U16(b, 0); U16(b, mapLength); U8(b, mapBits);
    U16(b, 0); U16(b, 0); U16(b, w); U16(b, h);
    U8(b, depth); U8(b, descriptor);
    return b;
}
// Colour map of red, green, blue, white (B, G, R entries).
inline void TgaMap(QByteArray &b)
{
    Bytes(b, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
}
inline QByteArray Tga2() // true colour, 24-bit, bottom-up
{
    QByteArray b = TgaHeader(2, 0, 0, 24, 0);
    Bytes(b, {255, 0, 0, 255, 255, 255}); // bottom row: blue, white
    Bytes(b, {0, 0, 255, 0, 255, 0}); // top row: red, green
    return b;
}
inline QByteArray Tga10() // RLE true colour, 32-bit with alpha, top-down
{
    QByteArray b = TgaHeader(10, 0, 0, 32, 0x28);
    Bytes(b, {0x01, 0, 0, 255, 255, 0, 255, 0, 255}); // raw packet: red, green
    Bytes(b, {0x00, 255, 0, 0, 255}); // raw packet: blue
    Bytes(b, {0x80, 255, 255, 255, 0x80}); // run of one: white, half transparent
    return b;
}
inline QByteArray Tga1() // colour-mapped, bottom-up
{
    QByteArray b = TgaHeader(1, 4, 24, 8, 0);
    TgaMap(b);
    Bytes(b, {2, 3, 0, 1});
    return b;
}
inline QByteArray Tga9() // RLE colour-mapped, a run crossing the row end, top-down
{
    QByteArray b = TgaHeader(9, 4, 24, 8, 0x20);
    TgaMap(b);
    Bytes(b, {0x00, 0}); // raw: red
    Bytes(b, {0x81, 1}); // run of two greens: the second starts the bottom row
    Bytes(b, {0x00, 3}); // raw: white
    return b;
}
inline QByteArray Tga3() // grey, bottom-up
{
    QByteArray b = TgaHeader(3, 0, 0, 8, 0);
    Bytes(b, {0x20, 0x40, 0x60, 0x80});
    return b;
}
inline QByteArray Tga11() // RLE grey, top-down
{
    QByteArray b = TgaHeader(11, 0, 0, 8, 0x20);
    Bytes(b, {0x83, 0x7F});
    return b;
}

// ---- PCX: 128-byte header, RLE lines.
inline QByteArray PcxHeader(int bits, int planes, int w, int h, int bytesPerLine, int dpi, bool egaPalette = false)
{
    QByteArray b;
    U8(b, 0x0A); U8(b, 5); U8(b, 1); U8(b, bits);
    U16(b, 0); U16(b, 0); U16(b, w - 1); U16(b, h - 1);
    U16(b, dpi); U16(b, dpi);
    for (int i = 0; i < 16; ++i) {
        // A header palette where colour i is (16 i, 0, 255 - 16 i).
        if (egaPalette) {
            U8(b, 16 * i); U8(b, 0); U8(b, 255 - 16 * i);
        } else {
            U8(b, 0); U8(b, 0); U8(b, 0);
        }
    }
    U8(b, 0); U8(b, planes); U16(b, bytesPerLine); U16(b, 1);
    b.append(QByteArray(128 - b.size(), '\0'));
    return b;
}
inline QByteArray Pcx24() // 2 x 2, 300 dpi
{
    QByteArray b = PcxHeader(8, 3, 2, 2, 2, 300);
    Bytes(b, {0xC1, 0xFF, 0x00, 0x00, 0xC1, 0xFF, 0xC2, 0x00}); // red, green: R, G, B planes
    Bytes(b, {0x00, 0xC1, 0xFF, 0x00, 0xC1, 0xFF, 0xC2, 0xFF}); // blue, white
    return b;
}
inline QByteArray Pcx8() // 2 x 2 with a 256-colour palette after the pixels
{
    QByteArray b = PcxHeader(8, 1, 2, 2, 2, 72);
    Bytes(b, {0, 1, 2, 0xC1, 0xC3}); // a run of one for index 0xC3
    U8(b, 0x0C);
    for (int i = 0; i < 256; ++i) {
        const QColor c = i == 0 ? QColor(255, 0, 0) : i == 1 ? QColor(0, 255, 0) : i == 2 ? QColor(0, 0, 255)
                       : i == 0xC3 ? QColor(255, 255, 255) : QColor(i, i, i);
        U8(b, c.red()); U8(b, c.green()); U8(b, c.blue());
    }
    return b;
}
inline QByteArray Pcx1() // 3 x 2 black and white: 101 / 010
{
    QByteArray b = PcxHeader(1, 1, 3, 2, 2, 96);
    Bytes(b, {0xC1, 0xA0, 0x00, 0x40, 0x00});
    return b;
}
inline QByteArray Pcx4() // 2 x 2, 16 colours in four 1-bit planes, indexes 1, 2 / 4, 15
{
    QByteArray b = PcxHeader(1, 4, 2, 2, 2, 96, true);
    // plane p holds bit p of each index; row 1 (1, 2): p0 10, p1 01, p2 00, p3 00
    Bytes(b, {0x80, 0, 0x40, 0, 0, 0, 0, 0});
    // row 2 (4, 15): p0 01, p1 01, p2 11, p3 01
    Bytes(b, {0x40, 0, 0x40, 0, 0xC1, 0xC0, 0, 0x40, 0});
    return b;
}

// ---- GIF89a 2 x 2, four colours, index 3 transparent. Each code follows a clear code
// so that all codes stay 3 bits wide.
inline QByteArray Gif()
{
    QByteArray b("GIF89a");
    U16(b, 2); U16(b, 2);
    U8(b, 0x81); U8(b, 0); U8(b, 0); // global colour table of 4 entries
    Bytes(b, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    Bytes(b, {0x21, 0xF9, 4, 0x01, 0, 0, 3, 0}); // graphic control: transparent index 3
    U8(b, 0x2C); U16(b, 0); U16(b, 0); U16(b, 2); U16(b, 2); U8(b, 0);
    U8(b, 2); // minimum code size
    const int codes[] = {4, 0, 4, 1, 4, 2, 4, 3, 5};
    uint32_t acc = 0;
    int bits = 0;
    QByteArray data;
    for (int code : codes) {
        acc |= uint32_t(code) << bits;
        bits += 3;
        while (bits >= 8) {
            U8(data, int(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits)
        U8(data, int(acc));
    U8(b, int(data.size()));
    b.append(data);
    U8(b, 0);
    U8(b, 0x3B);
    return b;
}

// ---- ICO: one 2 x 2 32-bit entry with alpha.
inline QByteArray Ico()
{
    QByteArray image;
    U32(image, 40); U32(image, 2); U32(image, 4); U16(image, 1); U16(image, 32);
    U32(image, 0); U32(image, 0); U32(image, 0); U32(image, 0); U32(image, 0); U32(image, 0);
    Bytes(image, {255, 0, 0, 255, 255, 255, 255, 64}); // bottom: blue, white at alpha 64
    Bytes(image, {0, 0, 255, 255, 0, 255, 0, 255}); // top: red, green
    image.append(QByteArray(8, '\0')); // AND mask, rows padded to 4 bytes
    QByteArray b;
    U16(b, 0); U16(b, 1); U16(b, 1);
    Bytes(b, {2, 2, 0, 0}); U16(b, 1); U16(b, 32); U32(b, uint32_t(image.size())); U32(b, 22);
    b.append(image);
    return b;
}

// ---- BMP 2 x 2, 24-bit, 300 dpi (11811 pixels per metre).
inline QByteArray Bmp()
{
    QByteArray b("BM");
    U32(b, 14 + 40 + 16); U32(b, 0); U32(b, 54);
    U32(b, 40); U32(b, 2); U32(b, 2); U16(b, 1); U16(b, 24); U32(b, 0); U32(b, 16);
    U32(b, 11811); U32(b, 11811); U32(b, 0); U32(b, 0);
    Bytes(b, {255, 0, 0, 255, 255, 255, 0, 0}); // bottom: blue, white, padding
    Bytes(b, {0, 0, 255, 0, 255, 0, 0, 0}); // top: red, green, padding
    return b;
}

// ---- PNG of any colour type, chunks with their CRCs, pixels in a zlib stream.
inline uint32_t Crc32(const QByteArray &data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}
inline void PngChunk(QByteArray &b, const char *type, const QByteArray &data)
{
    BE32(b, uint32_t(data.size()));
    QByteArray body(type);
    body.append(data);
    b.append(body);
    BE32(b, Crc32(body));
}
// rows: each row's raw bytes (without the filter byte).
inline QByteArray Png(int colorType, int w, int h, const QList<QByteArray> &rows,
                      const QByteArray &plte = {}, const QByteArray &trns = {}, int dpi = 0)
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    BE32(ihdr, uint32_t(w)); BE32(ihdr, uint32_t(h));
    Bytes(ihdr, {8, colorType, 0, 0, 0});
    PngChunk(b, "IHDR", ihdr);
    if (dpi) {
        QByteArray phys;
        const uint32_t ppm = uint32_t(dpi / 0.0254 + 0.5);
        BE32(phys, ppm); BE32(phys, ppm); U8(phys, 1);
        PngChunk(b, "pHYs", phys);
    }
    if (!plte.isEmpty())
        PngChunk(b, "PLTE", plte);
    if (!trns.isEmpty())
        PngChunk(b, "tRNS", trns);
    QByteArray raw;
    for (const QByteArray &row : rows) {
        U8(raw, 0);
        raw.append(row);
    }
    PngChunk(b, "IDAT", qCompress(raw).mid(4)); // qCompress puts a length before the zlib stream
    PngChunk(b, "IEND", {});
    return b;
}

// ---- EMF 40 x 20 pixels (frame in hundredths of a millimetre at 96 per inch) with a
// red rectangle from (10, 5) to (30, 15).
inline QByteArray Emf()
{
    QByteArray records;
    U32(records, 39); U32(records, 24); U32(records, 1); U32(records, 0); U32(records, 0x0000FF); U32(records, 0); // brush
    U32(records, 37); U32(records, 12); U32(records, 1); // select it
    U32(records, 43); U32(records, 24); U32(records, 10); U32(records, 5); U32(records, 30); U32(records, 15);
    U32(records, 14); U32(records, 20); U32(records, 0); U32(records, 16); U32(records, 20); // end
    QByteArray b;
    U32(b, 1); U32(b, 88);
    U32(b, 0); U32(b, 0); U32(b, 39); U32(b, 19); // bounds
    U32(b, 0); U32(b, 0); U32(b, 1058); U32(b, 529); // frame: 40 x 20 pixels at 96 per inch
    U32(b, 0x464D4520); U32(b, 0x10000);
    U32(b, uint32_t(88 + records.size())); U32(b, 5); U16(b, 2); U16(b, 0);
    U32(b, 0); U32(b, 0); U32(b, 0);
    U32(b, 960); U32(b, 960); U32(b, 254); U32(b, 254); // a device of 96 pixels per inch
    b.append(records);
    return b;
}

// ---- WMF: the same picture (40 x 20, red rectangle), placeable or plain.
inline QByteArray Wmf(bool placeable)
{
    QByteArray records;
    U32(records, 5); U16(records, 0x020B); U16(records, 0); U16(records, 0); // window origin
    U32(records, 5); U16(records, 0x020C); U16(records, 20); U16(records, 40); // window extent
    U32(records, 7); U16(records, 0x02FC); U16(records, 0); U32(records, 0x0000FF); U16(records, 0); // brush
    U32(records, 4); U16(records, 0x012D); U16(records, 0); // select it
    U32(records, 7); U16(records, 0x041B); U16(records, 15); U16(records, 30); U16(records, 5); U16(records, 10);
    U32(records, 3); U16(records, 0); // end
    QByteArray b;
    if (placeable) {
        U32(b, 0x9AC6CDD7); U16(b, 0);
        U16(b, 0); U16(b, 0); U16(b, 40); U16(b, 20); U16(b, 96); U32(b, 0);
        uint16_t sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= uint16_t(uchar(b[2 * i]) | (uchar(b[2 * i + 1]) << 8));
        U16(b, sum);
    }
    U16(b, 1); U16(b, 9); U16(b, 0x0300);
    U32(b, uint32_t(9 + records.size() / 2)); U16(b, 1); U32(b, 7); U16(b, 0);
    b.append(records);
    return b;
}

// ---- PDF of one page, 72 x 36 points (96 x 48 pixels at 96 per inch), filled red.
inline QByteArray Pdf(int pages = 1)
{
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    for (int i = 0; i < pages; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 36] /Contents "
                       + QByteArray::number(4 + 2 * i) + " 0 R >>";
        const QByteArray content = "1 0 0 rg 0 0 72 36 re f";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    QByteArray b("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << b.size();
        b += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = b.size();
    b += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        b += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    b += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
         + QByteArray::number(xref) + "\n%%EOF\n";
    return b;
}

} // namespace fixture
