// A zoomable picture view: the picture drawn at a zoom in percent, moved by dragging in
// pan mode, a rubber band drawn in selection mode, and presses on the picture reported
// in view coordinates (the picture's top-left corner at zoom is the origin). A transparent
// colour is shown as the canvas shows it: its pixels let the view's background through.
#pragma once

#include "platform/TColor.h"

#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class TImageView : public QWidget
{
    Q_OBJECT
public:
    enum TMode { Pan, Select, None };

    explicit TImageView(QWidget *parent = nullptr);

    const QImage &Image() const { return m_image; }
    QImage &Image() { return m_image; }
    void SetImage(const QImage &image);
    // The colour drawn transparent (clNone for none); the picture itself is not changed.
    TColor TransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(TColor color);
    // The picture as the view draws it, its transparent colour applied.
    QImage ShownImage() const;
    double Zoom() const { return m_zoom; }
    void SetZoom(double percent);
    void SetMode(TMode mode);
    TMode Mode() const { return m_mode; }
    // The rubber band in view coordinates (empty when none).
    QRect Selection() const { return m_selection; }
    void SetSelection(const QRect &r);
    // The selection in picture pixels: each edge x 100 / zoom, rounded.
    QRect SelectionInPicture() const;
    // Crops the picture to the selection; the selection is cleared.
    void CropToSelection();
    // Where the picture's top-left corner is drawn.
    QPoint Origin() const;

Q_SIGNALS:
    void SelectionChanged(const QRect &selection);
    void ImagePressed(const QPoint &viewPoint);
    void ImageDoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    TColor m_transparentColor = clNone;
    // The keyed copy drawn, and what it was made from.
    mutable QImage m_shown;
    mutable qint64 m_shownKey = 0;
    mutable TColor m_shownColor = clNone;
    double m_zoom = 100.0;
    TMode m_mode = Pan;
    QPoint m_pan;
    QPoint m_dragStart;
    QPoint m_panStart;
    bool m_dragging = false;
    QRect m_selection;
};
