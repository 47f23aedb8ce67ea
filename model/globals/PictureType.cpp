/*
 * Maps file extensions to picture type codes and those codes to picture classes, falling back to a
 * bitmap for whatever is not listed.
 */
#include "model/globals/PictureType.h"

TPictureType PictureTypeOfExtension(const QString &ext)
{
    struct Entry
    {
        const char *ext;
        TPictureType type;
    };
    static constexpr Entry table[] = {
        {".bmp", ptBMP}, {".jpg", ptJPG}, {".jpeg", ptJPG}, {".jpe", ptJPG}, {".emf", ptMetafile},
        {".wmf", ptMetafile}, {".ico", ptICO}, {".pcx", ptPCX}, {".pcc", ptPCX}, {".pdf", ptPDF},
        {".png", ptPNG}, {".tga", ptTGA}, {".vst", ptTGA}, {".afi", ptTGA}, {".tif", ptTIFF},
        {".tiff", ptTIFF}, {".gif", ptGIF},
    };
    // The table is in lower case with the dot, so the argument is lowered once before the exact
    // comparison; "JPG" without its dot gives ptBMP.
    const QString lower = ext.toLower();
    for (const Entry &entry : table)
        if (lower == QLatin1String(entry.ext))
            return entry.type;
    return ptBMP;
}

PictureClass GraphicClassOfPictureType(int code)
{
    // The remainder keeps its sign in C++; a negative code is no known type.
    switch (code % 128) {
    // 129 leaves the remainder 1 and is a JPEG, while -127 stays -127 and ends in the default.
    case ptJPG:
        return PictureClass::Jpeg;
    case ptMetafile:
        return PictureClass::Metafile;
    case ptPCX:
        return PictureClass::Pcx;
    case ptPDF:
        return PictureClass::Pdf;
    case ptPNG:
        return PictureClass::Png;
    case ptTGA:
        return PictureClass::Tga;
    case ptTIFF:
        return PictureClass::Tiff;
    default:
        return PictureClass::Bitmap;
    }
}
