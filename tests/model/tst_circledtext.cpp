#include "support/TestServices.h"
#include "TextTestSupport.h"
#include "model/document/CDLabel.h"
#include "model/sides/RoundSide.h"
#include "model/text/CDCircledText.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Fixture
{
    TCDLabel label;
    TCDCircledText *text;
    explicit Fixture(const QString &s, double points = 20)
    {
        auto t = std::make_unique<TCDCircledText>(label.DiscSide.get());
        text = t.get();
        label.DiscSide->Objects->Add(std::move(t));
        text->SetText(s);
        SetPointSize(*text, points);
    }
    QImage Render(int zoom = 100)
    {
        label.SetZoom(zoom);
        text->InvalidateCache();
        QImage canvas(10, 10, QImage::Format_ARGB32);
        QPainter p(&canvas);
        text->Draw(p, zoom);
        return text->Rendering;
    }
    QPoint Centre() const
    {
        const TRect c = text->GetCanvasRect();
        return QPoint(c.Left + c.Width() / 2, c.Top + c.Height() / 2);
    }
};

// A text in explicit runs, "text:set|text:set", each run's characters as \u words of a
// font of that set: what the font dialog's script choice gives.
QByteArray RunsRtf(const QString &runs)
{
    QByteArray fonts;
    QByteArray body;
    int n = 0;
    for (const QString &run : runs.split(u'|')) {
        const qsizetype colon = run.lastIndexOf(u':');
        fonts += "{\\f" + QByteArray::number(n) + "\\fnil\\fcharset" + run.mid(colon + 1).toLatin1() + " Arial;}";
        body += "\\f" + QByteArray::number(n) + "\\fs40 ";
        for (QChar c : run.left(colon))
            body += "\\u" + QByteArray::number(c.unicode()) + "?";
        ++n;
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl" + fonts + "}\\pard " + body + "\\par}";
}

} // namespace

class TestCircledText : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;

