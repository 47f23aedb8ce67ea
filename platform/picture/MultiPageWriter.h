// Collects the pages of a multi-page picture file (TIFF or PDF) and writes the file once,
// when Finish() is called. Pages may be replaced before then (spreads built from pages).
#pragma once

#include "platform/picture/Picture.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtGui/QImage>

class MultiPageWriter
{
public:
    // cls must be PictureClass::Tiff or PictureClass::Pdf.
    MultiPageWriter(const QString &fileName, PictureClass cls);

    static bool IsMultiPage(PictureClass cls) { return cls == PictureClass::Tiff || cls == PictureClass::Pdf; }

    void AddPage(const QImage &image, double dpiX, double dpiY);
    void AddPage(const Picture &picture) { AddPage(picture.Image(), picture.DpiX(), picture.DpiY()); }
    int PageCount() const { return m_pages.size(); }
    const QImage &Page(int index) const { return m_pages.at(index); }
    void ReplacePages(const QList<QImage> &pages, double dpiX, double dpiY);

    // Writes all pages to the file (through a temporary file, so a failure leaves any
    // old file whole). Throws PictureError.
    void Finish();

private:
    QString m_fileName;
    PictureClass m_class;
    QList<QImage> m_pages;
    QList<QPointF> m_dpis;
};
