// Picture file routines shared by the model and the editor: reading and writing a
// picture file in the picture's own class, adding pages to multi-page files, cropping a
// picture to its content. Errors propagate as PictureError.
#pragma once

#include "platform/TColor.h"
#include "platform/picture/Picture.h"

#include <QtCore/QString>

// The type code of the picture's class (bitmap 0, JPEG 1, metafile 2, PCX 4, PDF 5,
// PNG 6, TGA 7, TIFF 8).
int PictureTypeOfGraphic(const Picture &graphic);

// The picture reads the file in its own class's format (a bitmap reads any format Qt
// knows and holds it as a bitmap).
void LoadGraphicFromFile(Picture &graphic, const QString &fileName);
// Creates or replaces the file with the picture written in its class's format (see
// Picture::SaveToBytesForFile for ".ico" and metafile extensions).
void SaveGraphicToFile(const Picture &graphic, const QString &fileName);
// Adds the picture as a further page to an existing TIFF or PDF file. Pictures of other
// classes cannot be appended (PictureError), nor can a TIFF page be added to a file that
// is not a TIFF file. The file is replaced only once the new one is complete.
//
// A PDF file is rebuilt with its existing pages rendered at the new page's resolution;
// to write many pages, MultiPageWriter collects them and writes the file once.
void AppendGraphicToFile(const Picture &graphic, const QString &fileName);

// Crops the picture to its content: pixels whose colour differs from background (red,
// green and blue compared exactly). Only the edges asked for move; the content keeps one
// pixel of margin on the left and top and two rows at the bottom. A picture with no
// content on the edges asked for becomes its top-left pixel (1 x 1).
void AutoCropGraphic(Picture &graphic, bool left, bool right, bool top, bool bottom,
                     TColor background = clWhite);
