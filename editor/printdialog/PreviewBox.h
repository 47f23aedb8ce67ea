// The print dialog's paper preview paint box: copies the dialog's preview picture and
// reports mouse presses, moves and double clicks.
#pragma once

#include <QtWidgets/QWidget>
#include <functional>

class QPainter;

class TPreviewBox : public QWidget
{
    Q_OBJECT
public:
    explicit TPreviewBox(QWidget *parent = nullptr) : QWidget(parent) { setMouseTracking(true); }

    std::function<void(QPainter &)> OnPaint;
    std::function<void(Qt::MouseButton, const QPoint &)> OnMouseDown;
    std::function<void(const QPoint &)> OnMouseMove;
    std::function<void()> OnDoubleClick;
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
