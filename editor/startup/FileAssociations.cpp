/*
 * Associates the program's file types with it for the current user, by writing a MIME package and
 * a desktop entry below the user's data folder. The short RegisterFileAssociations finds the
 * folders and passes them to the long one, which writes the texts built by MimePackage and
 * DesktopEntry. Its result tells whether a file was written, and so whether the desktop's
 * databases are out of date; RefreshDesktopDatabases then starts the tools that rebuild them.
 */
#include "editor/startup/FileAssociations.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace {
const QString PackagePath = QStringLiteral("mime/packages/velmora.xml");
const QString EntryPath = QStringLiteral("applications/velmora.desktop");

// One argument of an Exec line: quoted, with the characters the format reserves
// escaped, then escaped again as a desktop-entry string.
QString ExecArgument(const QString &argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The outer quotes are added after the loop, so they are not escaped themselves. The next step
    // doubles the backslashes: a "$" in the path became "\$" above and ends as "\\$", and one
    // backslash ends as four. A "%" is doubled because it starts a field code in an Exec line.
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

// Writes data to path unless the file already holds exactly that; true when written.
bool WriteIfChanged(const QString &path, const QByteArray &data)
{
    QFile current(path);
    // A missing or unreadable file counts as different and is written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == data)
        return false;
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The old file stays in place until commit succeeds. A failed write makes commit return false,
    // so one check at the end is enough. False thus means either unchanged or not written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

// Starts the tool without waiting for it; where it is not installed, nothing happens.
void RunTool(const QString &tool, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        QProcess::startDetached(program, {folder});
}
} // namespace

// The type names must match those in DesktopEntry's MimeType line, or the desktop will not connect
// the file endings with the program.
QByteArray MimePackage()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-velmora-document\">\n"
        "    <comment>Velmora file</comment>\n"
        "    <glob pattern=\"*.vlm\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"application/x-velmora-template\">\n"
        "    <comment>Velmora Template file</comment>\n"
        "    <glob pattern=\"*.vlt\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"application/x-tessaly-document\">\n"
        "    <glob pattern=\"*.tsy\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

QByteArray DesktopEntry(const QString &executable)
{
    // arg replaces %1 and leaves %f, which the launcher replaces with the file to open. A second
    // arg call would also search the inserted path for markers.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Velmora\n"
                                         "Comment=Design and print labels and covers for CDs, DVDs and their cases\n"
                                         "Exec=%1 %f\n"
                                         "MimeType=application/x-velmora-document;application/x-velmora-template;"
                                         "application/x-tessaly-document;\n"
                                         "Categories=Graphics;Office;\n"
                                         "Terminal=false\n")
                              .arg(ExecArgument(executable));
    return entry.toUtf8();
}

bool RegisterFileAssociations(const QString &executable, const QString &dataHome, const QStringList &systemDataDirs)
{
    if (dataHome.isEmpty())
        return false;
    // A package in a system folder means the types are already registered there, so nothing is
    // written for the user. The user's own folder is passed over; otherwise the package written by
    // an earlier run would prevent a changed executable path from reaching the entry.
    for (const QString &dir : systemDataDirs)
        if (QDir::cleanPath(dir) != QDir::cleanPath(dataHome) && QFileInfo::exists(QDir(dir).filePath(PackagePath)))
            return false;
    const QDir home(dataHome);
    // Two separate statements, because joining the calls with || would skip the desktop entry
    // whenever the package was written.
    const bool mimeChanged = WriteIfChanged(home.filePath(PackagePath), MimePackage());
    const bool entryChanged = WriteIfChanged(home.filePath(EntryPath), DesktopEntry(executable));
    return mimeChanged || entryChanged;
}

bool RegisterFileAssociations(const QString &executable)
{
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The standard locations include the user's writable one, which is not a system folder.
    dirs.removeAll(home);
    return RegisterFileAssociations(executable, home, dirs);
}

// Works on the same folder as the short RegisterFileAssociations; files registered under another
// dataHome are not covered. The first tool takes the "mime" folder itself, not its "packages"
// subfolder.
void RefreshDesktopDatabases()
{
    const QDir home(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    RunTool(QStringLiteral("update-mime-database"), home.filePath(QStringLiteral("mime")));
    RunTool(QStringLiteral("update-desktop-database"), home.filePath(QStringLiteral("applications")));
}
