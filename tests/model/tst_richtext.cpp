/*
 * Checks rich text values at three points: rewriting font sizes inside RTF source, copying a value
 * without altering its source bytes, and painting it into a rectangle at a zoom. Drawing is judged
 * by measurement, not by reference pictures: Render paints on a white image and InkBounds finds
 * where pixels changed, so the checks compare position, size and clipping. The tests share only
 * constant input.
 */
#include "model/text/RichText.h"

#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <set>

namespace {

// RTF counts \fs in half points, so \fs24 is 12 points, and \qc centres the paragraph;
// drawRichText relies on both.
const QByteArray kHello = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                          "\\viewkind4\\uc1\\pard\\qc\\f0\\fs24 Hello\\par\r\n}\r\n";

// The rectangle covered by pixels that differ from white (exclusive right and bottom).
QRect InkBounds(const QImage &img)
{
    // Uniting with a null rectangle yields the other one, so the first ink pixel sets the bounds
    // and an all-white image returns an empty rectangle.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

QImage Render(const RichTextValue &text, const TRect &rect, double percent, QSize size = QSize(300, 120))
{
    QImage img(size, QImage::Format_ARGB32);
    // A newly sized QImage holds uninitialised pixels, and InkBounds counts anything but white as
    // ink.
    img.fill(Qt::white);
    QPainter p(&img);
    DrawRichText(text, p, rect, percent);
    p.end();
    return img;
}

} // namespace

class TestRichText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scaleFontSizes_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("150%") << QByteArray("\\f0\\fs24 a") << 150.0 << QByteArray("\\f0\\fs36 a");
        QTest::newRow("every size") << QByteArray("\\fs24 a\\fs48 b") << 200.0 << QByteArray("\\fs48 a\\fs96 b");
        // \fswiss starts with the same letters as \fs, so a number must follow directly for it to
        // count as a size.
        QTest::newRow("fswiss is no size") << QByteArray("{\\f0\\fswiss Arial;}\\fs20") << 150.0
                                           << QByteArray("{\\f0\\fswiss Arial;}\\fs30");
        QTest::newRow("fs without digits") << QByteArray("\\fs x") << 150.0 << QByteArray("\\fs x");
        QTest::newRow("negative is no size") << QByteArray("\\fs-4 x") << 150.0 << QByteArray("\\fs-4 x");
        // 25 at 50% is 12.5 and goes to 12, while 27 gives 13.5 and goes to 14: ties go to the
        // even number.
        QTest::newRow("half down to even") << QByteArray("\\fs25") << 50.0 << QByteArray("\\fs12");
        QTest::newRow("half up to even") << QByteArray("\\fs27") << 50.0 << QByteArray("\\fs14");
        QTest::newRow("escaped backslash is text") << QByteArray("\\\\fs24") << 200.0 << QByteArray("\\\\fs24");
        // Backslashes pair up from the left: of three, two make a literal backslash and the third
        // starts \fs24.
        QTest::newRow("control word after escaped backslash")
            << QByteArray("\\\\\\fs24") << 200.0 << QByteArray("\\\\\\fs48");
        QTest::newRow("at the end") << QByteArray("a\\fs") << 150.0 << QByteArray("a\\fs");
        QTest::newRow("seven times zoom") << QByteArray("\\fs24") << 700.0 << QByteArray("\\fs168");
    }
    void scaleFontSizes()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(double, percent);
        QFETCH(QByteArray, expected);
        ScaleRTFFontSizes(rtf, percent);
        QCOMPARE(rtf, expected);
    }

    void copiesKeepTheSource()
    {
        RichTextValue a(kHello);
        RichTextValue b;
        CopyRichText(a, b);
        QCOMPARE(GetRichText(b), kHello);
        RichTextValue c;
        CopyStringsViaStream(b, c);
        QCOMPARE(GetRichText(c), kHello);
        SetRichText("plain", c);
        QCOMPARE(c.PlainText(), QStringLiteral("plain"));
    }

    void drawRichText()
    {
        RichTextValue text(kHello);
        const QFontInfo font(QFont(QStringLiteral("Arial")));
        // The pixel heights below hold for Arial or a font with the same metrics; with another
        // substitute they could fail although drawing works.
        if (!font.exactMatch() && font.family() != QStringLiteral("Liberation Sans"))
            QSKIP("no metric twin of Arial installed");

        const TRect rect(50, 20, 250, 100);
        const QImage at100 = Render(text, rect, 100);
        const QImage at200 = Render(text, rect, 200);

        // Black text on white without anti-aliasing: no third colour.
        std::set<QRgb> colours;
        for (int y = 0; y < at100.height(); ++y)
            for (int x = 0; x < at100.width(); ++x)
                colours.insert(at100.pixel(x, y));
        QCOMPARE(colours.size(), size_t(2));

        const QRect ink100 = InkBounds(at100);
        const QRect ink200 = InkBounds(at200);
        // contains() is false for a null rectangle, so this also fails if nothing was painted.
        QVERIFY(rect.ToQRect().contains(ink100));
        QVERIFY(rect.ToQRect().contains(ink200));
        // Centred in the rectangle, at the top.
        QVERIFY(qAbs(ink100.center().x() - rect.ToQRect().center().x()) <= 2);
        QVERIFY(ink100.top() - rect.Top < 8);
        // 12 pt at 96 ppi: "Hello" is about 12 pixels high; twice that at 200%.
        QVERIFY2(ink100.height() >= 10 && ink100.height() <= 14, qPrintable(QString::number(ink100.height())));
        QVERIFY(qAbs(ink200.height() - 2 * ink100.height()) <= 2);
        QVERIFY(qAbs(ink200.width() - 2 * ink100.width()) <= 4);

        // The text itself is not changed by drawing.
        QVERIFY(text.KeepsSource());
        QCOMPARE(text.Rtf(), kHello);
    }

    void drawClipsToTheRectangle()
    {
        // \fs144 is 72 points, about 96 pixels at 96 ppi, against a rectangle 30 pixels high, so
        // unclipped text would spill out.
        const QByteArray big = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs144 WWWWWWWWWW\\par WWWWWWWWWW}";
        const TRect rect(40, 30, 140, 60);
        const QImage img = Render(RichTextValue(big), rect, 100);
        const QRect ink = InkBounds(img);
        QVERIFY(!ink.isEmpty());
        QVERIFY(rect.ToQRect().contains(ink));
        // With left and right both 10 the rectangle has no width, so the image must stay the same
        // as for an empty value.
        QVERIFY(Render(RichTextValue(big), TRect(10, 10, 10, 50), 100) == Render(RichTextValue(), rect, 100));
    }
};

QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
