/*
 * Adjusts only what goes into and comes out of QStyledItemDelegate, which still draws and
 * measures; the row's display text serves as the font family.
 */
#include "editor/texteditor/FontNameDelegate.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>

void TFontNameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem face(option);
    QFont font(index.data(Qt::DisplayRole).toString());
    font.setPointSize(12);
    face.font = font;
    // Replaced along with the font so that text is measured in the face it is drawn in.
    face.fontMetrics = QFontMetrics(font);
    QStyledItemDelegate::paint(painter, face, index);
}

QSize TFontNameDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Whole-number arithmetic: 17 becomes 25.
    size.setHeight(size.height() * 3 / 2);
    return size;
}
