// Feeds arbitrary bytes to the readers behind Qt's image plugins and our checks before
// them: GIF and icon files by their type codes, everything else as a bitmap file (BMP, or
// any format Qt recognises).
#include "PictureFuzz.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    InitPictureFuzz(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int code = 0;
    if (size >= 4 && memcmp(data, "GIF8", 4) == 0)
        code = PictureTypeGif;
    else if (size >= 4 && memcmp(data, "\0\0\1\0", 4) == 0)
        code = PictureTypeIcon;
    FuzzPicture(data, size, code);
    return 0;
}
