// The document window on a screen of two device pixels per pixel (the whole program is
// scaled by 2): the canvas is drawn in the screen's own pixels at the zoom times two, and
// clicks, drags, grips, the rubber band, the status position and the rulers act where the
// user sees them.
#include "CanvasPoints.h"
#include "ShellTestSupport.h"
#include "support/DocServices.h"
#include "support/TestServices.h"
#include "editor/document/Doc.h"
#include "editor/document/Ruler.h"
#include "model/document/CDLabel.h"
#include "model/objects/CDObject.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/CDSide.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

namespace {

// Two shapes on the front: A at 20,20-120,80 and B at 200,150-300,250 (at 100%; the page
// lies 20 px into the canvas, so A shows at 40,40-140,100 on the screen at 100%).
struct Fixture
{
    Fixture()
    {
        services.doc = &doc;
        doc.resize(900, 700);
        doc.show();
        exposed = QTest::qWaitForWindowExposed(&doc);
        TCDSide *side = doc.Label()->CurrentSide();
        AddShape(side, TRect(20, 20, 120, 80));
        AddShape(side, TRect(200, 150, 300, 250));
        doc.UpdateCanvasSize();
        doc.RefreshCanvas();
        doc.ResetUndo();
    }
    QWidget *canvas() const { return doc.PaintBox1(); }
    TCDSide *side() const { return doc.Label()->CurrentSide(); }
    TCDObject *obj(int i) const { return side()->Objects->GetItem(i); }
    QPoint center(int i) const { return ShownCenter(doc, *obj(i)); }
    QPoint corner(int i) const { return ShownCorner(doc, *obj(i)); }
    QString selection() const { return SelectionPattern(*side()); }
    // The pointer moved over the canvas with the buttons held, as the window system sends it.
    void move(const QPoint &p, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(canvas()->mapToGlobal(p)), Qt::NoButton, buttons,
                          {});
        QApplication::sendEvent(canvas(), &event);
    }
    // Press, moves of 5 screen pixels (each one step of the drag), release.
    void drag(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        const QPoint d = to - from;
        const int steps = std::max(1, std::max(std::abs(d.x()), std::abs(d.y())) / 5);
        for (int i = 1; i <= steps; ++i)
            move(from + d * i / steps);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    }

    DocServices services;
    RecordingDialogs dialogs;
    TfrmDoc doc;
    bool exposed = false;
};

