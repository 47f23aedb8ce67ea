// The print dialog's work on layouts apart from its window: label captions, shared sizes,
// alignment choices, removing labels, disc sides, position conversion, the size check,
// grids, the paper preview's geometry, notes and import addresses.
#include "support/TestServices.h"

#include "editor/printdialog/LayoutLabels.h"
#include "editor/printdialog/LengthEdit.h"
#include "editor/printdialog/MyInputQuery.h"
#include "editor/printdialog/PreviewGeometry.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayout.h"
#include "model/objects/CDObjectList.h"
#include "model/objects/CDShape.h"

#include <QtTest/QTest>

namespace {

// Checks the calculations behind the print dialog on layouts built in memory, with no window
// opened. Types makes the label types, Layout a layout over them, and Add places labels in it; a
// test then calls one of the dialog's functions and compares the fields it changed or the value it
// returned. Labels are referred to by their index in Items, so the order of the Add calls matters.
// Lengths count in the layout's units, while the types are made in inches.
TPrintItemArray Types(double typeWidth = 0, double typeHeight = 0)
{
    // IDs run from 1 to 10 and share one size, discs and booklets included. Zero, the default,
    // leaves the types without a size.
    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, typeWidth, typeHeight, 0.0, LayoutUnitInches, QString()));
    return types;
}

std::unique_ptr<TPrintLayout> Layout(const TPrintItemArray &types, int units = LayoutUnitInches)
{
    return TPrintLayout::CreateNew(QStringLiteral("Test"), 1, units, types);
}

TPlacedPrintItem *Add(TPrintLayout &layout, int id, double left = 0, double top = 0, double width = 0,
                      double height = 0)
{
    // AddPlacedItem takes its lengths in the reverse order of this helper: height, width, top,
    // left. The layout keeps the label, so the pointer returned is good only while the label stays
    // in it.
    return layout.AddPlacedItem(id, PlaceAbsolute, 0, -1, 0.0, height, width, top, left);
}

void AddShape(TCDLabel &label, int side)
{
    auto shape = std::make_unique<TCDShape>(label.GetSide(side));
    shape->SetRect(TRect(10, 10, 40, 40));
    // The list takes over the shape. One object is enough for AssignDiscSides to count a side as
    // designed.
    label.GetSide(side)->Objects->Insert(0, std::move(shape));
}

} // namespace

class TestPrintLayoutLogic : public QObject
{
    Q_OBJECT
    TestServices m_services;

private Q_SLOTS:
    void captionsNumberEachTypeFromItsSecondLabel()
    {
        const auto types = Types();
        auto layout = Layout(types);
        for (int id : {1, 1, 4, 1, 9})
            Add(*layout, id);
        // The number counts labels of the same type, not positions: the fourth label is the third
        // front. IDs 4 and 9 are separate types, so neither disc gets a number.
        QCOMPARE(LabelCaptions(*layout),
                 QStringList({"Front", "Front (2)", "Disc", "Front (3)", "Second Disc"}));
    }

    void sizeIsSharedByTheLabelsOfOneType()
    {
        const auto types = Types();
        auto layout = Layout(types);
        Add(*layout, 1);
        TPlacedPrintItem *second = Add(*layout, 1);
        Add(*layout, 1);
        TPlacedPrintItem *disc = Add(*layout, 4, 0, 0, 4.6, 1.6);
        // The source is the middle one of three fronts, so the copy has to reach both the label
        // before it and the one after it.
        second->Width = 5;
        second->Height = 4.7;
        second->Spine = 0.1;
        CopySizeToSameType(*layout, 1);
        for (int i : {0, 2}) {
            QCOMPARE(layout->Items[i]->Width, 5.0);
            QCOMPARE(layout->Items[i]->Height, 4.7);
            QCOMPARE(layout->Items[i]->Spine, 0.1);
        }
        QCOMPARE(disc->Width, 4.6);
    }

