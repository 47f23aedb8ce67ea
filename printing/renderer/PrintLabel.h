// Prints a design through a print layout on a print target: on paper (a printer or a PDF
// file) or on the preview's pages. Each placed label's side is rendered once per sheet at
// the print zoom, drawn at every position of its type, cut where it would cover a label
// already on the sheet, and outlined with cut lines, fold lines and booklet page numbers.
#pragma once

class TCDLabel;
class TCDSide;
class TCustomFields;
class TPrintLayout;
class PrintTarget;
class QImage;

enum class TPrintResult {
    Printed,   // the job ended (or the preview's pages are ready)
    Cancelled, // Cancel in the progress window: nothing was printed, the preview is empty
    Aborted,   // no placed label is selected, or the paper was not turned: nothing to say
};

// Prints copies sheets (the preview: one). fields is the data-merge table (null: the
// design's own): with data, every sheet shows the next unprinted record and the printer makes
// no copies itself; the records are marked printed only when the whole job ended well.
// The target is a preview when target.IsPreview(). Errors of the target or of rendering
// propagate (PrintError and others) after the job was dropped. The design is only read:
// what a window shows of it (zoom, side, page, renderings) stays as it was.
TPrintResult PrintLabel(const TCDLabel &label, const TPrintLayout &layout, int copies, PrintTarget &target,
                        TCustomFields *fields = nullptr);

// Renders one side at zoom (callers pass 100) into bitmap, which is resized to the
// printed label: round labels without their ring, the booklet as an open spread (first
// page on the right, the last one on the left when the pages fill whole sheets), the
// sleeve folded.
void RenderSideToBitmap(const TCDSide &side, QImage &bitmap, int zoom);
