// The program-wide list of languages and the active one. Every window's translator
// follows it: a change of the active language re-captions every window at once.
#pragma once

#include "editor/language/LanguageFile.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TLanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    static TLanguageDispatcher &Instance();

    // The built-in language; its texts are each window's own design.
    static QString DefaultLanguage() { return QStringLiteral("English"); }

    // Languages in list order; English is always the first.
    const QStringList &Languages() const { return m_languages; }
    QString ActiveLanguage() const { return m_languages.value(m_active); }
    int ActiveIndex() const { return m_active; }
    QString FileName() const { return m_fileName; }

    // Loads every language of a file (the list becomes English plus the file's
    // languages); the active language stays English until one is chosen. False, with
    // the list reset to English alone, when the file cannot be read.
    bool LoadFromFile(const QString &path, QString *error = nullptr);
    // Makes the named language active; false when the list does not hold it.
    bool SetActiveLanguage(const QString &name);
    void SetActiveIndex(int index);
    // Back to English alone, without a file.
    void Reset();

    // Whether texts missing in the active language come from the default language.
    bool UseDefaultLanguage() const { return m_useDefault; }
    void SetUseDefaultLanguage(bool use) { m_useDefault = use; }

    // The text of a window's key: the active language's, else (with the default
    // language in use) the built-in English text, else the first language's. An empty
    // builtIn stands for a key the window's design does not hold.
    QString Text(const QString &window, const QString &key, const QString &builtIn) const;

Q_SIGNALS:
    void LanguageChanged();

private:
    TLanguageDispatcher();
    QString FileText(int language, const QString &window, const QString &key) const;

    QStringList m_languages;
    QList<TLanguageTexts> m_texts;
    int m_active = 0;
    bool m_useDefault = true;
    QString m_fileName;
};

// `text` with each "%s" replaced by the next of `values`, in order; "%s" inside a value
// stays as it is.
QString FillPlaceholders(QString text, const QStringList &values);
