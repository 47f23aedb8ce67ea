// The document window's own texts ("IDS_0".."IDS_17"), English.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

// A text in the active language.
QString DocText(int id);
// The English table, for the window's translator.
QHash<QString, QString> DocMessages();
