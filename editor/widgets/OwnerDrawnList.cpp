/*
 * Draws combo box items through one routine for both places they appear. The delegate forwards
 * each row of the open list to PaintItem, and paintEvent calls it for the current item in the
 * closed box. PaintItem fills the background and picks the text colour, then calls the virtual
 * DrawItem, which a subclass can replace to change the content alone.
 */
#include "editor/widgets/OwnerDrawnList.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>

namespace {

class TOwnerDrawnDelegate : public QStyledItemDelegate
{
public:
    // The list is also the delegate's QObject parent, so m_list stays valid for the delegate's
    // lifetime.
    explicit TOwnerDrawnDelegate(TOwnerDrawnList *list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_list->PaintItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_list->ItemHeight());
    }

private:
    TOwnerDrawnList *m_list;
};

} // namespace

TOwnerDrawnList::TOwnerDrawnList(QWidget *parent, int itemHeight) : QComboBox(parent), m_itemHeight(itemHeight)
{
    setItemDelegate(new TOwnerDrawnDelegate(this));
}

void TOwnerDrawnList::PaintItem(QPainter &painter, const QRect &rect, int index, bool selected) const
{
    const QPalette &pal = palette();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    // The view's painter is shared between rows, so pen or hint changes made in DrawItem must not
    // leak out.
    painter.save();
    painter.fillRect(rect, pal.color(group, selected ? QPalette::Highlight : QPalette::Base));
    DrawItem(painter, rect, index, pal.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter.restore();
}

void TOwnerDrawnList::DrawItem(QPainter &painter, const QRect &rect, int index, const QColor &textColor) const
{
    painter.setPen(textColor);
    const int h = painter.fontMetrics().height();
    // Centres one text line: height 16 with a font height of 12 starts 2 pixels down.
    painter.drawText(QRect(rect.left() + 5, rect.top() + (rect.height() - h) / 2, rect.width() - 5, h),
                     Qt::AlignLeft | Qt::AlignVCenter, itemText(index));
}

void TOwnerDrawnList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Blanked so that the style adds no text or icon of its own beneath PaintItem's.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With no current item the index is -1 and the field stays as the style drew it.
    if (currentIndex() >= 0)
        PaintItem(painter, field, currentIndex(), hasFocus());
}
