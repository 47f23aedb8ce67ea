// One collapsible bar of the toolbox: a header button with the bar's caption that folds
// the body away or shows it again, and the body holding the bar's controls in a grid.
#pragma once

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

Q_SIGNALS:
    void CollapsedChanged(bool collapsed);

private:
    QToolButton *m_header;
    QWidget *m_body;
    QGridLayout *m_grid;
    bool m_collapsed = false;
};
