// Print layouts in memory: label placement, units, copies, the search filter, file
// names of new layouts and the size checks for sizes taken into a design.
#include "model/layouts/LayoutDesignSize.h"
#include "model/layouts/LayoutFileName.h"
#include "model/layouts/LayoutSearch.h"
#include "model/layouts/PrintLayout.h"

#include "support/TestServices.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <cmath>

namespace {

// One label of a placement row.
struct Label
{
    // ID of the label type, 1 to 10. MakeLayout hands it to AddPlacedItem, which refuses an ID
    // that is not among the layout's types.
    int id;
    int aligned;
    int alignTo;
    // Zero-based index of the label in the same row that this one is placed against, or -1 for no
    // reference.
    int alignWith;
    // Position and size are in the units of the row's layout. A size left at 0 stands for a label
    // without its own size, which then takes the designed size of its type.
    double left, top, width = 0, height = 0;
};

// Designed sizes (inches) of the label types the placement rows use.
TPrintItemArray DesignTypes()
{
    TPrintItemArray types;
    // The type with a given ID sits at index ID - 1. The size helper below and the checks on
    // ItemTypes elsewhere in these tests rely on this order.
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, LayoutUnitInches, QString()));
    // Types without a call here keep a size of 0 by 0. The sizes stay in inches whatever units a
    // row's layout uses, so the rows in millimetres also test the conversion.
    auto size = [&](int id, double w, double h) {
        types[id - 1]->Width = w;
        types[id - 1]->Height = h;
    };
    size(1, 4.75, 4.75); // front
    size(3, 5.9, 4.6);   // back
    size(4, 4.65, 4.65); // disc from the design
    size(6, 4.75, 9.5);  // booklet
    return types;
}

// Adds the labels in list order, so that an alignWith index means the same label in the list and
// in Items. A label refused for its ID would shift the later indexes, which is why placement()
// compares the two counts first.
std::unique_ptr<TPrintLayout> MakeLayout(int units, const QList<Label> &labels, const TPrintItemArray &types)
{
    auto layout = TPrintLayout::CreateNew(QStringLiteral("t"), 1, units, types);
    // AddPlacedItem takes the spine and then height, width, top and left, the reverse of the order
    // in Label.
    for (const Label &l : labels)
        layout->AddPlacedItem(l.id, l.aligned, l.alignTo, l.alignWith, 0.0, l.height, l.width, l.top, l.left);
    return layout;
}

} // namespace

// Lets QList<Label> be stored in a test column and fetched again. The macro specialises a Qt
// template and so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Label)

class TestPrintLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected position belongs to the last label of a row; the labels before it are there to
    // be referred to. Where a row gives an aligned label the position 9, 9, those numbers must not
    // show up in the result.
    void placement_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<QList<Label>>("labels");
        QTest::addColumn<double>("left"); // of the last label
        QTest::addColumn<double>("top");

        const int in = LayoutUnitInches, cm = LayoutUnitCm, mm = LayoutUnitMm;
        QTest::newRow("absolute") << in << QList<Label>{{1, PlaceAbsolute, 0, -1, 1, 2}} << 1.0 << 2.0;
        QTest::newRow("absolute, mm") << mm << QList<Label>{{1, PlaceAbsolute, 0, -1, 25.4, 12.7}} << 25.4 << 12.7;
        // The label also names itself as its reference. Since 7 is not PlaceAligned, that
        // reference is not followed and the stored position counts.
        QTest::newRow("unknown Aligned value is absolute")
            << in << QList<Label>{{1, 7, 0, 0, 1, 2}} << 1.0 << 2.0;
        // For a centred label the stored position is the centre: 5 - 2/2 = 4 from the left and 5 -
        // 4/2 = 3 from the top.
        QTest::newRow("centred, own size")
            << in << QList<Label>{{1, PlaceCentred, 0, -1, 5, 5, 2, 4}} << 4.0 << 3.0;
        // With the height missing, the width of 2 is not used either. Both directions take the
        // designed 4.75, so 5 - 2.375 = 2.625.
        QTest::newRow("centred, width only uses the type's size")
            << in << QList<Label>{{1, PlaceCentred, 0, -1, 5, 5, 2, 0}} << 2.625 << 2.625;
        // A disc stores its outer diameter as width and its hole as height. Half the outer
        // diameter counts in both directions: 4.25 - 2.3 = 1.95 and 5.5 - 2.3 = 3.2.
        QTest::newRow("centred disc, own diameters")
            << in << QList<Label>{{4, PlaceCentred, 0, -1, 4.25, 5.5, 4.6, 1.6}} << 1.95 << 3.2;
        // The designed diameter is 4.65, so 4.25 - 2.325 = 1.925 and 5.5 - 2.325 = 3.175.
        QTest::newRow("centred disc from the design")
            << in << QList<Label>{{4, PlaceCentred, 0, -1, 4.25, 5.5}} << 1.925 << 3.175;
        // Multiplying by 12.7 converts inches to millimetres and halves the result in one step.
        QTest::newRow("centred booklet, mm")
            << mm << QList<Label>{{6, PlaceCentred, 0, -1, 105, 148.5}} << 105 - 4.75 * 12.7 << 148.5 - 9.5 * 12.7;
        // The left edge is the reference's left plus its designed width, 1 + 4.75, and the top is
        // taken over from the reference.
        QTest::newRow("right of a label sized by the design")
            << in << QList<Label>{{1, PlaceAbsolute, 0, -1, 1, 1}, {3, PlaceAligned, AlignRight, 0, 9, 9}} << 5.75
            << 1.0;
        QTest::newRow("below a disc from the design")
            << in << QList<Label>{{4, PlaceAbsolute, 0, -1, 0.5, 0.5}, {1, PlaceAligned, AlignBelow, 0, 9, 9}} << 0.5
            << 5.15;
        // The hole diameter of 1.6 must not be taken for the height here: 0.5 + 4.6 = 5.1, not
        // 2.1.
        QTest::newRow("below a disc with its own diameters")
            << in
            << QList<Label>{{4, PlaceAbsolute, 0, -1, 0.5, 0.5, 4.6, 1.6}, {1, PlaceAligned, AlignBelow, 0, 9, 9}}
            << 0.5 << 5.1;
        // To the left it is the label's own width that is subtracted: 6 - 5.9 = 0.1.
        QTest::newRow("left of: own width")
            << in << QList<Label>{{1, PlaceAbsolute, 0, -1, 6, 1}, {3, PlaceAligned, AlignLeft, 0, 9, 9}} << 0.1
            << 1.0;
        // The bottom edge touches the reference's top at 6, so the disc's outer diameter gives 6 -
        // 4.6 = 1.4.
        QTest::newRow("above: own disc diameter")
            << in
            << QList<Label>{{1, PlaceAbsolute, 0, -1, 1, 6}, {4, PlaceAligned, AlignAbove, 0, 9, 9, 4.6, 1.6}}
            << 1.0 << 1.4;
        // A reference of -1 is treated differently from a broken one: the position becomes 0, 0,
        // while the last rows with unusable references fall back to the stored position.
        QTest::newRow("aligned without a reference sits at 0,0")
            << in << QList<Label>{{1, PlaceAligned, AlignRight, -1, 3, 4}} << 0.0 << 0.0;
        QTest::newRow("unknown side keeps its own position")
            << in << QList<Label>{{1, PlaceAbsolute, 0, -1, 1, 1}, {3, PlaceAligned, 7, 0, 3, 2}} << 3.0 << 2.0;
        // A label's own size is already in the layout's units, so 1 + 12 = 13 needs no conversion.
        // In the next row the designed size does: 10 + 4.75 * 25.4 = 130.65.
        QTest::newRow("right of a 12 cm label, cm")
            << cm << QList<Label>{{1, PlaceAbsolute, 0, -1, 1, 1, 12, 12}, {3, PlaceAligned, AlignRight, 0, 0, 0}}
            << 13.0 << 1.0;
        QTest::newRow("right of a label sized by the design, mm")
            << mm << QList<Label>{{1, PlaceAbsolute, 0, -1, 10, 10}, {3, PlaceAligned, AlignRight, 0, 0, 0}}
            << 10 + 4.75 * 25.4 << 10.0;
        // The second label lands at 0.5 + 5 = 5.5 from the left and 0.5 from the top. The third
        // goes below it by the designed height of a back, 0.5 + 4.6 = 5.1.
        QTest::newRow("chain of three")
            << in
            << QList<Label>{{1, PlaceAbsolute, 0, -1, 0.5, 0.5, 5, 5},
                            {3, PlaceAligned, AlignRight, 0, 0, 0},
                            {4, PlaceAligned, AlignBelow, 1, 0, 0}}
            << 5.5 << 5.1;
        // The reference's edge is worked out from its centred position and not from its stored
        // one: it starts at 4, 3 and is 2 wide, so the right edge is at 6.
        QTest::newRow("right of a centred label")
            << in << QList<Label>{{1, PlaceCentred, 0, -1, 5, 5, 2, 4}, {3, PlaceAligned, AlignRight, 0, 0, 0}}
            << 6.0 << 3.0;
        // Labels 0 and 1 refer to each other. Following the references must stop and leave each
        // label at its stored position.
        QTest::newRow("circle: own position")
            << in
            << QList<Label>{{1, PlaceAligned, AlignRight, 1, 1, 2}, {3, PlaceAligned, AlignRight, 0, 3, 4}} << 3.0
            << 4.0;
        QTest::newRow("reference past the end: own position")
            << in << QList<Label>{{1, PlaceAligned, AlignRight, 5, 1, 2}} << 1.0 << 2.0;
        QTest::newRow("reference to itself: own position")
            << in << QList<Label>{{1, PlaceAligned, AlignBelow, 0, 1, 2}} << 1.0 << 2.0;
    }
    void placement()
    {
        QFETCH(int, units);
        QFETCH(QList<Label>, labels);
        QFETCH(double, left);
        QFETCH(double, top);
        const auto layout = MakeLayout(units, labels, DesignTypes());
        QCOMPARE(layout->Items.size(), size_t(labels.size()));
        const TPlacedPrintItem &item = *layout->Items.back();
        // Expected values such as 0.1 are rounded doubles, and the result comes from other
        // arithmetic, hence the tolerance.
        QVERIFY2(std::abs(PlacedLeft(item) - left) < 1e-9, qPrintable(QString::number(PlacedLeft(item))));
        QVERIFY2(std::abs(PlacedTop(item) - top) < 1e-9, qPrintable(QString::number(PlacedTop(item))));
        // All labels at once give exactly what each gives alone.
        const std::vector<QPointF> all = PlacedPositions(*layout);
        QCOMPARE(all.size(), layout->Items.size());
        for (size_t i = 0; i < all.size(); ++i) {
            QCOMPARE(all[i].x(), PlacedLeft(*layout->Items[i]));
            QCOMPARE(all[i].y(), PlacedTop(*layout->Items[i]));
        }
    }

    // A sheet of 20,000 labels each to the right of the one before, and a circle with a
    // label hanging on it: every chain is followed once.
    void longChain()
    {
        // Label i starts at i + 0.5, since each one is 1 wide. Label 19999 is therefore at
        // 19999.5, and halves and quarters are exact in a double.
        QList<Label> labels{{1, PlaceAbsolute, 0, -1, 0.5, 0.25, 1, 1}};
        for (int i = 1; i < 20000; ++i)
            labels.append({1, PlaceAligned, AlignRight, i - 1, 0, 0, 1, 1});
        // Index 20000 refers to 20001, which the next line points back at 20000. The label at
        // 20002 is outside the circle but leads into it, and it too has to keep its stored
        // position.
        labels.append({1, PlaceAligned, AlignBelow, 20001, 7, 8, 1, 1});
        labels.append({1, PlaceAligned, AlignBelow, 20000, 9, 10, 1, 1});
        labels.append({1, PlaceAligned, AlignBelow, 20000, 11, 12, 1, 1});
        const auto layout = MakeLayout(LayoutUnitInches, labels, DesignTypes());
        const std::vector<QPointF> all = PlacedPositions(*layout);
        QCOMPARE(all[19999], QPointF(20000 - 0.5, 0.25));
        QCOMPARE(all[20000], QPointF(7, 8));
        QCOMPARE(all[20001], QPointF(9, 10));
        QCOMPARE(all[20002], QPointF(11, 12));
    }

    // SetUnits scales positions, sizes, spines and grid distances from the old unit to the new
    // one. The custom page size keeps its numbers, so a caller changing units has to treat it
    // separately.
    void setUnitsConvertsLabelsAndGridButNotThePage()
    {
        auto layout = MakeLayout(LayoutUnitInches, {{1, PlaceAbsolute, 0, -1, 1, 2, 4.75, 4.5}}, DesignTypes());
        layout->Items[0]->Spine = 0.25;
        layout->GridInfoPresent = true;
        layout->GridLeft = 0.5;
        layout->GridDistV = 0.125;
        layout->CustomPageWidth = 8.5;
        layout->CustomPageHeight = 11;

        layout->SetUnits(LayoutUnitMm);
        // This reference is used again after the second SetUnits, so the conversion has to change
        // the labels in place and must not replace them.
        const TPlacedPrintItem &item = *layout->Items[0];
        QCOMPARE(layout->Units(), int(LayoutUnitMm));
        QCOMPARE(item.Left, 25.4);
        QCOMPARE(item.Top, 50.8);
        QCOMPARE(item.Width, 4.75 * 25.4);
        QCOMPARE(item.Height, 4.5 * 25.4);
        QCOMPARE(item.Spine, 6.35);
        QCOMPARE(layout->GridLeft, 12.7);
        QCOMPARE(layout->GridDistV, 3.175);
        QCOMPARE(layout->CustomPageWidth, 8.5);
        QCOMPARE(layout->CustomPageHeight, 11.0);

        layout->SetUnits(LayoutUnitInches);
        // Multiplying by 25.4 and then converting back need not give the same double, so the
        // return trip is compared with a tolerance.
        QVERIFY(std::abs(item.Left - 1) < 1e-12);
        QVERIFY(std::abs(item.Width - 4.75) < 1e-12);
        QVERIFY(std::abs(item.Spine - 0.25) < 1e-12);
        QVERIFY(std::abs(layout->GridDistV - 0.125) < 1e-12);
    }

    // AddPlacedItem returns null for an ID without a type and adds nothing; the count of 1 after
    // the third call covers both refusals.
    void addPlacedItemNeedsAKnownType()
    {
        auto layout = MakeLayout(LayoutUnitInches, {}, DesignTypes());
        QVERIFY(!layout->AddPlacedItem(11, 0, 0, -1, 0, 0, 0, 0, 0));
        QVERIFY(!layout->AddPlacedItem(0, 0, 0, -1, 0, 0, 0, 0, 0));
        TPlacedPrintItem *item = layout->AddPlacedItem(3, 1, 2, 0, 0.25, 4.6, 5.9, 2, 1);
        QVERIFY(item);
        QCOMPARE(layout->Items.size(), size_t(1));
        QCOMPARE(item->Layout, layout.get());
        // ID 3 is at index 2. The pointers are compared, so the label has to share the layout's
        // type object and not hold a copy.
        QCOMPARE(item->ItemType, layout->ItemTypes[2]);
        QVERIFY(item->Selected);
        QCOMPARE(item->Left, 1.0);
        QCOMPARE(item->Top, 2.0);
        QCOMPARE(item->Width, 5.9);
        QCOMPARE(item->Height, 4.6);
        QCOMPARE(item->Spine, 0.25);
        QCOMPARE(item->AlignWith, 0);
        QCOMPARE(item->AlignTo, 2);
        QCOMPARE(item->Aligned, 1);
    }

    void assignCopiesAllButNameFileAndNotes()
    {
        const TPrintItemArray types = DesignTypes();
        auto source = MakeLayout(LayoutUnitCm,
                                 {{1, PlaceAbsolute, 0, -1, 1, 1, 12, 12}, {3, PlaceAligned, AlignRight, 0, 0, 0}},
                                 types);
        // A new label starts out selected, so only a cleared flag can show that Assign copies it.
        source->Items[1]->Selected = false;
        source->Name = QStringLiteral("Source");
        source->Notes = QStringLiteral("notes");
        source->FileName = QStringLiteral("/tmp/source.xml");
        source->MediaType = 7;
        source->PrinterPageSize = false;
        source->CustomPageWidth = 21;
        source->CustomPageHeight = 29.7;
        source->Orientation = 2;
        source->GridInfoPresent = true;
        source->GridID = 1;
        source->GridRows = 2;
        source->GridColumns = 3;
        source->GridLeft = 1.5;
        source->GridDistH = 0.5;

        // The target begins with other units and no types at all, so both have to come from the
        // source.
        auto copy = TPrintLayout::CreateNew(QStringLiteral("Copy"), 1, LayoutUnitMm, TPrintItemArray());
        copy->Notes = QStringLiteral("own notes");
        copy->Assign(*source);

        QCOMPARE(copy->Name, QStringLiteral("Copy"));
        QCOMPARE(copy->Notes, QStringLiteral("own notes"));
        // A layout without a file name gets a new file when saved, so saving the copy does not
        // write over the source's file.
        QVERIFY(copy->FileName.isEmpty());
        QCOMPARE(copy->Units(), int(LayoutUnitCm));
        QCOMPARE(copy->ItemTypes, types);
        QCOMPARE(copy->MediaType, 7);
        QCOMPARE(copy->PrinterPageSize, false);
        QCOMPARE(copy->CustomPageWidth, 21.0);
        QCOMPARE(copy->CustomPageHeight, 29.7);
        QCOMPARE(copy->Orientation, 2);
        QVERIFY(copy->GridInfoPresent);
        QCOMPARE(copy->GridColumns, 3);
        QCOMPARE(copy->GridLeft, 1.5);
        QCOMPARE(copy->GridDistH, 0.5);
        QCOMPARE(copy->Items.size(), size_t(2));
        for (size_t i = 0; i < 2; ++i) {
            const TPlacedPrintItem &a = *source->Items[i];
            const TPlacedPrintItem &b = *copy->Items[i];
            QVERIFY(&a != &b);
            // PlacedLeft is given just the label and reaches its reference through Layout. Were
            // this still the source, the copy's second label would be placed by the source's
            // labels.
            QCOMPARE(b.Layout, copy.get());
            QCOMPARE(b.ItemType, a.ItemType);
            QCOMPARE(b.Selected, a.Selected);
            QCOMPARE(PlacedLeft(b), PlacedLeft(a));
            QCOMPARE(PlacedTop(b), PlacedTop(a));
        }
        // The copy's labels are its own.
        copy->Items[0]->Left = 5;
        QCOMPARE(source->Items[0]->Left, 1.0);
    }

    void ownItemsAreNamedFromTheMainTexts()
    {
        TestServices services;
        // The file does not exist, which is no error: the layout has its types but no labels and
        // no grid.
        const auto layout = TPrintLayout::CreateWithOwnItems(QStringLiteral("/nonexistent/none.xml"));
        QStringList names;
        for (size_t i = 0; i < layout->ItemTypes.size(); ++i) {
            // Code that finds a type by ID - 1 depends on this order.
            QCOMPARE(layout->ItemTypes[i]->ID, int(i) + 1);
            QCOMPARE(layout->ItemTypes[i]->Width, 0.0);
            names << layout->ItemTypes[i]->Name;
        }
        QCOMPARE(names, QStringList({"Front", "Inside", "Back", "Disc", "DVD Box", "Booklet", "Business Card",
                                     "Sleeve", "Second Disc", "Any Size Label"}));
        QVERIFY(layout->Items.empty());
        QVERIFY(!layout->GridInfoPresent);
    }

    // The words are joined by "and": each has to occur in the name or in the notes, not all in the
    // same one. An empty list therefore matches.
    void matchesWords_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("matches");
        QTest::newRow("no words") << QStringList() << true;
        QTest::newRow("name word in other case") << QStringList{"letter"} << true;
        QTest::newRow("name and notes word") << QStringList{"LETTER", "Glossy"} << true;
        QTest::newRow("third word in neither") << QStringList{"letter", "glossy", "dvd"} << false;
        QTest::newRow("failing word first") << QStringList{"dvd", "letter"} << false;
        // Only the case of ASCII letters is ignored, so a capital É does not find the é in the
        // name.
        QTest::newRow("non-ASCII case is not folded") << QStringList{"ÉTIQUETTE"} << false;
        QTest::newRow("non-ASCII same case") << QStringList{"étiquette"} << true;
    }
    void matchesWords()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, matches);
        auto layout = TPrintLayout::CreateNew(QStringLiteral("US Letter front étiquette"), 1, 0, {});
        layout->Notes = QStringLiteral("Glossy paper,\nfits jewel cases");
        QCOMPARE(LayoutMatchesWords(*layout, words), matches);
    }

    void fileName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unique");
        QTest::addColumn<QString>("expected");
        QTest::newRow("colon removed") << QStringList() << "A4: Front" << false << "A4 Front.xml";
        QTest::newRow("every forbidden character")
            << QStringList() << "a\"b*c/d:e<f>g?h\\i|j" << false << "abcdefghij.xml";
        // Blanks, dots and even a trailing tab stay, because the ending is put after them.
        QTest::newRow("others stay") << QStringList() << "Étiquette (1) .x\t" << true << "Étiquette (1) .x\t.xml";
        QTest::newRow("unique, free") << QStringList{"Other.xml"} << "A4" << true << "A4.xml";
        QTest::newRow("unique, taken") << QStringList{"A4.xml"} << "A4" << true << "A4 (2).xml";
        // Numbering starts at 2 and takes the first free number, here 4.
        QTest::newRow("unique, next free") << QStringList{"A4.xml", "A4 (2).xml", "A4 (3).xml"} << "A4" << true
                                           << "A4 (4).xml";
        QTest::newRow("not unique ignores files") << QStringList{"A4.xml"} << "A4" << false << "A4.xml";
        // An empty name counts as taken even in an empty folder, so no file is called just ".xml".
        // In the next row the colons are removed first, which leads to the same case.
        QTest::newRow("empty name") << QStringList() << "" << true << " (2).xml";
        QTest::newRow("only forbidden characters") << QStringList{" (2).xml"} << "::" << true << " (3).xml";
        // File names stay within 255 bytes of UTF-8, cut between whole characters.
        const QString n300(300, QLatin1Char('n'));
        // 251 characters plus the 4 bytes of ".xml" make 255.
        QTest::newRow("long name") << QStringList() << n300 << true << QString(251, QLatin1Char('n')) + ".xml";
        QTest::newRow("long name, not unique") << QStringList() << n300 << false
                                               << QString(251, QLatin1Char('n')) + ".xml";
        // The number is made room for by cutting the name further: 247 + 4 for " (2)" + 4 = 255.
        QTest::newRow("long name taken") << QStringList{QString(251, QLatin1Char('n')) + ".xml"} << n300 << true
                                         << QString(247, QLatin1Char('n')) + " (2).xml";
        // Each of these characters takes 3 bytes. 83 of them and the ending make 253 bytes, while
        // 84 would make 256.
        QTest::newRow("CJK") << QStringList() << QString(84, QChar(0x6F22)) << true
                             << QString(83, QChar(0x6F22)) + ".xml";
        // The letter takes 1 byte and its combining accent 2. After 83 pairs, 249 bytes, one more
        // bare "e" would fit within 251, but the cut must not part it from its accent.
        const QString accented = QStringLiteral("e\u0301");
        QTest::newRow("accent kept with its letter") << QStringList() << accented.repeated(100) << true
                                                     << accented.repeated(83) + ".xml";
    }
    void fileName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(bool, unique);
        QFETCH(QString, expected);
        // A new folder for each row keeps the files of one row from counting as taken in the next.
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        for (const QString &file : existing) {
            QFile f(folder + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(MakeLayoutFileName(folder, name, unique), expected);
    }

    // The last two columns are read only for accepted rows; refused rows fill them with 0.
    void designSize_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("spine");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("designHeight");
        QTest::addColumn<double>("designSpine");
        QTest::newRow("front") << 1 << 4.75 << 4.724 << 0.0 << true << 4.724 << 0.0;
        // The printed height of a sleeve holds two panels and a flap of 0.8, so the design height
        // is (10.64 - 0.8) / 2 = 4.92.
        QTest::newRow("sleeve panel from printed height") << 8 << 4.92 << 10.64 << 0.0 << true << 4.92 << 0.0;
        QTest::newRow("sleeve no taller than its flap") << 8 << 4.92 << 0.8 << 0.0 << false << 0.0 << 0.0;
        // The panel would be (0.95 - 0.8) / 2 = 0.075, below the smallest size of 0.1.
        QTest::newRow("sleeve panel too small") << 8 << 4.92 << 0.95 << 0.0 << false << 0.0 << 0.0;
        QTest::newRow("disc with hole") << 4 << 4.6 << 1.6 << 0.0 << true << 1.6 << 0.0;
        // For both disc types the height is the hole, which has to be smaller than the disc.
        QTest::newRow("disc hole as large as the disc") << 9 << 4.6 << 4.6 << 0.0 << false << 0.0 << 0.0;
        QTest::newRow("too small") << 1 << 0.05 << 4.0 << 0.0 << false << 0.0 << 0.0;
        // Both limits, 0.1 and 50, belong to the accepted range.
        QTest::newRow("smallest and largest") << 1 << 0.1 << 50.0 << 0.0 << true << 50.0 << 0.0;
        QTest::newRow("larger than a saved design reads") << 10 << 50.5 << 4.0 << 0.0 << false << 0.0 << 0.0;
        QTest::newRow("negative") << 10 << -4.0 << 4.0 << 0.0 << false << 0.0 << 0.0;
        // Comparisons with NaN are false, so a check that only asks whether a value is too small
        // or too large would let it through.
        QTest::newRow("not a number") << 10 << std::nan("") << 4.0 << 0.0 << false << 0.0 << 0.0;
        QTest::newRow("back with spine") << 3 << 5.906 << 4.646 << 0.236 << true << 4.646 << 0.236;
        QTest::newRow("spine as wide as the label") << 5 << 10.75 << 7.2 << 10.75 << false << 0.0 << 0.0;
        // A front has no spine. The value is dropped before it can fail a check, and the result
        // holds 0.
        QTest::newRow("spine of a front is ignored") << 1 << 4.75 << 4.75 << 200.0 << true << 4.75 << 0.0;
        QTest::newRow("unknown type") << 11 << 4.0 << 4.0 << 0.0 << false << 0.0 << 0.0;
    }
    void designSize()
    {
        QFETCH(int, id);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, spine);
        QFETCH(bool, accepted);
        QFETCH(double, designHeight);
        QFETCH(double, designSpine);
        const auto size = CheckedDesignSize(id, width, height, spine);
        QCOMPARE(size.has_value(), accepted);
        if (accepted) {
            QCOMPARE(size->Width, width);
            QVERIFY(std::abs(size->Height - designHeight) < 1e-12);
            QCOMPARE(size->Spine, designSpine);
        }
    }

    // This overload takes the size from a label and converts it from the layout's units to inches
    // before the same range check: 6.35 mm gives a spine of 0.25.
    void designSizeOfAPlacedLabel()
    {
        auto layout = MakeLayout(LayoutUnitMm, {{3, PlaceAbsolute, 0, -1, 0, 0, 150, 118}}, DesignTypes());
        layout->Items[0]->Spine = 6.35;
        const auto size = CheckedDesignSize(*layout->Items[0]);
        QVERIFY(size);
        QVERIFY(std::abs(size->Width - 150 / 25.4) < 1e-12);
        QVERIFY(std::abs(size->Height - 118 / 25.4) < 1e-12);
        QVERIFY(std::abs(size->Spine - 0.25) < 1e-12);

        layout->Items[0]->Width = 0; // size from the design
        QVERIFY(!CheckedDesignSize(*layout->Items[0]));
        // 2 / 25.4 is about 0.079 inches, under the limit of 0.1. Checked without conversion, 2
        // would pass.
        layout->Items[0]->Width = 2; // 2 mm is below the range
        QVERIFY(!CheckedDesignSize(*layout->Items[0]));
    }
};

// Runs the tests without creating an application object, so nothing here may depend on one.
QTEST_APPLESS_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
