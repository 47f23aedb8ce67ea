// PDF files in the printing tests: a printer that writes one, its pages read back as
// pixels by poppler's pdftoppm, the list of pictures pdfimages finds in it, and pictures
// kept for a look by eye.
#pragma once

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtPrintSupport/QPrinter>

// Makes the printer write the PDF file pdf at dpi.
inline void SetPdfOutput(QPrinter &printer, const QString &pdf, int dpi)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(dpi);
}

// Page `page` (from 1) of a PDF at dpi; null when it cannot be read.
inline QImage PdfPage(const QString &pdf, int dpi, int page)
{
    QTemporaryDir dir;
    QProcess run;
    run.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
              {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
               QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
               dir.filePath(QStringLiteral("page"))});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return QImage();
    return QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
}

// The first page of a PDF at dpi; null when it cannot be read.
inline QImage PdfFirstPage(const QString &pdf, int dpi)
{
    return PdfPage(pdf, dpi, 1);
}

// The lines of "pdfimages -list" for a PDF, without its two header lines.
inline QStringList PdfImageList(const QString &pdf)
{
    QProcess run;
    run.start(QStandardPaths::findExecutable(QStringLiteral("pdfimages")), {QStringLiteral("-list"), pdf});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return {};
    return QString::fromLatin1(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
}

// Copies a picture to $VELMORA_LOOK_DIR when set, for a look by eye.
inline void KeepForLook(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_LOOK_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name);
}
