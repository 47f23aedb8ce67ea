// General convolution filter over a picture: a kernel of up to 7 x 7 signed weights,
// a divisor and a bias, applied to the blue, green and red channels separately.
#pragma once

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>

class QImage;

// Errors of the picture transforms.
class ImageTransformError : public std::runtime_error
{
public:
    explicit ImageTransformError(const std::string &what) : std::runtime_error(what) {}
};

class TConvolutionTransformEx
{
public:
    TConvolutionTransformEx() = default;
    virtual ~TConvolutionTransformEx() = default;

    // Kernel cell (row, col), both 0..6; the centre is (3, 3).
    void SetKernelValue(int row, int col, int16_t value) { Kernel.at(size_t(row * 7 + col)) = value; }

    // Filters source into dest; source is not changed. Dest is a Format_RGB32 image of
    // the same size and resolution whose inner pixels are filtered and whose border of
    // the kernel's radius is copied. A source smaller than the kernel is copied as it
    // is (format included) and no progress is reported. Throws ImageTransformError
    // "Incorrect filter size" for a KernelSize other than 0, 1 or 2, before any change.
    void ApplyTo(const QImage &source, QImage &dest);
    // Filters the image in place (through a temporary; the image is untouched on error).
    void ApplyInPlace(QImage &image);

    // Called with the percentage done (0..100), only when it changes.
    std::function<void(int percent)> OnProgress;

    int32_t Divisor = 1;
    int32_t Bias = 0;
    std::array<int16_t, 49> Kernel{};
    // 0 = 3 x 3, 1 = 5 x 5, 2 = 7 x 7.
    uint8_t KernelSize = 0;
    QString FilterName = QStringLiteral("Base filter");

protected:
    void Progress(int value, int maximum);

private:
    int m_lastPercent = 255;
};
