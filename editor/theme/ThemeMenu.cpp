/*
 * Builds a checkable menu of theme names and a tool button that drops it down. A chosen entry goes
 * to the switcher, and the switcher's ThemeChange signal comes back to set ticks, enabled states
 * and the button's text, so that each menu and button follows a change made through another one.
 */
#include "editor/theme/ThemeMenu.h"

#include "editor/theme/ModernStyle.h"
#include "editor/theme/ThemeList.h"
#include "editor/theme/ThemeSwitcher.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QResizeEvent>
#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

void FillThemeMenu(QMenu *menu, TThemeSwitcher *switcher)
{
    menu->clear();
    menu->setProperty(kShowsChoiceProperty, true);
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const QString &name : ThemeMenuEntries(RegisteredThemes())) {
        if (name == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(name);
        // The name is copied first because remove edits a string in place: "Modern Dark" gives the
        // object name "Theme_ModernDark", while the action's text keeps its space.
        action->setObjectName(QStringLiteral("Theme_") + QString(name).remove(QLatin1Char(' ')));
        action->setCheckable(true);
        // The theme in force is ticked and, as choosing it again cannot change anything,
        // not offered as a command.
        action->setChecked(name == switcher->Theme());
        action->setEnabled(name != switcher->Theme());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, switcher, [switcher, name] {
            if (switcher->Theme() != name)
                switcher->SetTheme(name);
        });
    }
    // The action's text is compared with the theme name here, so it has to stay the plain name.
    QObject::connect(switcher, &TThemeSwitcher::ThemeChange, menu, [group](const QString &theme) {
        for (QAction *action : group->actions()) {
            action->setChecked(action->text() == theme);
            action->setEnabled(action->text() != theme);
        }
    });
    menu->setEnabled(true);
}

QToolButton *CreateThemeButton(QWidget *parent, TThemeSwitcher *switcher)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("ThemeButton"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("ThemeButtonMenu"));
    FillThemeMenu(menu, switcher);
    button->setMenu(menu);
    button->setText(switcher->Theme());
    QObject::connect(switcher, &TThemeSwitcher::ThemeChange, button, [button](const QString &theme) {
        button->setText(theme);
        // A menu bar places its corner widget only when it is laid out: without that a
        // longer name than the one before is clipped.
        if (auto *bar = qobject_cast<QMenuBar *>(button->parentWidget())) {
            // Old and new size are equal, as the event serves only to make the bar lay itself out
            // again; sendEvent delivers it at once, so it can live on the stack.
            QResizeEvent relayout(bar->size(), bar->size());
            QCoreApplication::sendEvent(bar, &relayout);
        }
    });
    return button;
}
