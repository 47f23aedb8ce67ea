/*
 * Checks where LayoutDiscContents puts the lines of a file list and where ContentsDividers draws
 * the rules between its columns. A test builds a list, a flow of sides and a parameter set with
 * small helpers, runs the layout and compares positions, counts or cut texts with numbers worked
 * out by hand. Text is measured by a fixed-width function, so these numbers do not depend on
 * installed fonts; the painting test alone measures with a real one. The tests share no state and
 * can run in any order.
 */
#include "model/contents/ContentsLayout.h"
#include "model/contents/FileList.h"

#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

Q_DECLARE_METATYPE(TRect)

namespace {

// Six pixels a character: no font needed to place lines.
int Width(const QString &text, bool)
{
    return 6 * int(text.size());
}

// With 11-pixel fonts a line advances 13 pixels at zoom 100, and each folder level indents by 10.
// The positions expected in the tests are worked out from these values, so changing one here
// shifts them.
TContentsLayoutParams Params(int columns = 3, int zoom = 100)
{
    TContentsLayoutParams p;
    p.columns = columns;
    p.zoom = zoom;
    p.contentsIndent = 10;
    p.folderFontHeight = -11;
    p.fileFontHeight = -11;
    p.textWidth = Width;
    return p;
}

// The offset is added to what the layout computes inside the side: at (10, 20) the first line
// stands at (20, 30), after a margin of 10 each way. The default width of 300 gives three columns
// of 100.
TContentsSide Side(int index, int x, int y, int w = 300, int h = 200,
                   TContentsSideKind kind = TContentsSideKind::Plain, int spineRight = 0)
{
    TContentsSide s;
    s.sideIndex = index;
    s.offset = QPoint(x, y);
    s.width = w;
    s.height = h;
    s.kind = kind;
    s.spineRight = spineRight;
    return s;
}

// The names are top-level files f0, f1 and so on, so one name makes one line without further
// indent.
TFileList Files(int count, const QString &prefix = "f")
{
    TFileList list;
    for (int i = 0; i < count; ++i)
        list.Add(prefix + QString::number(i));
    return list;
}

// (side, page, x, y) of every line, one string each.
QStringList Positions(const std::vector<TContentsLine> &lines)
{
    QStringList out;
    for (const TContentsLine &l : lines)
        out << QString("%1.%2 %3,%4").arg(l.sideIndex).arg(l.page).arg(l.x).arg(l.y);
    return out;
}

QList<int> Ys(const std::vector<TContentsLine> &lines, int x)
{
    QList<int> out;
    for (const TContentsLine &l : lines)
        if (l.x == x)
            out << l.y;
    return out;
}

} // namespace

class TestContentsLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A side 300 x 200 at zoom 100 holds 14 lines of 11 + 2 pixels in each of its three
    // 100-pixel columns, from y = top + 10 while the line ends by bottom - 10.
    void flowsOverSides_data()
    {
        QTest::addColumn<bool>("insideAllows");
        QTest::addColumn<bool>("backEnabled");
        QTest::addColumn<QList<int>>("perSide"); // lines on front, inside, back
        // 42 is 3 columns of 14 lines; the back gets the rest of the 100 files, 100 - 84 = 16.
        QTest::newRow("front, inside, back") << true << true << QList<int>{42, 42, 16};
        QTest::newRow("inside refuses the listing") << false << true << QList<int>{42, 0, 42};
        QTest::newRow("only the front") << false << false << QList<int>{42, 0, 0};
    }
    void flowsOverSides()
    {
        QFETCH(bool, insideAllows);
        QFETCH(bool, backEnabled);
        QFETCH(QList<int>, perSide);
        std::vector<TContentsSide> flow{Side(0, 10, 20), Side(1, 400, 20),
                                        Side(2, 10, 300, 340, 200, TContentsSideKind::BackInlay, 20)};
        flow[1].showContents = insideAllows;
        flow[2].enabled = backEnabled;
        const auto lines = LayoutDiscContents(Files(100), flow, Params());
        QList<int> counts{0, 0, 0};
        for (const auto &l : lines)
            ++counts[l.sideIndex];
        QCOMPARE(counts, perSide);
        const QStringList pos = Positions(lines);
        QCOMPARE(pos.mid(0, 2), QStringList({"0.0 20,30", "0.0 20,43"}));
        // 30 + 13 x 13 = 199, and 199 + 11 = 210 just meets the bottom limit of 220 - 10, so the
        // next line opens column 2.
        QCOMPARE(pos.at(13), QString("0.0 20,199"));
        QCOMPARE(pos.at(14), QString("0.0 120,30"));
        QCOMPARE(pos.at(28), QString("0.0 220,30"));
        // The back's columns lie between its spines.
        const int backFirst = perSide[0] + perSide[1];
        if (backEnabled)
            QCOMPARE(pos.at(backFirst), QString("2.0 40,310"));
        if (insideAllows)
            QCOMPARE(pos.at(42), QString("1.0 410,30"));
        QCOMPARE(lines.front().text, QString("f0"));
    }

    void stepsAroundObjects_data()
    {
        QTest::addColumn<TRect>("object");
        QTest::addColumn<int>("files");
        // Both lists hold y values after the side's offset of 20 is added. In the first row the
        // object spans y 70 to 100: the line at 56 ends at 67 and fits, the one at 69 would end at
        // 80, so the column goes on at 70 + 30 + 1 = 101.
        QTest::addColumn<QList<int>>("column1");
        QTest::addColumn<QList<int>>("column2");
        QTest::addColumn<int>("placed");
        // Side coordinates; the side lies at (10, 20). A line needs its height + 1 above
        // an object and continues one pixel below the object's height added to y.
        QTest::newRow("mid-height picture in column 1")
            << TRect(0, 50, 50, 80) << 13 << QList<int>{30, 43, 56, 101, 114, 127, 140, 153, 166, 179, 192}
            << QList<int>{30, 43} << 13;
        // The object spans y 170 to 215, past the limit of 210, so nothing fits below it: ten
        // lines stay above and two go to column 2.
        QTest::newRow("object reaching the bottom moves on to the next column")
            << TRect(20, 150, 80, 195) << 12 << QList<int>{30, 43, 56, 69, 82, 95, 108, 121, 134, 147}
            << QList<int>{30, 43} << 12;
        // The object starts above the first line, so its height counts from the line's own y: 30 +
        // 30 + 1 = 61. It touches both columns, which therefore start equally low.
        QTest::newRow("object across columns 1 and 2 at the top")
            << TRect(90, 0, 110, 30) << 13 << QList<int>{61, 74, 87, 100, 113, 126, 139, 152, 165, 178, 191}
            << QList<int>{61, 74} << 13;
        QList<int> full;
        for (int y = 30; y + 11 <= 210; y += 13)
            full << y;
        QTest::newRow("column 3 filled by an object: the listing ends")
            << TRect(250, 0, 260, 300) << 40 << full << full << 28;
    }
    void stepsAroundObjects()
    {
        QFETCH(TRect, object);
        QFETCH(int, files);
        QFETCH(QList<int>, column1);
        QFETCH(QList<int>, column2);
        QFETCH(int, placed);
        std::vector<TContentsSide> flow{Side(0, 10, 20)};
        flow[0].obstacles = {object};
        const auto lines = LayoutDiscContents(Files(files), flow, Params());
        // The total catches lines in column 3, which the two lists do not cover.
        QCOMPARE(int(lines.size()), placed);
        QCOMPARE(Ys(lines, 20), column1);
        QCOMPARE(Ys(lines, 120), column2);
        for (const auto &l : lines)
            QVERIFY2(l.y + 11 <= 210, qPrintable(QString::number(l.y)));
    }

    void dvdBoxRightOfSpineThenLeft()
    {
        // Spine right edge 20: three 133-pixel columns right of it, then three from the left.
        std::vector<TContentsSide> flow{Side(4, 0, 0, 420, 200, TContentsSideKind::DvdBox, 20)};
        const auto lines = LayoutDiscContents(Files(200), flow, Params());
        // Each half holds 3 x 14 lines, so 84 of the 200 files are placed. All columns are full,
        // which is why stepping by 14 below lands on the first line of each.
        QCOMPARE(int(lines.size()), 6 * 14);
        QList<int> columnStarts;
        for (size_t i = 0; i < lines.size(); i += 14)
            columnStarts << lines[i].x;
        QCOMPARE(columnStarts, QList<int>({30, 163, 296, 10, 143, 276}));
        const auto dividers = ContentsDividers(flow[0], 3, 100);
        QList<int> xs;
        for (const auto &d : dividers)
            xs << d.from.x();
        QCOMPARE(xs, QList<int>({153, 286, 133, 266}));
    }

    void sleeveUsesTwiceTheColumns()
    {
        std::vector<TContentsSide> flow{Side(7, 0, 0, 600, 200, TContentsSideKind::Sleeve)};
        const auto lines = LayoutDiscContents(Files(200), flow, Params(2));
        QCOMPARE(int(lines.size()), 4 * 14);
        // The two columns asked for become four of 600 / 4 = 150 pixels.
        QCOMPARE(lines[14 * 3].x, 10 + 3 * 150);
        QList<int> xs;
        for (const auto &d : ContentsDividers(flow[0], 2, 100))
            xs << d.from.x();
        // The middle of the sleeve, x 300, gets no divider.
        QCOMPARE(xs, QList<int>({150, 450}));
    }

    void bookletPagesContinue()
    {
        std::vector<TContentsSide> flow;
        for (int page = 0; page < 3; ++page) {
            // The pages share side index and place and differ only in their page number, so each
            // starts again at (60, 70). One column holds 14 lines, hence 14 + 14 + 2 files.
            flow.push_back(Side(5, 50, 60, 150, 200));
            flow.back().page = page;
        }
        TContentsLayoutParams params = Params(1);
        const auto lines = LayoutDiscContents(Files(30), flow, params);
        QCOMPARE(int(lines.size()), 30);
        QCOMPARE(Positions(lines).at(14), QString("5.1 60,70"));
        QCOMPARE(Positions(lines).at(28), QString("5.2 60,70"));
    }

    void longNamesAreCut()
    {
        TFileList list;
        TFileList *folder = list.AddFolder(QString(30, 'a'));
        folder->Add(QString(30, 'b'));
        folder->AddFolder("x")->Add(QString(3, 'c'));
        const auto lines = LayoutDiscContents(list, {Side(0, 0, 0)}, Params());
        // Room: column 100 - indent - 10 x 3 / 2.
        QCOMPARE(lines.at(0).text, QString(14, 'a'));
        // At the second level 100 - 10 - 15 = 75 pixels hold 12 characters of 6; above it 85 hold
        // 14.
        QCOMPARE(lines.at(1).text, QString(12, 'b'));
        QCOMPARE(lines.at(1).x, 20);
        QCOMPARE(lines.at(3).x, 30);
        QCOMPARE(lines.at(3).text, QString("ccc"));
    }

    // Layouts that used to divide by zero or never end.
    void degenerateInputsEnd_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("sideWidth");
        QTest::addColumn<int>("spine");
        QTest::addColumn<int>("dividers");
        QTest::addColumn<int>("firstLength"); // characters of a 60-character name that fit
        QTest::newRow("0 columns means 1") << 0 << 1 << 300 << 0 << 0 << 47;
        // Five columns are 60 wide each, and 60 - 15 = 45 pixels hold 7 characters.
        QTest::newRow("9 columns means 5") << 9 << 1 << 300 << 0 << 4 << 7;
        QTest::newRow("indent deeper than the column") << 3 << 80 << 300 << 0 << 2 << 14;
        // 30 - 2 x 20 leaves less than nothing, so lines are placed without text and the dividers
        // still number columns - 1.
        QTest::newRow("spines wider than the back") << 3 << 2 << 30 << 20 << 2 << 0;
    }
    void degenerateInputsEnd()
    {
        QFETCH(int, columns);
        QFETCH(int, depth);
        QFETCH(int, sideWidth);
        QFETCH(int, spine);
        QFETCH(int, firstLength);
        TFileList list;
        TFileList *level = &list;
        for (int i = 0; i < depth; ++i) {
            // Each turn goes one folder deeper, so the list has two lines a level and the indent
            // grows by 10 with it.
            level->Add(QString(60, 'n'));
            level = level->AddFolder("folder");
        }
        TContentsSide side = Side(2, 0, 0, sideWidth, 200, TContentsSideKind::BackInlay, spine);
        // One object right of every column, one of no height.
        side.obstacles = {TRect(200, 100, 400, 120), TRect(5, 60, 6, 60)};
        const auto lines = LayoutDiscContents(list, {side}, Params(columns));
        QVERIFY(!lines.empty());
        QCOMPARE(int(lines.front().text.size()), firstLength);
        // From 80 pixels of indent on, 100 - 80 - 15 = 5 pixels hold no character; such lines are
        // still placed, with empty text.
        if (depth > 20)
            QCOMPARE(lines.back().text, QString());
        QTEST(int(ContentsDividers(side, columns, 100).size()), "dividers");
    }

    // At zoom 150 the 16.5-pixel font leaves half a pixel each line, carried over and
    // rounded half to even: 3.5 -> 4 (rest -0.5), 3.0 -> 3, 3.5 -> 4.
    void spacingAtOtherZoom()
    {
        const auto lines = LayoutDiscContents(Files(4), {Side(0, 0, 0, 600, 400)}, Params(3, 150));
        // 15 is the margin of 10 at 150 percent; each line adds 16 and the gaps add up to 4, 4 + 3
        // and 4 + 3 + 4.
        QCOMPARE(Ys(lines, 15), QList<int>({15, 15 + 16 + 4, 15 + 32 + 7, 15 + 48 + 11}));
    }

    void dividers()
    {
        TContentsSide front = Side(0, 10, 20);
        const auto d = ContentsDividers(front, 3, 100);
        QCOMPARE(int(d.size()), 2);
        QCOMPARE(d[0].from, QPoint(110, 30));
        QCOMPARE(d[0].to, QPoint(110, 210));
        QCOMPARE(d[1].from.x(), 210);
        QCOMPARE(ContentsDividers(front, 1, 100).size(), size_t(0));
        front.enabled = false;
        QVERIFY(ContentsDividers(front, 3, 100).empty());
        // Rounded half to even: 1.5 and 2.5 both give 2, and 0.5 gives 0.
        QCOMPARE(ContentsDividerPenWidth(150), 2);
        QCOMPARE(ContentsDividerPenWidth(250), 2);
        QCOMPARE(ContentsDividerPenWidth(50), 0);
    }

    void emptyListOrNoSide()
    {
        QVERIFY(LayoutDiscContents(TFileList(), {Side(0, 0, 0)}, Params()).empty());
        TContentsSide off = Side(0, 0, 0);
        off.showContents = false;
        QVERIFY(LayoutDiscContents(Files(3), {off}, Params()).empty());
    }

    // Text is written from its top left, inside its line.
    void paintsLinesAtTheirTopLeft()
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
        // A substituted font has other metrics and could draw outside the 13-pixel lines.
        if (QFontInfo(font).family() != font.family())
            QSKIP("Liberation Sans is not installed");
        std::vector<TContentsSide> flow{Side(0, 0, 0, 300, 120), Side(5, 0, 130, 300, 120)};
        TContentsLayoutParams params = Params(2);
        params.textWidth = [&](const QString &t, bool) { return QFontMetrics(font).horizontalAdvance(t); };
        TFileList list;
        for (int i = 0; i < 12; ++i)
            list.AddFolder(QString("Folder %1").arg(i))->Add(QString("Song title number %1 that is long").arg(i));
        const auto lines = LayoutDiscContents(list, flow, params);

        QImage image(300, 250, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        for (const auto &side : flow) {
            PaintContentsDividers(p, ContentsDividers(side, 2, 100), 100);
            PaintContentsLines(p, lines, side.sideIndex, side.page, font, Qt::blue, font, Qt::black);
        }
        // The painter has to finish before the image is saved or its pixels are read.
        p.end();
        if (qEnvironmentVariableIsSet("VELMORA_SAVE_RENDER"))
            image.save(qEnvironmentVariable("VELMORA_SAVE_RENDER"));

        // Every dark pixel away from the dividers lies in the 13-pixel pitch of a line.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Blue counts as dark too (its grey value is 39), while faint antialiased edges do
                // not. x 150 is the divider between the two columns.
                if (qGray(image.pixel(x, y)) > 128 || x == 150)
                    continue;
                bool inLine = false;
                // Each line claims its band from its x rightwards, so ink left of the text or
                // between the two sides fails.
                for (const auto &l : lines)
                    inLine |= x >= l.x && y >= l.y && y < l.y + 13;
                QVERIFY2(inLine, qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
    }
};


QTEST_MAIN(TestContentsLayout)
#include "tst_filelist_layout.moc"
