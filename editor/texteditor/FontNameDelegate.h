// Draws each entry of a font-name list in its own face at 12 points; rows are one and a
// half times the default row height.
#pragma once

#include <QtWidgets/QStyledItemDelegate>

class TFontNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
