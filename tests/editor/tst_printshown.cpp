// Printing, previewing and exporting a design that a document window shows: the window's
// zoom, current side, selection, booklet page and cached renderings stay as they were.
#include "ShellTestSupport.h"
#include "printing/RenderFixture.h"
#include "support/DocServices.h"
#include "support/TestServices.h"

#include "editor/document/Doc.h"
#include "model/export/ExportToImage.h"
#include "model/objects/CDObjectList.h"
#include "model/sides/Booklet.h"
#include "model/sides/RoundSide.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/PreviewTarget.h"
#include "printing/target/RecorderTarget.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// What the window shows of its document.
struct ViewState
{
    int zoom = 0;
    int side = 0;
    int bookletPage = 0;
    QString selection;
    std::vector<qint64> renderings; // cache keys of the shown side's renderings
    QImage offscreen;

    // Reads plain values, image keys and the drawn canvas from the window without drawing
    // anything, so two snapshots can be compared field by field. Only objects on the current side
    // are recorded; a change to another side's objects goes unnoticed here.
    static ViewState Of(const TfrmDoc &doc)
    {
        ViewState v;
        const TCDLabel &label = *doc.Label();
        v.zoom = doc.Zoom();
        v.side = doc.CurrentSideIndex();
        v.bookletPage = label.BookletSide->PageIndex;
        for (const auto &o : *label.CurrentSide()->Objects) {
            // One character per object in list order, so two objects with only the first selected
            // give "10".
            v.selection += o->Selected ? QLatin1Char('1') : QLatin1Char('0');
            // The key identifies the image data, not its look: a rendering thrown away and redrawn
            // with identical pixels still gets another key, and a null image has key 0.
            v.renderings.push_back(o->Rendering.cacheKey());
        }
        v.offscreen = doc.OffscreenGraphic();
        return v;
    }
};

} // namespace

class TestPrintShown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row's value picks a branch of the test below; "bitmap" has no comparison of its own and
    // lands in the final else.
    void printLeavesTheWindowAlone_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("printer") << QStringLiteral("printer");
        QTest::newRow("preview") << QStringLiteral("preview");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("side bitmap") << QStringLiteral("bitmap");
    }
    void printLeavesTheWindowAlone()
    {
        QFETCH(QString, route);
        DocServices services;
        TfrmDoc doc;
        services.doc = &doc;
        doc.resize(900, 700);
        doc.show();
        TCDLabel &label = *doc.Label();
        label.Bleed = true;
        // One front object is selected and the other is not, so clearing the selection and
        // selecting everything would both show up in the snapshot.
        AddFill(label, siFront, TRect(20, 20, 120, 80), Qt::red)->Selected = true;
        AddFill(label, siFront, TRect(200, 150, 300, 250), Qt::blue);
        AddFill(label, siDisc, TRect(40, 40, 200, 200), Qt::green);
        label.BookletSide->InsertPage(1);
        AddFill(label, siBooklet, TRect(10, 10, 60, 60), Qt::yellow);
        doc.SetZoom(150);
        // The front must be the current side before the snapshot, because it holds the selected
        // object.
        doc.SetCurrentSide(siFront);
        // Drawing fills the cached renderings; it has to come before the snapshot.
        doc.RefreshCanvas();
        const ViewState before = ViewState::Of(doc);
        // Without this check, empty caches would compare equal as 0 and 0 and the test would pass
        // without proving anything.
        QVERIFY(std::all_of(before.renderings.begin(), before.renderings.end(), [](qint64 k) { return k != 0; }));

        auto layout = TPrintLayout::CreateNew(QStringLiteral("t"), 1, LayoutUnitInches, TestItemTypes());
        // The ids 1, 4 and 6 put the front, the disc and the booklet on the paper, so a single
        // print visits the three sides filled above.
        Place(*layout, 1, 0.5, 0.5);
        Place(*layout, 4, 0.5, 5.5);
        Place(*layout, 6, 0, 0);
        const TCDLabel &shown = label;
        if (route == QLatin1String("printer")) {
            RecorderTarget target(300, false);
            QCOMPARE(PrintLabel(shown, *layout, 1, target), TPrintResult::Printed);
        } else if (route == QLatin1String("preview")) {
            RecorderTarget printer(300, false);
            PreviewTarget preview(printer);
            QCOMPARE(PrintLabel(shown, *layout, 1, preview), TPrintResult::Printed);
            // Guards against a preview that reports success but holds no page.
            QVERIFY(preview.PageCount() > 0);
        } else if (route == QLatin1String("export")) {
            QTemporaryDir dir;
            // The booklet is not the side on screen while the front is, so the exports cover a
            // hidden side and the one whose renderings are compared.
            QCOMPARE(ExportToImage(*shown.BookletSide, dir.filePath(QStringLiteral("b.png")), 300, true, true, false),
                     TExportResult::Done);
            QCOMPARE(ExportToImage(*shown.FrontSide, dir.filePath(QStringLiteral("f.png")), 600, false, false, false),
                     TExportResult::Done);
        } else {
            QImage bitmap;
            RenderSideToBitmap(*shown.DiscSide, bitmap, 100);
            QVERIFY(!bitmap.isNull());
        }

        // Taken before any repaint, so it holds what the route left behind and not what a refresh
        // might have put right.
        const ViewState after = ViewState::Of(doc);
        QCOMPARE(after.zoom, before.zoom);
        QCOMPARE(after.side, before.side);
        QCOMPARE(after.bookletPage, before.bookletPage);
        QCOMPARE(after.selection, before.selection);
        QCOMPARE(after.renderings, before.renderings);
        // The window draws what it drew before.
        doc.RefreshCanvas();
        // Unchanged keys after a refresh show that the cached renderings were reused, not made
        // again.
        QCOMPARE(ViewState::Of(doc).renderings, before.renderings);
        QCOMPARE(doc.OffscreenGraphic(), before.offscreen);
    }

    // A window repainting while a print runs (the print pumps events between labels)
    // draws the screen's picture, not the print's.
    void repaintDuringPrint()
    {
        DocServices services;
        TfrmDoc doc;
        services.doc = &doc;
        doc.resize(900, 700);
        doc.show();
        TCDLabel &label = *doc.Label();
        AddFill(label, siFront, TRect(20, 20, 120, 80), Qt::red)->Selected = true;
        doc.SetZoom(150);
        doc.RefreshCanvas();
        const QImage before = doc.OffscreenGraphic();

        // Repaints the window from inside the print by direct call, so the moment does not depend
        // on event timing. The target keeps a reference to the window and is declared after it, so
        // it is destroyed first.
        class RepaintingTarget : public RecorderTarget
        {
        public:
            RepaintingTarget(TfrmDoc &doc) : RecorderTarget(300, false), m_doc(doc) {}
            void EndDoc() override
            {
                // Runs before the base class ends the document, while PrintLabel is still at work.
                m_doc.RefreshCanvas();
                during = m_doc.OffscreenGraphic();
                RecorderTarget::EndDoc();
            }
            QImage during;

        private:
            TfrmDoc &m_doc;
        } target(doc);
        auto layout = TPrintLayout::CreateNew(QStringLiteral("t"), 1, LayoutUnitInches, TestItemTypes());
        Place(*layout, 1, 0.5, 0.5);
        QCOMPARE(PrintLabel(label, *layout, 1, target), TPrintResult::Printed);
        // Had EndDoc not been called, the captured image would still be null and would not match
        // the drawn one.
        QCOMPARE(target.during, before);
    }
};

QTEST_MAIN(TestPrintShown)
#include "tst_printshown.moc"
