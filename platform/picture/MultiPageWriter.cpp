/*
 * Page images and their resolutions sit in two parallel lists that grow and are emptied together,
 * so one index means the same page in both. The constructor refuses picture classes that hold one
 * page, which lets Finish treat whatever is not TIFF as PDF.
 */
#include "platform/picture/MultiPageWriter.h"

#include "platform/picture/PictureCodecs.h"
#include "platform/SaveFile.h"


MultiPageWriter::MultiPageWriter(const QString &fileName, PictureClass cls)
    : m_fileName(fileName), m_class(cls)
{
    if (!IsMultiPage(cls))
        throw PictureError(QStringLiteral("Only TIFF and PDF files hold more than one page."));
}

void MultiPageWriter::AddPage(const QImage &image, double dpiX, double dpiY)
{
    if (image.isNull())
        throw PictureError(QStringLiteral("An empty page cannot be added."));
    m_pages.append(image);
    m_dpis.append(QPointF(dpiX, dpiY));
}

void MultiPageWriter::ReplacePages(const QList<QImage> &pages, double dpiX, double dpiY)
{
    m_pages.clear();
    m_dpis.clear();
    for (const QImage &page : pages)
        AddPage(page, dpiX, dpiY);
}

void MultiPageWriter::Finish()
{
    if (m_pages.isEmpty())
        throw PictureError(QStringLiteral("There are no pages to write."));
    // The whole file is encoded in memory first, so an encoding error is thrown before the disk is
    // touched.
    const QByteArray bytes = m_class == PictureClass::Tiff
        ? PictureCodecs::WriteTiffPages(m_pages, m_dpis)
        : PictureCodecs::WritePdfPages(m_pages, m_dpis);
    QString cause;
    if (!SaveWholeFile(m_fileName, bytes, &cause))
        throw PictureError(QStringLiteral("Cannot write \"%1\": %2").arg(m_fileName, cause));
}
