#include "editor/toolbox/ToolboxBar.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TToolboxBar::TToolboxBar(const QString &name, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    // A bar is as tall as its header and body: the space below the bars stays empty.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_header = new QToolButton(this);
    m_header->setObjectName(name + QStringLiteral("Header"));
    m_header->setText(caption);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setAutoRaise(true);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);

    m_body = new QWidget(this);
    m_body->setObjectName(name + QStringLiteral("Body"));
    m_grid = new QGridLayout(m_body);
    m_grid->setContentsMargins(6, 2, 6, 6);
    m_grid->setHorizontalSpacing(4);
    m_grid->setVerticalSpacing(3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    connect(m_header, &QToolButton::clicked, this, [this] { SetCollapsed(!m_collapsed); });
}

QString TToolboxBar::Caption() const
{
    return m_header->text();
}

void TToolboxBar::SetCaption(const QString &caption)
{
    m_header->setText(caption);
}

void TToolboxBar::SetCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_body->setVisible(!collapsed);
    m_header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    Q_EMIT CollapsedChanged(collapsed);
}
