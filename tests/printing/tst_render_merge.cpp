// Print runs on the recorder: data-merge sheets, copies, cancel, nothing selected, the
// two passes of a booklet and the preview's pages.
#include "RenderFixture.h"
#include "support/TestServices.h"

#include "model/objects/CDObjectGroup.h"
#include "model/sides/Booklet.h"
#include "printing/renderer/PrintLabel.h"
#include "printing/target/PreviewTarget.h"
#include "printing/target/RecorderTarget.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

namespace {

// A design whose front shows the first field of the record being printed, and the
// three records "A", "B", "C".
struct MergeDesign
{
    // The fields are built with the label's address, so the label has to be declared before them.
    TCDLabel label;
    TCustomFields fields{&label};
    QStringList log;
    std::unique_ptr<TPrintLayout> layout = TPrintLayout::CreateNew(QStringLiteral("t"), 1, LayoutUnitInches,
                                                                   TestItemTypes());
    MergeDesign()
    {
        fields.SetFieldCount(1);
        for (const char *value : {"A", "B", "C"})
            fields.AddRecord()->SetValue(0, QString::fromLatin1(value));
        TFillObject *text = AddFill(label, siFront, TRect(10, 10, 50, 30), Qt::blue);
        text->fields = &fields;
        text->renderLog = &log;
        // The item number is the side's index plus one, so 1 is the front.
        Place(*layout, 1, 0.5, 0.5);
    }
    int PrintedCount() const
    {
        int n = 0;
        for (int i = 0; i < fields.RecordCount(); ++i)
            n += fields.GetRecord(i)->Printed ? 1 : 0;
        return n;
    }
};

} // namespace

