#include "model/globals/FolderFiles.h"

#include "model/globals/DataFolders.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString FromPath(const fs::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

bool SameFile(const fs::path &a, const fs::path &b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

// A folder files may be deleted from: writable for this process, with a write bit in
// its mode (a folder made read-only stays so even for root), and not the program's own
// installed data.
bool FolderIsRemovable(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::access(native.constData(), W_OK | X_OK) != 0)
        return false;
    std::error_code ec;
    const fs::perms perms = fs::status(ToPath(folder), ec).permissions();
    if (ec || (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none)
        return false;
    const QString program = QFileInfo(ProgramDataFolder()).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!program.isEmpty() && (canonical == program || canonical.startsWith(program + QLatin1Char('/'))))
        return false;
    return true;
}

bool SameContent(QIODevice &a, const QString &b)
{
    QFile fb(b);
    if (!fb.open(QIODevice::ReadOnly) || a.size() != fb.size() || !a.seek(0))
        return false;
    constexpr qint64 chunk = 1 << 16;
    for (;;) {
        const QByteArray ca = a.read(chunk);
        const QByteArray cb = fb.read(chunk);
        if (ca != cb)
            return false;
        if (ca.isEmpty())
            return a.atEnd() && fb.atEnd();
    }
}

// Copies into a temporary file beside the destination, reads it back against the source
// and only then renames it over the destination, so a failed copy changes nothing.
bool CopyVerified(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile temp(QFileInfo(to).absolutePath() + QStringLiteral("/.velmora-move-XXXXXX"));
    if (!temp.open())
        return false;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (temp.write(buffer.constData(), n) != n)
            return false;
    }
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        return false;
    // The temporary file is private; the moved file keeps the source's permissions and
    // stays writable for its owner (seed files may be installed read-only).
    temp.setPermissions(in.permissions() | QFile::ReadOwner | QFile::WriteOwner);
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly) || !SameContent(source, temp.fileName()))
        return false;
    std::error_code ec;
    fs::rename(ToPath(temp.fileName()), ToPath(to), ec);
    if (ec)
        return false;
    temp.setAutoRemove(false);
    return true;
}

} // namespace

bool MoveFolderFiles(const QString &source, const QString &dest, const QString &mask)
{
    if (source == dest)
        return true;
    if (!QFileInfo(source).isDir())
        return true;
    if (!QDir().mkpath(dest))
        return false;
    const fs::path sourceDir = ToPath(source);
    const fs::path destDir = ToPath(dest);
    if (SameFile(sourceDir, destDir))
        return true;

    const bool removable = FolderIsRemovable(source);
    bool allMoved = true;
    std::error_code ec;
    for (fs::directory_iterator it(sourceDir, ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = FromPath(it->path().filename());
        if (!MatchesFileMask(name, mask))
            continue;
        std::error_code typeError;
        // Folders (also through links) are not moved; nor are devices, pipes and dangling
        // links, which hold no file to copy.
        if (!fs::is_regular_file(it->path(), typeError))
            continue;
        const QString from = FromPath(it->path());
        const QString to = QDir(dest).filePath(name);
        const fs::path toPath = ToPath(to);
        if (SameFile(it->path(), toPath))
            continue;
        if (!removable && fs::exists(fs::symlink_status(toPath, typeError)))
            continue;
        if (!CopyVerified(from, to)) {
            allMoved = false;
            continue;
        }
        if (removable && !QFile::remove(from))
            allMoved = false;
    }
    return allMoved && !ec;
}

namespace {

class FolderMover
{
public:
    QStringList notMoved;
    std::function<bool(const QString &)> keep;
    std::function<bool()> step;
    bool stopped = false;

    // Moves the contents of from into to (an existing folder).
    void MoveContents(const fs::path &from, const fs::path &to, const fs::path &top)
    {
        const bool removable = FolderIsRemovable(FromPath(from));
        std::error_code ec;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        if (ec) {
            notMoved << FromPath(from);
            return;
        }
        std::sort(entries.begin(), entries.end());
        for (const fs::path &entry : entries) {
            // The destination itself, should it lie inside the source, stays where it is.
            if (SameFile(entry, top))
                continue;
            if (stopped) {
                notMoved << FromPath(entry);
                continue;
            }
            std::error_code typeError;
            const bool folder = fs::is_directory(fs::symlink_status(entry, typeError));
            if (!MoveEntry(entry, to / entry.filename(), removable, top))
                notMoved << FromPath(entry);
            if (!folder && step && !step())
                stopped = true;
        }
    }

private:
    bool MoveEntry(const fs::path &entry, const fs::path &target, bool removable, const fs::path &top)
    {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(entry, ec);
        if (ec)
            return false;
        const fs::file_status existing = fs::symlink_status(target, ec);
        const bool targetExists = !ec && fs::exists(existing);
        // A file that would replace one of the same name stays when the caller says so.
        if (targetExists && !fs::is_directory(status) && !fs::is_directory(existing) && !SameFile(entry, target)
            && keep && keep(FromPath(entry)))
            return false;
        if (fs::is_symlink(status)) {
            if (targetExists && (!removable || fs::is_directory(existing)))
                return false;
            if (targetExists && !fs::remove(target, ec))
                return false;
            fs::copy_symlink(entry, target, ec);
            if (ec)
                return false;
            return removable && fs::remove(entry, ec) && !ec;
        }
        if (fs::is_directory(status)) {
            if (targetExists && !fs::is_directory(existing))
                return false;
            if (!targetExists && !fs::create_directory(target, ec))
                return false;
            const qsizetype before = notMoved.size();
            MoveContents(entry, target, top);
            if (notMoved.size() != before)
                return true; // what stayed is named on its own; the folder keeps it
            return removable && fs::remove(entry, ec) && !ec;
        }
        if (!fs::is_regular_file(status))
            return false; // devices, pipes and sockets hold no file to copy
        if (SameFile(entry, target))
            return false;
        if (!removable && targetExists)
            return false;
        if (!CopyVerified(FromPath(entry), FromPath(target)))
            return false;
        return removable && QFile::remove(FromPath(entry));
    }
};

} // namespace

QStringList MoveFolderContents(const QString &source, const QString &dest,
                               const std::function<bool(const QString &)> &keep, const std::function<bool()> &step)
{
    if (source == dest || !QFileInfo(source).isDir())
        return {};
    if (!QDir().mkpath(dest))
        return {source};
    const fs::path sourceDir = ToPath(source);
    const fs::path destDir = ToPath(dest);
    if (SameFile(sourceDir, destDir))
        return {};
    FolderMover mover;
    mover.keep = keep;
    mover.step = step;
    mover.MoveContents(sourceDir, destDir, destDir);
    return mover.notMoved;
}
