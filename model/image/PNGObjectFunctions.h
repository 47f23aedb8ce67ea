// Plain routines on images with a separate alpha channel: the cached renderings of
// objects are built and drawn with them. "RGBA" means non-premultiplied
// QImage::Format_ARGB32; "RGB" any opaque true-colour format. New images start fully
// transparent. Routines that need RGBA convert any other input to it first.
#pragma once

#include "platform/GdiRect.h"
#include "platform/TColor.h"

#include <QtGui/QImage>
#include <stdexcept>

class QPainter;

// Raised by ResizePNG for grey, palette and other non-true-colour images.
class PNGFormatError : public std::runtime_error
{
public:
    PNGFormatError() : std::runtime_error("Only COLOR_RGBALPHA and COLOR_RGB formats are supported") {}
};

// True for non-premultiplied ARGB32, the one RGBA form the routines work on.
bool IsRGBA(const QImage &image);
// Converts any image to non-premultiplied ARGB32 (an opaque image gets alpha 255).
void EnsureRGBA(QImage &image);

// A picture as an image with alpha: every pixel of the transparent colour (when given,
// clNone for none) becomes transparent. The result is RGBA when at least one pixel was
// keyed, else opaque RGB (Format_RGB32).
QImage GraphicToPNG(const QImage &graphic, TColor transparentColor = clNone);

// Bilinear resampling in place; RGB stays RGB, RGBA stays RGBA. Throws PNGFormatError
// for other formats and std::invalid_argument for a size below 1 x 1.
void ResizePNG(QImage &image, int width, int height);
// Rows firstRow .. firstRow + rowCount - 1 of what ResizePNG would make of image at
// width x height, pixel for pixel the same: a large picture can be resampled a band at a time.
QImage ResizedRows(const QImage &image, int width, int height, int firstRow, int rowCount);
// The part of what ResizePNG would make of image at width x height (clipped to it), pixel
// for pixel the same: only what is seen of a huge picture is resampled.
QImage ResizedPart(const QImage &image, int width, int height, const QRect &part);
// Every alpha := Round(percent / 100 x alpha).
void ScalePNGAlpha(QImage &image, double percent);
// Pixels within tolerance percent of the largest colour distance from the colour get
// alpha 0.
void MakeColorTransparent(QImage &image, TColor color, int tolerance);
// Black silhouette with every alpha := Round(opacity x alpha / 255).
void PNGToShadow(QImage &image, int opacity);
// Composites top over bottom at (x, y); the result (bottom's size) replaces top.
void BlendPNGOver(QImage &top, const QImage &bottom, int x, int y);
// Copies source into destination at (x, y); target alpha := min(255, target + source).
void DrawPNGOnPNG(int x, int y, const QImage &source, QImage &destination);
// Copies rect of source to (x, y) of destination with added alpha; parts of the rect
// outside the source and targets outside the destination are skipped.
void CopyPNGRect(const QImage &source, QImage &destination, const TRect &rect, int x, int y);
// Crops in place to rect; parts of rect outside the image stay transparent.
void CropPNG(QImage &image, const TRect &rect);
void FlipPNGHorizontal(QImage &image);
void FlipPNGVertical(QImage &image);
// Quarter turns anticlockwise and clockwise.
void RotatePNGLeft(QImage &image);
void RotatePNGRight(QImage &image);
// True when some pixel of the 8-bit mask under rect (an image of w x h at rect's
// top-left) hides anything: a canvas pixel left of or above the mask reads its first
// column or row; pixels beyond its right or bottom edge are not weakened. False for a
// null mask or one that is not 8-bit grey.
bool MaskHidesUnder(const QImage &mask, const TRect &rect, int w, int h);
// One row of w pixels of an RGBA image whose first pixel lies on canvas pixel (canvasX,
// canvasY), premultiplied with every alpha weakened by the mask pixel under it, as
// DrawPNGMasked draws it (the same reading of the mask's edges as MaskHidesUnder).
void MaskedPremultipliedRow(const QRgb *src, QRgb *dest, int w, const QImage &mask, int canvasX, int canvasY);
// The rows [First, End) of a painter's coordinates that land on its device: all of them
// unless the painter only translates (a picture drawn a band of rows at a time).
struct TRowSpan
{
    int First = 0;
    int End = 0;
};
TRowSpan PainterRows(const QPainter &canvas);
// Draws a copy of image into rect of the canvas with every alpha weakened by the mask
// (an 8-bit image, 0 shows and 255 hides; the mask pixel is that of the canvas pixel).
// The image is drawn at its own size at rect's top-left and is not changed; only its rows
// that land on the device are worked on. premultiplied may give a premultiplied copy of
// the image, drawn as it is where the mask hides nothing.
// maskOrigin is the canvas point of the mask's top-left pixel.
void DrawPNGMasked(QPainter &canvas, const QImage &image, const QImage &mask, const TRect &rect,
                   const QImage *premultiplied = nullptr, QPoint maskOrigin = QPoint());
