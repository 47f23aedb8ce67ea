// The print layout file: exact bytes written in any locale, the reader's defaults and
// errors, repairs of label references, and saving into the layouts folder.
#include "model/globals/DataFolders.h"
#include "model/layouts/LayoutFileName.h"
#include "model/layouts/PrintLayout.h"
#include "model/layouts/PrintLayoutFile.h"

#include "TestPaths.h"
#include "support/SmallDisk.h"
#include "support/TestServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <clocale>
#include <cmath>

namespace {

// Ends in a slash, so a file name can be appended directly.
const QString Fixtures = QStringLiteral(VELMORA_FIXTURES "/layouts/");

// The types have no designed sizes, so the sizes in these tests come from the label or the file
// alone. As the reader finds types by ID, the IDs 1 to 10 are the ones it knows.
TPrintItemArray Types()
{
    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, LayoutUnitInches, QString()));
    return types;
}

// Returns an empty array for a file that cannot be opened as well as for an empty one. A caller
// that compares two results has to rule out that both are empty.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held before. A partial write counts as a failure too.
bool WriteAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The layout of the golden file: millimetres, grid information, and text that needs
// escaping.
std::unique_ptr<TPrintLayout> GoldenLayout(const TPrintItemArray &types)
{
    auto layout = TPrintLayout::CreateNew(QStringLiteral("A4 \"Jewel\" <front> & disc – Überformat"), 2,
                                          LayoutUnitMm, types);
    layout->MediaType = 259;
    layout->PrinterPageSize = false;
    layout->CustomPageWidth = 210;
    layout->CustomPageHeight = 297;
    layout->GridInfoPresent = true;
    layout->GridID = 4;
    layout->GridRows = 2;
    layout->GridColumns = 1;
    // The measurements in this layout have at most three decimals, the number FormatLayoutNumber
    // writes, so what is read back can equal what was set.
    layout->GridLeft = 12.7;
    layout->GridTop = 15.5;
    layout->GridWidth = 118;
    layout->GridHeight = 118;
    layout->GridDistH = 0;
    layout->GridDistV = 12.25;
    layout->Notes = QStringLiteral("Glossy paper & matte\nfits \"jewel\" cases <12 mm>\n'Ünïcødé' ✓");
    // After the spine come height, width, top and left: this front is 121 wide, 120 high and
    // placed at 15.5 from the left and 20 from the top.
    layout->AddPlacedItem(1, PlaceAbsolute, 0, -1, 0, 120, 121, 20, 15.5);
    layout->AddPlacedItem(3, PlaceAligned, AlignBelow, 0, 6.5, 118, 150, 0, 0);
    // For a disc the 118 is the outer diameter and the 41 the hole. The position is that of the
    // centre.
    layout->AddPlacedItem(4, PlaceCentred, 0, -1, 0, 41, 118, 220, 105);
    layout->AddPlacedItem(5, PlaceAbsolute, 0, -1, 14, 183, 273, -0.125, 0);
    // Together with the next label this covers items without a size of their own, once aligned and
    // once absolute.
    layout->AddPlacedItem(7, PlaceAligned, AlignRight, 0, 0, 0, 0, 0, 0);
    layout->AddPlacedItem(9, PlaceAbsolute, 0, -1, 0, 0, 0, 1, 2);
    layout->AddPlacedItem(10, PlaceAbsolute, 0, -1, 0, 50.8, 76.2, 250, 10);
    layout->Items[4]->Selected = false; // not stored
    return layout;
}

