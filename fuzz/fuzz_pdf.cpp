// Feeds arbitrary bytes to the PDF reader.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    InitPictureFuzz(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzPicture(data, size, 5);
    return 0;
}
