// The main window's built-in English message table ("IDS_n").
#pragma once

#include <QtCore/QString>

// The English text of a main-window message; empty for an unknown identifier.
QString EnglishMainText(const QString &id);

// A cause given by the model's readers, the printing layer or the settings stores, in the
// active language: the English cause is matched against the table's causes and told again
// in the language's text with the same numbers and names (a cause among them told in
// the language too); an unknown cause stays as it is.
QString TranslatedCause(const QString &english, int depth = 0);
