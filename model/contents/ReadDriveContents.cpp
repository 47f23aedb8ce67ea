#include "model/contents/ReadDriveContents.h"

#include "model/audio/AudioTitles.h"
#include "model/contents/FileList.h"
#include "model/globals/WaitCursor.h"
#include "model/services/ModelServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

class FolderScanner
{
public:
    FolderScanner(TWaitCursor &wait, int depth, bool onlyFolders)
        : m_wait(wait), m_depth(depth), m_onlyFolders(onlyFolders)
    {
    }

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
            const TWaitCursor::TPause pause(m_wait);
            m_readTitles = Services().AskYesNo(Services().MainText(QStringLiteral("IDS_17")));
            m_asked = true;
        }
        return m_readTitles;
    }

    TWaitCursor &m_wait;
    int m_depth;
    bool m_onlyFolders;
    bool m_asked = false;
    bool m_readTitles = false;
};

} // namespace

void ReadDriveContents(TFileList &contents, const QString &drivePath, int depth, bool onlyFolders)
{
    TWaitCursor wait;
    contents.Clear();
    if (drivePath.isEmpty())
        return;
    FolderScanner scanner(wait, depth, onlyFolders);
    scanner.ScanFolder(drivePath, contents, 0);
}
