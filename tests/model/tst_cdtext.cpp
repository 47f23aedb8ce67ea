/*
 * Checks text objects from their stored properties to their pixels: angle, alignment, automatic
 * size, stretching, frame, and text merged from custom fields. Drawing tests go through Fixture,
 * which owns a whole document with one text on its front side and returns the text's rendering at
 * a given zoom. Drawing can also change the object, since automatic size adjusts the rectangle
 * then, so such tests render first and read the rectangle afterwards. Others work on the text
 * alone and compare its plain form, its display form or its RTF source. Expected pixels depend on
 * the font, so the whole class is skipped where that font is not installed.
 */
#include "support/TestServices.h"
#include "TextTestSupport.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/FrontSide.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "model/sides/AnySide.h"
#include "model/objects/CDObjectGroup.h"
#include "model/text/CDText.h"
#include "model/text/CustomFields.h"

#include "TestPaths.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>
#include <memory>

namespace {

// A text on the front side of a document, drawn at the document's zoom.
struct Fixture
{
    TCDLabel label;
    // Points into the front side's object list, which owns the text; it is valid as long as the
    // label above lives.
    TCDText *text;
    explicit Fixture(const QString &s, const TRect &rect, double points = 24)
    {
        // The plain pointer is taken before the unique_ptr is moved into the list, since the
        // unique_ptr is empty afterwards.
        auto t = std::make_unique<TCDText>(label.FrontSide.get());
        text = t.get();
        label.FrontSide->Objects->Add(std::move(t));
        text->SetText(s);
        text->SetRect(rect);
        SetPointSize(*text, points);
    }
    QImage Render(int zoom = 100)
    {
        label.SetZoom(zoom);
        // Drops the kept rendering so that changes made since the last call are seen, even those
        // written straight to fields or records.
        text->InvalidateCache();
        // A tiny canvas is enough, because the tests look at the text's own rendering and not at
        // what was painted here.
        QImage canvas(10, 10, QImage::Format_ARGB32);
        QPainter p(&canvas);
        text->Draw(p, zoom);
        return text->Rendering;
    }
};

// The side is passed apart from the list because a list need not belong directly to a side: a
// group's children and a booklet page are lists too. The list owns the text; the returned pointer
// is only for looking at it later.
TCDText *AddText(TCDObjectList &list, TCDSide *side, const QString &s)
{
    auto t = std::make_unique<TCDText>(side);
    TCDText *text = t.get();
    text->SetText(s);
    list.Add(std::move(t));
    return text;
}

} // namespace

