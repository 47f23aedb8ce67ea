#include "editor/theme/ThemeUpdate.h"

#include "editor/theme/IconSets.h"
#include "editor/theme/ModernColorCache.h"
#include "editor/theme/ThemeSwitcher.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>

#include <algorithm>

namespace {

// The palette a control was given by its window before any theme touched it; kept on
// the control so that every theme starts again from it.
const char *const DesignedPaletteProperty = "DesignedPalette";
const char *const RichEditKeptProperty = "ThemeKept";

QColor Classic(TColor color)
{
    return TColorToQColor(ColorToRGB(color));
}

// Sets a colour for enabled controls (active and inactive windows). The disabled group is
// left to the theme's palette, which greys disabled text in every theme.
void SetEnabledColor(QPalette &palette, QPalette::ColorRole role, const QColor &color)
{
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
}

bool IsRichEdit(const QWidget *w)
{
    const auto *edit = qobject_cast<const QTextEdit *>(w);
    return edit && edit->acceptRichText();
}

bool IsLabelLike(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QGroupBox *>(w) ||
           qobject_cast<const QRadioButton *>(w) || qobject_cast<const QCheckBox *>(w);
}

bool IsEdit(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

bool IsListLike(const QWidget *w)
{
    return qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QComboBox *>(w);
}

// The light or dark twin of an image set's name: "…Dark" without the suffix when the
// theme is not dark, the name plus "Dark" when it is; empty when no swap applies.
QString SwappedSet(const QString &set, bool dark)
{
    const bool isDark = set.endsWith(QLatin1String("Dark"));
    if (isDark && !dark)
        return set.chopped(4);
    if (!isDark && dark)
        return set + QLatin1String("Dark");
    return {};
}

} // namespace

TThemeUpdate::TThemeUpdate(QWidget *mainWindow, TThemeSwitcher *switcher)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_switcher(switcher)
{
    FontName = QApplication::font().family();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TThemeUpdate::ActiveWindowChanged);
}

void TThemeUpdate::SetColorsFor(const QString &theme)
{
    if (theme == QLatin1String("Modern Dark")) {
        WindowColor = TColorToQColor(ModernBaseColor(TModernKind::Dark, 6));
        WindowTextColor = TColorToQColor(ModernBaseColor(TModernKind::Dark, 1));
        FormColor = TColorToQColor(ModernBaseColor(TModernKind::Dark, 3));
        TextColor = TColorToQColor(ModernBaseColor(TModernKind::Dark, 6));
    } else {
        const QPalette palette = QApplication::palette();
        WindowColor = palette.color(QPalette::Base);
        WindowTextColor = palette.color(QPalette::Text);
        FormColor = palette.color(QPalette::Window);
        TextColor = palette.color(QPalette::WindowText);
    }
}

QEvent::Type TThemeUpdate::ThemeAppliedEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TThemeUpdate::ActiveWindowChanged()
{
    QWidget *active = QApplication::activeWindow();
    if (active && active != m_mainWindow)
        ApplyTheme(active);
}

