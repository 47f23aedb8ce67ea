/*
 * Writes the print layouts, their index, the templates, the presets and the background pictures
 * under one folder, and returns their relative paths in the order written. Each file passes
 * through one lambda that calls WriteFile and then records the path. The layouts are turned into
 * XML while the application's version is set to the shipped layout version. A failed write throws
 * and ends the run, leaving the files already written in place.
 */
#include "tools/datagen/ShippedData.h"

#include "model/layouts/LayoutFileName.h"
#include "model/layouts/PrintLayoutFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <stdexcept>

namespace {

void WriteFile(const QString &folder, const QString &relative, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
}

TPrintItemArray ItemTypes()
{
    // Made anew on each call, so the two layout builders do not share item objects.
    TPrintItemArray types;
    for (int id = 1; id <= 10; ++id)
        types.push_back(std::make_shared<TPrintItem>(id, 0.0, 0.0, 0.0, LayoutUnitInches, LayoutTypeName(id)));
    return types;
}

} // namespace

QStringList WriteShippedData(const QString &folder)
{
    QStringList written;
    auto write = [&](const QString &relative, const QByteArray &bytes) {
        WriteFile(folder, relative, bytes);
        written << relative;
    };

    // The layout file's Version attribute is the application's version.
    const QString savedVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QLatin1String(kShippedLayoutVersion));
    // Every layout with the release that first shipped it.
    QByteArray index = "# The stock print layouts: the stock release that first shipped each, a tab, its file.\n";
    // Index lines are added as the layouts are written, so the index itself can only be written
    // after both calls.
    auto writeLayouts = [&](const std::vector<std::unique_ptr<TPrintLayout>> &layouts, int release) {
        for (const auto &layout : layouts) {
            const QString file = MakeLayoutFileName(QString(), layout->Name, false);
            write(QStringLiteral("Layouts/") + file, PrintLayoutToXml(*layout));
            index += QByteArray::number(release) + '\t' + file.toUtf8() + '\n';
        }
    };
    writeLayouts(StockLayouts(ItemTypes()), kGeometryStockRelease);
    writeLayouts(BrandStockLayouts(ItemTypes()), kBrandStockRelease);
    QCoreApplication::setApplicationVersion(savedVersion);
    write(QStringLiteral("StockLayouts.txt"), index);

    for (const TStockTemplate &stock : StockTemplates())
        write(QStringLiteral("Templates/") + stock.FileName, StockTemplateBytes(stock));
    write(QStringLiteral("Presets.ini"), StockPresetsIni());
    for (const TStockPicture &picture : StockBackgrounds())
        write(picture.Path, picture.Bytes);
    return written;
}
