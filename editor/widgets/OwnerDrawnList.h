// A drop-down list whose items (in the list and in the closed box) are drawn by the
// class itself: the background in the highlight colours when selected, else the list's
// colours, then DrawItem.
#pragma once

#include <QtWidgets/QComboBox>

class TOwnerDrawnList : public QComboBox
{
    Q_OBJECT
public:
    TOwnerDrawnList(QWidget *parent, int itemHeight);

    int ItemHeight() const { return m_itemHeight; }
    // Draws item index into rect (the background is already filled); textColor is the
    // colour of text on that background.
    virtual void DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const;
    // Paints item index as the list shows it, background included.
    void PaintItem(QPainter &painter, const QRect &rect, int index, bool selected) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_itemHeight;
};
