// The image browser's folder listing: subfolders, then the files its pattern lists, in the
// order of a column (the name by default, as a file manager sorts names: numbers by their
// value, without regard to case); columns for the details view; small, large or thumbnail
// pictures. The listing follows the disk: files added, removed or written in the folder
// shown appear at once. Thumbnails are made on a pool of worker threads with the program's
// own picture readers and arrive one by one as they are done; they are kept in a store
// file between starts.
#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtCore/QCollator>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <memory>

#include "editor/imagebrowser/ThumbnailStore.h"

class QFileSystemWatcher;
class TThumbnailSink;

class TFolderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn { ColName, ColSize, ColType, ColModified, ColumnCount };
    // The edge of a thumbnail, in pixels.
    static constexpr int ThumbnailSize = 96;
    // The way thumbnails are made, part of each file's stamp: raised when they are made
    // differently, so that thumbnails kept from before are made anew. 2: pictures of one
    // bit per pixel keep their colours.
    static constexpr int ThumbnailMaker = 2;

    explicit TFolderModel(QObject *parent = nullptr);
    ~TFolderModel() override;

    // Reads the thumbnail store from this file, which keeps it when the model goes.
    void SetStoreFile(const QString &fileName);
    const TThumbnailStore &Store() const { return m_store; }

    // Lists a folder; false (and nothing changed) when it is not a readable folder.
    bool SetFolder(const QString &path);
    QString Folder() const { return m_folder; }
    // Whether the folder or one of its listed files changed on disk since it was read.
    bool ChangedOnDisk() const;
    // Lists the folder again (after files were added or removed), keeping its thumbnails.
    void Refresh();
    // Whether the folder shown is watched for changes (false when the system has no
    // watches left: the listing then changes only on Refresh).
    bool Watching() const;

    // Whether the decoration is the picture's thumbnail (thumbnails view) or an icon.
    void SetThumbnails(bool on);
    // The column captions follow the active language.
    void Retranslate();
    bool Thumbnails() const { return m_thumbnails; }
    // Thumbnails still being made.
    int PendingThumbnails() const { return int(m_pending.size()); }

    QFileInfo FileInfo(const QModelIndex &index) const;
    QString FilePath(const QModelIndex &index) const { return FileInfo(index).absoluteFilePath(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Folders first, then files, each in the column's order (names break ties).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    // The thumbnail of a picture file (used by the worker threads): the picture scaled to
    // fit ThumbnailSize, null when the file cannot be read.
    static QImage MakeThumbnail(const QString &fileName);

Q_SIGNALS:
    void ThumbnailReady(const QString &fileName);
    // The folder shown went away (deleted or renamed) while it was shown.
    void FolderGone(const QString &folder);

private:
    void Load();
    void Sort();
    void Watch();
    void DiskChanged();
    void RequestThumbnail(const QString &path, const QString &stamp) const;
    // The picture file's thumbnail when made (null image: not a readable picture); null
    // while it is being made, which this asks for.
    const QImage *Thumbnail(const QFileInfo &info) const;
    QString ToolTip(const QFileInfo &info) const;
    QString TypeText(const QFileInfo &info) const;
    static QString Stamp(const QFileInfo &info);
    void ThumbnailDone(const QString &path, const QImage &image, const QByteArray &png);

    QString m_folder;
    QList<QFileInfo> m_entries;
    QDateTime m_folderTime; // the folder's time when it was read
    int m_sortColumn = ColName;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator;
    QFileSystemWatcher *m_watcher = nullptr;
    // Changes come in bursts (a file written in parts, a download of many files): the
    // folder is read again once they settle.
    QTimer m_reread;
    bool m_thumbnails = false;
    // Thumbnails by path, each with the file's stamp when it was made (size and time of
    // its last change, and the maker's mark), so that a file written again is made anew
    // and others are kept.
    struct TThumb
    {
        QString Stamp;
        QImage Image;
    };
    mutable QHash<QString, TThumb> m_thumbs;
    mutable QHash<QString, QString> m_pending; // path -> stamp asked for
    mutable QHash<QString, QString> m_types;   // path -> type name, for the listing shown
    mutable QThreadPool m_pool;
    std::shared_ptr<TThumbnailSink> m_sink;
    mutable TThumbnailStore m_store;
    QString m_storeFile;
};
