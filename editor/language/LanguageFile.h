// The ".sil" language file: one UTF-8 text file holding the texts of one or more
// languages, grouped by window and keyed by component name and property ("ANew.Caption")
// or by message identifier ("IDS_8"). data/LanguageFiles.md describes the format.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Texts of one language: window name -> key -> text.
using TWindowTexts = QHash<QString, QString>;
using TLanguageTexts = QHash<QString, TWindowTexts>;

class TLanguageFile
{
public:
    // Parses the bytes of a language file. On failure returns false, leaves the object
    // empty and puts a message naming the line into error.
    bool Parse(const QByteArray &data, QString *error = nullptr);
    bool Load(const QString &path, QString *error = nullptr);

    // Language names in file order.
    const QStringList &Languages() const { return m_languages; }
    // The texts of a language; empty when the file does not hold it.
    TLanguageTexts Texts(const QString &language) const { return m_texts.value(language); }

    static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;
    static const char *const Signature;

private:
    QStringList m_languages;
    QHash<QString, TLanguageTexts> m_texts;
};
