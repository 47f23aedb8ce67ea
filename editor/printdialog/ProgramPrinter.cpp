/*
 * Keeps the one printer object of the program and settles where its output goes.
 * EnsurePrinterSelected gives a printer without a target a queue or the PDF format;
 * ChoosePrintFile then asks for a file only when that format is PDF, so it belongs after the
 * first. PrinterPageInches and PrinterDisplayName only read the printer, while RunPrinterSetup
 * lets the user change it through the dialog services.
 */
#include "editor/printdialog/ProgramPrinter.h"

#include "editor/dialogs/FileDialogs.h"
#include "editor/printdialog/PrintLayoutForm.h"
#include "editor/services/DialogServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

QPrinter &ProgramPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

QString PdfPrinterName()
{
    return TPrintLayoutForm::Text(QStringLiteral("PdfPrinter"));
}

bool EnsurePrinterSelected(QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return true;
    // A named queue is only checked, not replaced: when the printing system no longer knows it,
    // the result is false and the name stays as it was.
    if (!printer.printerName().isEmpty())
        return !QPrinterInfo::printerInfo(printer.printerName()).isNull();
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            info = all.first();
    }
    if (!info.isNull() && !info.printerName().isEmpty()) {
        printer.setPrinterName(info.printerName());
        return true;
    }
    // Nothing set up: Qt writes PDF files without any printing system.
    printer.setOutputFormat(QPrinter::PdfFormat);
    return true;
}

bool ChoosePrintFile(QPrinter &printer, const QString &designName)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return true;
    QString fileName = printer.outputFileName();
    if (fileName.isEmpty()) {
        // Only the last extension goes: "box.v2.lbl" suggests "box.v2.pdf", and an empty design
        // name suggests "Labels.pdf".
        const QString base = QFileInfo(designName).completeBaseName();
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        fileName = QDir(folder).filePath((base.isEmpty() ? QStringLiteral("Labels") : base) + QStringLiteral(".pdf"));
    }
    const TFileDialogSetup setup{PdfPrinterName(), TPrintLayoutForm::Text(QStringLiteral("PdfFilter")), QStringLiteral("pdf"),
                                 QString(), QString(), 1, QString(), QString()};
    if (!ExecuteSaveDialog(fileName, setup))
        return false;
    printer.setOutputFileName(fileName);
    return true;
}

QSizeF PrinterPageInches(const QPrinter &printer)
{
    int dpi = printer.resolution();
    if (dpi <= 0)
        dpi = 300;
    // The same dpi serves for the pixels and the division, so it cancels out but for rounding:
    // 4800 pixels at 600 dpi give 8 inches. The guard above keeps the divisor from being zero.
    const QSize pixels = printer.pageLayout().paintRectPixels(dpi).size();
    return QSizeF(double(pixels.width()) / dpi, double(pixels.height()) / dpi);
}

QString PrinterDisplayName(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return PdfPrinterName();
    return printer.printerName();
}

bool RunPrinterSetup(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PSD"));
    return Dialogs().RunModal(dialog) == QDialog::Accepted;
}
