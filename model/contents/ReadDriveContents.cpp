#include "model/contents/ReadDriveContents.h"

#include "model/audio/AudioTitles.h"
#include "model/contents/FileList.h"
#include "model/services/ModelServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace {

// The hourglass for the time of a scan, restored on every path.
class WaitCursor
{
public:
    WaitCursor() : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_active;
};

class FolderScanner
{
public:
    FolderScanner(int depth, bool onlyFolders) : m_depth(depth), m_onlyFolders(onlyFolders) {}

    void ScanFolder(QString path, TFileList &list, int level)
    {
        if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        QDir::Filters filters = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
        if (!m_onlyFolders)
            filters |= QDir::Files;
        const QFileInfoList entries = QDir(path).entryInfoList(filters, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            if (entry.isDir()) {
                TFileList *child = list.AddFolder(name);
                if (level < m_depth && !entry.isSymLink())
                    ScanFolder(entry.filePath(), *child, level + 1);
            } else {
                list.Add(FileEntryName(entry));
            }
        }
        list.Sort();
    }

private:
    QString FileEntryName(const QFileInfo &entry)
    {
        const QString name = entry.fileName();
        const QString extension = name.right(4).toUpper();
        const bool mp3 = extension == QLatin1String(".MP3");
        const bool wma = extension == QLatin1String(".WMA");
        if (!mp3 && !wma)
            return name;
        if (AskReadTitles())
            return mp3 ? ReadMP3Title(entry.filePath()) : ReadWMATitle(entry.filePath());
        return name.left(name.size() - 4);
    }

    bool AskReadTitles()
    {
        if (!m_asked) {
            m_readTitles = Services().AskYesNo(Services().MainText(QStringLiteral("IDS_17")));
            m_asked = true;
        }
        return m_readTitles;
    }

    int m_depth;
    bool m_onlyFolders;
    bool m_asked = false;
    bool m_readTitles = false;
};

} // namespace

void ReadDriveContents(TFileList &contents, const QString &drivePath, int depth, bool onlyFolders)
{
    WaitCursor wait;
    contents.Clear();
    if (drivePath.isEmpty())
        return;
    FolderScanner scanner(depth, onlyFolders);
    scanner.ScanFolder(drivePath, contents, 0);
}
