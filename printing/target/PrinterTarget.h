// A QPrinter as print target: a PDF file, or a CUPS queue.
//
// For a queue, the job is first written to a private spool file and handed to CUPS at
// EndDoc with the printer's CUPS options (trays, media type), its copies, paper and
// orientation. Abort then really drops the job: Qt's own engine cannot abort and would
// hand the unfinished job to the printer when its painter ends.
//
// A PDF file is written beside its final name and takes that name only when the job ended
// well: a job that fails or is cancelled leaves a file already there as it was.
#pragma once

#include "printing/target/PrintTarget.h"

#include <QtGui/QPainter>

class QPrinter;

class PrinterTarget : public PrintTarget
{
public:
    // printer: not owned, must outlive the target.
    explicit PrinterTarget(QPrinter &printer);
    ~PrinterTarget() override;

    QPrinter &Printer() { return m_printer; }

    QPageLayout PageLayout() const override;
    bool SetPageLayout(const QPageLayout &layout) override;
    // A CUPS queue makes copies itself; a PDF file does not.
    bool CanCopy() const override;
    void SetCopies(int copies) override { m_copies = copies > 0 ? copies : 1; }
    int Copies() const override { return m_copies; }

    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    // A queue gets nothing; a PDF file keeps what it held before the job.
    void Abort() override;
    bool Printing() const override { return m_painter.isActive(); }
    // A PDF file (a queue's job only passes through a spool file).
    bool WritesFile() const override { return m_spoolFile.isEmpty() && !IsQueue(); }
    QPainter *Painter() override { return m_painter.isActive() ? &m_painter : nullptr; }

    int DpiX() const override;
    int DpiY() const override;

    // The CUPS job id of the last job handed to a queue; 0 when none was.
    int LastJobId() const { return m_lastJobId; }

private:
    bool IsQueue() const;
    void Submit();
    void DropSpoolFile();
    // Gives the finished PDF its name, replacing a file of that name.
    void CommitPdfFile();
    // Removes the unfinished PDF; the printer writes to the file's own name again.
    void DropPdfFile();

    QPrinter &m_printer;
    QPainter m_painter;
    int m_copies = 1;
    int m_lastJobId = 0;
    QString m_spoolFile; // set while a queue job runs
    QString m_pdfChosen; // the file name the printer was given, while its job runs
    QString m_pdfFile;   // the file that name writes (a link's target)
    QString m_pdfTemp;   // where that job is written until it ended well
};
