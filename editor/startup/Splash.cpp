#include "editor/startup/Splash.h"

#include "editor/about/EXEVersionData.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>

TfrmSplash::TfrmSplash(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(460, 260);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setStyleSheet(QStringLiteral("color: #d8dce6;"));
    // In the 460 by 260 window the label starts at y 220 and is 412 wide, leaving 24 pixels on
    // either side.
    m_label1->setGeometry(24, height() - 40, width() - 48, 20);
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(3000);
    m_timer1.setSingleShot(true);
    connect(&m_timer1, &QTimer::timeout, this, &QDialog::accept);
}

void TfrmSplash::showEvent(QShowEvent *event)
{
    // Without a primary screen the window is not moved.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_label1->setText(ExeVersion().LegalCopyright);
    // Started here so that the interval counts from showing; a repeated show starts it afresh.
    m_timer1.start();
    QDialog::showEvent(event);
}

void TfrmSplash::mousePressEvent(QMouseEvent *)
{
    accept();
}

void TfrmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x2b, 0x33, 0x45));
    gradient.setColorAt(1, QColor(0x12, 0x16, 0x20));
    painter.fillRect(rect(), gradient);
    // A disc with its hole, and the product name beside it.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(36, 50, 140, 140);
    // The radius is half the disc's width, so the darker colour is reached exactly at the rim.
    QRadialGradient shine(disc.center(), 70);
    shine.setColorAt(0, QColor(0xe8, 0xec, 0xf4));
    shine.setColorAt(1, QColor(0x8a, 0x9b, 0xc0));
    painter.setBrush(shine);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(disc);
    // The hole is painted over the disc in the gradient's top colour, not cut out.
    painter.setBrush(QColor(0x2b, 0x33, 0x45));
    painter.drawEllipse(disc.center(), 16, 16);
    QFont font = painter.font();
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xf0, 0xf2, 0xf8));
    painter.drawText(QRectF(200, 80, 240, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora"));
    font.setPixelSize(14);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(0xb0, 0xb8, 0xcc));
    painter.drawText(QRectF(202, 140, 240, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Labels and covers for discs"));
}

void RunSplash()
{
    TfrmSplash splash;
    splash.exec();
}
