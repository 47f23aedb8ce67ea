// Fills a disc-contents tree from a folder (a drive's mount point).
#pragma once

#include <QtCore/QString>

class TFileList;

// Clears contents, then lists drivePath: folders, and unless onlyFolders also files,
// down to depth folder levels below the top (folders of the last level stay empty).
// MP3 and WMA files are listed by their title tags when the user agrees; the question
// is asked at most once per call. Symbolic links to folders are listed but not entered.
// An empty drivePath reads nothing.
void ReadDriveContents(TFileList &contents, const QString &drivePath, int depth, bool onlyFolders);