// Compares what the file stores, so the Selected flag is left out. A failed QCOMPARE returns only
// from this function: the test is marked as failed, but the caller carries on after the call.
void CompareLayouts(const TPrintLayout &a, const TPrintLayout &b)
{
    QCOMPARE(a.Name, b.Name);
    QCOMPARE(a.Units(), b.Units());
    QCOMPARE(a.MediaType, b.MediaType);
    QCOMPARE(a.Orientation, b.Orientation);
    QCOMPARE(a.PrinterPageSize, b.PrinterPageSize);
    QCOMPARE(a.CustomPageWidth, b.CustomPageWidth);
    QCOMPARE(a.CustomPageHeight, b.CustomPageHeight);
    QCOMPARE(a.GridInfoPresent, b.GridInfoPresent);
    QCOMPARE(a.GridID, b.GridID);
    QCOMPARE(a.GridRows, b.GridRows);
    QCOMPARE(a.GridColumns, b.GridColumns);
    QCOMPARE(a.GridLeft, b.GridLeft);
    QCOMPARE(a.GridTop, b.GridTop);
    QCOMPARE(a.GridWidth, b.GridWidth);
    QCOMPARE(a.GridHeight, b.GridHeight);
    QCOMPARE(a.GridDistH, b.GridDistH);
    QCOMPARE(a.GridDistV, b.GridDistV);
    QCOMPARE(a.Notes, b.Notes);
    // Has to come before the loop: a difference in the counts returns here, before b.Items is read
    // past its end.
    QCOMPARE(a.Items.size(), b.Items.size());
    for (size_t i = 0; i < a.Items.size(); ++i) {
        const TPlacedPrintItem &x = *a.Items[i];
        const TPlacedPrintItem &y = *b.Items[i];
        // IDs are compared and not pointers, so layouts with separate type objects can still be
        // equal.
        QCOMPARE(x.ItemType->ID, y.ItemType->ID);
        QCOMPARE(x.Aligned, y.Aligned);
        QCOMPARE(x.Left, y.Left);
        QCOMPARE(x.Top, y.Top);
        QCOMPARE(x.Width, y.Width);
        QCOMPARE(x.Height, y.Height);
        QCOMPARE(x.Spine, y.Spine);
        QCOMPARE(x.AlignWith, y.AlignWith);
        QCOMPARE(x.AlignTo, y.AlignTo);
    }
}

// A layout file around the given label elements.
QByteArray LayoutXml(const QByteArray &labels, const QByteArray &rootExtra = QByteArray())
{
    // The root holds the attributes the reader insists on, so a row that fails does so because of
    // what it adds. rootExtra goes inside the root's start tag and has to consist of whole
    // attributes.
    return "<?xml version=\"1.0\"?>\n<Layout Name=\"Read\" Units=\"0\" Orientation=\"1\" PrinterPageSize=\"True\" "
           "CustomPageWidth=\"0.000\" CustomPageHeight=\"0.000\" "
           + rootExtra + ">\n" + labels + "</Layout>\n";
}

} // namespace

// Tests share one temporary folder and one TestServices object. Each test writes files under names
// of its own, and initTestCase has to run first, because it moves the data home into that folder.
class TestPrintLayoutFile : public QObject
{
    Q_OBJECT
private:
    // Removed with its contents when the test object goes, including the layouts folder that Save
    // fills.
    QTemporaryDir m_dir;
    // Created in initTestCase and not in a constructor, so that the data home is set before the
    // services exist. cleanupTestCase deletes it.
    TestServices *m_services = nullptr;

