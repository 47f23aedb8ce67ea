// Paper trays and media types of a CUPS printer: listed with their names, the id of the
// one in effect, and chosen for the next job through the printer's CUPS options
// ("media-source", "media-type"). Ids come from MediaIds.h, so a choice is made by id,
// never by a position in a list.
#pragma once

#include <QtCore/QString>
#include <vector>

class QPrinter;

struct TPrinterChoice
{
    int ID = 0;
    QString Keyword; // the CUPS keyword, such as "manual" or "photographic-glossy"
    QString Name;    // shown to the user
};

struct TPrinterChoices
{
    std::vector<TPrinterChoice> Items; // in the order the printer reports them
    // The entry in effect: the printer's own choice, else the queue's default. Index is
    // its position in Items (-1 and ID 0 when none is known or it is not listed).
    int Index = -1;
    int ID = 0;
};

// Empty for a printer that is not a CUPS queue, a queue CUPS does not know, or when CUPS
// cannot be reached.
TPrinterChoices ListPrinterBins(const QPrinter &printer);
TPrinterChoices ListPrinterMediaTypes(const QPrinter &printer);
// The id of the tray in effect; 0 when it is not among the listed ones.
int GetPrinterBin(const QPrinter &printer);

// Choose the tray or media type with this id for the printer's next job; 0 leaves the
// choice to the printer. False when the printer lists no entry with that id (nothing
// changes). Throws PrintError with the main window's text "IDS_29" when the printer is
// not a CUPS queue and so keeps no job options.
bool SetPrinterBin(QPrinter &printer, int binId);
bool SetPrinterMediaType(QPrinter &printer, int mediaId);
