// The label stock sold by brand and part number: every shipped layout places its labels
// where the kept table has them, and the table holds the figures of the published
// template database it was transcribed from (checked when the database is installed:
// the Debian package glabels-data), with every disc or case sheet of it either taken
// over or left out for a stated reason.
#include "TestPaths.h"
#include "tools/datagen/StockBrands.h"

#include "model/layouts/LayoutFileName.h"
#include "model/layouts/PlacedPrintItem.h"
#include "model/layouts/PrintLayoutFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

const QString kLayouts = QStringLiteral(VELMORA_SOURCE_DIR "/data/Layouts/");
const QString kDatabase = QStringLiteral("/usr/share/libglabels-3.0/templates/");
// In millimetres and absolute: both sides reach Compare after conversion from inches, points or
// other units, so exact equality would fail on rounding alone.
constexpr double kTolerance = 0.1; // mm

// The ten types have zero width and height on purpose of use here: the test reads sizes from the
// placed item, so a label without its own size shows as zero wide instead of borrowing a plausible
// size from its type.
TPrintItemArray ItemTypes()
{
    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, LayoutUnitInches, LayoutTypeName(id)));
    return types;
}

// A label as the sheet has it: where it lies (mm, upright) and, for a disc, its hole.
struct TPlace
{
    QRectF area;
    // In mm, and 0 for anything that is not a whole disc. Compare checks it for every label, so
    // both sides have to follow the same convention.
    double hole = 0.0;
};

// Orders places by row, then column, then size. Rounding to whole millimetres keeps labels of one
// row together when their tops differ slightly: 9.98 and 10.02 both become 10, and the left edge
// decides. A tolerance test in its place would not be a consistent order, which std::sort
// requires. Width and height separate pieces that start at the same corner.
bool Before(const TPlace &a, const TPlace &b)
{
    const auto key = [](const TPlace &p) {
        return std::make_tuple(std::round(p.area.top()), std::round(p.area.left()), p.area.width(), p.area.height());
    };
    return key(a) < key(b);
}

bool Near(double a, double b)
{
    return std::abs(a - b) <= kTolerance;
}

// "" when both lists hold the same places within the tolerance, else the first difference.
QString Compare(std::vector<TPlace> ours, std::vector<TPlace> theirs)
{
    // Equal sizes are needed before the loop below, which indexes both lists with one counter. The
    // lists are taken by value, so sorting them leaves the caller's order alone.
    if (ours.size() != theirs.size())
        return QStringLiteral("%1 labels, expected %2").arg(ours.size()).arg(theirs.size());
    std::sort(ours.begin(), ours.end(), Before);
    std::sort(theirs.begin(), theirs.end(), Before);
    for (size_t i = 0; i < ours.size(); ++i) {
        const QRectF a = ours[i].area, b = theirs[i].area;
        if (!Near(a.left(), b.left()) || !Near(a.top(), b.top()) || !Near(a.width(), b.width())
            || !Near(a.height(), b.height()) || !Near(ours[i].hole, theirs[i].hole))
            return QStringLiteral("label at %1, %2 (%3 x %4, hole %5) where expected %6, %7 (%8 x %9, hole %10)")
                .arg(a.left()).arg(a.top()).arg(a.width()).arg(a.height()).arg(ours[i].hole)
                .arg(b.left()).arg(b.top()).arg(b.width()).arg(b.height()).arg(theirs[i].hole);
    }
    return QString();
}

// ---- The template database, read on its own (not through the transcription script).

