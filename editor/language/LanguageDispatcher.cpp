#include "editor/language/LanguageDispatcher.h"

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
    Q_EMIT LanguageChanged();
}

void TLanguageDispatcher::Reset()
{
    m_languages = QStringList{DefaultLanguage()};
    m_texts = {TLanguageTexts()};
    m_fileName.clear();
    m_active = 0;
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
    if (m_active == 0 && text.isEmpty())
        text = builtIn;
    if (!text.isEmpty() || !m_useDefault)
        return text;
    text = FileText(0, window, key);
    if (text.isEmpty())
        text = builtIn;
    return text;
}
