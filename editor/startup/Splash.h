// The splash window shown before the main window: borderless, centred on the screen,
// closing after 3000 ms or on a click.
#pragma once

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

class QLabel;

class TfrmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    QTimer *Timer1() { return &m_timer1; }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer1;
    QLabel *m_label1;
};

// Shows the splash modally; returns when it has closed.
void RunSplash();
