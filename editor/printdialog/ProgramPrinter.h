// The program's printer: one QPrinter that the print dialog, printer setup and printing
// share for the whole run, so that a chosen printer, tray and media type stay chosen.
#pragma once

#include <QtCore/QSizeF>
#include <QtCore/QString>

class QPrinter;
class QWidget;

QPrinter &ProgramPrinter();

// The printer every printer choice offers, also on a machine with no printer set up:
// it writes a PDF file, asked for when a job starts.
QString PdfPrinterName();

// True when the printer has somewhere to print: the PDF printer, or a queue the printing
// system knows. A printer with neither takes the system's default queue, else the first
// one, else the PDF printer. False only for a named queue that cannot be reached.
bool EnsurePrinterSelected(QPrinter &printer);

// For the PDF printer, asks for the file the job writes, starting from the last one (or
// designName in the documents folder) and keeping the choice for the next job. False when
// the user cancels. True at once for a queue.
bool ChoosePrintFile(QPrinter &printer, const QString &designName);

// The printable page in inches (device pixels over the horizontal resolution, 300 dpi
// when the device reports none).
QSizeF PrinterPageInches(const QPrinter &printer);

// The printer name shown to the user: the queue, or the PDF printer's name.
QString PrinterDisplayName(const QPrinter &printer);

// The printer setup dialog; true on OK.
bool RunPrinterSetup(QPrinter &printer, QWidget *parent);
