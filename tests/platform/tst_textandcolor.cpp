/*
 * Tests text, colour and rectangle helpers: Windows-1252 conversion both ways, TColor to RGB and
 * QColor, and TRect with the frame GdiRectangle paints from it. Qt Test calls a function ending in
 * _data first, then runs its namesake once per row, which fetches the columns by name and type.
 * The tests share no state, so each can run alone. Painting goes into in-memory images that are
 * compared pixel by pixel.
 */
#include "platform/Cp1252.h"
#include "platform/GdiRect.h"
#include "platform/TColor.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

class TestTextAndColor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cp1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Abc 123") << QStringLiteral("Abc 123");
        QTest::newRow("euro and quotes") << QByteArray("\x80\x93\x94") << QStringLiteral("\u20AC\u201C\u201D");
        QTest::newRow("latin-1 range") << QByteArray("\xE9\xFF\xA0") << QStringLiteral("\u00E9\u00FF\u00A0");
        // These five bytes have no character in Windows-1252. Each must map to the control
        // character of the same number, since a shared replacement character could not be turned
        // back into the right byte.
        QTest::newRow("unassigned bytes survive") << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    }
    void cp1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Cp1252ToString(bytes), text);
        QCOMPARE(StringToCp1252(text), bytes);
    }

    // Every character of the code page, control characters such as U+001A included,
    // is stored as its own byte and read back unchanged.
    void cp1252RoundTrip()
    {
        for (int b = 0; b < 256; ++b) {
            // The count form keeps byte 0 as an array of length one; built from a C string it
            // would be empty.
            const QByteArray byte(1, char(b));
            const QString text = Cp1252ToString(byte);
            QCOMPARE(StringToCp1252(text), byte);
            QCOMPARE(Cp1252ToString(StringToCp1252(text)), text);
        }
        // The literal is split because a hex escape takes every hex digit that follows, so "\x1Ab"
        // would swallow the b.
        QCOMPARE(StringToCp1252(QStringLiteral("a\u001Ab")), QByteArray("a\x1A" "b"));
    }

    void cp1252Unmappable()
    {
        // One "?" per character the code page lacks, a surrogate pair counting once.
        QCOMPARE(StringToCp1252(QStringLiteral("a\u05D0b\U0001F600c")), QByteArray("a?b?c"));
    }

    void colors_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("rgb");
        QTest::newRow("plain red") << int(clRed) << int(clRed);
        // Only the low 24 bits remain: 0x02123456 becomes 0x123456.
        QTest::newRow("high byte of plain colour cleared") << 0x02123456 << 0x123456;
        QTest::newRow("btnface") << int(clBtnFace) << int(RGBColor(0xF0, 0xF0, 0xF0));
        QTest::newRow("window") << int(clWindow) << int(clWhite);
        QTest::newRow("highlight") << int(clHighlight) << int(RGBColor(0x33, 0x99, 0xFF));
        // clNone has no RGB value of its own and comes out as black here, while the QColor
        // conversion below makes it fully transparent.
        QTest::newRow("none") << int(clNone) << int(clBlack);
    }
    void colors()
    {
        QFETCH(int, color);
        QFETCH(int, rgb);
        QCOMPARE(ColorToRGB(color), rgb);
    }

    void qcolorConversion()
    {
        // Three different channel values, so swapped red and blue would show.
        QCOMPARE(TColorToQColor(RGBColor(197, 212, 232)), QColor(197, 212, 232));
        QCOMPARE(QColorToTColor(QColor(1, 2, 3)), RGBColor(1, 2, 3));
        QCOMPARE(TColorToQColor(clNone).alpha(), 0);
    }

    void gdiRectangles()
    {
        QImage img(8, 8, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::red);
        GdiRectangle(p, TRect(1, 1, 5, 4));
        // Painting must have ended before the pixels are read.
        p.end();
        // Outline covers columns 1..4 and rows 1..3; right and bottom edges excluded.
        QCOMPARE(img.pixelColor(1, 1), QColor(Qt::black));
        QCOMPARE(img.pixelColor(4, 3), QColor(Qt::black));
        QCOMPARE(img.pixelColor(5, 3), QColor(Qt::white));
        QCOMPARE(img.pixelColor(4, 4), QColor(Qt::white));
        QCOMPARE(img.pixelColor(2, 2), QColor(Qt::red));

        // A dotted one-pixel frame sets the pixels a dotted pen's stroke sets.
        for (const TRect &r : {TRect(3, 2, 10, 7), TRect(4, 2, 12, 8), TRect(1, 1, 4, 4), TRect(2, 5, 11, 8),
                               TRect(5, 3, 700, 390), TRect(6, 9, 331, 10 + 64 * 3)}) {
            // The second offset checks that the dots also match under a translated painter.
            for (const QPoint &shift : {QPoint(0, 0), QPoint(3, -1)}) {
                QImage pen(720, 400, QImage::Format_ARGB32);
                pen.fill(Qt::white);
                QImage own = pen;
                QPen dotted(QColor(0x80, 0x80, 0x80), 1);
                // Dash lengths count in pen widths, so a pen of width 1 gives one pixel on, one
                // off.
                dotted.setDashPattern({1, 1});
                {
                    QPainter q(&pen);
                    q.translate(shift);
                    q.setPen(dotted);
                    // drawRect strokes one pixel more than the given width and height. TRect(3, 2,
                    // 10, 7) is 7 wide, so 6 is passed and columns 3 to 9 are covered.
                    q.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
                }
                {
                    QPainter q(&own);
                    q.translate(shift);
                    q.setPen(dotted);
                    GdiRectangle(q, r);
                }
                // Whole images are compared, so a stray pixel outside the frame fails too.
                QVERIFY2(own == pen, qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.Left).arg(r.Top).arg(r.Width()).arg(r.Height())));
            }
        }

        const TRect a(0, 0, 4, 4);
        // Column 4 lies outside the first rectangle and starts the second, so they share no pixel
        // and the result is the empty default.
        QCOMPARE(a.Intersect(TRect(4, 0, 8, 4)), TRect());
        QCOMPARE(a.Union(TRect()), a);
        QVERIFY(a.Contains(3, 3));
        QVERIFY(!a.Contains(4, 3));
        // QRect::right() is left + width - 1, here 0 + 4 - 1 = 3.
        QCOMPARE(a.ToQRect().right(), 3);
    }
};

QTEST_MAIN(TestTextAndColor)
#include "tst_textandcolor.moc"
