// A small INI file of our own: sections of key=value lines kept in file order. It reads
// what Windows-style INI files hold and writes them back in one fixed form, so that a
// file this class wrote reads back and writes out byte for byte the same.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

class TIniFile
{
public:
    // Parses UTF-8 text: "[Section]" lines open sections, "key=value" lines add keys
    // (key and value trimmed), lines starting with ";" and lines without "=" are skipped.
    // Section and key names compare without regard to case; a repeated key keeps its first
    // value, as Windows reads it.
    static TIniFile FromBytes(const QByteArray &bytes);
    // "[Section]\n" and "key=value\n" lines, sections separated by one empty line.
    QByteArray ToBytes() const;

    bool SectionExists(const QString &section) const;
    // The value, or fallback when the section or key is missing.
    QString ReadString(const QString &section, const QString &key, const QString &fallback = QString()) const;
    // A decimal integer; fallback when missing or not a number.
    int ReadInteger(const QString &section, const QString &key, int fallback) const;
    // Replaces the value of an existing key or appends the key (and its section).
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);

private:
    struct Section
    {
        QString Name;
        QList<QPair<QString, QString>> Keys;
    };
    const Section *Find(const QString &section) const;
    QList<Section> m_sections;
};