void TThemeUpdate::ApplyTheme(QWidget *form)
{
    if (!form || form->inherits("TfrmTutorialBalloon"))
        return;
    const bool dark = m_switcher && m_switcher->IsDark();

    QPalette palette = form->palette();
    SetEnabledColor(palette, QPalette::Window, FormColor);
    SetEnabledColor(palette, QPalette::Button, FormColor);
    SetEnabledColor(palette, QPalette::WindowText, TextColor);
    SetEnabledColor(palette, QPalette::ButtonText, TextColor);
    SetEnabledColor(palette, QPalette::Base, WindowColor);
    SetEnabledColor(palette, QPalette::Text, WindowTextColor);
    // The main window's toolbar docks are drawn in the theme's dock colour.
    if (qobject_cast<QMainWindow *>(form) && m_switcher && m_switcher->ModernStyle())
        SetEnabledColor(palette, QPalette::Window, TColorToQColor(m_switcher->ViewColor(0x4000)));
    form->setPalette(palette);
    QFont font = form->font();
    font.setFamily(FontName);
    form->setFont(font);

    const QList<QObject *> children = form->findChildren<QObject *>();
    // Rich-edit controls first: they keep their own colours and font in every theme.
    QList<QWidget *> kept;
    for (QObject *child : children) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && IsRichEdit(w))
            kept << w;
    }
    for (QObject *child : children) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && std::any_of(kept.begin(), kept.end(), [w](QWidget *k) { return k == w || k->isAncestorOf(w); }))
            continue;
        // An object with an image set swaps it for its light or dark twin when there is one.
        const QString set = child->property("Images").toString();
        if (!set.isEmpty()) {
            const QString twin = SwappedSet(set, dark);
            if (!twin.isEmpty() && IconSetExists(twin)) {
                child->setProperty("Images", twin);
                ApplyIconSet(child);
            }
        }
        if (w) {
            ApplyToControl(w, dark);
            // A style sheet takes palette colours ("palette(link)") when it is applied:
            // applied again, it follows the theme's palette.
            if (!w->styleSheet().isEmpty())
                w->setStyleSheet(w->styleSheet());
        }
    }
    for (QWidget *w : std::as_const(kept)) {
        if (w->property(RichEditKeptProperty).toBool())
            continue;
        QPalette own = TThemeSwitcher::SystemPalette();
        own.setResolveMask(~QPalette::ResolveMask(0));
        w->setPalette(own);
        QFont ownFont = w->font();
        ownFont.setResolveMask(QFont::AllPropertiesResolved);
        w->setFont(ownFont);
        w->setProperty(RichEditKeptProperty, true);
    }
    QEvent applied(ThemeAppliedEvent());
    QCoreApplication::sendEvent(form, &applied);
}

void TThemeUpdate::ApplyToControl(QWidget *w, bool dark)
{
    // Colours a control was designed with, kept from the first time it was themed.
    QVariant stored = w->property(DesignedPaletteProperty);
    if (!stored.isValid()) {
        stored = w->testAttribute(Qt::WA_SetPalette) ? QVariant::fromValue(w->palette()) : QVariant(false);
        w->setProperty(DesignedPaletteProperty, stored);
    }
    const bool designedOwn = stored.userType() == QMetaType::QPalette;
    QPalette p = designedOwn ? stored.value<QPalette>() : QPalette();
    if (!designedOwn)
        p.setResolveMask(0);
    const QColor systemText = Classic(clWindowText);
    const QColor systemFace = Classic(clBtnFace);
    auto designed = [&](QPalette::ColorRole role) {
        return designedOwn && (p.resolveMask() & (QPalette::ResolveMask(1) << role));
    };

    // Designed colours that stand for the system's text and face colours follow the theme.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        if (designed(role) && p.color(role) == systemText)
            SetEnabledColor(p, role, TextColor);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        if (designed(role) && p.color(role) == systemFace)
            SetEnabledColor(p, role, FormColor);

    if (IsLabelLike(w)) {
        if (dark && designed(QPalette::WindowText)) {
            // Colours meant for light windows made readable on the dark one.
            const QRgb rgb = p.color(QPalette::WindowText).rgb() & 0xFFFFFF;
            if (rgb == 0x0000FF)
                SetEnabledColor(p, QPalette::WindowText, QColor(0xA6, 0xCA, 0xF0));
            else if (rgb == 0x800000)
                SetEnabledColor(p, QPalette::WindowText, QColor(0xFF, 0x7F, 0x7F));
            else if (rgb == 0x000080)
                SetEnabledColor(p, QPalette::WindowText, Qt::white);
        }
    } else if (qobject_cast<QAbstractButton *>(w)) {
        SetEnabledColor(p, QPalette::Button, FormColor);
        SetEnabledColor(p, QPalette::ButtonText, TextColor);
    } else if (IsListLike(w)) {
        SetEnabledColor(p, QPalette::Base, WindowColor);
        SetEnabledColor(p, QPalette::Text, WindowTextColor);
        // A combo box that cannot be typed into is drawn as a button: its face and text
        // take the list colours too.
        if (qobject_cast<QComboBox *>(w)) {
            SetEnabledColor(p, QPalette::Button, WindowColor);
            SetEnabledColor(p, QPalette::ButtonText, WindowTextColor);
        }
    } else if (IsEdit(w)) {
        SetEnabledColor(p, QPalette::Base, WindowColor);
        SetEnabledColor(p, QPalette::Text, dark ? systemText : WindowTextColor);
    }
    if (p.resolveMask() != 0 || w->testAttribute(Qt::WA_SetPalette))
        w->setPalette(p);
}
