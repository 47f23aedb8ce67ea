// The language a first start takes from the system's primary language.
#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

// German, English, Spanish, French, Italian, Dutch, Portuguese or Serbian; English for
// every other language.
QString LanguageForLocale(QLocale::Language language);