private Q_SLOTS:
    void initTestCase()
    {
        if (!HaveArial())
            QSKIP("the Arial twin (Liberation Sans) is not installed");
    }
    void init() { services = std::make_unique<TestServices>(); }
    void cleanup() { services.reset(); }

    void newCircledText()
    {
        TCDLabel label;
        TCDCircledText text(label.DiscSide.get());
        QCOMPARE(text.Rect, label.DiscSide->GetPrintableRect());
        QCOMPARE(text.TypeTag(), int(otCircledText));
        QVERIFY(text.IgnoredForCovering());
        QVERIFY(text.AlwaysSymmetric());
    }

    void polar_data()
    {
        QTest::addColumn<QPoint>("p");
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("angle");
        QTest::newRow("right") << QPoint(110, 100) << 10 << 0;
        QTest::newRow("above") << QPoint(100, 90) << 10 << 90;
        QTest::newRow("left") << QPoint(90, 100) << 10 << 180;
        QTest::newRow("below") << QPoint(100, 110) << 10 << 270;
        QTest::newRow("lower right") << QPoint(110, 110) << 14 << 315;
        QTest::newRow("upper left") << QPoint(90, 90) << 14 << 135;
    }
    void polar()
    {
        QFETCH(QPoint, p);
        QFETCH(int, distance);
        QFETCH(int, angle);
        int d = -1, a = -1;
        PointToPolar(p, QPoint(100, 100), d, a);
        QCOMPARE(d, distance);
        QCOMPARE(a, angle);
        if (distance == 10)
            QCOMPARE(PolarPoint(QPoint(100, 100), 10, angle), p);
    }

    // Where the text sits on the ring and which way it reads (its heavy start).
    void placement_data()
    {
        QTest::addColumn<bool>("insideOut");
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("sideX"); // where the ink's middle lies: -1 left, 0 centre, 1 right
        QTest::addColumn<int>("sideY"); // -1 above, 0 centre, 1 below
        QTest::addColumn<int>("startX"); // where the heavy start lies against the ink's middle
        QTest::addColumn<int>("startY");
        QTest::newRow("outside at 12 o'clock") << false << 0 << 0 << -1 << -1 << 0;
        QTest::newRow("outside at 3 o'clock") << false << 90 << 1 << 0 << 0 << -1;
        QTest::newRow("outside at 9 o'clock") << false << -90 << -1 << 0 << 0 << 1;
        QTest::newRow("inside out at 6 o'clock") << true << 180 << 0 << 1 << -1 << 0;
        QTest::newRow("inside out at 12 o'clock") << true << 0 << 0 << -1 << 1 << 0;
    }
    void placement()
    {
        QFETCH(bool, insideOut);
        QFETCH(int, angle);
        QFETCH(int, sideX);
        QFETCH(int, sideY);
        QFETCH(int, startX);
        QFETCH(int, startY);
        Fixture f(QStringLiteral("MMMMMM.........."));
        f.text->InsideOut = insideOut;
        f.text->SetAngle(angle);
        const QImage r = f.Render();
        QCOMPARE(r.size(), QSize(f.text->ZoomedWidth(), f.text->ZoomedHeight()));
        const Ink ink = InkOf(r);
        QVERIFY(ink.count > 0);
        const QPointF c(r.width() / 2.0, r.height() / 2.0);
        const QPointF mid = QRectF(ink.box).center();
        auto sign = [](double v, double tolerance) { return v > tolerance ? 1 : v < -tolerance ? -1 : 0; };
        QCOMPARE(sign(mid.x() - c.x(), r.width() / 8.0), sideX);
        QCOMPARE(sign(mid.y() - c.y(), r.height() / 8.0), sideY);
        if (startX)
            QCOMPARE(sign(ink.cx - mid.x(), 3), startX);
        if (startY)
            QCOMPARE(sign(ink.cy - mid.y(), 3), startY);
        // The ink's middle lies on the ring, inside the largest radius.
        const double maxR = f.text->MaxRadius();
        const double far = std::hypot(mid.x() - c.x(), mid.y() - c.y());
        QVERIFY(far < maxR + 1);
        QVERIFY(far > maxR - 4 * f.text->CharHeight);
    }

    // The ring band within the text's span hits; the centre and the other side do not.
    void hitTest()
    {
        Fixture f(QStringLiteral("Title on the rim"));
        f.Render();
        const QPoint c = f.Centre();
        const int maxR = f.text->MaxRadius();
        const int h = f.text->MaxCharHeight(100);
        uint8_t handle = 42;
        QVERIFY(f.text->HitTest(PolarPoint(c, maxR - h / 2, 90), handle));
        QCOMPARE(int(handle), int(hBody));
        handle = 42;
        QVERIFY(!f.text->HitTest(c, handle));
        QCOMPARE(int(handle), 42);
        QVERIFY(!f.text->HitTest(PolarPoint(c, maxR - h / 2, 270), handle));
        QVERIFY(!f.text->HitTest(PolarPoint(c, maxR - 3 * h, 90), handle));
    }

    void emptyDrawsNothing()
    {
        Fixture f{QString()};
        QVERIFY(f.Render().isNull());
        uint8_t handle = 0;
        QVERIFY(!f.text->HitTest(PolarPoint(f.Centre(), f.text->MaxRadius() - 2, 90), handle));
    }

    // Characters taller than the ring: the base circle shrinks to 1, not below.
    void radiusClamped()
    {
        Fixture f(QStringLiteral("Big"), 72);
        f.text->SetRect(TRect(0, 0, 30, 30));
        f.text->InsideOut = true;
        f.Render();
        QCOMPARE(f.text->Radius, 1);
    }

    // A right-to-left run keeps its reading order on the circle: its first character is
    // laid at the clockwise end of the run's span.
    void rightToLeftRun()
    {
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                               "{\\f1\\fnil\\fcharset177 Arial;}}\\viewkind4\\uc1\\pard\\f1\\fs40 "
                               "\\'e0\\'e0\\'e0\\'e0\\'e0\\'e0..........\\par}";
        Fixture f{QString()};
        f.text->Editor.SetRtf(rtf);
        f.text->InvalidateCache();
        const Ink hebrew = InkOf(f.Render());
        Fixture g(QStringLiteral("MMMMMM.........."));
        const Ink latin = InkOf(g.Render());
        QVERIFY(hebrew.count > 0 && latin.count > 0);
        // Latin starts on the left, the Hebrew run (read right to left) on the right.
        QVERIFY(latin.cx < QRectF(latin.box).center().x());
        QVERIFY(hebrew.cx > QRectF(hebrew.box).center().x());
    }

    // Underline and strike-out are arcs along the ring, over the whole span.
    void underlineAndStrikeArcs()
    {
        Fixture plain(QStringLiteral("iiiiiiiiiiiiii"));
        const Ink without = InkOf(plain.Render());
        for (const bool underline : {true, false}) {
            Fixture f(QStringLiteral("iiiiiiiiiiiiii"));
            QTextCursor c(&f.text->Editor.Edit());
            c.select(QTextCursor::Document);
            QTextCharFormat format;
            format.setFontUnderline(underline);
            format.setFontStrikeOut(!underline);
            c.mergeCharFormat(format);
            f.text->InvalidateCache();
            const Ink with = InkOf(f.Render());
            QVERIFY2(with.count > without.count + 30, underline ? "underline" : "strike-out");
        }
    }

    // A run of Arabic letters is measured and drawn as one shaped string.
    void arabicRunIsOneString()
    {
        const QString word = QString::fromUtf16(u"\u0633\u0644\u0627\u0645");
        QByteArray body;
        for (QChar c : word)
            body += "\\u" + QByteArray::number(c.unicode()) + "?";
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 DejaVu Sans;}}"
                               "\\viewkind4\\uc1\\pard\\f0\\fs40 "
                               + body + "\\par}";
        Fixture f{QString()};
        f.text->Editor.SetRtf(rtf);
        f.text->InvalidateCache();
        QCOMPARE(f.text->GetPlainText(), word);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(27); // 20 points at 96 pixels per inch
        font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics fm(font);
        QCOMPARE(f.text->TextWidth(100), fm.horizontalAdvance(word));
        int isolated = 0;
        for (QChar c : word)
            isolated += fm.horizontalAdvance(c);
        QVERIFY(isolated != fm.horizontalAdvance(word));
        QVERIFY(InkOf(f.Render()).count > 0);
    }

    // Hebrew and Arabic given as plain text (typed, pasted, a wizard's title) read right to
    // left and join as when their font's script is chosen; drawn in the Western set they
    // would not.
    void scriptsGivenAsTextReadAndJoin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        QTest::addColumn<QString>("western");
        QTest::newRow("hebrew") << u"שלום עולם"_s << u"שלום עולם:177"_s << u"שלום עולם:1"_s;
        QTest::newRow("hebrew between latin")
            << u"ABC שלום עולם DEF"_s << u"ABC :1|שלום עולם:177| DEF:0"_s << u"ABC שלום עולם DEF:1"_s;
        QTest::newRow("arabic") << u"سلام عليكم"_s << u"سلام عليكم:178"_s << u"سلام عليكم:1"_s;
    }
    void scriptsGivenAsTextReadAndJoin()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        QFETCH(QString, western);
        Fixture given(text);
        const QImage drawn = given.Render();
        QVERIFY(InkOf(drawn).count > 0);
        Fixture chosen{QString()};
        chosen.text->SetRtf(RunsRtf(runs));
        QCOMPARE(chosen.text->GetPlainText(), text);
        QCOMPARE(chosen.Render(), drawn);
        Fixture unset{QString()};
        unset.text->SetRtf(RunsRtf(western));
        QVERIFY(unset.Render() != drawn);
    }

    void assignAndResize()
    {
        TCDLabel label;
        TCDCircledText a(label.DiscSide.get());
        a.InsideOut = true;
        TCDCircledText b(label.DiscSide.get());
        b.Assign(a);
        QVERIFY(b.InsideOut);
        // Resizing is about the centre and never below 1 pixel.
        b.SetRect(TRect(100, 100, 200, 200));
        b.SetDragging(true);
        b.MoveOrResize(hRight, 0, 150, QPoint(200, 150), Qt::NoModifier, false);
        QVERIFY(b.Rect.Width() >= 1 && b.Rect.Height() >= 1);
        QCOMPARE(b.Rect.Left + b.Rect.Width() / 2, 150);
    }
};

QTEST_MAIN(TestCircledText)
#include "tst_circledtext.moc"
