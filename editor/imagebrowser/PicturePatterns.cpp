/*
 * Judges files by extension alone: both predicates hand their pattern to MatchesPattern, which
 * compares the last extension of the name with each item in turn.
 */
#include "editor/imagebrowser/PicturePatterns.h"

#include <QtCore/QStringList>

QString PicturePattern()
{
    return QStringLiteral("*.bmp; *.jpg; *.jpeg; *.png; *.pcx; *.pcc; *.tga; *.vst; *.afi; *.tif; *.tiff; "
                          "*.ico; *.wmf; *.emf; *.gif");
}

QString BrowsePattern()
{
    return PicturePattern() + QStringLiteral("; *.vlm; *.vlt; *.tsy");
}

bool MatchesPattern(const QString &fileName, const QString &pattern)
{
    // Drops the folders first, so that "a.b/c" leaves "c" and the folder's dot is not taken for an
    // extension.
    const QString name = fileName.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that ends in its only dot, like "photo.", has no extension either.
    if (dot < 0 || dot == name.size() - 1)
        return false;
    const QString ext = name.mid(dot); // with its dot
    const QStringList items = pattern.split(QStringLiteral("; "));
    for (const QString &item : items)
        if (item.startsWith(QLatin1Char('*')) && item.mid(1).compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsBrowserPicture(const QString &fileName)
{
    return MatchesPattern(fileName, PicturePattern());
}

bool IsBrowserListed(const QString &fileName)
{
    return MatchesPattern(fileName, BrowsePattern());
}
