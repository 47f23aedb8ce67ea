// The document window's canvas: shows the back buffer and hands mouse input to its window.
#pragma once

#include <QtWidgets/QWidget>

class TfrmDoc;

class TDocCanvas : public QWidget
{
public:
    TDocCanvas(TfrmDoc *doc, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TfrmDoc *m_doc;
};