double Length(const QString &text)
{
    // A number with an optional lower-case unit, spaces allowed around both. A missing attribute
    // arrives as empty text, does not match, and so counts as 0.
    static const QRegularExpression form(QStringLiteral("^\\s*([-+0-9.eE]+)\\s*([a-z]*)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return 0.0;
    // Millimetres per unit; a number without a unit is in points. "36" gives 36 * 25.4 / 72 = 12.7
    // mm, the same as "0.5in".
    static const QMap<QString, double> perUnit{{QString(), 25.4 / 72}, {QStringLiteral("pt"), 25.4 / 72},
                                               {QStringLiteral("in"), 25.4}, {QStringLiteral("mm"), 1.0},
                                               {QStringLiteral("cm"), 10.0}, {QStringLiteral("pc"), 25.4 / 6}};
    // An unknown unit has the factor 0, so its length becomes 0 instead of being taken for another
    // unit.
    return m.captured(1).toDouble() * perUnit.value(m.captured(2), 0.0);
}

struct TTemplate
{
    QString paper; // "A4", "Letter", or empty for a size of its own
    QSizeF paperSize;
    QString description;
    QStringList categories;
    bool hasDisc = false;
    std::vector<TPlace> places;
    // Other part numbers of the same brand that refer to this template, filled in by ReadDatabase
    // after the files are read.
    QStringList equivalents;
};

using TKey = QPair<QString, QString>; // brand, part

struct TDatabase
{
    QMap<TKey, TTemplate> templates;
};

// Walks the start elements in document order. A label element sets the size and hole, and the
// Layout elements after it place labels of that shape. The function returns void because QVERIFY2
// leaves it with a plain return; the caller has to look at currentTestFailed() to notice.
void ReadTemplates(const QString &path, const QMap<QString, QSizeF> &papers, TDatabase &db,
                   QList<QPair<TKey, QString>> &equivalents)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QXmlStreamReader xml(&file);
    TTemplate *current = nullptr;
    QSizeF label;
    double hole = 0.0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto text = [&](const char *name) { return a.value(QLatin1String(name)).toString(); };
        const QStringView name = xml.name();
        if (name == QLatin1String("Template")) {
            // Cleared before the equiv test, so that children of an entry that only refers to
            // another part are skipped and not added to the previous template.
            current = nullptr;
            const TKey key{text("brand"), text("part")};
            // The part referred to may come later or in another file, so the pair is only noted
            // here and resolved once everything is read.
            if (a.hasAttribute(QLatin1String("equiv"))) {
                equivalents.append({key, text("equiv")});
                continue;
            }
            current = &db.templates[key];
            const QString size = text("size");
            current->paper = size == QLatin1String("US-Letter") ? QStringLiteral("Letter") : size;
            // A listed paper id gives the size; otherwise the template's own width and height do.
            // The lookup needs the id as the database spells it, "US-Letter", not the name stored
            // in paper.
            current->paperSize = papers.value(size, QSizeF(Length(text("width")), Length(text("height"))));
            if (!papers.contains(size))
                current->paper.clear();
            current->description = a.hasAttribute(QLatin1String("_description")) ? text("_description")
                                                                                  : text("description");
        } else if (!current) {
            continue;
        } else if (name == QLatin1String("Meta")) {
            current->categories << text("category");
        } else if (name == QLatin1String("Label-cd")) {
            current->hasDisc = true;
            // The database gives radii, the table diameters. With a radius of 60 mm, a hole of 20
            // mm and no width or height, the label is 120 x 120 mm and its hole 40 mm.
            const double outer = 2 * Length(text("radius"));
            label = QSizeF(a.hasAttribute(QLatin1String("width")) ? Length(text("width")) : outer,
                           a.hasAttribute(QLatin1String("height")) ? Length(text("height")) : outer);
            // A disc clipped to a card is sized as the card; only a whole disc has a hole here.
            hole = label == QSizeF(outer, outer) ? 2 * Length(text("hole")) : 0.0;
        } else if (name == QLatin1String("Label-round")) {
            label = QSizeF(2 * Length(text("radius")), 2 * Length(text("radius")));
            hole = 0.0;
        } else if (name.startsWith(QLatin1String("Label-"))) {
            // This branch has to follow the two above: the prefix matches discs and round labels
            // too, which would then lose their radius and hole.
            label = QSizeF(Length(text("width")), Length(text("height")));
            hole = 0.0;
        } else if (name == QLatin1String("Layout")) {
            // A Layout is a grid: with x0 = 10, dx = 100 and nx = 2 the left edges are 10 and 110.
            // A missing count reads as 0 and adds nothing. Several Layout elements add to the same
            // list.
            const int nx = text("nx").toInt(), ny = text("ny").toInt();
            const double x0 = Length(text("x0")), y0 = Length(text("y0"));
            const double dx = Length(text("dx")), dy = Length(text("dy"));
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    current->places.push_back({QRectF(QPointF(x0 + i * dx, y0 + j * dy), label), hole});
        }
    }
    // atEnd() is also true after a parse error, so without this check a damaged file would pass as
    // a short one.
    QVERIFY2(!xml.hasError(), qPrintable(path + QStringLiteral(": ") + xml.errorString()));
}

