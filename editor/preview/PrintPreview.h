// The print preview window: the pages a print run would put on paper, one at a time, at
// actual size or fitted to the window's height. Closing with Print asks for the real run.
#pragma once

#include "printing/preview/Preview.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

class QAction;
class QScrollArea;
class QWidget;
class TCDLabel;
class TCustomFields;
class TPrintLayout;

class TfrmPrintPreview : public QDialog
{
    Q_OBJECT
public:
    // printer: the device the pages stand for (not owned, must outlive the window).
    explicit TfrmPrintPreview(PrintTarget &printer, QWidget *parent = nullptr);
    ~TfrmPrintPreview() override;

    TPreview &Preview() { return m_preview; }

    // Shows page index (1-based, kept within the pages) and redraws.
    void ShowPage(int index);
    // The drawn view: the page with its frame and shadow on the window colour.
    const QImage &BackBuffer() const { return m_buffer; }
    bool FullPage() const;

    QAction *APrevPage = nullptr;
    QAction *ANextPage = nullptr;
    QAction *AActual = nullptr;
    QAction *AFull = nullptr;
    QAction *APrint = nullptr;
    QAction *AClose = nullptr;

    // Renders the design into a new preview window with one copy, remembers the layout's
    // name as the last one used, and shows the window. True when the user chose to print.
    // A render that was cancelled or had nothing to print shows no window.
    static bool Execute(const TCDLabel &label, const TPrintLayout &layout, PrintTarget &printer,
                        TCustomFields *fields = nullptr, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class PaintBox;
    void DrawView();

    TPreview m_preview;
    QScrollArea *m_scrollBox = nullptr;
    PaintBox *m_paintBox = nullptr;
    QImage m_buffer;
};
