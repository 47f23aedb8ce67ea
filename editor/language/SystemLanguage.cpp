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
    case QLocale::Serbian: return QStringLiteral("Serbian");
    default: return QStringLiteral("English");
    }
}
