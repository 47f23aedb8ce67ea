#include "editor/labelprops/IniFile.h"

#include <QtCore/QStringList>

TIniFile TIniFile::FromBytes(const QByteArray &bytes)
{
    TIniFile ini;
    Section *current = nullptr;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = const_cast<Section *>(ini.Find(name));
            if (!current) {
                ini.m_sections.append(Section{name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        bool seen = false;
        for (const auto &pair : current->Keys)
            seen = seen || pair.first.compare(key, Qt::CaseInsensitive) == 0;
        if (!seen)
            current->Keys.append({key, line.mid(eq + 1).trimmed()});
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
    for (const Section &s : m_sections)
        if (s.Name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return Find(section) != nullptr;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &fallback) const
{
    if (const Section *s = Find(section))
        for (const auto &pair : s->Keys)
            if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
                return pair.second;
    return fallback;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    const int value = ReadString(section, key).toInt(&ok);
    return ok ? value : fallback;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section *s = const_cast<Section *>(Find(section));
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (auto &pair : s->Keys)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return;
        }
    s->Keys.append({key, value});
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}
