// The data that ships in data/: the generator writes exactly those files again, every
// stock layout reads back and keeps its labels on the paper without overlaps, the presets
// read as an INI file, and the pictures are 300 dpi with tiles that repeat without a seam.
#include "TestPaths.h"
#include "tools/datagen/ShippedData.h"

#include "model/document/CDLabel.h"
#include "model/layouts/PrintLayoutFile.h"
#include "model/sides/Sleeve.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRectF>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>

namespace {

const QString kData = QStringLiteral(VELMORA_SOURCE_DIR "/data/");

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The generated part of data/: layouts, templates, presets and backgrounds.
QStringList ShippedFiles()
{
    QStringList files;
    for (const QString &sub : {QStringLiteral("Layouts"), QStringLiteral("Templates"), QStringLiteral("Backgrounds")}) {
        QDirIterator it(kData + sub, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(kData).relativeFilePath(it.next());
    }
    files << QStringLiteral("Presets.ini") << QStringLiteral("StockLayouts.txt");
    files.sort();
    return files;
}

// Label types sized as a new design is, for labels that take their size from it.
TPrintItemArray DesignItemTypes()
{
    const TLabelDimensions d;
    const double sizes[10][2] = {{d.FrontWidth, d.FrontHeight},   {d.FrontWidth, d.FrontHeight},
                                 {d.BackWidth, d.BackHeight},     {d.DiscOuterDiameter, d.DiscInnerDiameter},
                                 {d.DVDWidth, d.DVDHeight},       {d.BookletWidth, d.BookletHeight},
                                 {d.BusinessWidth, d.BusinessHeight}, {d.SleeveWidth, d.SleeveHeight},
                                 {d.DiscOuterDiameter, d.DiscInnerDiameter}, {d.AnyWidth, d.AnyHeight}};
    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, sizes[id - 1][0], sizes[id - 1][1], 0.0, LayoutUnitInches,
                                                     LayoutTypeName(id)));
    return types;
}

// The area a placed label covers on the sheet, in inches: a disc its diameter's square,
// the booklet its open spread, the sleeve its folded print (one panel wide, both panels
// and the flap high).
QRectF PrintedArea(const TPrintLayout &layout, const TPlacedPrintItem &item);

struct TPrinted
{
    QRectF area;
    bool round; // a disc: the circle in its area
};

// True when two labels share more than a sliver of the sheet; a disc covers only its circle.
bool Overlap(const TPrinted &a, const TPrinted &b, double sliver)
{
    if (a.round && b.round) {
        const QPointF d = a.area.center() - b.area.center();
        return std::hypot(d.x(), d.y()) < (a.area.width() + b.area.width()) / 2 - sliver;
    }
    if (a.round || b.round) {
        const QRectF circle = a.round ? a.area : b.area, box = a.round ? b.area : a.area;
        const QPointF c = circle.center();
        const QPointF nearest(std::clamp(c.x(), box.left(), box.right()), std::clamp(c.y(), box.top(), box.bottom()));
        return std::hypot(c.x() - nearest.x(), c.y() - nearest.y()) < circle.width() / 2 - sliver;
    }
    const QRectF common = a.area.intersected(b.area);
    return common.width() > sliver && common.height() > sliver;
}

// The paper a layout's name ends with, as (width, height) in mm: ", A4", ", Letter" or
// ", <width> x <height> mm".
QSizeF NamedPaper(const QString &name)
{
    if (name.endsWith(QLatin1String(", A4")))
        return {210.0, 297.0};
    if (name.endsWith(QLatin1String(", Letter")))
        return {215.9, 279.4};
    static const QRegularExpression own(QStringLiteral(", ([0-9.]+) x ([0-9.]+) mm$"));
    const QRegularExpressionMatch m = own.match(name);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QRectF PrintedArea(const TPrintLayout &layout, const TPlacedPrintItem &item)
{
    const int id = item.ItemType->ID;
    const bool own = item.Width != 0.0 && item.Height != 0.0;
    double w = own ? layout.UnitsToInches(item.Width) : item.ItemType->UnitsToInches(item.ItemType->Width);
    double h = own ? layout.UnitsToInches(item.Height) : item.ItemType->UnitsToInches(item.ItemType->Height);
    if (id == 4 || id == 9)
        h = w;
    if (id == 6)
        w *= 2;
    if (id == 8)
        h = own ? h : 2 * h + kSleeveFlapInches;
    return QRectF(layout.UnitsToInches(PlacedLeft(item)), layout.UnitsToInches(PlacedTop(item)), w, h);
}

// How different neighbouring columns of an image are, on average.
double ColumnStep(const QImage &image, int a, int b)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb p = image.pixel(a, y), q = image.pixel(b, y);
        sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
    }
    return sum / image.height();
}

} // namespace

