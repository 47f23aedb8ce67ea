// Photo-like test pictures for the benchmarks.
#pragma once

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>

// A 2400×1600 JPEG: noise over gradients compresses about as badly as a real photo.
inline QByteArray MakeBenchPhoto(int index)
{
    QImage img(2400, 1600, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(index + 1));
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(96));
            line[x] = qRgb((x / 10 + n) & 255, (y / 7 + n) & 255, (x + y + index * 40 + n) / 20 & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 95);
    return bytes;
}