// Each test sets up TestServices before its label, so the settings, answers and counters are in
// place for the label's whole life. PrintLabel is then run against a recorder or a preview, and
// the test looks at three things: the result, the pages and job counts on the target, and what the
// run changed in the document.
class TestRenderMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordPerSheet_data()
    {
        QTest::addColumn<bool>("canCopy");
        QTest::newRow("printer makes copies") << true;
        QTest::newRow("printer without copies") << false;
    }
    void recordPerSheet()
    {
        QFETCH(bool, canCopy);
        TestServices services;
        MergeDesign d;
        RecorderTarget target(96, false);
        // The outcome must be the same either way, because sheets with different records cannot be
        // left to the printer's copy count.
        target.SetCanCopy(canCopy);
        QCOMPARE(PrintLabel(d.label, *d.layout, 3, target, &d.fields), TPrintResult::Printed);
        QCOMPARE(target.Pages().size(), size_t(3));
        // The three sheets are already separate pages; a count of 3 here would print nine.
        QCOMPARE(target.Copies(), 1);
        QCOMPARE(d.log, (QStringList{"A", "B", "C"}));
        QCOMPARE(d.PrintedCount(), 3);
        // Marking three records reports a single change of the document.
        QCOMPARE(services.modifiedCount, 1);
        QCOMPARE(target.EndCount(), 1);
        // The document's view comes back.
        QCOMPARE(d.label.View().Zoom, 100);
    }

    void mergeTextInAGroup()
    {
        TestServices services;
        MergeDesign d;
        TCDSide *front = d.label.GetSide(siFront);
        auto group = std::make_unique<TCDObjectGroup>(front);
        auto member = std::make_unique<TFillObject>(front, TRect(60, 60, 90, 90), Qt::red);
        QStringList groupLog;
        // The pointers are set before the member is moved into the group, as the local one is
        // empty afterwards. The list and the fields are only borrowed.
        member->fields = &d.fields;
        member->renderLog = &groupLog;
        group->AddObject(std::move(member));
        front->Objects->Add(std::move(group));
        RecorderTarget target(96, false);
        QCOMPARE(PrintLabel(d.label, *d.layout, 3, target, &d.fields), TPrintResult::Printed);
        // The member sits one level down, so the current record has to reach objects inside a
        // group as well, once per sheet.
        QCOMPARE(groupLog, (QStringList{"A", "B", "C"}));
    }

    void copiesWithoutDataGoToThePrinter()
    {
        TestServices services;
        MergeDesign d;
        // The fields object is still passed to PrintLabel, but without records or fields the run
        // counts as an ordinary one.
        d.fields.ClearRecords();
        d.fields.SetFieldCount(0);
        RecorderTarget target(96, false);
        target.SetCanCopy(true);
        QCOMPARE(PrintLabel(d.label, *d.layout, 3, target, &d.fields), TPrintResult::Printed);
        // All sheets would be alike, so one page is sent and the printer is asked for three of it.
        QCOMPARE(target.Pages().size(), size_t(1));
        QCOMPARE(target.Copies(), 3);
    }

    void cancelMarksNothing_data()
    {
        QTest::addColumn<int>("cancelAfter");
        QTest::newRow("after the first sheet") << 1;
        QTest::newRow("after the second sheet") << 2;
    }
    void cancelMarksNothing()
    {
        QFETCH(int, cancelAfter);
        TestServices services;
        // This must be set before PrintLabel runs, which is when the steps are counted.
        services.cancelAfterSteps = cancelAfter;
        MergeDesign d;
        RecorderTarget target(96, false);
        QCOMPARE(PrintLabel(d.label, *d.layout, 3, target, &d.fields), TPrintResult::Cancelled);
        QCOMPARE(target.AbortCount(), 1);
        QCOMPARE(target.EndCount(), 0);
        // Even records whose sheets were already drawn stay unprinted: the marks are set for the
        // finished run as a whole, not sheet by sheet.
        QCOMPARE(d.PrintedCount(), 0);
        QCOMPARE(services.modifiedCount, 0);
    }

    void failedJobMarksNothing()
    {
        // A job that cannot be handed on: every record stays unprinted.
        class FailingEnd : public RecorderTarget
        {
        public:
            FailingEnd() : RecorderTarget(96, false) {}
            // The failure comes at the last step, after every sheet has been drawn, so it shows
            // that the records are marked only once EndDoc has returned.
            void EndDoc() override { throw PrintError(QStringLiteral("spooler gone")); }
        };
        TestServices services;
        MergeDesign d;
        FailingEnd target;
        // The error passes through PrintLabel to its caller instead of becoming a result value.
        QVERIFY_THROWS_EXCEPTION(PrintError, PrintLabel(d.label, *d.layout, 3, target, &d.fields));
        QCOMPARE(d.PrintedCount(), 0);
    }

    void previewMarksNothing()
    {
        TestServices services;
        MergeDesign d;
        RecorderTarget printer(300, false);
        // The preview takes the paper from this printer but draws its own pages, so no job may
        // begin on it.
        PreviewTarget preview(printer);
        QCOMPARE(PrintLabel(d.label, *d.layout, 3, preview, &d.fields), TPrintResult::Printed);
        // Three copies and three records are asked for, yet the preview makes a single sheet.
        QCOMPARE(preview.PageCount(), 1);
        QCOMPARE(d.PrintedCount(), 0);
        QCOMPARE(printer.BeginCount(), 0);
    }

    void nothingSelectedStartsNoJob()
    {
        TestServices services;
        MergeDesign d;
        d.layout->Items.front()->Selected = false;
        RecorderTarget target(96, false);
        // With nothing to print the run ends before BeginDoc and before any progress is shown, and
        // it reports Aborted rather than Printed.
        QCOMPARE(PrintLabel(d.label, *d.layout, 1, target, &d.fields), TPrintResult::Aborted);
        QCOMPARE(target.BeginCount(), 0);
        QVERIFY(services.progressTexts.isEmpty());
    }

    void discRingCutOnlyAtThePaperEdge()
    {
        // The first disc's ring would start left of the paper and is cut away; the second
        // disc keeps its whole picture.
        TestServices services;
        TCDLabel label;
        auto layout = TPrintLayout::CreateNew(QStringLiteral("d"), 1, LayoutUnitInches, TestItemTypes());
        Place(*layout, 4, 0, 0.5);
        Place(*layout, 4, 0.5, 5.5);
        RecorderTarget target(300, false);
        QCOMPARE(PrintLabel(label, *layout, 1, target), TPrintResult::Printed);
        // The pointers lead into the recorder's own list, so the target must not start another job
        // while they are in use.
        std::vector<const TDrawCall *> drawn;
        for (const TDrawCall &call : target.Pages().front().calls)
            if (call.kind == TDrawCall::Image)
                drawn.push_back(&call);
        QCOMPARE(drawn.size(), size_t(2));
        // At 300 dpi the disc's side (4.6 inches and the ring) renders 1454 pixels wide at
        // zoom 312; its ring is 37 of them.
        const int printable = target.PrintingOffset().x();
        // The ring comes off all four sides although only the left one leaves the paper: 1454 - 74
        // = 1380 each way.
        QCOMPARE(drawn[0]->sourceSize, QSize(1454 - 2 * 37, 1454 - 2 * 37));
        // Targets are measured from the printable area, so a label at the paper's very edge lands
        // at minus the offset, -75 for a quarter inch at 300 dpi.
        QVERIFY(qAbs(drawn[0]->target.left() - (0 - printable)) <= 1);
        QCOMPARE(drawn[1]->sourceSize, QSize(1454, 1454));
        // The second disc is placed at 0.5 inch, 150 pixels, and its picture starts 37 earlier
        // because the ring is still on it.
        QVERIFY(qAbs(drawn[1]->target.left() - (150 - 37 - printable)) <= 1);
    }

    void bookletNumbersGoWithCutLines_data()
    {
        QTest::addColumn<int>("cutLineStyle");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("solid cut lines") << 0 << QStringList{QStringLiteral("1"), QStringLiteral("2")};
        // Style 5 turns the cut lines off, and the page numbers go with them.
        QTest::newRow("no cut lines") << 5 << QStringList{};
    }
    void bookletNumbersGoWithCutLines()
    {
        // Two pages on one sheet: blanks carry no number; the fold is drawn either way.
        QFETCH(int, cutLineStyle);
        QFETCH(QStringList, numbers);
        TestServices services;
        // One pass keeps the run to a single job, with no question about turning the paper.
        SetSetting(QStringLiteral("PrintBothSides"), false);
        TCDLabel label;
        label.CutLineStyle = cutLineStyle;
        // A new booklet already has a page, so this makes two; the sheet's other two places are
        // blank.
        label.BookletSide->AddPage();
        auto layout = TPrintLayout::CreateNew(QStringLiteral("b"), 2, LayoutUnitInches, TestItemTypes());
        Place(*layout, 6, 0, 0);
        RecorderTarget target(96, false);
        QCOMPARE(PrintLabel(label, *layout, 1, target), TPrintResult::Printed);
        QStringList texts;
        int folds = 0;
        for (const TRecordedPage &page : target.Pages())
            for (const TDrawCall &call : page.calls) {
                if (call.kind == TDrawCall::Text)
                    texts << call.text;
                // Folds are told from cut lines by their pen alone: any line that is not solid
                // counts as a fold.
                if (call.kind == TDrawCall::Lines && call.pen.style() != Qt::SolidLine)
                    ++folds;
            }
        QCOMPARE(texts, numbers);
        // One fold for each side of the sheet.
        QCOMPARE(folds, 2);
    }

    void bookletTwoPasses_data()
    {
        QTest::addColumn<bool>("turned");
        QTest::newRow("paper turned") << true;
        QTest::newRow("not turned") << false;
    }
    void bookletTwoPasses()
    {
        QFETCH(bool, turned);
        TestServices services;
        services.answerYes = turned;
        SetSetting(QStringLiteral("PrintBothSides"), true);
        SetSetting(QStringLiteral("PrintReverse"), false);
        TCDLabel label;
        // Seven more pages make eight: two sheets, four sides.
        for (int i = 1; i < 8; ++i)
            label.BookletSide->AddPage();
        auto layout = TPrintLayout::CreateNew(QStringLiteral("b"), 2, LayoutUnitInches, TestItemTypes());
        Place(*layout, 6, 0, 0);
        RecorderTarget target(96, false);
        const TPrintResult result = PrintLabel(label, *layout, 1, target);
        // The question is asked exactly once, between the passes, whatever the answer is.
        QCOMPARE(services.questions,
                 QStringList{QStringLiteral("Flip printed pages and feed them to the printer again.\nPress OK when ready")});
        // Refusing gives Aborted even though the fronts have already gone out as a finished job.
        QCOMPARE(result, turned ? TPrintResult::Printed : TPrintResult::Aborted);
        // Fronts of two sheets, then (when turned) their backs.
        QCOMPARE(target.EndCount(), turned ? 2 : 1);
        // Each pass is a job of its own with two pages, and the recorder shows those of the latest
        // job, so the number is the same for both answers.
        QCOMPARE(target.Pages().size(), size_t(2));
        // Printing steps through the booklet's pages and must leave the one that was open before.
        QCOMPARE(label.BookletSide->PageIndex, 0);
    }
};

QTEST_MAIN(TestRenderMerge)
#include "tst_render_merge.moc"
