/*
 * Turns a mask into a regular expression and tests names against it; CountFiles applies the same
 * test to the entries of one folder without going into its subfolders.
 */
#include "model/globals/FileMask.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

bool MatchesFileMask(const QString &name, const QString &mask)
{
    // Taken literally, "*.*" would ask for a dot and miss a name such as "README".
    const QString effective = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    QString pattern;
    for (const QChar c : effective) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the whole name has to match: "*.xml" takes "A.XML" but not "a.xml.bak".
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(name).hasMatch();
}

int CountFiles(const QString &pathWithMask)
{
    const qsizetype slash = pathWithMask.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : pathWithMask.left(slash + 1);
    const QString mask = pathWithMask.mid(slash + 1);
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int count = 0;
    for (const QString &entry : entries)
        if (MatchesFileMask(entry, mask))
            ++count;
    return count;
}
