// Document and template types registered the freedesktop way: a shared MIME package and
// a desktop entry in the user's data folder, written only when their content changes.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The file contents for a program at executable.
QByteArray MimePackage();
QByteArray DesktopEntry(const QString &executable);

// Writes both files under dataHome ("mime/packages/velmora.xml" and
// "applications/velmora.desktop") unless one of systemDataDirs already holds the
// package (the program was installed for all users). Returns true when a file was
// written.
bool RegisterFileAssociations(const QString &executable, const QString &dataHome, const QStringList &systemDataDirs);
// The same for the current user's folders.
bool RegisterFileAssociations(const QString &executable);
// Lets the desktop's MIME and application databases pick up a changed registration
// (runs their tools in the background when they are installed).
void RefreshDesktopDatabases();
