// The data files that ship with the program, made from our own tables: print layouts of
// label stock, the templates (Default.vlt and one per kind of label), the size presets,
// and generated background pictures and seamless tiles. The generator program writes
// them into data/; a test writes them again and compares.
#pragma once

#include "model/layouts/PrintLayout.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCDLabel;
struct TLabelDimensions;

// The version written into layout files.
inline constexpr char kShippedLayoutVersion[] = "8.0.0.0";

// Every stock layout, built with the given label types, in table order.
std::vector<std::unique_ptr<TPrintLayout>> StockLayouts(const TPrintItemArray &itemTypes);
// Takes the sizes of the jewel case stock of the stock table (front insert and its inner
// page, booklet page, tray inlay with its spines, disc label with its hole): the templates
// for jewel cases are made in these sizes, so that printing them on the layouts of that
// stock asks about no size.
void TakeJewelCaseStockSizes(TLabelDimensions &dimensions);
// The layouts of the stock sold by brand and part number (StockBrands.h), in table order.
std::vector<std::unique_ptr<TPrintLayout>> BrandStockLayouts(const TPrintItemArray &itemTypes);

// The release of the stock that first shipped a layout: a user seeded with an earlier
// release is offered the later layouts at start ("StockLayouts.txt" lists them).
inline constexpr int kGeometryStockRelease = 1;
inline constexpr int kBrandStockRelease = 2;

// A shipped template: its file name and the design it holds.
struct TStockTemplate
{
    QString FileName;
    std::function<void(TCDLabel &)> Build;
};
const std::vector<TStockTemplate> &StockTemplates();
// The bytes of a template, written by the document writer.
QByteArray StockTemplateBytes(const TStockTemplate &stock);

// "Presets.ini": a few named size presets.
QByteArray StockPresetsIni();

// A generated picture: its path below the data folder and its file bytes.
struct TStockPicture
{
    QString Path;
    QByteArray Bytes;
};
std::vector<TStockPicture> StockBackgrounds();

// Writes everything into folder (Layouts/, StockLayouts.txt, Templates/, Presets.ini,
// Backgrounds/ and Backgrounds/Tiles/); returns the paths written, relative to folder. Throws
// std::runtime_error naming the file that could not be written.
QStringList WriteShippedData(const QString &folder);
