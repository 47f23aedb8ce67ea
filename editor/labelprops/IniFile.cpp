/*
 * Parses INI text into sections kept in file order and writes them out in one fixed form. Each
 * section list and key list has a hash index from the name, letter case aside, to a list position;
 * these positions hold because entries are only appended, never removed or moved. Parsing and
 * WriteString share Obtain, which finds or appends a section, and Put, which finds or appends a
 * key. They differ on a repeated key: parsing keeps the first value, writing replaces it.
 */
#include "editor/labelprops/IniFile.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QVarLengthArray>

// Names that compare equal must hash equal on both paths. The Kelvin sign folds to a plain "k", so
// a name holding it takes the slow path and still has to meet its ASCII twin.
size_t qHash(const TIniFile::Name &name, size_t seed)
{
    // The hash of the case-folded text, as the comparison folds it; names are nearly
    // always ASCII, folded here without a copy on the heap.
    const QString &t = name.Text;
    QVarLengthArray<char16_t, 64> folded(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c >= 0x80)
            return qHash(t.toCaseFolded(), seed);
        folded[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return qHash(QStringView(folded.constData(), folded.size()), seed);
}

namespace {
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

TIniFile TIniFile::FromBytes(const QByteArray &bytes)
{
    TIniFile ini;
    // Stays -1 until the first header, so keys above all sections are dropped.
    qsizetype current = -1;
    // A key name repeated in many sections is held once.
    QHash<QString, QString> names;
    const QByteArrayView all(bytes);
    qsizetype start = 0;
    const qsizetype size = all.size();
    // One line at a time, so that no copy of the whole text as lines is ever held.
    while (start < size) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = size;
        qsizetype first = start, last = end;
        start = end + 1;
        while (first < last && IsBlank(all[first]))
            ++first;
        // Also drops the "\r" of Windows line ends, which would otherwise hide a closing "]".
        while (last > first && IsBlank(all[last - 1]))
            --last;
        const QByteArrayView line = all.sliced(first, last - first);
        if (line.isEmpty() || line.front() == ';')
            continue;
        // A lone "[" fails the second test, so the length below is never negative; "[]" opens a
        // section with an empty name.
        if (line.front() == '[' && line.back() == ']') {
            const QString name = QString::fromUtf8(line.sliced(1, line.size() - 2)).trimmed();
            // A repeated header finds the earlier section, and its keys join that one.
            ini.Obtain(name);
            current = ini.m_index.value(Name{name});
            continue;
        }
        // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || current < 0)
            continue;
        QString key = QString::fromUtf8(line.first(eq)).trimmed();
        if (key.isEmpty())
            continue;
        const auto known = names.constFind(key);
        if (known != names.constEnd())
            key = *known;
        else
            names.insert(key, key);
        Put(ini.m_sections[current], key, QString::fromUtf8(line.sliced(eq + 1)).trimmed(), false);
    }
    return ini;
}

QByteArray TIniFile::ToBytes() const
{
    QByteArray out;
    for (const Section &section : m_sections) {
        if (!out.isEmpty())
            out += '\n';
        out += '[' + section.Name.toUtf8() + "]\n";
        for (const auto &pair : section.Keys)
            out += pair.first.toUtf8() + '=' + pair.second.toUtf8() + '\n';
    }
    return out;
}

const TIniFile::Section *TIniFile::Find(const QString &section) const
{
    const auto it = m_index.constFind(Name{section});
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

TIniFile::Section &TIniFile::Obtain(const QString &section)
{
    const auto it = m_index.constFind(Name{section});
    if (it != m_index.constEnd())
        return m_sections[*it];
    // The size before the append is the position the new section gets, so the index is filled
    // first.
    m_index.insert(Name{section}, m_sections.size());
    m_sections.append(Section{section, {}, {}});
    return m_sections.last();
}

void TIniFile::Put(Section &section, const QString &key, const QString &value, bool replace)
{
    const auto it = section.Index.constFind(Name{key});
    if (it != section.Index.constEnd()) {
        // Only the value changes; the key keeps its place and its first spelling.
        if (replace)
            section.Keys[*it].second = value;
        return;
    }
    section.Index.insert(Name{key}, section.Keys.size());
    section.Keys.append({key, value});
}

bool TIniFile::SectionExists(const QString &section) const
{
    return Find(section) != nullptr;
}

QStringList TIniFile::SectionNames() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section &s : m_sections)
        names << s.Name;
    return names;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &fallback) const
{
    if (const Section *s = Find(section)) {
        const auto it = s->Index.constFind(Name{key});
        if (it != s->Index.constEnd())
            return s->Keys[*it].second;
    }
    return fallback;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails to convert just as "12.5" does.
    const int value = ReadString(section, key).toInt(&ok);
    return ok ? value : fallback;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Put(Obtain(section), key, value, true);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}
