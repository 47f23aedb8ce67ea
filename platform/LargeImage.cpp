/*
 * Allocates images of 4 MB or more in an anonymous mapping whose pixels start on a 2 MB boundary.
 * The QImage receives Unmap and a TMapping record, so the memory lives as long as the image data.
 * Whatever is too small, invalid or cannot be mapped falls back to a plain QImage.
 */
#include "platform/LargeImage.h"

#include <cstdint>
#include <limits>
#include <sys/mman.h>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr qsizetype kLargeBytes = qsizetype(4) << 20;

struct TMapping
{
    void *Start;
    size_t Length;
};

void Unmap(void *info)
{
    auto *mapping = static_cast<TMapping *>(info);
    munmap(mapping->Start, mapping->Length);
    delete mapping;
}

size_t RoundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

} // namespace

QImage NewLargeImage(QSize size, QImage::Format format)
{
    if (size.isEmpty() || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return QImage(size, format);
    // A row of 5 pixels at 24 bits has 120 bits, which the next step pads to 16 bytes.
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows padded to 32 bits, as QImage lays them out.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) >> 5) << 2;
    if (bytesPerLine <= 0 || size.height() > std::numeric_limits<qsizetype>::max() / bytesPerLine)
        return QImage(size, format);
    const qsizetype bytes = bytesPerLine * size.height();
    if (bytes < kLargeBytes || bytesPerLine > std::numeric_limits<int>::max())
        return QImage(size, format);
    // One huge page more than needed, so that the pixels can start on a huge page.
    const size_t used = RoundUp(size_t(bytes), kHugePage);
    // mmap aligns to ordinary pages, so rounding the start up skips less than 2 MB. A 5 MB image
    // uses 6 MB and maps 8 MB.
    const size_t length = used + kHugePage;
    void *start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return QImage(size, format);
    auto *pixels = reinterpret_cast<uchar *>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
    madvise(pixels, used, MADV_HUGEPAGE);
    // Keeps the address mmap returned, since munmap must get that one and not the aligned pixel
    // address.
    auto *mapping = new TMapping{start, length};
    QImage image(pixels, size.width(), size.height(), bytesPerLine, format, &Unmap, mapping);
    // A null image has not taken over the mapping, so it is released here.
    if (image.isNull()) {
        Unmap(mapping);
        return QImage(size, format);
    }
    return image;
}