class TestCDText : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestServices> services;

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping in initTestCase() skips every test of the class. With another font the measured
        // ink sizes and positions would not mean anything.
        if (!HaveArial())
            QSKIP("the Arial twin (Liberation Sans) is not installed");
    }
    void init() { services = std::make_unique<TestServices>(); }
    void cleanup() { services.reset(); }

    void newText()
    {
        TCDLabel label;
        TCDText text(label.FrontSide.get());
        QCOMPARE(text.GetText(), QStringLiteral("Text..."));
        // As wide as the side, five heights of the 12-point default font (16 px).
        QCOMPARE(text.Rect, TRect(0, 0, label.FrontSide->Rect.Right, 80));
        const QTextBlock first = text.Editor.Document().begin();
        QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(first.blockFormat().lineHeight(), 150.0);
        QVERIFY(text.Transparent);
        // The cast makes a failure print a number; as a uint8_t the value would be treated as a
        // character.
        QCOMPARE(int(text.VAlign), 1);
        QCOMPARE(text.TypeTag(), int(otText));
        // The same plain text again leaves the kept source alone.
        text.Editor.SetRtf(text.Editor.Rtf());
        text.SetText(QStringLiteral("Text..."));
        QVERIFY(text.Editor.KeepsSource());
    }

    void setAngle_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("270") << 270 << -90;
        QTest::newRow("-190") << -190 << 170;
        // Angles are stored from -180 to 180 with both ends allowed, so neither half turn is
        // rewritten as the other.
        QTest::newRow("180 stays") << 180 << 180;
        QTest::newRow("-180 stays") << -180 << -180;
        QTest::newRow("720") << 720 << 0;
        // 1000000000 leaves 280 after whole turns, and 280 - 360 = -80. INT_MIN below leaves -128,
        // which is already in range.
        QTest::newRow("huge") << 1000000000 << -80;
        QTest::newRow("most negative") << INT_MIN << -128;
    }
    void setAngle()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        // The angle needs no side, so the text can be made without one.
        TCDText text(nullptr);
        text.SetAngle(value);
        QCOMPARE(text.Angle, stored);
    }

    // Auto size at a right angle: the rectangle becomes the text's tight size plus the
    // frame on both sides and 4 pixels, settles, and moves only.
    void autoSize_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("angle");
        QTest::newRow("no frame") << 0 << 0;
        QTest::newRow("frame 3") << 3 << 0;
        QTest::newRow("90, frame 2") << 2 << 90;
    }
    void autoSize()
    {
        QFETCH(int, frame);
        QFETCH(int, angle);
        Fixture f(QStringLiteral("Hello"), TRect(10, 10, 400, 300));
        f.text->SetAutoSize(true);
        f.text->SetFrameWidth(frame);
        f.text->SetAngle(angle);
        // Automatic size takes effect while drawing, so the rectangle is read only after this
        // call.
        const QImage r = f.Render();
        const Ink ink = InkOf(r);
        QVERIFY(ink.count > 0);
        const TRect rect = f.text->Rect;
        // The size follows the text, but the top left corner stays where the user put it.
        QCOMPARE(rect.Left, 10);
        QCOMPARE(rect.Top, 10);
        // Crop margins: one column on the left, two rows below and one above; turned
        // with the text.
        const QSize margins = angle == 0 ? QSize(1, 3) : QSize(3, 1);
        // With frame 3 and no turn the width is the ink's width + 1 + 6 + 4 and the height the
        // ink's height + 3 + 6 + 4. At 90 degrees with frame 2 the additions are 3 + 4 + 4 and 1 +
        // 4 + 4.
        QCOMPARE(rect.Width(), ink.box.width() + margins.width() + 2 * frame + 4);
        QCOMPARE(rect.Height(), ink.box.height() + margins.height() + 2 * frame + 4);
        QCOMPARE(r.size(), QSize(rect.Width(), rect.Height()));
        // Centred in its rectangle.
        QVERIFY(qAbs(ink.box.center().x() - r.width() / 2) <= 2);
        // A second drawing starts from the rectangle the first one made. If the size were not
        // stable, the object would grow or shrink each time it is painted.
        f.Render();
        QCOMPARE(f.text->Rect, rect);
        f.text->SetSelected(true);
        // 99 serves as a start value that shows whether HitTest wrote a result. The corner,
        // normally a resize handle, must count as the body here.
        uint8_t handle = 99;
        QVERIFY(f.text->HitTest(QPoint(rect.Right, rect.Bottom), handle));
        QCOMPARE(int(handle), int(hBody));
    }

    void autoSizeAt45KeepsRect()
    {
        Fixture f(QStringLiteral("Hello"), TRect(0, 0, 300, 300));
        f.text->SetAutoSize(true);
        f.text->SetAngle(45);
        const QImage r = f.Render();
        // At an angle that is not a right one the rectangle is left alone in spite of automatic
        // size, and the text is centred in it.
        QCOMPARE(f.text->Rect, TRect(0, 0, 300, 300));
        const Ink ink = InkOf(r);
        QVERIFY(qAbs(ink.box.center().x() - 150) <= 3);
        QVERIFY(qAbs(ink.box.center().y() - 150) <= 3);
    }

    // The heavy start of the text shows which way it runs.
    void rotation_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("startX"); // -1 left of the middle, 1 right, 0 either
        QTest::addColumn<int>("startY"); // -1 above, 1 below, 0 either
        QTest::addColumn<bool>("tall");
        QTest::newRow("0") << 0 << -1 << 0 << false;
        QTest::newRow("90 reads upwards") << 90 << 0 << 1 << true;
        QTest::newRow("-90 reads downwards") << -90 << 0 << -1 << true;
        QTest::newRow("180 upside down") << 180 << 1 << 0 << false;
        QTest::newRow("45") << 45 << -1 << 1 << false;
        QTest::newRow("-135") << -135 << 1 << -1 << false;
    }
    void rotation()
    {
        QFETCH(int, angle);
        QFETCH(int, startX);
        QFETCH(int, startY);
        QFETCH(bool, tall);
        // Five wide letters followed by dots put most of the ink at the start of the line. The
        // centre of the ink then lies off the middle of its bounding box, towards the start.
        Fixture f(QStringLiteral("MMMMM......."), TRect(0, 0, 320, 320));
        f.text->SetAngle(angle);
        const QImage r = f.Render();
        QCOMPARE(r.size(), QSize(320, 320));
        const Ink ink = InkOf(r);
        QVERIFY(ink.count > 0);
        QCOMPARE(ink.box.height() > ink.box.width(), tall);
        const QPointF mid = QRectF(ink.box).center();
        // Multiplying by the expected sign lets one comparison serve both directions: the offset
        // must be more than 3 pixels the right way. 0 means that this axis is not checked.
        if (startX)
            QVERIFY2((ink.cx - mid.x()) * startX > 3, qPrintable(QString::number(ink.cx - mid.x())));
        if (startY)
            QVERIFY2((ink.cy - mid.y()) * startY > 3, qPrintable(QString::number(ink.cy - mid.y())));
    }

    void verticalAlignment_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("valign");
        QTest::addColumn<QString>("where");
        QTest::newRow("0 top") << 0 << 0 << "top";
        QTest::newRow("0 centre") << 0 << 1 << "middle";
        QTest::newRow("0 bottom") << 0 << 2 << "bottom";
        // Alignment is relative to the text and turns with it. After half a turn the text's top is
        // at the bottom of the screen; after 90 degrees, when the text reads upwards, its top is
        // at the left.
        QTest::newRow("180 top sits at the bottom") << 180 << 0 << "bottom";
        QTest::newRow("180 bottom sits at the top") << 180 << 2 << "top";
        QTest::newRow("90 top sits left") << 90 << 0 << "left";
        QTest::newRow("90 bottom sits right") << 90 << 2 << "right";
        QTest::newRow("-90 top sits right") << -90 << 0 << "right";
    }
    void verticalAlignment()
    {
        QFETCH(int, angle);
        QFETCH(int, valign);
        QFETCH(QString, where);
        Fixture f(QStringLiteral("Hello"), TRect(0, 0, 300, 300));
        f.text->SetAngle(angle);
        f.text->SetVAlign(uint8_t(valign));
        const Ink ink = InkOf(f.Render());
        QVERIFY(ink.count > 0);
        // "where" names the side on the screen. The text must come within 20 pixels of that edge
        // in a 300-pixel square, or within 5 pixels of the middle when centred.
        if (where == "top")
            QVERIFY2(ink.box.top() < 20, qPrintable(QString::number(ink.box.top())));
        else if (where == "bottom")
            QVERIFY2(ink.box.bottom() > 280, qPrintable(QString::number(ink.box.bottom())));
        else if (where == "left")
            QVERIFY2(ink.box.left() < 20, qPrintable(QString::number(ink.box.left())));
        else if (where == "right")
            QVERIFY2(ink.box.right() > 280, qPrintable(QString::number(ink.box.right())));
        else
            QVERIFY(qAbs(ink.box.center().y() - 150) <= 5);
    }

    // A stretched text fills its rectangle less (frame + 1) zoomed pixels on each side;
    // the document's zoom is not touched.
    void stretch_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("frame");
        QTest::newRow("100%") << 100 << 0;
        QTest::newRow("100% frame 2") << 100 << 2;
        QTest::newRow("150% frame 2") << 150 << 2;
    }
    void stretch()
    {
        QFETCH(int, zoom);
        QFETCH(int, frame);
        Fixture f(QStringLiteral("Wide"), TRect(0, 0, 400, 200));
        f.text->SetStretch(true);
        f.text->SetFrameWidth(frame);
        const QImage r = f.Render(zoom);
        // Stretching may need the text at another scale, but the zoom the document reports has to
        // be the same after the drawing.
        QCOMPARE(f.label.View().Zoom, zoom);
        // Integer division cuts the inset: with frame 2 at 150% it is 3 * 150 / 100 = 4. The
        // rendering is then 600 x 300, and the ink should end near x = 595.
        const int d = (frame + 1) * zoom / 100;
        QCOMPARE(r.size(), QSize(400 * zoom / 100, 200 * zoom / 100));
        // In this format pixel() gives plain alpha. Only pixels more than half opaque count below,
        // so faint edge smoothing does not widen the box. The box starts out null, and joining a
        // null rectangle with another gives just the other.
        const QImage opaque = r.convertToFormat(QImage::Format_ARGB32);
        // Ink (any visible pixel) reaches close to each inset edge.
        QRect box;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                if (qAlpha(opaque.pixel(x, y)) > 128)
                    box |= QRect(x, y, 1, 1);
        QVERIFY2(qAbs(box.left() - d) <= 2, qPrintable(QString::number(box.left())));
        QVERIFY2(qAbs(box.top() - d) <= 2, qPrintable(QString::number(box.top())));
        QVERIFY2(qAbs(box.right() - (r.width() - 1 - d)) <= 3, qPrintable(QString::number(box.right())));
        QVERIFY2(qAbs(box.bottom() - (r.height() - 1 - d)) <= 3, qPrintable(QString::number(box.bottom())));
    }

    void stretchFactor_data()
    {
        QTest::addColumn<qint64>("w");
        QTest::addColumn<qint64>("h");
        QTest::addColumn<int>("factor");
        // The factor shrinks as the area grows: 400 x 200 is enlarged 7 times to 2800 x 1400, 2000
        // x 2000 only twice, and the largest size still gets 1, not 0. The sizes are 64-bit
        // because 100000 * 100000 does not fit in an int.
        QTest::newRow("small") << qint64(400) << qint64(200) << 7;
        QTest::newRow("2000 square") << qint64(2000) << qint64(2000) << 2;
        QTest::newRow("huge") << qint64(100000) << qint64(100000) << 1;
    }
    void stretchFactor()
    {
        QFETCH(qint64, w);
        QFETCH(qint64, h);
        QFETCH(int, factor);
        QCOMPARE(TCDText::StretchFactorFor(w, h), factor);
    }

    // A frame of width 2 at 150% is 3 pixels wide, drawn straight onto the canvas and
    // not faded by the object's transparency.
    void frame()
    {
        Fixture f(QStringLiteral("Hi"), TRect(10, 10, 110, 60));
        f.text->SetFrameWidth(2);
        // Colours hold red in the lowest byte, the reverse of QRgb, so 0x0000FF is red.
        f.text->SetFrameColor(0x0000FF); // red
        f.text->SetTransparency(50);
        f.label.SetZoom(150);
        QImage canvas(200, 120, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        {
            // The painter lives only in this block and so has finished before the canvas is read.
            QPainter p(&canvas);
            f.text->Draw(p, 150);
        }
        const QRgb red = qRgb(255, 0, 0);
        // The rectangle from (10, 10) to (110, 60) becomes (15, 15) to (165, 90) at 150%. The
        // 3-pixel frame lies inside it: x from 15 to 17 and from 162 to 164, y from 15 to 17 and
        // from 87 to 89.
        for (int x : {15, 16, 17, 164, 163, 162})
            QCOMPARE(canvas.pixel(x, 50), red);
        QVERIFY(canvas.pixel(18, 50) != red);
        QVERIFY(canvas.pixel(161, 50) != red);
        for (int y : {15, 16, 17, 89, 88, 87})
            QCOMPARE(canvas.pixel(60, y), red);
        QVERIFY(canvas.pixel(60, 18) != red);
        QVERIFY(canvas.pixel(14, 50) != red);
    }

    void backColor()
    {
        Fixture f(QStringLiteral("Hi"), TRect(0, 0, 100, 50));
        f.text->SetTransparent(false);
        f.text->SetBackColor(0x00FF00);
        const QImage r = f.Render().convertToFormat(QImage::Format_ARGB32);
        // The background is fully opaque and reaches into the corner of the rendering, beyond the
        // text itself.
        QCOMPARE(r.pixel(1, 1), qRgba(0, 255, 0, 255));
        QVERIFY(InkOf(r).count > 0);
        QVERIFY(!f.text->IsSeeThrough());
        f.text->SetTransparent(true);
        // Transparent wins over a background colour that is still set: the same pixel is now
        // empty, and the object reports that things behind it can show through.
        QCOMPARE(qAlpha(f.Render().pixel(1, 1)), 0);
        QVERIFY(f.text->IsSeeThrough());
    }

    // Damaged values render without a crash or a hang.
    void damagedValues_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("w");
        QTest::newRow("frame wider than the box") << 50 << false << false << "Hi" << 10;
        QTest::newRow("frame 10^9") << 1000000000 << false << false << "Hi" << 100;
        QTest::newRow("frame 10^9 stretched") << 1000000000 << true << false << "Hi" << 100;
        QTest::newRow("empty stretched") << 0 << true << false << "" << 100;
        QTest::newRow("one pixel stretched") << 0 << true << false << "Hi" << 1;
        QTest::newRow("auto size empty") << 0 << false << true << "" << 100;
        QTest::newRow("negative frame") << -5 << false << false << "Hi" << 100;
    }
    void damagedValues()
    {
        QFETCH(int, frame);
        QFETCH(bool, stretch);
        QFETCH(bool, autoSize);
        QFETCH(QString, text);
        QFETCH(int, w);
        Fixture f(text, TRect(0, 0, w, w));
        f.text->FrameWidth = frame; // as a reader would have stored it
        f.text->SetStretch(stretch);
        f.text->SetAutoSize(autoSize);
        QImage canvas(300, 300, QImage::Format_ARGB32);
        // No pixel is examined, so the canvas is not cleared; coming back from Draw is the test.
        QPainter p(&canvas);
        f.label.SetZoom(100);
        f.text->Draw(p, 100);
        // The field above was written past the setter, so Draw had to cope with the raw value. The
        // setter itself limits it to the range from 0 to kMaxTextFrameWidth.
        f.text->SetFrameWidth(frame);
        QVERIFY(f.text->FrameWidth >= 0 && f.text->FrameWidth <= kMaxTextFrameWidth);
    }

    void hitTestAutoSizeMovesOnly_data()
    {
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("handle");
        QTest::newRow("plain") << false << 0 << int(hBottomRight);
        QTest::newRow("auto size") << true << 0 << int(hBody);
        QTest::newRow("auto size 90") << true << 90 << int(hBody);
        QTest::newRow("auto size 45 resizes") << true << 45 << int(hBottomRight);
    }
    void hitTestAutoSizeMovesOnly()
    {
        QFETCH(bool, autoSize);
        QFETCH(int, angle);
        QFETCH(int, handle);
        TCDLabel label;
        TCDText text(label.FrontSide.get());
        text.SetRect(TRect(0, 0, 100, 100));
        text.SetAutoSize(autoSize);
        text.SetAngle(angle);
        text.SetSelected(true);
        uint8_t h = 99;
        // The point is the bottom right corner of a selected text. It offers resizing unless the
        // size is automatic and the angle a right one, in which case only moving makes sense.
        // Nothing has been drawn yet, so the answer comes from the properties alone.
        QVERIFY(text.HitTest(QPoint(100, 100), h));
        QCOMPARE(int(h), handle);
    }

    void assign()
    {
        TCDLabel label;
        TCDText a(label.FrontSide.get());
        a.SetText(QStringLiteral("Source"));
        a.SetAngle(30);
        a.SetFrameWidth(4);
        a.SetFrameColor(0x123456);
        a.SetTransparent(false);
        a.SetBackColor(0x00FFFF);
        a.SetVAlign(2);
        a.SetAutoSize(true);
        a.SetStretch(true);
        // The target starts on another side, which shows that Assign takes over the side along
        // with the text and its look.
        TCDText b(label.InsideSide.get());
        b.Assign(a);
        QCOMPARE(b.GetText(), QStringLiteral("Source"));
        QCOMPARE(b.Side, label.FrontSide.get());
        QCOMPARE(b.Angle, 30);
        QCOMPARE(b.FrameWidth, 4);
        // QCOMPARE wants the same type on both sides, hence the explicit TColor.
        QCOMPARE(b.FrameColor, TColor(0x123456));
        QVERIFY(!b.Transparent);
        QCOMPARE(b.BackColor, TColor(0x00FFFF));
        QCOMPARE(int(b.VAlign), 2);
        QVERIFY(b.AutoSize && b.Stretch);
        // Anything but a text changes nothing.
        TCDObject other(label.InsideSide.get());
        // This object sits on the inside, so if Assign took even the common part of it, the side
        // would change as well as the rectangle.
        other.Rect = TRect(1, 2, 3, 4);
        b.Assign(other);
        QCOMPARE(b.Side, label.FrontSide.get());
        QVERIFY(b.Rect != other.Rect);
    }

    // A stored line spacing of millions of twips (and its longer companion) is read
    // within bounds: the text lays out and draws at every zoom.
    void hostileLineSpacing_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("zoom");
        for (const char *name : {"line-spacing-huge.rtf", "line-spacing-huge-long.rtf"})
            for (int zoom : {100, 150, 313, 500})
                QTest::addRow("%s at %d%%", name, zoom) << QString::fromLatin1(name) << zoom;
    }
    void hostileLineSpacing()
    {
        QFETCH(QString, fixture);
        QFETCH(int, zoom);
        QFile file(QStringLiteral(VELMORA_FIXTURES "/rtf/") + fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Fixture f(QString(), TRect(0, 0, 300, 200));
        f.text->SetRtf(file.readAll());
        // A word from the stored text must be present, so a reader that simply dropped the content
        // would not pass.
        QVERIFY(f.text->GetPlainText().contains(QStringLiteral("double")));
        const QImage drawn = f.Render(zoom);
        QVERIFY(!drawn.isNull());
        QVERIFY(InkOf(drawn).count > 0);
    }

    // A text far larger than any rendering (here 18.75 inches square at 500%) draws the
    // part the canvas shows, where the whole rendering at a lower zoom has it.
    void largeTextDrawsThePartInView_data()
    {
        QTest::addColumn<int>("valign");
        QTest::addColumn<bool>("transparent");
        QTest::newRow("centred") << 1 << true;
        QTest::newRow("top, filled") << 0 << false;
    }
    void largeTextDrawsThePartInView()
    {
        QFETCH(int, valign);
        QFETCH(bool, transparent);
        Fixture f(QStringLiteral("Hello"), TRect(0, 0, 1800, 1800), 72);
        f.text->SetVAlign(uint8_t(valign));
        f.text->SetTransparent(transparent);
        f.text->SetBackColor(0x00FFFF);
        // The same view is checked at both zooms. At 500% the object is 9000 pixels square, far
        // more than the canvas shows.
        for (int zoom : {100, 500}) {
            f.label.SetZoom(zoom);
            f.text->InvalidateCache();
            // In the top-aligned case the line is 72 points or 96 pixels high at 100%, so its
            // middle is 48 pixels below the top; at 500% it is 240 below. A centred line has its
            // middle at half the object's height.
            const TRect c = f.text->GetCanvasRect();
            // The view: the middle of the text's line, 800 x 600 pixels.
            const int lineMiddle = valign == 1 ? c.Top + c.Height() / 2 : c.Top + 72 * 96 / 72 * zoom / 100 / 2;
            QImage canvas(800, 600, QImage::Format_ARGB32);
            canvas.fill(Qt::white);
            {
                QPainter p(&canvas);
                // Moves the middle of the line to (400, 300), the centre of the canvas.
                p.translate(-(c.Left + c.Width() / 2 - 400), -(lineMiddle - 300));
                f.text->Draw(p, zoom);
            }
            const Ink ink = InkOf(canvas);
            QVERIFY2(ink.count > 1000, qPrintable(QStringLiteral("zoom %1").arg(zoom)));
            // The letters stand about the middle of the view.
            QVERIFY2(std::abs(ink.cx - 400) < 150 && std::abs(ink.cy - 300) < 150,
                     qPrintable(QStringLiteral("ink at %1, %2 at zoom %3").arg(ink.cx).arg(ink.cy).arg(zoom)));
            // The lower left corner is tested because a view of top-aligned text starts above the
            // object, where the canvas stays white. 0x00FFFF has red in the low byte and so is
            // yellow.
            if (!transparent)
                QCOMPARE(canvas.pixelColor(5, 595), QColor(0xFF, 0xFF, 0x00));
        }
    }

    // Hebrew set as plain text (a list, a title) shows in display order in a right-to-left
    // paragraph, as typed Hebrew does.
    void displayTextOfTextGiven()
    {
        TCDText text(nullptr);
        const QString hebrew = QString(QChar(0x05D0)) + QChar(0x05D1);
        text.SetText(hebrew + QStringLiteral(" ab"));
        // Only the paragraph's direction is merged in; the text and its other formatting stay as
        // they are.
        text.FormatAll([](QTextCursor &all) {
            QTextBlockFormat rtl;
            rtl.setLayoutDirection(Qt::RightToLeft);
            all.mergeBlockFormat(rtl);
        });
        // The paragraph has two runs, the Hebrew pair and " ab" with its blank. They change
        // places, while the characters inside each keep their stored order.
        QCOMPARE(text.GetDisplayText(), QStringLiteral(" ab") + hebrew);
    }

    void plainAndDisplayText()
    {
        TCDText text(nullptr);
        text.SetText(QStringLiteral("one\r\ntwo"));
        // The same two lines are seen in four ways: GetText() keeps the line breaks,
        // GetWideLines() splits at them, GetPlainText() joins the lines with nothing between, and
        // GetDisplayText() puts a blank there.
        QCOMPARE(text.GetText(), QStringLiteral("one\r\ntwo"));
        QCOMPARE(text.GetWideLines(), QStringList({"one", "two"}));
        QCOMPARE(text.GetPlainText(), QStringLiteral("onetwo"));
        // The object list shows the lines apart.
        QCOMPARE(text.GetDisplayText(), QStringLiteral("one two"));
        text.SetText(QStringLiteral("1. Song number 1\r\n2. Song number 2 \r\n\r\n 3. x"));
        // Blanks are not piled up at line breaks. The second line's trailing blank, the empty line
        // and the last line's leading blank come to two blanks, where a blank for each break would
        // make four.
        QCOMPARE(text.GetDisplayText(), QStringLiteral("1. Song number 1 2. Song number 2  3. x"));
    }

    // A right-to-left paragraph shows its runs in reverse order, each run as it is; a
    // right-to-left blank after a left-to-right letter joins the left-to-right run.
    void displayTextRightToLeft()
    {
        // Font f1 has the Hebrew character set, so the escaped bytes e0, e1 and e2 are read as
        // Hebrew letters. The first blank after a control word such as \\f0 only ends that word;
        // the second one after \\f1 is text.
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                               "{\\f1\\fnil\\fcharset177 Arial;}}\\viewkind4\\uc1\\pard\\rtlpar\\f1\\fs24 "
                               "\\'e0\\'e1\\f0 ab\\f1  \\'e2\\par}";
        TCDText text(nullptr);
        text.Editor.SetRtf(rtf);
        const QString alef = QString(QChar(0x05D0)) + QChar(0x05D1);
        QCOMPARE(text.GetPlainText(), alef + "ab " + QChar(0x05D2));
        // Stored order is the Hebrew pair, "ab", a blank and the last Hebrew letter. Shown, it is
        // that letter, the blank, "ab" and then the pair, whose two letters are not swapped.
        QCOMPARE(text.GetDisplayText(), QString(QChar(0x05D2)) + " ab" + alef);
    }

    // Merging through a rendering: the text renders exactly as a text typed with the
    // merged result would.
    void merge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed case") << "Dear %%nAmE%%," << "Ann" << "Dear Ann,";
        // A closed placeholder without a matching field disappears, leaving nothing in its place.
        QTest::newRow("unknown field") << "A%%CITY%%B" << "Ann" << "AB";
        // An inserted value is not searched again, so a value that looks like a placeholder is
        // shown as it is. Otherwise it could be replaced without end.
        QTest::newRow("value is a placeholder") << "Dear %%NAME%%," << "%%NAME%%" << "Dear %%NAME%%,";
        QTest::newRow("value with %%") << "Dear %%NAME%%," << "50%%" << "Dear 50%%,";
        QTest::newRow("value with backslash") << "Dear %%NAME%%," << "C:\\new" << "Dear C:\\new,";
        QTest::newRow("value with braces") << "%%NAME%%" << "{x}" << "{x}";
        QTest::newRow("stray %% keeps the rest") << "Save 50%% now" << "Ann" << "Save 50%% now";
        // The first two marks enclose only a blank, which is no field name. They stay as text, and
        // the search must still find the real placeholder after them.
        QTest::newRow("stray before a field") << "50%% %%NAME%%" << "Ann" << "50%% Ann";
    }
    void merge()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        Fixture merged(text, TRect(0, 0, 400, 100));
        merged.label.Fields->SetFieldCount(2);
        // The value sits in the second of two fields, so a merge that took the first field
        // regardless of the name would fail.
        merged.label.Fields->RenameField(1, QStringLiteral("name"));
        merged.label.Fields->AddRecord()->SetValue(1, value);
        const QByteArray stored = merged.text->Editor.Rtf();
        const QImage got = merged.Render();
        Fixture typed(expected, TRect(0, 0, 400, 100));
        const QImage want = typed.Render();
        // Comparing with a text typed out in full checks the letters, their layout and their size
        // in one step. Both fixtures use the same rectangle and point size.
        QCOMPARE(got, want);
        // The merged words exist only in the rendering; the stored RTF still has the placeholder.
        QCOMPARE(merged.text->Editor.Rtf(), stored);
    }

    // The merge never edits the stored text: kept bytes survive; with every record
    // printed the placeholders show as typed.
    void mergeKeepsSource()
    {
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                               "\\viewkind4\\uc1\\pard\\f0\\fs48 Dear %%name%%,\\par}";
        Fixture f(QString(), TRect(0, 0, 400, 100));
        f.text->Editor.SetRtf(rtf);
        f.label.Fields->SetFieldCount(1);
        f.label.Fields->RenameField(0, QStringLiteral("NAME"));
        TCustomRecord *record = f.label.Fields->AddRecord();
        record->SetValue(0, QStringLiteral("Ann"));
        const QImage withAnn = f.Render();
        QVERIFY(f.text->Editor.KeepsSource());
        // Byte for byte the RTF that was set, not an equivalent one written anew by the editor.
        QCOMPARE(f.text->Editor.Rtf(), rtf);
        // This was the only record, so none is left to merge and the placeholder is drawn itself.
        // "%%name%%" is wider than "Ann", which the width check below relies on.
        record->Printed = true;
        const QImage asTyped = f.Render();
        QVERIFY(withAnn != asTyped);
        QVERIFY(InkOf(asTyped).box.width() > InkOf(withAnn).box.width());
    }

    // Renaming a field rewrites the placeholders of every text of the document: grouped
    // texts at any depth, every booklet page and both spines; a placeholder typed in
    // another case and texts without one are left alone.
    void renameFieldInEveryText()
    {
        TCDLabel label;
        // A new field gets a default name, and the placeholders below count on it being FIELD_1.
        label.Fields->SetFieldCount(1);
        const QString typed = QStringLiteral("To %%FIELD_1%%");
        QList<TCDText *> renamed;
        renamed << AddText(*label.FrontSide->Objects, label.FrontSide.get(), typed);
        renamed << AddText(*label.DiscSide->Objects, label.DiscSide.get(), typed);
        auto outer = std::make_unique<TCDObjectGroup>(label.InsideSide.get());
        auto inner = std::make_unique<TCDObjectGroup>(label.InsideSide.get());
        // The text goes in before the groups are moved. Moving a unique_ptr leaves the object
        // where it is, so the pointer kept in the list stays valid.
        renamed << AddText(inner->Children, label.InsideSide.get(), typed);
        outer->AddObject(std::move(inner));
        label.InsideSide->Objects->Add(std::move(outer));
        TBooklet &booklet = *label.BookletSide;
        booklet.AddPage();
        // A page is only a list of objects; the booklet itself is the side of the texts on it.
        renamed << AddText(*booklet.Page(1), &booklet, typed);
        for (TCDObject *spine : {label.BackSide->Spine.get(), label.DVDSide->Spine.get()}) {
            // The cast is unchecked and relies on both spines being texts.
            auto *text = static_cast<TCDText *>(spine);
            text->SetText(typed);
            renamed << text;
        }
        // Renaming compares names exactly, although merging ignores case, so this placeholder is
        // not rewritten.
        TCDText *otherCase = AddText(*label.AnySide->Objects, label.AnySide.get(), QStringLiteral("To %%field_1%%"));
        TCDText *none = AddText(*label.SleeveSide->Objects, label.SleeveSide.get(), QString());
        const QByteArray noneRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain\\par}";
        // This text has no placeholder, so renaming may not touch it. Any edit would show as a
        // lost or changed source.
        none->Editor.SetRtf(noneRtf);

        label.Fields->RenameField(0, QStringLiteral("city"));
        // The field stores its name in capitals, while the rewritten placeholders take the new
        // name as it was given.
        QCOMPARE(label.Fields->GetFieldName(0), QStringLiteral("CITY"));
        for (TCDText *text : renamed)
            QCOMPARE(text->GetPlainText(), QStringLiteral("To %%city%%"));
        QCOMPARE(otherCase->GetPlainText(), QStringLiteral("To %%field_1%%"));
        QVERIFY(none->Editor.KeepsSource());
        QCOMPARE(none->Editor.Rtf(), noneRtf);
    }
};

// The macro creates the application object before the tests run; laying out text with fonts needs
// it.
QTEST_MAIN(TestCDText)
#include "tst_cdtext.moc"