class TestShippedData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The generator's output is what ships, byte for byte, and nothing else is there.
    void generatorWritesTheShippedFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList written = WriteShippedData(dir.path());
        written.sort();
        QCOMPARE(written, ShippedFiles());
        for (const QString &file : std::as_const(written))
            QVERIFY2(ReadAll(dir.filePath(file)) == ReadAll(kData + file), qPrintable(file + " differs from data/"));
    }

    void layoutsLieOnThePaper_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(kData + QStringLiteral("Layouts")).entryList({QStringLiteral("*.xml")}, QDir::Files);
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
    }
    void layoutsLieOnThePaper()
    {
        QFETCH(QString, file);
        const auto layout = TPrintLayout::Create(kData + QStringLiteral("Layouts/") + file, DesignItemTypes());
        QVERIFY(!layout->Items.empty());
        QVERIFY(!layout->PrinterPageSize);
        double paperW = layout->UnitsToInches(layout->CustomPageWidth);
        double paperH = layout->UnitsToInches(layout->CustomPageHeight);
        // The name says which paper the layout is for.
        const QSizeF named = NamedPaper(layout->Name);
        QVERIFY2(!named.isEmpty(), qPrintable(layout->Name));
        QVERIFY(qAbs(paperW * 25.4 - named.width()) < 0.1 && qAbs(paperH * 25.4 - named.height()) < 0.1);
        if (layout->Orientation != 1)
            std::swap(paperW, paperH);
        const double tolerance = 0.001;

        std::vector<TPrinted> areas;
        for (const auto &item : layout->Items) {
            const QRectF area = PrintedArea(*layout, *item);
            const TPrinted printed{area, item->ItemType->ID == 4 || item->ItemType->ID == 9};
            QVERIFY2(area.width() > 0 && area.height() > 0, qPrintable(file));
            QVERIFY2(area.left() >= -tolerance && area.top() >= -tolerance && area.right() <= paperW + tolerance
                         && area.bottom() <= paperH + tolerance,
                     qPrintable(QStringLiteral("label %1 at %2, %3 (%4 x %5) leaves the paper")
                                    .arg(areas.size())
                                    .arg(area.left())
                                    .arg(area.top())
                                    .arg(area.width())
                                    .arg(area.height())));
            for (size_t i = 0; i < areas.size(); ++i)
                QVERIFY2(!Overlap(areas[i], printed, tolerance),
                         qPrintable(QStringLiteral("labels %1 and %2 overlap").arg(i).arg(areas.size())));
            areas.push_back(printed);
        }
    }

    // The presets read as an INI file with the keys the label properties dialog reads.
    void presetsFile()
    {
        QSettings ini(kData + QStringLiteral("Presets.ini"), QSettings::IniFormat);
        QCOMPARE(ini.status(), QSettings::NoError);
        // QSettings reads the keys of [General] as top-level keys.
        const int count = ini.value(QStringLiteral("NrOfPresets")).toInt();
        QVERIFY(count >= 4);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            ini.beginGroup(QStringLiteral("Preset%1").arg(i));
            names << ini.value(QStringLiteral("Name")).toString();
            QCOMPARE(ini.value(QStringLiteral("Units")).toInt(), 2);
            int visible = 0;
            for (int j = 0; j <= 8; ++j) {
                visible += ini.value(QStringLiteral("Visible%1").arg(j)).toInt();
                for (int d = 1; d <= 4; ++d) {
                    bool ok = false;
                    ini.value(QStringLiteral("Dim%1%2").arg(d).arg(j)).toString().toDouble(&ok);
                    QVERIFY2(ok, qPrintable(QStringLiteral("Preset%1 Dim%2%3").arg(i).arg(d).arg(j)));
                }
                QVERIFY(ini.contains(QStringLiteral("Val1%1").arg(j)));
            }
            QVERIFY(visible > 0);
            ini.endGroup();
        }
        QVERIFY(names.contains(QStringLiteral("Standard jewel case")));
        QVERIFY(names.contains(QStringLiteral("DVD box")));
        QVERIFY(names.contains(QStringLiteral("Business card disc")));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("file");
        QDirIterator it(kData + QStringLiteral("Backgrounds"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QTest::newRow(qPrintable(QDir(kData).relativeFilePath(path))) << path;
        }
    }
    void pictures()
    {
        QFETCH(QString, file);
        const QImage image(file);
        QVERIFY(!image.isNull());
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 300);
        if (!file.contains(QLatin1String("/Tiles/"))) {
            QVERIFY(image.width() >= 1400 && image.height() >= 1400); // a jewel case front at 300 dpi
            return;
        }
        // Where one tile meets the next, the step between columns (or rows) is no larger
        // than the steps inside the tile.
        const QImage rotated = image.transformed(QTransform().rotate(90));
        for (const QImage &tile : {image, rotated}) {
            double inside = 0;
            for (int x = 0; x + 1 < tile.width(); ++x)
                inside = std::max(inside, ColumnStep(tile, x, x + 1));
            QVERIFY2(ColumnStep(tile, tile.width() - 1, 0) <= inside + 1,
                     qPrintable(QStringLiteral("seam %1, inside %2").arg(ColumnStep(tile, tile.width() - 1, 0)).arg(inside)));
        }
    }

    void picturesStaySmall()
    {
        qint64 total = 0;
        QDirIterator it(kData + QStringLiteral("Backgrounds"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            total += QFileInfo(it.next()).size();
        QVERIFY2(total < 4 * 1024 * 1024, qPrintable(QString::number(total)));
    }
};

QTEST_MAIN(TestShippedData)
#include "tst_shippeddata.moc"
