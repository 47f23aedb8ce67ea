// One side rendered into a bitmap at 100 %: the printed label's size and where its
// objects land; the design's state comes back.
#include "RenderFixture.h"
#include "support/TestServices.h"

#include "model/sides/Booklet.h"
#include "model/sides/RoundSide.h"
#include "printing/renderer/PrintLabel.h"
#include "TestPaths.h"

#include <QtCore/QFile>
#include <QtTest/QTest>

// Checks RenderSideToBitmap without a printer or PDF. One table-driven test puts a coloured square
// on a side and looks at single pixels of the result, then at the label's own state. The other
// loads RTF fixtures and only asks that some ink shows. Both build a fresh TestServices before the
// label, for each row.
class TestRenderSide : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizesAndPlaces_data()
    {
        QTest::addColumn<int>("sideIndex");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("objectAt"); // where the object at side (108, 108) lands
        // The disc's side starts with a 12 pixel ring that is not printed, so 108 - 12 = 96.
        QTest::newRow("disc: no ring") << int(siDisc) << QSize(442, 442) << QPoint(96, 96);
        QTest::newRow("front") << int(siFront) << QSize(456, 451) << QPoint(108, 108);
        // The spread is two pages wide, 2 x 456 = 912, and the first page starts at 456.
        QTest::newRow("booklet: first page on the right") << int(siBooklet) << QSize(912, 451) << QPoint(456 + 108, 108);
    }
    void sizesAndPlaces()
    {
        QFETCH(int, sideIndex);
        QFETCH(QSize, size);
        QFETCH(QPoint, objectAt);
        TestServices services;
        TCDLabel label;
        // Zoom and bleed are set to values the render at 100 % has to work around, so the checks
        // at the end can tell whether both came back.
        label.View().Zoom = 150;
        label.Bleed = true;
        AddFill(label, sideIndex, TRect(108, 108, 140, 140), QColor(0, 0, 255));
        TCDSide *side = label.GetSide(sideIndex);
        QImage bitmap;
        RenderSideToBitmap(*side, bitmap, 100);
        QCOMPARE(bitmap.size(), size);
        QCOMPARE(QColor(bitmap.pixel(objectAt)), QColor(0, 0, 255));
        // Two pixels up and left of the square's corner must still be paper, which pins the
        // corner's place and not just the colour under it.
        QCOMPARE(QColor(bitmap.pixel(objectAt - QPoint(2, 2))), QColor(Qt::white));
        QCOMPARE(label.View().Zoom, 150);
        QVERIFY(label.Bleed);
        QCOMPARE(side->CanvasOffset, QPoint(0, 0));
    }

    // A text whose stored line spacing is millions of twips prints as at 600 dpi (where
    // the sides render at 313 %), and shows.
    void hostileLineSpacingPrints_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("short") << QStringLiteral("line-spacing-huge.rtf");
        QTest::newRow("long") << QStringLiteral("line-spacing-huge-long.rtf");
    }
    void hostileLineSpacingPrints()
    {
        QFETCH(QString, fixture);
        QFile file(QStringLiteral(VELMORA_FIXTURES "/rtf/") + fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TestServices services;
        TCDLabel label;
        TCDSide *side = label.GetSide(siFront);
        auto text = std::make_unique<TCDText>(side);
        text->SetRtf(file.readAll());
        text->SetRect(TRect(5, 5, 140, 140));
        side->Objects->Add(std::move(text));
        QImage bitmap;
        RenderSideToBitmap(*side, bitmap, 313);
        QVERIFY(!bitmap.isNull());
        int dark = 0;
        const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
        // Every second row and column is enough to find ink; each comparison adds 0 or 1.
        for (int y = 0; y < rgb.height(); y += 2)
            for (int x = 0; x < rgb.width(); x += 2)
                dark += qGray(rgb.pixel(x, y)) < 100;
        QVERIFY(dark > 0);
    }
};

QTEST_MAIN(TestRenderSide)
#include "tst_render_side.moc"