#define REQUIRE_2X(f)                                                                                                  \
    QVERIFY((f).exposed);                                                                                              \
    if ((f).canvas()->devicePixelRatioF() != 2.0)                                                                      \
        QSKIP("the screen is not scaled by 2");

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The buffer holds the screen's pixels at zoom x 2 and is shown one to one: what the
    // canvas shows is the buffer, pixel for pixel, not a scaled copy. At 200% likewise.
    void canvasInScreenPixels_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::newRow("100%") << 100;
        QTest::newRow("200%") << 200;
    }
    void canvasInScreenPixels()
    {
        QFETCH(int, zoom);
        Fixture f;
        REQUIRE_2X(f);
        f.doc.SetZoom(zoom);
        QCOMPARE(f.doc.PixelRatio(), 2.0);
        const TRect page = f.side()->Rect;
        QCOMPARE(f.side()->GetZoomedRect().Width(), page.Width() * zoom * 2 / 100);
        const QImage buffer = f.doc.OffscreenGraphic().convertToFormat(QImage::Format_RGB32);
        QVERIFY(f.canvas()->width() * 2 >= buffer.width());
        const QImage seen = f.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(seen.devicePixelRatio(), 2.0);
        QCOMPARE(seen.size(), f.canvas()->size() * 2);
        QImage drawn = seen.copy(buffer.rect());
        drawn.setDevicePixelRatio(1);
        QCOMPARE(drawn, buffer);
        const QString dir = qEnvironmentVariable("VELMORA_RENDER_DIR");
        if (!dir.isEmpty())
            QVERIFY(f.doc.grab().save(dir + QStringLiteral("/velmora-canvas-2x-%1.png").arg(zoom)));
    }

    // A drag moves the object by the distance the pointer travelled on the screen; within
    // the 5-pixel square it moves nothing.
    void dragMovesByScreenDistance_data()
    {
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("40 right, 20 down") << QPoint(40, 20) << QPoint(40, 20);
        QTest::newRow("inside the 5-pixel square") << QPoint(4, 4) << QPoint(0, 0);
    }
    void dragMovesByScreenDistance()
    {
        QFETCH(QPoint, by);
        QFETCH(QPoint, moved);
        Fixture f;
        REQUIRE_2X(f);
        const TRect before = f.obj(0)->Rect;
        const QPoint p = f.center(0);
        f.drag(p, p + by);
        QCOMPARE(f.selection(), QStringLiteral("10"));
        QCOMPARE(QPoint(f.obj(0)->Rect.Left - before.Left, f.obj(0)->Rect.Top - before.Top), moved);
        QCOMPARE(f.obj(0)->Rect.Width(), before.Width());
        QCOMPARE(f.doc.Modified(), !moved.isNull());
    }

    // The grips are as large on the screen as on a plain one: drawn 2 x 7 of the buffer's
    // pixels wide, and a press 2 screen pixels beyond the corner takes the corner grip.
    void gripsKeepTheirScreenSize()
    {
        Fixture f;
        REQUIRE_2X(f);
        QTest::mouseClick(f.canvas(), Qt::LeftButton, {}, f.center(0));
        QCOMPARE(f.selection(), QStringLiteral("10"));
        const TRect r = f.obj(0)->GetCanvasRect();
        const QImage buffer = f.doc.OffscreenGraphic();
        int black = 0;
        for (int x = r.Right - 20; x < r.Right + 20; ++x)
            black += buffer.pixel(x, r.Bottom) == qRgb(0, 0, 0) ? 1 : 0;
        QCOMPARE(black, 2 * GripSize());

        const TRect before = f.obj(0)->Rect;
        const QPoint grip = f.corner(0) + QPoint(2, 2);
        f.drag(grip, grip + QPoint(30, 20));
        QCOMPARE(f.obj(0)->Rect.Left, before.Left);
        QCOMPARE(f.obj(0)->Rect.Top, before.Top);
        // The corner goes where the pointer is let go.
        QCOMPARE(f.obj(0)->Rect.Right, before.Right + 2 + 30);
        QCOMPARE(f.obj(0)->Rect.Bottom, before.Bottom + 2 + 20);
    }

    // The rubber band selects what lies inside it as drawn on the screen.
    void rubberBand_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("after");
        QTest::newRow("around A") << QPoint(30, 30) << QPoint(150, 110) << "10";
        QTest::newRow("around both") << QPoint(30, 30) << QPoint(330, 280) << "11";
        QTest::newRow("half over A") << QPoint(30, 30) << QPoint(100, 110) << "00";
    }
    void rubberBand()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, after);
        Fixture f;
        REQUIRE_2X(f);
        f.drag(from, to);
        QCOMPARE(f.selection(), after);
    }

    // The position in the status bar and the rulers' pointer follow the screen's pixels.
    void positionAndRulers()
    {
        Fixture f;
        REQUIRE_2X(f);
        const QPoint p(20 + 120, 20 + 48);
        f.move(p, Qt::NoButton);
        QCOMPARE(f.doc.StatusPosition(), QStringLiteral("(Left: 1.25\", Top: 0.50\")"));
        const QPoint inBox = f.canvas()->mapTo(f.doc.ScrollBox1()->viewport(), p);
        QCOMPARE(f.doc.RulerTop()->Pointer(), inBox.x() + f.doc.RulerLeft()->width());
        QCOMPARE(f.doc.RulerLeft()->Pointer(), inBox.y());
        // The selection range of the top ruler spans A as shown.
        QTest::mouseClick(f.canvas(), Qt::LeftButton, {}, f.center(0));
        QCOMPARE(f.doc.RulerTop()->SelectionFrom(), 40 + f.doc.RulerLeft()->width());
        QCOMPARE(f.doc.RulerTop()->SelectionTo(), 140 + f.doc.RulerLeft()->width());
    }
};

int main(int argc, char *argv[])
{
    // Every screen of this test is a 2x screen.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHiDpi t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_hidpi.moc"