    QString TempFile(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The layouts folder of new layouts lives under the data home.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
        // A fixed value, so that nothing depending on the application version can differ from one
        // build to the next.
        QCoreApplication::setApplicationVersion(QStringLiteral("8.0.0.0"));
        m_services = new TestServices;
    }
    void cleanupTestCase()
    {
        delete m_services;
    }
    // Qt Test calls this after each test function and each data row, also after a failure. Without
    // it the German locale set by golden() would stay in force for the tests that follow.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
    }

    // The second row uses a locale with a decimal comma. Both rows are compared with the same
    // file, so the locale must not reach the numbers.
    void golden_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("point") << "C";
        QTest::newRow("comma") << "de_DE";
    }
    void golden()
    {
        QFETCH(QString, locale);
        // Qt and the C library keep separate locales, and number formatting could go through
        // either, so both are changed.
        QLocale::setDefault(QLocale(locale));
        // The name of the German locale differs between systems. setlocale returns null for a name
        // it does not know, and the loop stops at the first that works. If none does, the test
        // still runs with Qt's locale changed.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (locale != QLatin1String("C") && std::setlocale(LC_ALL, name))
                break;
        }
        const TPrintItemArray types = Types();
        const auto layout = GoldenLayout(types);
        const QString path = TempFile(QStringLiteral("golden-%1.xml").arg(locale));
        WritePrintLayoutFile(*layout, path);
        const QByteArray expected = ReadAll(Fixtures + QStringLiteral("golden.xml"));
        // A missing fixture reads as empty and would otherwise equal an output file that could not
        // be read.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(ReadAll(path), expected);

        // Reading takes place under the same locale, so the decimal point has to be understood
        // here as well.
        const auto read = TPrintLayout::Create(Fixtures + QStringLiteral("golden.xml"), types);
        CompareLayouts(*read, *layout);
        QCOMPARE(read->Items[0]->ItemType, types[0]); // the shared types
        QCOMPARE(read->FileName, Fixtures + QStringLiteral("golden.xml"));
    }

    // Numbers get three decimals and a point, but no more than seven significant digits. From 10
    // million on they switch to an exponent with at least three digits.
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0.000";
        // A zero is written without a sign, whether it was negative from the start or became zero
        // by rounding, as -0.0004 does below.
        QTest::newRow("negative zero") << -0.0 << "0.000";
        QTest::newRow("2.5") << 2.5 << "2.500";
        QTest::newRow("215.9") << 215.9 << "215.900";
        QTest::newRow("-0.125") << -0.125 << "-0.125";
        QTest::newRow("12.7 mm") << 12.7 << "12.700";
        QTest::newRow("one third") << 1.0 / 3 << "0.333";
        QTest::newRow("two thirds") << 2.0 / 3 << "0.667";
        // 0.0625 is exact in binary, so the third decimal really is a tie. It goes away from zero,
        // to 0.063, and the negative one to -0.063.
        QTest::newRow("exact half rounds away from zero") << 0.0625 << "0.063";
        QTest::newRow("negative exact half") << -0.0625 << "-0.063";
        // The nearest double to 1.0005 is slightly smaller, so it rounds down. Rounding to seven
        // digits first and to three decimals afterwards would go through 1.000500 and end at
        // 1.001, so the value may be rounded only once.
        QTest::newRow("just below a half") << 1.0005 << "1.000";
        QTest::newRow("rounds up to the next unit") << 0.9995 << "1.000";
        QTest::newRow("tiny negative") << -0.0004 << "0.000";
        QTest::newRow("seven digits") << 1234.5678 << "1234.568";
        // Seven significant digits leave one decimal, 123456.8, and the remaining places are
        // filled with zeros.
        QTest::newRow("six integer digits") << 123456.789 << "123456.800";
        QTest::newRow("seven integer digits") << 9999999.4 << "9999999.000";
        // Rounded to seven digits this is 10000000, which has eight, so the form has to be chosen
        // after rounding and not by the size of the value.
        QTest::newRow("rounds to eight digits") << 9999999.6 << "1E+007";
        QTest::newRow("eight integer digits") << -12345678.0 << "-1.234568E+007";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatLayoutNumber(value), text);
    }

    // Text that is not a number gives 0 and no error, unlike the integer attributes in
    // readerErrors_data, where bad text makes the file unreadable.
    void parseNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "2.5" << 2.5;
        QTest::newRow("negative") << "-0.125" << -0.125;
        QTest::newRow("blanks") << " 12.700 " << 12.7;
        // The form FormatLayoutNumber uses for large values has to be readable again.
        QTest::newRow("exponent") << "1.5E+002" << 150.0;
        // A comma is neither a decimal sign nor a thousands separator. The whole text is refused;
        // it is not read as 2 or as 25.
        QTest::newRow("comma") << "2,5" << 0.0;
        QTest::newRow("thousands") << "1,000.5" << 0.0;
        QTest::newRow("word") << "wide" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // Infinity, NaN and values beyond the range of a double become 0 as well, which keeps the
        // positions computed from them finite.
        QTest::newRow("infinity") << "INF" << 0.0;
        QTest::newRow("not a number") << "nan" << 0.0;
        QTest::newRow("overflow") << "1e999" << 0.0;
    }
    void parseNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ParseLayoutNumber(text), value);
    }

    void elementNames()
    {
        QStringList names;
        // Runs one past each end of the known IDs. Both 0 and 11 give an empty name.
        for (int id = 0; id <= 11; ++id)
            names << XMLElementName(LayoutTypeName(id));
        QCOMPARE(names, QStringList({"", "Front", "Inside", "Back", "Disc", "DVD_BD_Box", "Booklet", "Bus_Card",
                                     "Sleeve", "Second_Disc", "Any_Size_Label", ""}));
        // Each character that is not an ASCII letter becomes one underscore, digits included: the
        // blank and the bracket give two, ü gives one, and the bracket, the blank and the 2 give
        // three.
        QCOMPARE(XMLElementName(QStringLiteral("Vorderseite (Hülle) 2")), QStringLiteral("Vorderseite__H_lle___"));
    }

    void readerDefaultsAndForeignContent()
    {
        // Grid values the file does not hold stay, converted to the file's units.
        auto layout = TPrintLayout::CreateNew(QStringLiteral("old"), 1, LayoutUnitInches, Types());
        layout->GridLeft = 1;
        layout->MediaType = 5;
        layout->Notes = QStringLiteral("old notes");
        // This label has to be gone after Load, which replaces the labels and does not add to
        // them.
        layout->AddPlacedItem(1, 0, 0, -1, 0, 0, 0, 0, 0);
        layout->Load(Fixtures + QStringLiteral("foreign.xml"));

        QCOMPARE(layout->Name, QStringLiteral("Étiquettes"));
        QCOMPARE(layout->Units(), int(LayoutUnitMm));
        // The media type and the notes go back to their defaults, unlike the grid values.
        QCOMPARE(layout->MediaType, 0);
        QCOMPARE(layout->Notes, QString());
        QVERIFY(!layout->GridInfoPresent);
        // Kept from before as 1 inch and converted to millimetres, although the file has no grid
        // information.
        QCOMPARE(layout->GridLeft, 25.4);
        QCOMPARE(layout->Orientation, 2);
        QCOMPARE(layout->PrinterPageSize, false);
        QCOMPARE(layout->CustomPageWidth, 0.0);  // "210,0"
        QCOMPARE(layout->CustomPageHeight, 297.0);
        QVERIFY(layout->FileName.isEmpty()); // reading never names the file

        // Labels: foreign names, no sizes, an unknown type dropped and the reference
        // behind it renumbered.
        QCOMPARE(layout->Items.size(), size_t(3));
        const TPlacedPrintItem &front = *layout->Items[0];
        // The type is found by the ID attribute; the name of the element does not matter.
        QCOMPARE(front.ItemType->ID, 1);
        QCOMPARE(front.Left, 10.0);
        QCOMPARE(front.Top, 0.0); // "oben"
        QCOMPARE(front.Width, 0.0);
        QCOMPARE(front.Height, 0.0);
        QCOMPARE(front.Spine, 0.0);
        QCOMPARE(layout->Items[1]->ItemType->ID, 4);
        QCOMPARE(layout->Items[1]->Width, 118.0);
        const TPlacedPrintItem &back = *layout->Items[2];
        QCOMPARE(back.ItemType->ID, 3);
        QCOMPARE(back.Aligned, int(PlaceAligned));
        // The index counts the labels that were kept, so it points at the disc, now at index 1.
        QCOMPARE(back.AlignWith, 1);
        // The disc's top of 20 plus its outer diameter of 118. With an index that had not been
        // renumbered, this would give another position.
        QCOMPARE(PlacedTop(back), 20.0 + 118.0);
    }

    // Each row breaks one rule. The mandatory attributes are tested by leaving one out, and the
    // label rows put the fault into a root that is otherwise complete.
    void readerErrors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray label = "<Front ID=\"1\" Aligned=\"0\" Left=\"1\" Top=\"1\" AlignWith=\"-1\" AlignTo=\"0\"/>\n";
        QTest::newRow("no Name") << QByteArray("<Layout Units=\"0\" Orientation=\"1\" PrinterPageSize=\"True\" "
                                               "CustomPageWidth=\"0\" CustomPageHeight=\"0\"/>");
        QTest::newRow("no Units") << QByteArray("<Layout Name=\"x\" Orientation=\"1\" PrinterPageSize=\"True\" "
                                                "CustomPageWidth=\"0\" CustomPageHeight=\"0\"/>");
        QTest::newRow("no Orientation") << QByteArray("<Layout Name=\"x\" Units=\"0\" PrinterPageSize=\"True\" "
                                                      "CustomPageWidth=\"0\" CustomPageHeight=\"0\"/>");
        QTest::newRow("no PrinterPageSize") << QByteArray("<Layout Name=\"x\" Units=\"0\" Orientation=\"1\" "
                                                          "CustomPageWidth=\"0\" CustomPageHeight=\"0\"/>");
        QTest::newRow("no CustomPageHeight") << QByteArray("<Layout Name=\"x\" Units=\"0\" Orientation=\"1\" "
                                                           "PrinterPageSize=\"True\" CustomPageWidth=\"0\"/>");
        QTest::newRow("Units not an integer") << QByteArray("<Layout Name=\"x\" Units=\"mm\" Orientation=\"1\" "
                                                            "PrinterPageSize=\"True\" CustomPageWidth=\"0\" "
                                                            "CustomPageHeight=\"0\"/>");
        QTest::newRow("Orientation with decimals") << QByteArray("<Layout Name=\"x\" Units=\"0\" Orientation=\"1.0\" "
                                                                 "PrinterPageSize=\"True\" CustomPageWidth=\"0\" "
                                                                 "CustomPageHeight=\"0\"/>");
        // The value is 2 to the power of 32. Cut down to 32 bits it would pass as 0, so the range
        // has to be checked.
        QTest::newRow("MediaType beyond int") << LayoutXml(label, "MediaType=\"4294967296\"");
        QTest::newRow("PrinterPageSize not a Boolean")
            << QByteArray("<Layout Name=\"x\" Units=\"0\" Orientation=\"1\" PrinterPageSize=\"Yes\" "
                          "CustomPageWidth=\"0\" CustomPageHeight=\"0\"/>");
        // GridInfoPresent="True" makes the grid attributes mandatory; without it a file may leave
        // them out.
        QTest::newRow("grid without GridRows")
            << LayoutXml(label, "GridInfoPresent=\"True\" GridID=\"1\" GridColumns=\"1\" GridLeft=\"0\" GridTop=\"0\" "
                                "GridWidth=\"0\" GridHeight=\"0\" GridDistH=\"0\" GridDistV=\"0\"");
        // The first label is good, so the error comes when part of the file has already been read.
        // The test then checks that none of that reaches the layout.
        QTest::newRow("second label without ID")
            << LayoutXml(label + "<Back Aligned=\"0\" Left=\"1\" Top=\"1\" AlignWith=\"-1\" AlignTo=\"0\"/>\n");
        QTest::newRow("label without Left")
            << LayoutXml("<Back ID=\"3\" Aligned=\"0\" Top=\"1\" AlignWith=\"-1\" AlignTo=\"0\"/>\n");
        QTest::newRow("label without AlignWith")
            << LayoutXml("<Back ID=\"3\" Aligned=\"0\" Left=\"1\" Top=\"1\" AlignTo=\"0\"/>\n");
        QTest::newRow("AlignTo not an integer")
            << LayoutXml("<Back ID=\"3\" Aligned=\"0\" Left=\"1\" Top=\"1\" AlignWith=\"-1\" AlignTo=\"right\"/>\n");
        // The first 150 bytes hold the whole start tag of the root and end within the tag of the
        // first label.
        QTest::newRow("truncated") << LayoutXml(label).left(150);
        QTest::newRow("unclosed label") << LayoutXml("<Front ID=\"1\" Aligned=\"0\" Left=\"1\" Top=\"1\" "
                                                     "AlignWith=\"-1\" AlignTo=\"0\">\n");
        // The first root is complete and valid by itself. The error shows only if the reader goes
        // on to the end of the file.
        QTest::newRow("second root") << LayoutXml(label) + "<Layout/>\n";
        // An empty file is an error, whereas a file that does not exist is not; see
        // missingFileChangesNothing.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not XML") << QByteArray("Name=Front\n");
        // XML itself defines only five named entities, and nbsp, known from HTML, is not one of
        // them.
        QTest::newRow("undefined entity") << LayoutXml(label, "Notes=\"&nbsp;\"");
    }
    void readerErrors()
    {
        QFETCH(QByteArray, xml);
        const QString path = TempFile(QStringLiteral("bad.xml"));
        QVERIFY(WriteAll(path, xml));
        const TPrintItemArray types = Types();
        // Starts from a full layout, so a Load that clears or overwrites something before it fails
        // is noticed.
        auto layout = TPrintLayout::Create(Fixtures + QStringLiteral("golden.xml"), types);
        const QByteArray before = PrintLayoutToXml(*layout);
        try {
            layout->Load(path);
            QFAIL("no error");
        } catch (const LayoutFileError &e) {
            QVERIFY(e.Message().contains(path));
        }
        // Load must leave the layout as it was when it throws, so a file has to be read completely
        // before any of it is taken over.
        QCOMPARE(PrintLayoutToXml(*layout), before);
        // The XML text would not show labels left pointing at another layout, so the back pointer
        // is checked separately.
        QCOMPARE(layout->Items[1]->Layout, layout.get());
    }

    void deepNestingAndHugeFiles()
    {
        // Content inside a label element is skipped however deep it goes.
        const QByteArray deep = QByteArray("<x>").repeated(20000) + QByteArray("</x>").repeated(20000);
        const QString path = TempFile(QStringLiteral("deep.xml"));
        // The 20,000 nested elements are well formed, so the file has to load. A reader that
        // called itself once per level could run out of stack.
        QVERIFY(WriteAll(path, LayoutXml("<Front ID=\"1\" Aligned=\"0\" Left=\"1\" Top=\"1\" AlignWith=\"-1\" "
                                         "AlignTo=\"0\">" + deep + "</Front>\n")));
        QCOMPARE(TPrintLayout::Create(path, Types())->Items.size(), size_t(1));

        // A file far larger than any layout is refused before it is parsed.
        QFile huge(TempFile(QStringLiteral("huge.xml")));
        // One byte over 16 MiB. resize sets the length without any content having to be written.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(16 * 1024 * 1024 + 1));
        huge.close();
        QVERIFY_THROWS_EXCEPTION(LayoutFileError, TPrintLayout::Create(huge.fileName(), Types()));
    }

    // A sheet of 20,000 labels each aligned right of the one before: read whole and every
    // label placed at the end of its chain (bench_hostile times it).
    void longChainReadAndPlaced()
    {
        const int count = 20000;
        // Only the width is given, as the chain runs to the right and the heights do not matter.
        // AlignTo 0 stands for the right side.
        QByteArray labels = "<Front ID=\"1\" Aligned=\"0\" Left=\"0\" Top=\"2\" Width=\"1\" AlignWith=\"-1\" AlignTo=\"0\"/>\n";
        for (int i = 1; i < count; ++i)
            labels += "<Front ID=\"1\" Aligned=\"1\" Left=\"0\" Top=\"0\" Width=\"1\" AlignWith=\"" + QByteArray::number(i - 1)
                      + "\" AlignTo=\"0\"/>\n";
        const QString path = TempFile(QStringLiteral("chain.xml"));
        QVERIFY(WriteAll(path, LayoutXml(labels)));
        const auto layout = TPrintLayout::Create(path, Types());
        QCOMPARE(layout->Items.size(), size_t(count));
        const std::vector<QPointF> placed = PlacedPositions(*layout);
        // Label i starts at i, because each label before it is 1 wide. The top of 2 is handed down
        // from the first label, while the others store 0.
        QCOMPARE(placed[count - 1], QPointF(count - 1, 2));
        // The call for a single label has to cope with a long chain too, here 10,000 references.
        QCOMPARE(PlacedLeft(*layout->Items[count / 2]), double(count / 2));
    }

    void missingFileChangesNothing()
    {
        const TPrintItemArray types = Types();
        auto layout = TPrintLayout::Create(Fixtures + QStringLiteral("golden.xml"), types);
        const QByteArray before = PrintLayoutToXml(*layout);
        // Returns without an exception and leaves the contents alone. Create, below, then yields
        // an empty layout without a name.
        layout->Load(TempFile(QStringLiteral("missing.xml")));
        QCOMPARE(PrintLayoutToXml(*layout), before);
        const auto none = TPrintLayout::Create(TempFile(QStringLiteral("missing.xml")), types);
        QVERIFY(none->Items.empty());
        QVERIFY(none->Name.isEmpty());
    }

    // A reference that cannot be used turns the label into an absolute one, "0:-1", which then
    // sits at its stored position. A valid reference keeps its label aligned.
    void alignWithRepairs_data()
    {
        QTest::addColumn<QByteArray>("labels"); // "ID:Aligned:AlignWith" per label
        QTest::addColumn<QByteArray>("expected"); // Aligned:AlignWith after loading
        QTest::newRow("valid chain") << QByteArray("1:0:-1 3:1:0 4:1:1") << QByteArray("0:-1 1:0 1:1");
        // Aligned without a reference is allowed and not repaired, so it must not be confused with
        // a broken reference.
        QTest::newRow("no reference stays") << QByteArray("1:1:-1") << QByteArray("1:-1");
        QTest::newRow("itself") << QByteArray("1:1:0") << QByteArray("0:-1");
        // There are two labels, so index 2 is the first one past the end.
        QTest::newRow("past the end") << QByteArray("1:0:-1 3:1:2") << QByteArray("0:-1 0:-1");
        // The largest int. Adding 1 to it before the comparison would overflow.
        QTest::newRow("huge index") << QByteArray("1:1:2147483647") << QByteArray("0:-1");
        // Only the label that closes the circle is cut loose. From label 0 the way leads to 1 and
        // back to 0, so label 1 becomes absolute and label 0 stays aligned to it.
        QTest::newRow("circle of two") << QByteArray("1:1:1 3:1:0") << QByteArray("1:1 0:-1");
        QTest::newRow("circle of three") << QByteArray("1:1:1 3:1:2 4:1:0") << QByteArray("1:1 1:2 0:-1");
        // The way is 0, 1, 2 and back to 1. Label 2 closes the circle and is cut; label 0 was
        // never part of it and keeps its reference.
        QTest::newRow("chain into a circle") << QByteArray("1:1:1 3:1:2 4:1:1") << QByteArray("1:1 1:2 0:-1");
        // A centred label does not use its reference, so 0 and 1 form no circle although each
        // names the other. The unused index is kept.
        QTest::newRow("centred reference ends a chain") << QByteArray("1:2:1 3:1:0") << QByteArray("2:1 1:0");
        // Type 12 is unknown, so the first label is dropped. The second moves to index 0, and its
        // old reference to 0 must not become one to itself.
        QTest::newRow("reference to a dropped label") << QByteArray("12:0:-1 1:1:0") << QByteArray("0:-1");
        // The third label moves from index 2 to 1 when the one before it is dropped, and the first
        // label's reference follows it. References can point forward, so they can be renumbered
        // only when all labels are read.
        QTest::newRow("renumbered past a dropped label")
            << QByteArray("1:1:2 12:0:-1 3:0:-1") << QByteArray("1:1 0:-1");
    }
    void alignWithRepairs()
    {
        QFETCH(QByteArray, labels);
        QFETCH(QByteArray, expected);
        QByteArray elements;
        for (const QByteArray &label : labels.split(' ')) {
            const QList<QByteArray> f = label.split(':');
            // The element is called L whatever the type, since the reader goes by the ID.
            elements += "<L ID=\"" + f[0] + "\" Aligned=\"" + f[1] + "\" Left=\"1\" Top=\"2\" AlignWith=\"" + f[2]
                        + "\" AlignTo=\"0\"/>\n";
        }
        const QString path = TempFile(QStringLiteral("align.xml"));
        QVERIFY(WriteAll(path, LayoutXml(elements)));
        const auto layout = TPrintLayout::Create(path, Types());
        QByteArrayList result;
        for (const auto &item : layout->Items) {
            result << QByteArray::number(item->Aligned) + ':' + QByteArray::number(item->AlignWith);
            // Reached only if following the references ends, so a circle left in the layout would
            // show up here.
            QVERIFY(std::isfinite(PlacedLeft(*item)) && std::isfinite(PlacedTop(*item)));
        }
        QCOMPARE(result.join(' '), expected);
    }

    // The same text is used as name and as notes, both of which are stored as XML attributes.
    void textsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        // An XML parser turns a raw line break or tab within an attribute into a blank. These
        // characters survive only if they are written as character references.
        QTest::newRow("line feed") << "one\ntwo" << "one\ntwo";
        QTest::newRow("carriage return and line feed") << "one\r\ntwo\r\n" << "one\r\ntwo\r\n";
        QTest::newRow("tab and blanks") << "  a\tb  " << "  a\tb  ";
        QTest::newRow("markup") << "<b>&amp;</b> \"q\" 'a'" << "<b>&amp;</b> \"q\" 'a'";
        // The character takes two UTF-16 units, which have to be written together as one.
        QTest::newRow("outside the BMP") << "disc 💿" << "disc 💿";
        // XML 1.0 does not allow this character even as a reference, so a question mark takes its
        // place. The literal is in two parts because "\x01b" would be read as one escape.
        QTest::newRow("control character") << QStringLiteral("a\x01" "b") << "a?b";
        // Half a surrogate pair has no valid UTF-8 form and would make the file unreadable.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << "?x";
    }
    void textsRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        auto layout = TPrintLayout::CreateNew(text, 1, 0, Types());
        layout->Notes = text;
        // With a file name set, Save does not have to derive one from the test text.
        layout->FileName = TempFile(QStringLiteral("texts.xml"));
        layout->Save();
        const auto back = TPrintLayout::Create(layout->FileName, Types());
        QCOMPARE(back->Name, read);
        QCOMPARE(back->Notes, read);
    }

    void saveNamesNewLayoutsInTheLayoutsFolder()
    {
        const QString folder = LayoutsFolder();
        // Makes sure that the changed data home is in use before anything is saved, so the test
        // does not write into the user's own layouts.
        QVERIFY(folder.startsWith(m_dir.path()));
        auto first = TPrintLayout::CreateNew(QStringLiteral("US Letter: Front"), 1, 0, Types());
        // With no file name set, Save makes one from the layout's name, without the colon, and
        // stores it in FileName.
        first->Save();
        QCOMPARE(first->FileName, folder + QStringLiteral("US Letter Front.xml"));
        auto second = TPrintLayout::CreateNew(QStringLiteral("US Letter: Front"), 1, 0, Types());
        // Same name, but the file is now taken, so the number 2 is added and the first layout is
        // not overwritten.
        second->Save();
        QCOMPARE(second->FileName, folder + QStringLiteral("US Letter Front (2).xml"));
        QVERIFY(QFile::exists(second->FileName));
        // A saved layout keeps its file.
        first->Notes = QStringLiteral("changed");
        // FileName is set by now. Making a new name at each Save would lead to " (2)" or " (3)"
        // here.
        first->Save();
        QCOMPARE(first->FileName, folder + QStringLiteral("US Letter Front.xml"));
        QCOMPARE(TPrintLayout::Create(first->FileName, Types())->Notes, QStringLiteral("changed"));
    }

    void saveFailureIsReported()
    {
        const QString blocker = TempFile(QStringLiteral("plain-file"));
        QVERIFY(WriteAll(blocker, "x"));
        auto layout = TPrintLayout::CreateNew(QStringLiteral("x"), 1, 0, Types());
        // A plain file stands where the path needs a folder, so the folder cannot be created. This
        // fails whatever rights the user running the tests has.
        layout->FileName = blocker + QStringLiteral("/sub/layout.xml");
        QVERIFY_THROWS_EXCEPTION(LayoutFileError, layout->Save());
    }

    // A disk that fills while a layout is saved: the message names the file and the
    // system's cause, and the layout saved before stays whole.
    void fullDiskNamesFileAndCause()
    {
        auto layout = TPrintLayout::CreateNew(QStringLiteral("full"), 1, 0, Types());
        layout->FileName = TempFile(QStringLiteral("full.xml"));
        layout->Save();
        const QByteArray before = ReadAll(layout->FileName);
        // The extra labels make the new file far larger than the old one, beyond the 100 bytes of
        // room allowed below.
        for (int i = 0; i < 100; ++i)
            layout->AddPlacedItem(1, PlaceAbsolute, 0, -1, 0.0, 1.0, 1.0, i, i);
        QString message;
        {
            // The limit holds only within this block, so the checks and the test output that
            // follow are free of it.
            SmallDisk disk(before.size() + 100);
            if (!disk.Active())
                QSKIP("the file size limit cannot be set here");
            try {
                layout->Save();
            } catch (const LayoutFileError &e) {
                message = e.Message();
            }
        }
        // Also fails if Save did not throw, because the message is then empty.
        QVERIFY2(message.contains(QLatin1Char('"') + layout->FileName + QLatin1Char('"')), qPrintable(message));
        QVERIFY2(message.contains(SmallDisk::Cause()), qPrintable(message));
        // A save that emptied the old file before writing would lose it here, so the old contents
        // may be replaced only when the new ones are complete.
        QCOMPARE(ReadAll(layout->FileName), before);
    }

    void stockLayouts()
    {
        const QDir dir(QStringLiteral(VELMORA_SOURCE_DIR "/data/Layouts"));
        const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
        // With a wrong folder the list would be empty and the loop would pass without testing
        // anything.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            const auto layout = TPrintLayout::Create(dir.filePath(file), Types());
            QVERIFY2(!layout->Items.empty(), qPrintable(file));
            // The file name has to be the one derived from the layout's name. With unique set to
            // false, existing files play no part, so the folder can stay empty.
            QCOMPARE(MakeLayoutFileName(QString(), layout->Name, false), file);
            // Stock files are in the form the program writes.
            QCOMPARE(PrintLayoutToXml(*layout), ReadAll(dir.filePath(file)));
        }
    }
};

// Creates a QCoreApplication but no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPrintLayoutFile)
#include "tst_printlayoutfile.moc"
