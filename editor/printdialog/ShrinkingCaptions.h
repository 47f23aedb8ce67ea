// Captions that give way on a small screen: a label, a push button and a tool button that
// ask for their whole text but can be made narrower, showing the text cut in the middle
// ("Print … setup") and whole as a tooltip. Their text() stays the whole caption.
#pragma once

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

class TShrinkingLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TShrinkingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TShrinkingToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The caption cut in the middle to width pixels of metrics' font; an "&" marks the
// accelerator as in the caption and is kept when it survives the cut.
QString ShrunkCaption(const QString &caption, const QFontMetrics &metrics, int width);
