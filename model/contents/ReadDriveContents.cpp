#include "model/contents/ReadDriveContents.h"

#include "model/audio/AudioTitles.h"
#include "model/contents/FileList.h"
#include "model/globals/WaitCursor.h"
#include "model/services/ModelServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <vector>

namespace {

class FolderScanner
{
public:
    FolderScanner(TWaitCursor &wait, int depth, bool onlyFolders, const QString &root)
        : m_wait(wait), m_depth(depth), m_onlyFolders(onlyFolders), m_root(root)
    {
    }

    // canonical: the folder's real path, or empty when it cannot be resolved.
    void ScanFolder(QString path, const QString &canonical, TFileList &list, int level)
    {
        if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (!canonical.isEmpty())
            m_open.push_back(canonical);
        QDir::Filters filters = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
        if (!m_onlyFolders)
            filters |= QDir::Files;
        const QFileInfoList entries = QDir(path).entryInfoList(filters, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            if (entry.isDir()) {
                TFileList *child = list.AddFolder(name);
                if (level < m_depth) {
                    const QString real = entry.canonicalFilePath();
                    if (!entry.isSymLink() || Follows(real))
                        ScanFolder(entry.filePath(), real, *child, level + 1);
                }
            } else {
                list.Add(FileEntryName(entry));
            }
        }
        list.Sort();
        if (!canonical.isEmpty())
            m_open.pop_back();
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

    // A link to a folder is entered as the folder it names when that folder lies inside
    // the folder being read and is not one of the folders being listed around the link
    // (which would repeat them down to the last level). A link leading elsewhere, such as
    // an absolute link on a disc that names a folder of this computer, stays empty.
    bool Follows(const QString &target) const
    {
        if (target.isEmpty() || m_root.isEmpty())
            return false;
        if (target != m_root && !target.startsWith(m_root == QLatin1String("/") ? m_root : m_root + QLatin1Char('/')))
            return false;
        return std::find(m_open.begin(), m_open.end(), target) == m_open.end();
    }

    TWaitCursor &m_wait;
    int m_depth;
    bool m_onlyFolders;
    QString m_root;
    std::vector<QString> m_open; // real paths of the folders being listed, outermost first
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
    const QString root = QFileInfo(drivePath).canonicalFilePath();
    FolderScanner scanner(wait, depth, onlyFolders, root);
    scanner.ScanFolder(drivePath, root, contents, 0);
}
