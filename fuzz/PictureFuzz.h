// The body shared by the picture fuzz targets: reads the bytes as a picture of one type
// code; a picture that was read must also be written again.
#pragma once

#include "platform/picture/Picture.h"

#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
#include <cstdint>
#include <cstdlib>

inline void InitPictureFuzz(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
}

inline void FuzzPicture(const uint8_t *data, size_t size, int typeCode)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Picture picture;
    try {
        picture.LoadFromBytes(bytes, typeCode);
    } catch (const PictureError &) {
        return;
    }
    if (picture.IsEmpty())
        abort();
    try {
        picture.SaveToBytes();
    } catch (const PictureError &) {
        abort(); // read but not written again: the picture would be lost on save
    }
}
