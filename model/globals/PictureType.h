// Picture type codes, one byte, shared by documents, picture objects and export.
#pragma once

#include "platform/picture/PictureClass.h"

#include <QtCore/QString>
#include <cstdint>

enum TPictureType : uint8_t {
    ptBMP = 0, // also every extension not listed
    ptJPG = 1,
    ptMetafile = 2, // EMF and WMF
    ptICO = 3,
    ptPCX = 4,
    ptPDF = 5,
    ptPNG = 6,
    ptTGA = 7,
    ptTIFF = 8,
    ptGIF = 9,
};

// The code for a file extension with its dot (".jpg"), compared without regard to
// case; any other extension gives ptBMP.
TPictureType PictureTypeOfExtension(const QString &ext);

// The picture class for a code taken modulo 128; icons, GIF pictures and unknown codes
// are held as bitmaps.
PictureClass GraphicClassOfPictureType(int code);
