// A writer of documents for the reader's tests, built from the stored byte layouts
// alone (it shares no code with the program's writer), so that files of every version
// and of the old format can be made in a test.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>
#include <cstring>
#include <initializer_list>

class TestDoc
{
public:
    TestDoc(double version, const QByteArray &versionText, const QByteArray &product = "Velmora")
        : version(version)
    {
        u8(product.size());
        raw(product.leftJustified(50, '\0', true));
        u8(versionText.size());
        raw(versionText.leftJustified(12, '\0', true));
    }

    double version;
    QByteArray bytes;
    bool undo = false; // side records end with a selection

    bool from(double v) const { return version >= v - 0.0005; }

    TestDoc &raw(const QByteArray &b) { bytes += b; return *this; }
    TestDoc &u8(int v) { bytes += char(uint8_t(v)); return *this; }
    TestDoc &b(bool v) { return u8(v ? 1 : 0); }
    TestDoc &i32(qint32 v)
    {
        char buf[4];
        qToLittleEndian(v, buf);
        bytes.append(buf, 4);
        return *this;
    }
    TestDoc &i64(qint64 v)
    {
        char buf[8];
        qToLittleEndian(v, buf);
        bytes.append(buf, 8);
        return *this;
    }
    TestDoc &dbl(double v)
    {
        quint64 u;
        std::memcpy(&u, &v, 8);
        return i64(qint64(u));
    }
    TestDoc &str32(const QByteArray &s) { return i32(s.size()).raw(s); }

    // A font record: name, size, charset, colour, style.
    TestDoc &font(const QByteArray &name, int size, int charset = 1, qint32 color = 0, int style = 0)
    {
        u8(name.size()).raw(name.leftJustified(50, '\0', true)).u8(0);
        i32(size).u8(charset).raw(QByteArray(3, 0)).i32(color).u8(style).raw(QByteArray(3, 0));
        return *this;
    }

    // Contents settings, fonts and the dimensions the version holds (defaults unless
    // given in dims, in stored order).
    TestDoc &head(std::initializer_list<double> dims = {})
    {
        b(false).u8(3).u8(3).b(false);
        font("Arial", 10, 1, 0, 1).font("Arial", 10);
        static const double defaults[18] = {4.75, 4.7, 5.95, 4.625, 0.25, 4.6, 1.6, 7.205, 10.433,
                                            0.315, 4.75, 4.7, 3.15, 2.4, 0.59, 0.2, 4.92, 4.92};
        double d[18];
        std::memcpy(d, defaults, sizeof d);
        int i = 0;
        for (double v : dims)
            d[i++] = v;
        const int count = from(5) ? 18 : from(3.3) ? 16 : 12;
        for (i = 0; i < count; ++i)
            dbl(d[i]);
        return *this;
    }

    // The base object record of the version.
    TestDoc &base(int l, int t, int r, int bottom, bool locked = false)
    {
        if (from(7.1)) {
            dbl(l / 96.0).dbl(t / 96.0).dbl(r / 96.0).dbl(bottom / 96.0);
        } else {
            i32(l).i32(t).i32(r).i32(bottom);
        }
        if (from(1.5))
            b(locked);
        if (from(4))
            i32(0).b(false).raw(QByteArray(3, 0)).i32(5).i32(5).i32(50);
        return *this;
    }

    // A text record with an RTF text and otherwise plain values.
    TestDoc &text(const QByteArray &rtf, int l = 0, int t = 0, int r = 10, int bottom = 10)
    {
        base(l, t, r, bottom).str32(rtf).i32(0xFFFFFF).b(true).u8(0).b(false);
        if (from(4))
            b(false);
        return i32(0).i32(0).i32(0);
    }

    // The start of a side record: enabled, contents, colour, no background.
    TestDoc &sideStart(qint32 color = 0xFFFFFF) { return b(true).b(true).i32(color).b(false); }
    TestDoc &emptySide(qint32 color = 0xFFFFFF)
    {
        sideStart(color).i32(0);
        return undo ? i32(0) : *this;
    }
    TestDoc &emptyBooklet(int pages = 1)
    {
        b(true);
        if (from(5.01))
            b(false);
        i32(0xFFFFFF).b(false).i32(pages);
        for (int p = 0; p < pages; ++p)
            i32(0);
        return undo ? i32(0) : *this;
    }

    // A shape record: kind, then plain values.
    TestDoc &shape(int kind, int l, int t, int r, int bottom)
    {
        base(l, t, r, bottom).u8(kind).u8(0).i32(0).i32(3).u8(0).i32(0xFFFFFF).i32(30).u8(1).i32(0);
        if (from(4))
            i32(6);
        if (from(7.11))
            i32(10).i32(90);
        return *this;
    }

    // A picture record holding a picture file of a type code, and from 8 an alpha copy
    // when one is given.
    TestDoc &picture(int code, const QByteArray &file, double tileScale, int l, int t, int r, int bottom,
                     const QByteArray &alpha = QByteArray())
    {
        base(l, t, r, bottom).i32(0x1FFFFFFF).b(true);
        if (from(7.01))
            dbl(tileScale);
        u8(code).i64(file.size()).raw(file);
        if (!from(8))
            return *this;
        b(!alpha.isEmpty());
        return alpha.isEmpty() ? *this : i64(alpha.size()).raw(alpha);
    }

    // Every side of the version with no objects; the spines hold an empty text.
    TestDoc &emptySides()
    {
        emptySide().emptySide(); // front, inside
        emptySide().text(""); // back and its spine
        emptySide(); // disc
        if (from(7.2))
            emptySide();
        emptySide().text(""); // box and its spine
        emptyBooklet();
        if (from(3.3))
            emptySide().i32(0); // business card, rectangular
        if (from(5))
            emptySide(); // sleeve
        if (from(8))
            emptySide().b(true); // any size, first view
        return *this;
    }

    TestDoc &noContents() { return i32(0); }

    // Old format: contents settings, the sides' contents flags and the fonts.
    TestDoc &oldHead()
    {
        b(false).u8(2).u8(4).b(true);
        b(true); // front
        if (from(2))
            b(false); // inside
        b(true); // back
        return font("Arial", 10, 1, 0, 1).font("Arial", 10);
    }
    TestDoc &oldBase(int l, int t, int r, int bottom)
    {
        i32(l).i32(t).i32(r).i32(bottom);
        return from(1.5) ? b(true) : *this;
    }
    // An old text record with a font record, an alignment and an angle.
    TestDoc &oldText(const QByteArray &plain, int l, int t, int r, int bottom, int alignment, int angle,
                     int charset = 0)
    {
        oldBase(l, t, r, bottom).str32(plain).font("Times New Roman", 14, charset, 0x0000FF, 1);
        i32(0x00FFFF).b(false).u8(alignment).u8(2).u8(0).i32(angle);
        return from(2) ? i32(0xFF0000).i32(2) : *this;
    }
    // The JPEG flag up to 1.6, later a type code.
    TestDoc &oldPictureType(int code)
    {
        return from(1.6 + 0.001) ? u8(code) : b(code == 1);
    }
    TestDoc &oldEmptySide(qint32 color = 0xFFFFFF) { return i32(color).b(false).i32(0); }
};
