// The picture classes a picture can be held in. The numbers are the type codes that
// documents store for a picture (3 and 9 never appear: icons are held as bitmaps and
// GIF pictures as PNG).
#pragma once

enum class PictureClass : int {
    Bitmap = 0,
    Jpeg = 1,
    Metafile = 2,
    Pcx = 4,
    Pdf = 5,
    Png = 6,
    Tga = 7,
    Tiff = 8,
};
