// Images of several megabytes (a decoded photo, a mask, the editing canvas, a printed
// label) on memory the kernel may back with 2 MB pages: the first touch of such an image
// then costs a small part of what faulting it in 4 KB pages costs. Smaller images, and
// systems that give no such pages, get a plain QImage; either behaves as any QImage.
#pragma once

#include <QtCore/QSize>
#include <QtGui/QImage>

QImage NewLargeImage(QSize size, QImage::Format format);
