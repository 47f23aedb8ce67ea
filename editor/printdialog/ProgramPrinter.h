// The program's printer: one QPrinter that the print dialog, printer setup and printing
// share for the whole run, so that a chosen printer, tray and media type stay chosen.
#pragma once

#include <QtCore/QSizeF>
#include <QtCore/QString>

class QPrinter;
class QWidget;

QPrinter &ProgramPrinter();

// True when the printer has somewhere to print: a PDF file or a queue. A printer with
// neither takes the system's default queue, else the first one; false when there is none.
bool EnsurePrinterSelected(QPrinter &printer);

// The printable page in inches (device pixels over the horizontal resolution, 300 dpi
// when the device reports none).
QSizeF PrinterPageInches(const QPrinter &printer);

// The printer name shown to the user: the queue, or the PDF file's name.
QString PrinterDisplayName(const QPrinter &printer);

// The printer setup dialog; true on OK.
bool RunPrinterSetup(QPrinter &printer, QWidget *parent);
