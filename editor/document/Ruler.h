// A ruler beside the canvas: a scale in the display unit at the document's zoom, the
// page's edges, the pointer position and the selection range.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class TRuler : public QWidget
{
    Q_OBJECT
public:
    enum TUnit { ruInches = 0, ruCentimetres = 1, ruMillimetres = 2 };

    TRuler(Qt::Orientation orientation, QWidget *parent = nullptr);

    // unit and tick step in that unit (0.5 inch, 1 cm, 10 mm).
    void SetUnit(TUnit unit, double step);
    TUnit Unit() const { return m_unit; }
    double Step() const { return m_step; }
    // Offsets of the page's start and end from the ruler's ends, in ruler pixels.
    void SetPageOffsets(int start, int end);
    int PageStart() const { return m_pageStart; }
    int PageEnd() const { return m_pageEnd; }
    void SetZoom(int percent);
    int Zoom() const { return m_zoom; }
    void SetPointer(int position);
    int Pointer() const { return m_pointer; }
    // An empty range (0, 0) shows nothing.
    void SetSelection(int from, int to);
    int SelectionFrom() const { return m_selFrom; }
    int SelectionTo() const { return m_selTo; }
    // The numbers written along the scale at the last paint.
    const QStringList &Labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    TUnit m_unit = ruInches;
    double m_step = 0.5;
    int m_pageStart = 0;
    int m_pageEnd = 0;
    int m_zoom = 100;
    int m_pointer = -1;
    int m_selFrom = 0;
    int m_selTo = 0;
    QStringList m_labels;
};
