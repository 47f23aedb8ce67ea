// What the page renderer draws through: a print job with pages, a painter, and the
// metrics of the device in device pixels. Targets: a QPrinter (PDF file or CUPS queue),
// the preview's page pictures, and a recorder for tests.
//
// Device pixels are counted from the printable area's top-left corner, as the painter
// draws; PrintingOffset is where that corner lies on the paper.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPageLayout>
#include <stdexcept>

class QPainter;

// A job that cannot be started, continued or handed to the printing system.
class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

class PrintTarget
{
public:
    virtual ~PrintTarget();

    // Paper, orientation and printable margins. Changes take effect at the next BeginDoc
    // (or the next page of the preview) and are refused while a job runs on a printer.
    virtual QPageLayout PageLayout() const = 0;
    virtual bool SetPageLayout(const QPageLayout &layout) = 0;
    bool SetOrientation(QPageLayout::Orientation orientation);

    // Job title, copies the device makes itself (only when CanCopy).
    void SetTitle(const QString &title) { m_title = title; }
    const QString &Title() const { return m_title; }
    virtual bool CanCopy() const { return false; }
    virtual void SetCopies(int copies) {}
    virtual int Copies() const { return 1; }

    // BeginDoc starts the job with its first page; throws PrintError when it cannot.
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    // Ends the job and hands it on; throws PrintError when that fails.
    virtual void EndDoc() = 0;
    // Drops the job: nothing of it is printed or kept.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    // The painter of the current page; null when no job runs.
    virtual QPainter *Painter() = 0;
    virtual bool IsPreview() const { return false; }
    // The job is written to a file rather than to paper: nobody turns a sheet between two
    // passes, and one job holds both.
    virtual bool WritesFile() const { return false; }

    // Resolution in pixels per inch (LOGPIXELSX, LOGPIXELSY).
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // The printable area (HORZRES x VERTRES).
    virtual QSize PageSizePixels() const;
    // The whole sheet in the current orientation (the physical page size).
    virtual QSize PaperSizePixels() const;
    // The printable area's corner on the sheet (the printing offset).
    virtual QPoint PrintingOffset() const;

private:
    QString m_title;
};
