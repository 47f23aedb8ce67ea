#include "editor/printdialog/ProgramPrinter.h"

#include "editor/services/DialogServices.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

QPrinter &ProgramPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool EnsurePrinterSelected(QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return true;
    if (!printer.printerName().isEmpty())
        return true;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (all.isEmpty())
            return false;
        info = all.first();
    }
    printer.setPrinterName(info.printerName());
    return !printer.printerName().isEmpty();
}

QSizeF PrinterPageInches(const QPrinter &printer)
{
    int dpi = printer.resolution();
    if (dpi <= 0)
        dpi = 300;
    const QSize pixels = printer.pageLayout().paintRectPixels(dpi).size();
    return QSizeF(double(pixels.width()) / dpi, double(pixels.height()) / dpi);
}

QString PrinterDisplayName(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return QFileInfo(printer.outputFileName()).fileName();
    return printer.printerName();
}

bool RunPrinterSetup(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PSD"));
    return Dialogs().RunModal(dialog) == QDialog::Accepted;
}
