// Prints one picture on a print target at a size chosen by a size mode, at a position in
// inches from the paper's corner.
//
// Size modes: 0 the picture's own resolution (shrunk to the printable area when larger),
// 1 fit to the printable width, 2 Width inches wide, 3 Height inches high, 4 Width x
// Height inches, 5 the whole printable area. Other values behave as 1. Modes 0, 2, 3
// and 4 place the picture at Left, Top; modes 1 and 5 at the printable area's corner.
#pragma once

#include "platform/GdiRect.h"

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>
#include <vector>

class QPainter;

class PrintTarget;

class TDibGraphicPrinter
{
public:
    // The target is not owned and must outlive the printer object.
    explicit TDibGraphicPrinter(PrintTarget &target);

    int SizeMode() const { return m_sizeMode; }
    // With AutoDoc set, leaving mode 4 first turns the paper to match Width and Height.
    void SetSizeMode(int mode);
    double Width = 5.0;  // inches, modes 2, 3, 4
    double Height = 5.0;
    double Left = 0.0;   // inches from the paper's corner, modes 0, 2, 3, 4
    double Top = 0.0;
    // Set: Print turns the paper to suit the picture and runs a job of its own.
    bool AutoDoc = true;
    QString Title;

    // Refreshes the device data from the target.
    void ReadDevice();

    // Where the picture lands, in device pixels from the printable area's corner. A
    // resolution of 0 or less counts as the screen's. Empty for an empty picture.
    TRect DestinationRect(QSize picture, double resolutionX, double resolutionY) const;

    // Prints the picture at the resolution it carries (dots per metre).
    void Print(const QImage &picture);
    // Prints the picture at the given resolution (pixels per inch). Throws PrintError for
    // an empty picture or a job that fails; with AutoDoc the job is then aborted.
    void Print(const QImage &picture, double resolutionX, double resolutionY);

    // Prints a picture of size pixels at the given resolution at each of the positions
    // (inches from the paper's corner, as Left and Top), exactly as Print would, without
    // the whole picture ever existing: draw fills band with the picture's rows from its top
    // on, a band of rows at a time, and each band is printed at every position before the
    // next is drawn (a PDF stores it once). Size mode 0; band is reused between calls.
    void PrintRows(QSize size, double resolutionX, double resolutionY, const std::vector<QPointF> &positions,
                   const std::function<void(QImage &band, int top)> &draw, QImage::Format format);

    // True for a picture of this many bytes and rows that goes to the device as bands of
    // rows rather than at once.
    static bool GoesInBands(qint64 bytes, int rows);

    // Device data as last read.
    int PageWidth() const { return m_horzRes; }
    int PageHeight() const { return m_vertRes; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    QPoint PrintingOffset() const { return QPoint(m_offsetX, m_offsetY); }
    int RightMargin() const { return m_rightMargin; }
    int BottomMargin() const { return m_bottomMargin; }

private:
    // Draws a picture into its device rectangle; a large one goes as bands of rows, so that
    // the device never converts the whole picture at once.
    void DrawInBands(QPainter &painter, const QImage &picture, const TRect &rect);
    // The device rows of a band's edge: whole rows, so that bands meet without a seam and
    // the picture keeps its exact rectangle.
    static int BandEdge(const TRect &rect, int row, int rows);

    PrintTarget &m_target;
    // Bands of rows over the last large picture, kept so that printing it again at another
    // position reuses what the device made of them.
    std::vector<QImage> m_bands;
    qint64 m_bandsOf = 0;
    QImage m_rows; // the band PrintRows draws into
    int m_sizeMode = 1;
    int m_horzRes = 0;
    int m_vertRes = 0;
    int m_dpiX = 0;
    int m_dpiY = 0;
    int m_offsetY = 0;
    int m_offsetX = 0;
    int m_bottomMargin = 0;
    int m_rightMargin = 0;
};