    // aligned[i] = index label i is aligned to, -1 for an absolute label.
    void alignmentChoicesNeverCloseACircle_data()
    {
        QTest::addColumn<QList<int>>("aligned");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("B aligned to A: A may not take B") << QList<int>{-1, 0} << 0 << QList<int>{};
        QTest::newRow("B aligned to A: B may take A") << QList<int>{-1, 0} << 1 << QList<int>{0};
        QTest::newRow("chain C->B->A: A takes neither") << QList<int>{-1, 0, 1} << 0 << QList<int>{};
        QTest::newRow("free labels are all offered") << QList<int>{-1, -1, -1} << 1 << QList<int>{0, 2};
        // A loop stored in a file between labels 1 and 2 must end the walk.
        QTest::newRow("loop elsewhere ends") << QList<int>{-1, 2, 1} << 0 << QList<int>{1, 2};
        // Here 0 refers to 2, 2 to 1 and 1 back to 0. Both other labels lead to the selected one,
        // so neither is offered.
        QTest::newRow("loop through the selected label") << QList<int>{2, 0, 1} << 0 << QList<int>{};
        // There is no label 7, so the walk from 2 goes to 1 and ends there. It does not meet label
        // 0, and both are offered.
        QTest::newRow("reference past the end") << QList<int>{-1, 7, 1} << 0 << QList<int>{1, 2};
        // Labels 3 and 4 lead back to 2 and are refused. Label 1 stays on offer although 2 is
        // aligned to it already.
        QTest::newRow("middle of a chain") << QList<int>{-1, 0, 1, 2, 3} << 2 << QList<int>{0, 1};
    }
    void alignmentChoicesNeverCloseACircle()
    {
        QFETCH(QList<int>, aligned);
        QFETCH(int, selected);
        QFETCH(QList<int>, offered);
        const auto types = Types();
        auto layout = Layout(types);
        for (int with : aligned) {
            TPlacedPrintItem *item = Add(*layout, 1);
            if (with >= 0) {
                item->Aligned = PlaceAligned;
                item->AlignWith = with;
            }
        }
        QList<int> got;
        const std::vector<bool> targets = AlignTargets(*layout, selected);
        for (int k = 0; k < aligned.size(); ++k) {
            // AlignTargets answers for all labels at once and MayAlignTo for one pair, with the
            // target first and the selected label second. They must agree on every index, the
            // selected one included.
            QCOMPARE(bool(targets[size_t(k)]), MayAlignTo(*layout, k, selected));
            if (k != selected && MayAlignTo(*layout, k, selected))
                got << k;
        }
        QCOMPARE(got, offered);
    }

    void removingALabelFreesThoseAlignedToIt()
    {
        const auto types = Types();
        auto layout = Layout(types);
        Add(*layout, 1, 1, 1);                      // 0
        TPlacedPrintItem *a = Add(*layout, 1, 2, 2); // 1: removed
        TPlacedPrintItem *b = Add(*layout, 1, 3.5, 4.5);
        b->Aligned = PlaceAligned;
        b->AlignWith = 1;
        b->AlignTo = AlignBelow;
        TPlacedPrintItem *c = Add(*layout, 1, 7, 8);
        c->Aligned = PlaceCentred;
        c->AlignWith = 1;
        TPlacedPrintItem *d = Add(*layout, 4);
        d->Aligned = PlaceAligned;
        d->AlignWith = 3;
        Q_UNUSED(a);
        // The layout drops the label that a points to, so a must not be read after this.
        RemovePlacedLabel(*layout, 1);
        QCOMPARE(int(layout->Items.size()), 4);
        QCOMPARE(b->Aligned, int(PlaceAbsolute));
        // Zero here is a cleared field, not a reference to label 0, because the label is now
        // absolute.
        QCOMPARE(b->AlignWith, 0);
        QCOMPARE(b->AlignTo, 0);
        QCOMPARE(b->Left, 3.5);
        QCOMPARE(b->Top, 4.5);
        // A centred label keeps its place whatever it referred to.
        QCOMPARE(c->Aligned, int(PlaceCentred));
        QCOMPARE(c->Left, 7.0);
        QCOMPARE(PlacedLeft(*c), 7.0);
        // The disc still sits against the same label, now one place up.
        QCOMPARE(d->AlignWith, 2);
        // The labels left are the first, b, c and d, so c has moved from index 3 to 2.
        QVERIFY(layout->Items[2].get() == c);
    }

