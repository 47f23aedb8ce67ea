/*
 * Keeps the texts of the loaded languages and answers lookups for the active one. Names and texts
 * sit in two parallel lists with English at position 0, and one index picks the active language.
 * Loading, choosing and resetting end the same way: the index is set, Qt's own translator follows,
 * then LanguageChanged goes out, so a listener that asks for texts during the signal already gets
 * the new language.
 */
#include "editor/language/LanguageDispatcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <memory>

namespace {

// The locale language a language's name stands for ("French"); C for English and for a
// name Qt does not know.
QLocale::Language LocaleLanguage(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty() || wanted.compare(TLanguageDispatcher::DefaultLanguage(), Qt::CaseInsensitive) == 0)
        return QLocale::C;
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        if (QLocale::languageToString(language).compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    return QLocale::C;
}

// Installs Qt's own translations for the active language, where they are installed: the
// texts Qt's widgets add by themselves (the file dialog's column headers and places, the
// context menu of text boxes, the buttons of standard boxes). Other languages, English
// among them, leave Qt's texts in English.
void FollowWithQtTexts(const QString &active)
{
    static QTranslator *installed = nullptr;
    static QLocale::Language installedLanguage = QLocale::C;
    const QLocale::Language language = LocaleLanguage(active);
    // Without an application object nothing is recorded, so a later call with the same language
    // still does the work.
    if (language == installedLanguage || !QCoreApplication::instance())
        return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // The record stays at C until the load below succeeds, so a language whose Qt texts could not
    // be loaded is tried again on the next call.
    installedLanguage = QLocale::C;
    if (language == QLocale::C)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get())) {
        installed = translator.release();
        installedLanguage = language;
    }
}

} // namespace

TLanguageDispatcher &TLanguageDispatcher::Instance()
{
    static TLanguageDispatcher dispatcher;
    return dispatcher;
}

TLanguageDispatcher::TLanguageDispatcher()
{
    m_languages << DefaultLanguage();
    m_texts << TLanguageTexts();
}

bool TLanguageDispatcher::LoadFromFile(const QString &path, QString *error)
{
    TLanguageFile file;
    const bool ok = file.Load(path, error);
    // A failed load leaves file empty, so the same lines then produce the list with English alone.
    // The file's own English section, when it has one, becomes entry 0 wherever it stands in the
    // file.
    m_languages = QStringList{DefaultLanguage()};
    m_texts = {file.Texts(DefaultLanguage())};
    for (const QString &name : file.Languages()) {
        if (name == DefaultLanguage())
            continue;
        m_languages << name;
        m_texts << file.Texts(name);
    }
    m_fileName = ok ? path : QString();
    m_active = 0;
    FollowWithQtTexts(ActiveLanguage());
    Q_EMIT LanguageChanged();
    return ok;
}

bool TLanguageDispatcher::SetActiveLanguage(const QString &name)
{
    const int index = int(m_languages.indexOf(name));
    if (index < 0)
        return false;
    SetActiveIndex(index);
    return true;
}

void TLanguageDispatcher::SetActiveIndex(int index)
{
    if (index < 0 || index >= m_languages.size())
        return;
    m_active = index;
    FollowWithQtTexts(ActiveLanguage());
    Q_EMIT LanguageChanged();
}

void TLanguageDispatcher::Reset()
{
    m_languages = QStringList{DefaultLanguage()};
    m_texts = {TLanguageTexts()};
    m_fileName.clear();
    m_active = 0;
    FollowWithQtTexts(ActiveLanguage());
    Q_EMIT LanguageChanged();
}

QString TLanguageDispatcher::FileText(int language, const QString &window, const QString &key) const
{
    if (language < 0 || language >= m_texts.size())
        return QString();
    return m_texts.at(language).value(window).value(key);
}

QString TLanguageDispatcher::Text(const QString &window, const QString &key, const QString &builtIn) const
{
    QString text = FileText(m_active, window, key);
    // English falls back to the built-in text even when the default language is switched off; that
    // switch matters for the other languages.
    if (m_active == 0 && text.isEmpty())
        text = builtIn;
    if (!text.isEmpty() || !m_useDefault)
        return text;
    // The English texts of the file win over the built-in ones.
    text = FileText(0, window, key);
    if (text.isEmpty())
        text = builtIn;
    return text;
}

QString FillPlaceholders(QString text, const QStringList &values)
{
    // The search resumes behind the inserted value. "%s of %s" with the values "%s" and "9" gives
    // "%s of 9": the first value ends at position 2, so its own "%s" is passed over. Surplus
    // placeholders stay, surplus values are dropped.
    qsizetype at = 0;
    for (const QString &value : values) {
        at = text.indexOf(QLatin1String("%s"), at);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}
