/*
 * Scans an area pixel by pixel and grows a box around those closer to the wanted colour than to
 * white or black.
 */
#include "support/ColourSearch.h"

#include <QtCore/QtGlobal>
#include <climits>

QRect FindColour(const QImage &image, const QColor &colour, QRect area)
{
    area = area.isEmpty() ? image.rect() : (area & image.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Reads four bytes per pixel, so the image must be in a 32-bit RGB format.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = line[x];
            const int toColour = qAbs(qRed(p) - colour.red()) + qAbs(qGreen(p) - colour.green())
                               + qAbs(qBlue(p) - colour.blue());
            const int toWhite = (255 - qRed(p)) + (255 - qGreen(p)) + (255 - qBlue(p));
            const int toBlack = qRed(p) + qGreen(p) + qBlue(p);
            // For pure blue, (127, 127, 255) is 254 from blue and 256 from white and counts; (128,
            // 128, 255) does not.
            if (toColour < toWhite && toColour < toBlack) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
