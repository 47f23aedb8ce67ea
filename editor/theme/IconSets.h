// Named icon sets, the counterpart of image lists: "MainActionImages" holds the program's
// icons, "MainActionImagesDark" the same icons drawn for dark backgrounds. An object
// whose property "Images" names a set takes its actions' icons from it.
#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>

class QObject;

extern const char *const MainActionImages; // "MainActionImages"

bool IconSetExists(const QString &set);
// The icon of image (an action's name) in a set; a null icon when the set has none.
// A disabled icon of a "…Dark" set is drawn from its light twin.
QIcon IconFromSet(const QString &set, const QString &image);
// The icon of image in the program's set that follows the theme: drawn from the dark set
// while the current theme is dark, from the light one otherwise.
QIcon ThemedIcon(const QString &image);
// Gives holder's actions (its QAction children and, for a widget, its actions) the icons
// of the set its property "Images" names; actions without an image keep theirs.
void ApplyIconSet(QObject *holder);
