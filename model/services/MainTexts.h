// The main window's built-in English message table ("IDS_n").
#pragma once

#include <QtCore/QString>

// The English text of a main-window message; empty for an unknown identifier.
QString EnglishMainText(const QString &id);