    void discPlacesPrintTheDiscsThatHaveADesign_data()
    {
        QTest::addColumn<bool>("disc");
        QTest::addColumn<bool>("disc2");
        QTest::addColumn<QList<int>>("ids");
        // With no disc designed, both places fall back to the first disc.
        QTest::newRow("nothing designed") << false << false << QList<int>{4, 4};
        QTest::newRow("first disc only") << true << false << QList<int>{4, 4};
        QTest::newRow("second disc only") << false << true << QList<int>{9, 9};
        QTest::newRow("both discs") << true << true << QList<int>{4, 9};
    }
    void discPlacesPrintTheDiscsThatHaveADesign()
    {
        QFETCH(bool, disc);
        QFETCH(bool, disc2);
        QFETCH(QList<int>, ids);
        TCDLabel label;
        if (disc)
            AddShape(label, siDisc);
        if (disc2)
            AddShape(label, siDisc2);
        const auto types = Types();
        auto layout = Layout(types);
        // The second disc is placed first on purpose. With both designed the places become 4 and
        // 9, so the order in the layout decides and not the type stored before. The front between
        // them must stay as it is.
        Add(*layout, 9);
        Add(*layout, 1);
        Add(*layout, 4);
        AssignDiscSides(*layout, label);
        QCOMPARE(QList<int>({layout->Items[0]->ItemType->ID, layout->Items[2]->ItemType->ID}), ids);
        QCOMPARE(layout->Items[1]->ItemType->ID, 1);
        // The switch exchanges 4 and 9 and reports whether the label was a disc at all.
        QVERIFY(SwitchDiscLabel(*layout->Items[0]));
        QCOMPARE(layout->Items[0]->ItemType->ID, ids[0] == 4 ? 9 : 4);
        QVERIFY(!SwitchDiscLabel(*layout->Items[1]));
    }

    void centreAndTopLeftConvertByHalfTheSize()
    {
        const auto types = Types(4.75, 4.7);
        auto layout = Layout(types);
        TPlacedPrintItem *own = Add(*layout, 1, 1, 1, 4, 2);
        ConvertPosition(*own, PlaceAbsolute, PlaceCentred);
        // The centre is the corner plus half the label's own size: 1 + 4/2 = 3 across and 1 + 2/2
        // = 2 down.
        QCOMPARE(own->Left, 3.0);
        QCOMPARE(own->Top, 2.0);
        ConvertPosition(*own, PlaceCentred, PlaceAbsolute);
        QCOMPARE(own->Left, 1.0);
        QCOMPARE(own->Top, 1.0);
        // Without a size of its own a disc is as high as its type is wide.
        TPlacedPrintItem *disc = Add(*layout, 4, 0, 0);
        ConvertPosition(*disc, PlaceAbsolute, PlaceCentred);
        QCOMPARE(disc->Left, 2.375);
        // Half of the width 4.75 is used down the page too; half of the type's height would give
        // 2.35.
        QCOMPARE(disc->Top, 2.375);
        // An aligned label's numbers are not a centre, so turning it absolute moves nothing.
        ConvertPosition(*disc, PlaceAligned, PlaceAbsolute);
        QCOMPARE(disc->Left, 2.375);
    }

