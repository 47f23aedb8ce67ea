// Which files the image browser treats as pictures and which it lists.
#pragma once

#include <QtCore/QString>

// "*.bmp; *.jpg; ..." : the picture extensions, each preceded by "*", separated by "; ".
QString PicturePattern();
// The picture pattern followed by the program's document extensions.
QString BrowsePattern();

// True when the file's extension, compared without regard to case, is exactly one of
// the pattern's extensions. A name without an extension matches nothing (".bmpx" or
// ".p" are not ".bmp" and ".pcx").
bool MatchesPattern(const QString &fileName, const QString &pattern);
bool IsBrowserPicture(const QString &fileName);
bool IsBrowserListed(const QString &fileName);
