// Fills a disc-contents tree from a folder (a drive's mount point).
#pragma once

#include <QtCore/QString>

class TFileList;

// Clears contents, then lists drivePath: folders, and unless onlyFolders also files,
// down to depth folder levels below the top (folders of the last level stay empty).
// MP3 and WMA files are listed by their title tags when the user agrees; the question
// is asked at most once per call. A symbolic link to a folder is entered only when it
// leads to a folder inside drivePath that is not one of the link's own parent folders.
// An empty drivePath reads nothing.
void ReadDriveContents(TFileList &contents, const QString &drivePath, int depth, bool onlyFolders);
