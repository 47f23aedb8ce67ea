// What the new-label wizard's choices do to the design it starts: the title on the
// chosen sides, the background picture, reading the drive, saving and printing.
#pragma once

#include <QtCore/QString>

class TCDLabel;
class TDocumentManager;
struct TNewWizardRec;

// Adds title as a transparent text in the record's title font at the end of each chosen
// side's objects (a circled text on the disc and the business card) and sets it as the
// text of the spines when asked. No undo step: the design's history starts with it.
void AddWizardTitles(TCDLabel &label, const TNewWizardRec &rec, const QString &title);

// Frees the background of each chosen side and, when the record's picture file exists,
// gives it that picture, tiled as the record says. A picture that cannot be read is
// reported once and the sides are left without a background.
void SetWizardBackgrounds(TCDLabel &label, const TNewWizardRec &rec);

// Opens the new design from the record (the default template and its print layout, or
// the template file), then reads the drive, replaces the title from an audio CD, adds
// titles and backgrounds, and saves and prints when asked. False when nothing was opened.
bool ApplyNewWizardChoices(TDocumentManager &documents, const TNewWizardRec &rec);
