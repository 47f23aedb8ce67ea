// One collapsible bar of the toolbox: a header button with the bar's caption that folds
// the body away or shows it again, and the body holding the bar's controls in a grid.
#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QGridLayout;
class QToolButton;

class TToolboxBar : public QWidget
{
    Q_OBJECT
public:
    TToolboxBar(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    bool Collapsed() const { return m_collapsed; }
    void SetCollapsed(bool collapsed);
    // The body's grid, where the bar's owner places its controls.
    QGridLayout *Grid() const { return m_grid; }
    QWidget *Body() const { return m_body; }
    QToolButton *Header() const { return m_header; }

    // The theme's colours of the bar: the header is a gradient from gradientStart to
    // gradientEnd with its caption in headerText, the body is filled with body, and a
    // checked button of the body is filled with checked.
    void SetColors(const QColor &body, const QColor &gradientStart, const QColor &gradientEnd,
                   const QColor &headerText, const QColor &checked);
    QColor BodyColor() const { return m_bodyColor; }
    QColor GradientStart() const { return m_gradientStart; }
    QColor GradientEnd() const { return m_gradientEnd; }
    QColor HeaderTextColor() const { return m_headerText; }
    QColor CheckedColor() const { return m_checked; }

Q_SIGNALS:
    void CollapsedChanged(bool collapsed);

private:
    QToolButton *m_header;
    QWidget *m_body;
    QGridLayout *m_grid;
    bool m_collapsed = false;
    QColor m_bodyColor, m_gradientStart, m_gradientEnd, m_headerText, m_checked;
};