// Reads the paper sizes first, since the templates refer to them by id, then all template files,
// and the equivalents last.
void ReadDatabase(TDatabase &db)
{
    QMap<QString, QSizeF> papers;
    QFile sizes(kDatabase + QStringLiteral("paper-sizes.xml"));
    QVERIFY(sizes.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&sizes);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Paper-size")) {
            const QXmlStreamAttributes a = xml.attributes();
            papers.insert(a.value(QLatin1String("id")).toString(),
                          QSizeF(Length(a.value(QLatin1String("width")).toString()),
                                 Length(a.value(QLatin1String("height")).toString())));
        }
    QList<QPair<TKey, QString>> equivalents;
    for (const QString &file : QDir(kDatabase).entryList({QStringLiteral("*-templates.xml")}, QDir::Files)) {
        ReadTemplates(kDatabase + file, papers, db, equivalents);
        // A failed QVERIFY inside ReadTemplates returns only from that function, so the failure
        // has to be passed on by hand.
        if (QTest::currentTestFailed())
            return;
    }
    // An equivalent belongs to the same brand as its base. The contains() test matters because
    // operator[] would otherwise create an empty template for an unknown base; such an equivalent
    // is dropped.
    for (const auto &[key, of] : std::as_const(equivalents)) {
        const TKey base{key.first, of};
        if (db.templates.contains(base))
            db.templates[base].equivalents << key.second;
    }
}

// A sheet of discs or of case inserts: filed under media, with a disc, or so described.
bool DiscOrCaseSheet(const TTemplate &t)
{
    // CD and DVD count only as whole words, while the other words also match inside longer ones,
    // such as "inserts".
    static const QRegularExpression words(QStringLiteral("\\bCD\\b|\\bDVD\\b|inlet|insert|booklet"),
                                          QRegularExpression::CaseInsensitiveOption);
    return t.categories.contains(QLatin1String("media")) || t.hasDisc || words.match(t.description).hasMatch();
}

// The layout type number for a kind of piece. A kind not in the map gives 0, which no type from
// ItemTypes() has, so the caller's comparison fails.
int TypeId(TStockKind kind)
{
    static const QMap<TStockKind, int> ids{{skDisc, 4},    {skCardDisc, 7}, {skFront, 1}, {skBack, 3},
                                           {skBooklet, 6}, {skDVDBox, 5},   {skAny, 10}};
    return ids.value(kind);
}

} // namespace

