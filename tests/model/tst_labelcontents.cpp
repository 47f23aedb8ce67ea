/*
 * Checks the disc-contents listing by drawing a label into a QImage and counting dark pixels where
 * text or divider lines should appear. Each test builds its own services, canvas and label, picks
 * a side, calls Redraw and then samples the canvas. A count means something only after Redraw, as
 * the canvas is not filled beforehand.
 */
#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/sides/Booklet.h"
#include "support/TestServices.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

// The document's disc-contents listing drawn on its sides.
class TestLabelContents : public QObject
{
    Q_OBJECT

    static int DarkPixels(const QImage &img, const QRect &r)
    {
        // Both loop bounds are inclusive, as QRect's bottom() and right() are, so a 1 x 200 strip
        // yields at most 200. The rectangle must lie within the image.
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(img.pixel(x, y)) < 100)
                    ++n;
        return n;
    }

    static void FillTree(TFileList &list, int count)
    {
        for (int i = 0; i < count; ++i)
            list.Add(QStringLiteral("Track %1 with a fairly long name").arg(i, 3, 10, QLatin1Char('0')));
    }

private Q_SLOTS:
    void dividers()
    {
        // Services and canvas are declared before the label, so they outlive it.
        TestServices services;
        QImage canvas(1200, 900, QImage::Format_RGB32);
        TCDLabel label(&canvas);
        label.View().CurrentSideIndex = siFront;
        label.Redraw();
        // Front: 456 px wide at 96 ppi, three columns of 152 px, canvas offset 20.
        const QRect dividerStrip(172, 100, 1, 200);
        QCOMPARE(DarkPixels(canvas, dividerStrip), 0);
        // The design reports the change; whoever shows it redraws.
        label.SetShowContents(true);
        label.Redraw();
        // 20 + 152 = 172 and 20 + 304 = 324 are the two inner column borders; 200 means an
        // unbroken line.
        QCOMPARE(DarkPixels(canvas, dividerStrip), 200);
        QCOMPARE(DarkPixels(canvas, QRect(324, 100, 1, 200)), 200);
        label.SetShowContents(false);
        label.Redraw();
        QCOMPARE(DarkPixels(canvas, dividerStrip), 0);
    }

    void listingFlowsOverSides()
    {
        TestServices services;
        QImage canvas(1200, 900, QImage::Format_RGB32);
        TCDLabel label(&canvas);
        FillTree(*label.Contents, 150);
        label.ContentsColumns = 1;

        label.View().CurrentSideIndex = siFront;
        label.Redraw();
        QVERIFY(DarkPixels(canvas, QRect(30, 30, 200, 400)) > 500);

        // The inside takes over where the front ends; with it disabled the back does.
        label.View().CurrentSideIndex = siInside;
        label.Redraw();
        QVERIFY(DarkPixels(canvas, QRect(30, 30, 200, 400)) > 500);
        label.InsideSide->Enabled = false;
        label.View().CurrentSideIndex = siBack;
        label.Redraw();
        QVERIFY(DarkPixels(canvas, QRect(60, 30, 200, 400)) > 500);
    }

    void bookletPagesContinue()
    {
        TestServices services;
        QImage canvas(1200, 900, QImage::Format_RGB32);
        TCDLabel label(&canvas);
        // With the listing off elsewhere, the 120 names start in the booklet and have to run past
        // its first page to reach index 1.
        for (int i = 0; i < kSideCount; ++i)
            if (i != siBooklet)
                label.GetSide(i)->ShowContents = false;
        label.BookletSide->AddPage();
        FillTree(*label.Contents, 120);
        label.View().CurrentSideIndex = siBooklet;
        label.BookletSide->SetPageIndex(1);
        label.Redraw();
        QVERIFY(DarkPixels(canvas, QRect(30, 30, 400, 400)) > 500);
    }
};

QTEST_MAIN(TestLabelContents)
#include "tst_labelcontents.moc"
