// Feeds arbitrary bytes to the metafile readers (EMF and WMF, told apart by the bytes),
// through the checks made before the converting libraries see them.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    InitPictureFuzz(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzPicture(data, size, 2);
    return 0;
}
