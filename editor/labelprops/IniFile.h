// A small INI file of our own: sections of key=value lines kept in file order. It reads
// what Windows-style INI files hold and writes them back in one fixed form, so that a
// file this class wrote reads back and writes out byte for byte the same. Sections and
// keys are found through hash tables, so reading and looking up stay linear in the size
// of the file however many sections and keys it holds.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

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
    // The section names in file order, as written.
    QStringList SectionNames() const;
    // The value, or fallback when the section or key is missing.
    QString ReadString(const QString &section, const QString &key, const QString &fallback = QString()) const;
    // A decimal integer; fallback when missing or not a number.
    int ReadInteger(const QString &section, const QString &key, int fallback) const;
    // Replaces the value of an existing key or appends the key (and its section).
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);

    // A name that compares and hashes without regard to case; it shares the text of the
    // name it was made from.
    struct Name
    {
        QString Text;
        bool operator==(const Name &other) const { return Text.compare(other.Text, Qt::CaseInsensitive) == 0; }
    };

private:
    struct Section
    {
        QString Name;
        QList<QPair<QString, QString>> Keys;
        QHash<TIniFile::Name, qsizetype> Index; // key name -> position in Keys
    };
    const Section *Find(const QString &section) const;
    Section &Obtain(const QString &section);
    static void Put(Section &section, const QString &key, const QString &value, bool replace);

    QList<Section> m_sections;
    QHash<Name, qsizetype> m_index; // section name -> position in m_sections
};

size_t qHash(const TIniFile::Name &name, size_t seed = 0);
