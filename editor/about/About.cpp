#include "editor/about/About.h"

#include "editor/about/EXEVersionData.h"
#include "editor/about/WebAddresses.h"
#include "editor/language/WindowTranslator.h"
#include "editor/services/DialogServices.h"
#include "editor/theme/ThemeSwitcher.h"
#include "editor/theme/ThemeUpdate.h"
#include "model/globals/WebPage.h"
#include "model/settings/RegistryCenter.h"
#include "model/services/ModelServices.h"
#include "editor/widgets/ScreenFit.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRadialGradient>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// The product picture: a disc with its hole.
QPixmap ProductPicture()
{
    // A new pixmap has undefined contents, so it is cleared before painting. The disc is 88 wide
    // inside 96, which leaves 4 pixels on each side for the outline and its smoothed edge, and the
    // gradient's radius of 44 ends exactly at the rim.
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(4, 4, 88, 88);
    QRadialGradient shine(disc.center(), 44);
    shine.setColorAt(0, QColor(0xe8, 0xec, 0xf4));
    shine.setColorAt(1, QColor(0x6a, 0x7f, 0xb0));
    painter.setBrush(shine);
    painter.setPen(QPen(QColor(0x4a, 0x58, 0x7a), 1.5));
    painter.drawEllipse(disc);
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    painter.drawEllipse(disc.center(), 10, 10);
    return pixmap;
}

// Changes one role in a copy of the label's own palette, so its other colours stay as they were.
void SetTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setPixmap(ProductPicture());
    m_label1 = new QLabel(QStringLiteral("Velmora"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont big = m_label1->font();
    big.setPixelSize(30);
    big.setBold(true);
    m_label1->setFont(big);
    m_label2 = new QLabel(QStringLiteral("version"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label4 = new QLabel(QStringLiteral("prerelease"), this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    // Designed colours as palettes, so that the dark theme can make them readable.
    QFont bold = m_label4->font();
    bold.setBold(true);
    m_label4->setFont(bold);
    SetTextColor(m_label4, QColor(0x80, 0x00, 0x00));
    m_label3 = new QLabel(this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setCursor(Qt::PointingHandCursor);
    SetTextColor(m_label3, QColor(0x00, 0x00, 0xFF));
    // Labels have no click signal, so the link's hover underline and click are made in
    // eventFilter. The loop below puts the other labels and the picture under the same filter,
    // which tells them apart by the watched object.
    m_label3->installEventFilter(this);
    m_button1 = new QPushButton(QStringLiteral("&OK"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setDefault(true);
    connect(m_button1, &QPushButton::clicked, this, &QDialog::accept);
    for (QLabel *label : {m_picture, m_label1, m_label2, m_label4})
        label->installEventFilter(this);

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_label1);
    texts->addWidget(m_label2);
    texts->addWidget(m_label4);
    texts->addSpacing(12);
    texts->addWidget(m_label3);
    texts->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(m_picture, 0, Qt::AlignTop);
    top->addSpacing(16);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(top);
    layout->addWidget(m_button1, 0, Qt::AlignRight);
    // Ties the window's size to the layout's size hint, so the box shrinks when FormShow hides a
    // label and grows when a text wraps onto more lines.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Long texts (a translation, a copyright line) wrap instead of widening the box.
    for (QLabel *label : {m_label1, m_label2, m_label4, m_label3}) {
        label->setWordWrap(true);
        label->setMaximumWidth(480);
    }
    KeepOnScreenWhenShown(this);

    m_translator = new TWindowTranslator(
        this, {{QStringLiteral("IDS_2"), QStringLiteral("(build %d)")},
               {QStringLiteral("IDS_3"), QStringLiteral("The web page cannot be shown: no web browser could be started "
                                                        "to open it.\n\nYou can open the page yourself:\n%s")}});
    // Stands after the names and designed texts have been set. FormShow later asks for
    // Label2.Caption, which is built from the object name given above, so renaming a label means
    // changing that key too.
    m_translator->CaptureDesign();
    m_translator->Apply();
}

void TfrmAbout::FormShow(const TEXEVersionData &version)
{
    m_label4->setVisible(version.PreRelease);
    const QString design = m_translator->Property(QStringLiteral("Label2.Caption"));
    if (const std::optional<QString> text = VersionText(version, design, m_translator->Text(QStringLiteral("IDS_2")))) {
        m_label2->setText(*text);
    } else {
        m_label2->hide();
        m_label4->hide();
    }
    m_label3->setText(BreakLongWords(version.LegalCopyright));
}

// Without an active theme switcher the stored Style setting decides. In the dark theme the palette
// is left untouched, since white would lie behind texts made light for a dark window.
void TfrmAbout::FormActivate()
{
    // White, unless the dark theme is in use.
    const TThemeSwitcher *switcher = TThemeSwitcher::Active();
    const bool dark = switcher ? switcher->IsDark()
                               : GetSetting(QStringLiteral("Style")).toString() == QLatin1String("Modern Dark");
    if (dark)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
}

// The address in the message is put together here, so the user can type or copy it. A site without
// a query gets "?a=velm&s=about" added, one that already has a query gets "&a=velm&s=about".
void TfrmAbout::Label3Click()
{
    // With no browser (or none that starts) the user still learns where the page is.
    if (!OpenWebPage(QLatin1String(kProductSite), QStringLiteral("about"))) {
        const QString site = QLatin1String(kProductSite);
        const QString address = site + (site.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
                                QStringLiteral("a=velm&s=about");
        Dialogs().ShowError(this, m_translator->Text(QStringLiteral("IDS_3")).replace(QStringLiteral("%s"), address));
    }
}

// Setting the palette sends a palette change event, which is neither of the two types tested here,
// so FormActivate does not call itself again.
bool TfrmAbout::event(QEvent *event)
{
    // The theme is applied as the window becomes active as well; the white comes after it.
    if (event->type() == QEvent::WindowActivate || event->type() == TThemeUpdate::ThemeAppliedEvent())
        FormActivate();
    return QDialog::event(event);
}

// Returning true ends an event's handling here. The press on the link must be stopped because a
// label ignores it and Qt would hand it to the window, whose mousePressEvent closes the box before
// the release could open the page. Neither release branch looks at which button was used.
bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label3) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont font = m_label3->font();
            font.setUnderline(event->type() == QEvent::Enter);
            m_label3->setFont(font);
        } else if (event->type() == QEvent::MouseButtonPress) {
            return true; // the link, not the panel below it
        } else if (event->type() == QEvent::MouseButtonRelease) {
            Label3Click();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A click on the picture or the other labels closes the box.
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Presses with other buttons go on to the dialog's default handling.
void TfrmAbout::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere on the window's panel closes it as well.
    if (event->button() == Qt::LeftButton)
        accept();
    else
        QDialog::mousePressEvent(event);
}

// With no active window the box has no parent and stands on its own.
void ShowAbout()
{
    TfrmAbout about(QApplication::activeWindow());
    about.FormShow(ExeVersion());
    Dialogs().RunModal(about);
}