    void sizeCheckFindsLabelsOfAnotherOwnSize_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // The index of the first label that differs, or -1 when there is none.
        QTest::addColumn<int>("found");
        QTest::newRow("same as the design") << 0 << 4.75 << 4.7 << -1;
        QTest::newRow("wider by 0.01") << 0 << 4.76 << 4.7 << 0;
        QTest::newRow("higher by 0.01") << 0 << 4.75 << 4.71 << 0;
        // 4.75 x 25.4 = 120.65 and 4.7 x 25.4 = 119.38, so these are the design's lengths in
        // millimetres.
        QTest::newRow("same in mm") << 2 << 120.65 << 119.38 << -1;
        QTest::newRow("from the design") << 0 << 0.0 << 0.0 << -1;
        // One length alone is no size of its own.
        QTest::newRow("width only") << 0 << 5.0 << 0.0 << -1;
        QTest::newRow("height only") << 0 << 0.0 << 5.0 << -1;
    }
    void sizeCheckFindsLabelsOfAnotherOwnSize()
    {
        QFETCH(int, units);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, found);
        TCDLabel label; // the front is 4.75 x 4.7 inches
        const auto types = Types();
        auto layout = Layout(types, units);
        Add(*layout, 1, 0, 0, width, height);
        QCOMPARE(FindSizeMismatch(*layout, label), found);
    }

    void sizeCheckComparesDiscsByTheirDiameters()
    {
        TCDLabel label;
        const auto types = Types();
        auto layout = Layout(types);
        Add(*layout, 1);
        Add(*layout, 4, 0, 0, 4.6, 1.6);
        QCOMPARE(FindSizeMismatch(*layout, label), -1);
        Add(*layout, 9, 0, 0, 4.6, 1.5);
        // The first two labels match the design. The third has the right width of 4.6 and differs
        // in the second length alone, 1.5 against 1.6, which is enough.
        QCOMPARE(FindSizeMismatch(*layout, label), 2);
    }

    void gridOfFrontsAndOfDiscs()
    {
        const auto types = Types();
        auto layout = Layout(types);
        Add(*layout, 4);
        // Two rows of three fronts, starting at (0.2, 0.3), with gaps of 0.1 across and 0.2 down.
        // A column is 4.75 + 0.1 = 4.85 further right and a row 4.7 + 0.2 = 4.9 lower. The disc
        // added before is replaced, hence six labels and not seven.
        PlaceGrid(*layout, 1, 2, 3, 0.2, 0.3, 4.75, 4.7, 0.1, 0.2);
        QCOMPARE(int(layout->Items.size()), 6);
        const double lefts[] = {0.2, 5.05, 9.9};
        const double tops[] = {0.3, 5.2};
        for (int i = 0; i < 6; ++i) {
            const TPlacedPrintItem &item = *layout->Items[i];
            QCOMPARE(item.ItemType->ID, 1);
            // Labels are placed row by row: index 4 is column 1 of row 1, at (5.05, 5.2).
            QVERIFY(qFuzzyCompare(item.Left, lefts[i % 3]));
            QVERIFY(qFuzzyCompare(item.Top, tops[i / 3]));
            QCOMPARE(item.Width, 4.75);
            QCOMPARE(item.Height, 4.7);
            QCOMPARE(item.Aligned, int(PlaceAbsolute));
            QVERIFY(item.Selected);
        }
        QVERIFY(layout->GridInfoPresent);
        QCOMPARE(layout->GridID, 1);
        QCOMPARE(layout->GridRows, 2);
        QCOMPARE(layout->GridColumns, 3);
        QCOMPARE(layout->GridDistV, 0.2);

        // A disc takes a square of its diameter: the next row is diameter + gap lower.
        PlaceGrid(*layout, 4, 2, 1, 0.5, 0.5, 4.6, 1.6, 0, 0.5);
        QCOMPARE(int(layout->Items.size()), 2);
        // 4.6 + 0.5 = 5.1; stepping by the second length, 1.6, would give 2.1.
        QVERIFY(qFuzzyCompare(layout->Items[1]->Top - layout->Items[0]->Top, 5.1));
        QCOMPARE(layout->GridID, 4);
    }

    void paperOfThePreview_data()
    {
        QTest::addColumn<bool>("printerPage");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("units");
        QTest::addColumn<QSizeF>("paper");
        // Unlike every custom size below, so a fallback to the printer's paper can be told from a
        // layout's own size.
        const QSizeF printer(8.0, 10.5);
        QTest::newRow("custom portrait") << false << 8.5 << 11.0 << 1 << 0 << QSizeF(8.5, 11);
        QTest::newRow("custom landscape") << false << 8.5 << 11.0 << 2 << 0 << QSizeF(11, 8.5);
        QTest::newRow("custom in mm") << false << 254.0 << 127.0 << 1 << 2 << QSizeF(10, 5);
        QTest::newRow("printer page size") << true << 8.5 << 11.0 << 1 << 0 << printer;
        // One missing length discards the other as well, and the printer's paper is used.
        QTest::newRow("a zero length") << false << 8.5 << 0.0 << 1 << 0 << printer;
    }
    void paperOfThePreview()
    {
        QFETCH(bool, printerPage);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, orientation);
        QFETCH(int, units);
        QFETCH(QSizeF, paper);
        const auto types = Types();
        auto layout = Layout(types, units);
        layout->PrinterPageSize = printerPage;
        layout->CustomPageWidth = width;
        layout->CustomPageHeight = height;
        layout->Orientation = orientation;
        QCOMPARE(PreviewPaperInches(layout.get(), QSizeF(8.0, 10.5)), paper);
        QCOMPARE(PreviewPaperInches(nullptr, QSizeF(8.0, 10.5)), QSizeF(8.0, 10.5));
    }

    void previewMapsPaperAndLabels()
    {
        // 8.5 x 11 inches into 420 x 520 pixels at 96 ppi: zoom min(49, 47) = 47.
        const TPreviewMapping map(96, QSize(420, 520), QSizeF(8.5, 11));
        QCOMPARE(map.Zoom, 47);
        // 96 x 0.47 = 45.12 pixels, cut to 45.
        QCOMPARE(map.Length(1.0), 45);
        // The paper is centred: Trunc((420/96 - 0.47 * 8.5) * 96 / 2) = 18.
        QCOMPARE(map.Map(0, 0), QPoint(18, 11));
        // The paper's offset and the label's distance are cut to whole pixels separately. Down the
        // page 11.84 and 90.24 give 11 + 90 = 101, where cutting their sum would give 102.
        QCOMPARE(map.Map(1, 2), QPoint(18 + 45, 11 + 90));
        // Ten pixels are about 0.104 inch, less than one percent of 11 inches, so the zoom would
        // be 0 without its lower limit of 1.
        QCOMPARE(TPreviewMapping::FitZoom(96, QSize(10, 10), QSizeF(8.5, 11)), 1);
        // A sheet of a twentieth of an inch is shown at ten times its size, not filling
        // the box at a zoom of ten thousand percent; a paper of no size at the smallest.
        QCOMPARE(TPreviewMapping::FitZoom(96, QSize(500, 500), QSizeF(0.05, 0.05)), kMaxPreviewZoom);
        // The ratio here is far beyond the range of an int, so the limit has to be applied before
        // the conversion to a whole number.
        QCOMPARE(TPreviewMapping::FitZoom(96, QSize(500, 500), QSizeF(1e-300, 1e-300)), kMaxPreviewZoom);
        QCOMPARE(TPreviewMapping::FitZoom(96, QSize(500, 500), QSizeF(1e300, 1e300)), 1);
        QCOMPARE(TPreviewMapping::FitZoom(96, QSize(500, 500), QSizeF(0, 11)), 1);

        const auto types = Types(4.75, 4.7);
        auto layout = Layout(types);
        Add(*layout, 1, 1, 2);
        Add(*layout, 4, 0.5, 0.5, 2, 1);   // own size: a 2-inch disc
        Add(*layout, 6, 4, 6, 2, 3);       // a booklet of its own size: two pages
        QCOMPARE(map.LabelRect(*layout->Items[0]), QRect(map.Map(1, 2), QSize(map.Length(4.75), map.Length(4.7))));
        QCOMPARE(map.LabelRect(*layout->Items[1]).size(), QSize(90, 90));
        // Each page is 2 inches wide, so the pair is 4 wide and 3 high.
        QCOMPARE(map.LabelRect(*layout->Items[2]).size(), QSize(map.Length(4), map.Length(3)));

        const QPoint insideFront = map.Map(3, 5);
        // This point lies right of the disc, which ends at 2.5 inches, and above the booklet,
        // which starts at 6, so the front alone can be hit.
        QCOMPARE(map.LabelAtPoint(*layout, insideFront), 0);
        // Where the disc lies over the front, the later label wins.
        QCOMPARE(map.LabelAtPoint(*layout, map.Map(1.5, 2.2)), 1);
        // The frame itself and the paper between labels hit nothing.
        QCOMPARE(map.LabelAtPoint(*layout, map.Map(1, 5)), -1);
        QCOMPARE(map.LabelAtPoint(*layout, map.Map(7.5, 10.5)), -1);
    }

    // The length boxes show numbers as the layout file holds them: three decimals, seven
    // significant digits, exponent form past seven integer digits, the locale's separator.
    void lengthBoxesShowTheFileForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << 2.5 << "2.500";
        QTest::newRow("third") << 1.0 / 3 << "0.333";
        QTest::newRow("negative") << -0.125 << "-0.125";
        // Rounded to three decimals this is zero, and the minus sign goes with it.
        QTest::newRow("tiny negative") << -0.0001 << "0.000";
        // Seven significant digits leave 12345.68, which is then filled up to three decimals.
        QTest::newRow("seven digits") << 12345.6789 << "12345.680";
        QTest::newRow("eight integer digits") << 12345678.9 << "1.234568E+007";
        QTest::newRow("huge") << 1e300 << "1E+300";
    }
    void lengthBoxesShowTheFileForm()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(TLengthEdit::Format(value), shown);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QString comma = TLengthEdit::Format(value);
        // The locale is restored before the comparison, because a failing QCOMPARE returns at once
        // and would leave the French one set for the tests that follow.
        QLocale::setDefault(before);
        // Only the separator may differ: a French thousands space in 12345,680 would fail here.
        QCOMPARE(comma, QString(shown).replace(QLatin1Char('.'), QLatin1Char(',')));
    }

    void notesLoseTrailingLineBreaks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two empty lines") << "CD and DVD\n\n" << "CD and DVD";
        // Both characters of a Windows line break are trimmed at the end, while the pair between a
        // and b stays.
        QTest::newRow("carriage returns") << "a\r\nb\r\n\r\n" << "a\r\nb";
        QTest::newRow("inner lines stay") << "a\n\nb" << "a\n\nb";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only breaks") << "\n\r\n" << "";
    }
    void notesLoseTrailingLineBreaks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(TrimTrailingLineBreaks(typed), stored);
    }

    void importAddressesKeepTheirScheme_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fetched");
        QTest::newRow("no scheme") << "example.org/a.xml" << "http://example.org/a.xml";
        QTest::newRow("http") << "http://example.org/a.xml" << "http://example.org/a.xml";
        QTest::newRow("https") << "https://example.org/a.xml" << "https://example.org/a.xml";
        // The scheme is matched without regard to case and comes back in lower case.
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/a.xml" << "https://example.org/a.xml";
        // A refusal is an address whose text is empty, which callers can test for.
        QTest::newRow("another scheme is refused") << "ftp://example.org/a.xml" << "";
        QTest::newRow("local files are refused") << "file:///etc/passwd" << "";
    }
    void importAddressesKeepTheirScheme()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fetched);
        QCOMPARE(LayoutImportAddress(typed).toString(), fetched);
    }
};

QTEST_MAIN(TestPrintLayoutLogic)
#include "tst_printlayoutlogic.moc"
