// Links to the maker's web site and the help context of the focused control.
#pragma once

#include <QtCore/QString>

// Opens Address with the topic query appended ("?" or "&", then "a=velm&s=" + Topic)
// through the desktop's URL handler. Returns false when it could not be opened.
bool OpenWebPage(const QString &address, const QString &topic);

// The help context of the focused control or of its nearest parent that has one; 0
// when none (asked of the editor through the model services).
int ActiveHelpContext();
