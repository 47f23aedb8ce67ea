// Exporting a side as picture files: the side rendered in print mode at a resolution,
// optionally with its bleed; the booklet one picture per page or, joined, as spreads in
// the order its sheets are printed; TIFF and PDF take every picture as a page of one file.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class TCDSide;

enum class TExportResult { Done, Cancelled };

// Writes the side's pictures. dpi 0 (or less) means the screen's resolution; above 600
// the side is rendered at 600 and enlarged. The file type follows the extension;
// further pictures of single-picture formats go to "name (n).ext". With showProgress
// the program's progress window runs and its Cancel ends the export (files written so
// far stay). The document is only read; errors propagate (PictureError, std::bad_alloc).
TExportResult ExportToImage(const TCDSide &side, const QString &fileName, int dpi, bool withBleed, bool joinPages,
                            bool showProgress);

// The booklet's pages in the order one sheet after another carries them, front then
// back: pageCount rounded up to a multiple of 4 entries; entries at or past pageCount
// stand for blank pages.
std::vector<int> BookletOnePassOrder(int pageCount);

// fileName with " (n)" put before its extension.
QString NumberedExportName(const QString &fileName, int n);

// Every file ExportToImage writes for these arguments, fileName first: with a
// single-picture format the booklet's further pages (or spreads) go to numbered files.
QStringList ExportFileNames(const TCDSide &side, const QString &fileName, bool joinPages);
