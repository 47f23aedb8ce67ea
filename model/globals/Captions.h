// Captions of menus and tabs.
#pragma once

#include <QtCore/QString>

// The text with every "&" removed.
QString StripAccelerators(const QString &s);
