// Matching file names against wildcard masks and counting the entries of a folder that match.
#pragma once

#include <QtCore/QString>

// Whether a file name matches a mask of "*" and "?" wildcards, without regard to case;
// "*.*" matches every name.
bool MatchesFileMask(const QString &name, const QString &mask);

// The number of directory entries of any kind (files, folders, hidden ones) matching a
// path ending in a mask, as "/some/folder/*.xml"; "." and ".." are not counted.
int CountFiles(const QString &pathWithMask);
