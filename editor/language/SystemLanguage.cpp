/*
 * Maps a locale language to the English name of one of eight languages, keeping no state; whether
 * a language file offers that name is not checked here.
 */
#include "editor/language/SystemLanguage.h"

QString LanguageForLocale(QLocale::Language language)
{
    switch (language) {
    case QLocale::German: return QStringLiteral("German");
    case QLocale::Spanish: return QStringLiteral("Spanish");
    case QLocale::French: return QStringLiteral("French");
    case QLocale::Italian: return QStringLiteral("Italian");
    case QLocale::Dutch: return QStringLiteral("Dutch");
    case QLocale::Portuguese: return QStringLiteral("Portuguese");
    // One language identifier of the system stands for Serbian, Croatian and Bosnian.
    case QLocale::Serbian:
    case QLocale::Croatian:
    case QLocale::Bosnian: return QStringLiteral("Serbian");
    // English itself takes this branch too, as does a language such as Polish.
    default: return QStringLiteral("English");
    }
}