// Two links of one chain: the shipped files against the table, then the table against the
// database. Both turn their labels into millimetres on the upright sheet and let Compare judge
// them.
class TestStockBrands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutsFollowTheTable_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < BrandSheets().size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(BrandSheets()[i].Brand, BrandSheets()[i].Part)))
                << int(i);
    }
    // Read from the shipped file, every label lies where the table has it on the sheet.
    void layoutsFollowTheTable()
    {
        QFETCH(int, index);
        const TBrandSheet &sheet = BrandSheets()[size_t(index)];
        // The file name is derived from the name the generator gives the layout now, so a changed
        // name without rewritten data fails here.
        const QString file = kLayouts + MakeLayoutFileName(QString(), BrandLayout(sheet, ItemTypes())->Name, false);
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        const auto layout = TPrintLayout::Create(file, ItemTypes());
        QVERIFY(layout->Name.startsWith(QStringLiteral("%1 %2 \u2014 ").arg(sheet.Brand, sheet.Part)));
        if (*sheet.AlsoSoldAs)
            QVERIFY(layout->Notes.contains(QStringLiteral("Also sold as: ") + QLatin1String(sheet.AlsoSoldAs)));

        // Layout values are in the layout's own units and go through inches to millimetres.
        const auto mm = [&](double value) { return layout->UnitsToInches(value) * 25.4; };
        QVERIFY(!layout->PrinterPageSize);
        QVERIFY(Near(mm(layout->CustomPageWidth), sheet.PaperWidth));
        QVERIFY(Near(mm(layout->CustomPageHeight), sheet.PaperHeight));

        const std::vector<TStockLabelPlace> expected = SheetLabels(sheet);
        // Besides guarding the index below, this sets the rule that items stand in the file in the
        // order of SheetLabels; they are compared one by one, not sorted.
        QCOMPARE(layout->Items.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const TPlacedPrintItem &item = *layout->Items[i];
            const TStockPiece &piece = sheet.Pieces[expected[i].Piece];
            QCOMPARE(item.ItemType->ID, TypeId(piece.Kind));
            // A disc item holds its outer diameter in Width and the hole's diameter in Height, so
            // its height on the sheet is its width.
            const bool disc = item.ItemType->ID == 4;
            double w = mm(item.Width), h = disc ? w : mm(item.Height);
            if (item.ItemType->ID == 6)
                w *= 2; // a booklet label is one page of its open spread
            // First in page coordinates, then turned if the page is landscape. On a sheet 297 mm
            // high, a label at 10, 20 of 100 x 50 has its right edge at 110 and ends up at 20, 187
            // with 50 x 100.
            QRectF onPage(mm(PlacedLeft(item)), mm(PlacedTop(item)), w, h);
            // A landscape page lies on the sheet turned a quarter anticlockwise: its top
            // edge along the sheet's left edge.
            if (layout->Orientation != 1)
                onPage = QRectF(onPage.top(), sheet.PaperHeight - onPage.right(), onPage.height(), onPage.width());
            const QString difference =
                Compare({{onPage, disc ? mm(item.Height) : 0.0}},
                        {{expected[i].Area, piece.Kind == skDisc ? piece.Height : 0.0}});
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("label %1: ").arg(i) + difference));
            if (piece.Kind == skBack || piece.Kind == skDVDBox)
                QVERIFY(Near(mm(item.Spine), piece.Spine));
        }
    }

    // The kept table against the database it was transcribed from.
    void tableMatchesTheDatabase()
    {
        if (!QFileInfo::exists(kDatabase + QStringLiteral("paper-sizes.xml")))
            QSKIP("the template database (Debian package glabels-data) is not installed");
        TDatabase db;
        ReadDatabase(db);
        if (QTest::currentTestFailed())
            return;
        // A directory with paper sizes but hardly any template files would be read without a
        // failure, so it is stopped here.
        QVERIFY(db.templates.size() > 100);

        // The templates claimed so far, by the table or by the left-out list. The last loop relies
        // on both having been gone through.
        QSet<TKey> accounted;
        for (const TBrandSheet &sheet : BrandSheets()) {
            const QString name = QStringLiteral("%1 %2").arg(sheet.Brand, sheet.Part);
            const QString part = QLatin1String(sheet.Part);
            std::vector<TPlace> theirs;
            QSet<QString> also;
            // One sheet may be split over several templates of its brand. Their places are
            // gathered in one list before comparing, and each template may be claimed once.
            for (const QString &source : QString::fromLatin1(sheet.Sources).split(QLatin1Char('|'))) {
                const TKey key{QLatin1String(sheet.Brand), source};
                QVERIFY2(db.templates.contains(key), qPrintable(name + QStringLiteral(": no template ") + source));
                QVERIFY2(!accounted.contains(key), qPrintable(source + QStringLiteral(" taken twice")));
                accounted.insert(key);
                const TTemplate &t = db.templates[key];
                QCOMPARE(t.paper, QLatin1String(sheet.Paper));
                QVERIFY(Near(t.paperSize.width(), sheet.PaperWidth) && Near(t.paperSize.height(), sheet.PaperHeight));
                theirs.insert(theirs.end(), t.places.begin(), t.places.end());
                // The same sheet's other part numbers, without the ending that names one
                // shape of a sheet the database splits ("5691-Disc" of "5931-Disc").
                const QString ending = source.startsWith(part) ? source.mid(part.size()) : QString();
                // For part "5931" and source "5931-Disc" the ending is "-Disc", so "5691-Disc" is
                // kept as "5691". The set merges the same number coming from several sources. A
                // source that does not begin with the part has no ending, and its equivalents stay
                // whole.
                for (const QString &e : t.equivalents)
                    also.insert(!ending.isEmpty() && e.endsWith(ending) ? e.chopped(ending.size()) : e);
            }
            std::vector<TPlace> ours;
            for (const TStockLabelPlace &label : SheetLabels(sheet)) {
                const TStockPiece &piece = sheet.Pieces[label.Piece];
                ours.push_back({label.Area, piece.Kind == skDisc ? piece.Height : 0.0});
            }
            const QString difference = Compare(ours, theirs);
            QVERIFY2(difference.isEmpty(), qPrintable(name + QStringLiteral(": ") + difference));
            // Skipping empty parts makes an empty text an empty set, not a set holding one empty
            // string.
            const QStringList listed = QString::fromLatin1(sheet.AlsoSoldAs).split(QStringLiteral(", "), Qt::SkipEmptyParts);
            QCOMPARE(QSet<QString>(listed.begin(), listed.end()), also);
        }

        // What is left out is in the database, and nothing else of it is missing.
        for (const TLeftOutSheet &left : LeftOutSheets()) {
            // Part is a prefix here, so one entry can cover several templates. It has to claim at
            // least one that is still free, which makes an entry that no longer applies fail.
            bool found = false;
            for (auto it = db.templates.cbegin(); it != db.templates.cend(); ++it)
                if (it.key().first == QLatin1String(left.Brand) && it.key().second.startsWith(QLatin1String(left.Part))
                    && !accounted.contains(it.key())) {
                    accounted.insert(it.key());
                    found = true;
                }
            QVERIFY2(found, left.Part);
        }
        for (auto it = db.templates.cbegin(); it != db.templates.cend(); ++it)
            QVERIFY2(!DiscOrCaseSheet(it.value()) || accounted.contains(it.key()),
                     qPrintable(it.key().first + QLatin1Char(' ') + it.key().second
                                + QStringLiteral(" is neither taken over nor left out")));
    }
};

// Only files and numbers are handled here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestStockBrands)
#include "tst_stockbrands.moc"
