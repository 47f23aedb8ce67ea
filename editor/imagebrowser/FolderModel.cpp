#include "editor/imagebrowser/FolderModel.h"

#include "editor/dialogs/FileDialogs.h"

#include "editor/imagebrowser/PicturePatterns.h"
#include "platform/picture/Picture.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QMutex>
#include <QtCore/QRunnable>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QIcon>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QFileIconProvider>
#include <algorithm>

// Hands finished thumbnails to the model on its own thread while the model lives.
class TThumbnailSink
{
public:
    explicit TThumbnailSink(TFolderModel *model) : m_model(model) {}
    using TDone = void (TFolderModel::*)(const QString &, const QImage &, const QByteArray &);
    void Post(const QString &path, const QImage &image, const QByteArray &png, TDone done)
    {
        QMutexLocker lock(&m_mutex);
        if (m_model) {
            TFolderModel *model = m_model;
            QMetaObject::invokeMethod(
                m_model, [model, path, image, png, done] { (model->*done)(path, image, png); }, Qt::QueuedConnection);
        }
    }
    void Detach()
    {
        QMutexLocker lock(&m_mutex);
        m_model = nullptr;
    }

private:
    QMutex m_mutex;
    TFolderModel *m_model;
};

namespace {

// The metafile and PDF libraries keep state of their own: one picture of theirs at a time.
QMutex g_vectorReaders;

class TThumbnailJob : public QRunnable
{
public:
    TThumbnailJob(std::shared_ptr<TThumbnailSink> sink, QString path, TThumbnailSink::TDone done)
        : m_sink(std::move(sink)), m_path(std::move(path)), m_done(done)
    {
    }
    void run() override
    {
        const QImage image = TFolderModel::MakeThumbnail(m_path);
        // Encoded here, off the user-interface thread, for the store.
        QByteArray png;
        if (!image.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        m_sink->Post(m_path, image, png, m_done);
    }

private:
    std::shared_ptr<TThumbnailSink> m_sink;
    QString m_path;
    TThumbnailSink::TDone m_done;
};

QSize FitSize(const QSize &size, int edge)
{
    if (size.width() <= edge && size.height() <= edge)
        return size;
    return size.scaled(edge, edge, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Pictures of one bit per pixel: Qt's smooth scaling (which its readers also use when asked
// for a smaller size) turns them into black and white, whatever their two colours.
bool OneBit(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

// The picture scaled to fit the edge, smoothly, in its own colours.
QImage ScaledToFit(QImage image, int edge)
{
    if (image.width() <= edge && image.height() <= edge)
        return image;
    if (image.depth() < 8) {
        // Picked down to a few times the size first (which keeps the colours and the memory
        // small), then in full colour for the smooth step.
        if (image.width() > 4 * edge || image.height() > 4 * edge)
            image = image.scaled(FitSize(image.size(), 4 * edge), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    return image.scaled(FitSize(image.size(), edge), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QFileIconProvider &Icons()
{
    static QFileIconProvider provider;
    return provider;
}

} // namespace

TFolderModel::TFolderModel(QObject *parent)
    : QAbstractTableModel(parent), m_sink(std::make_shared<TThumbnailSink>(this))
{
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 4));
    // Names sort as a file manager sorts them: "p2" before "p10", "a" beside "A". The
    // collator of the "C" locale compares code points and ignores the numeric mode: the
    // English rules stand in for it.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    m_collator = QCollator(locale);
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_reread.setSingleShot(true);
    m_reread.setInterval(150);
    connect(&m_reread, &QTimer::timeout, this, [this] {
        if (m_folder.isEmpty())
            return;
        if (!QFileInfo(m_folder).isDir())
            Q_EMIT FolderGone(m_folder);
        else
            Load();
    });
}

TFolderModel::~TFolderModel()
{
    m_sink->Detach();
    m_pool.clear();
    m_pool.waitForDone();
    // The store is a cache: a failure to write it costs only the time to make them again.
    if (!m_storeFile.isEmpty())
        m_store.Save(m_storeFile);
}

void TFolderModel::SetStoreFile(const QString &fileName)
{
    m_storeFile = fileName;
    m_store.Load(fileName);
}

bool TFolderModel::SetFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || !info.isReadable())
        return false;
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    if (folder != m_folder) {
        m_pool.clear();
        m_thumbs.clear();
        m_pending.clear();
    }
    m_folder = folder;
    Load();
    return true;
}

void TFolderModel::Refresh()
{
    if (!m_folder.isEmpty())
        Load();
}

void TFolderModel::Watch()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TFolderModel::DiskChanged);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TFolderModel::DiskChanged);
    }
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    // The folder for files added, removed and renamed; the pictures for files written
    // again in place (their thumbnails and sizes change). Paths the system refuses to
    // watch are left to Refresh.
    m_watcher->addPath(m_folder);
    QStringList pictures;
    for (const QFileInfo &entry : std::as_const(m_entries))
        if (entry.isFile())
            pictures << entry.absoluteFilePath();
    if (!pictures.isEmpty())
        m_watcher->addPaths(pictures);
}

bool TFolderModel::Watching() const
{
    return m_watcher && m_watcher->directories().contains(m_folder);
}

void TFolderModel::DiskChanged()
{
    m_reread.start();
}

bool TFolderModel::ChangedOnDisk() const
{
    if (m_folder.isEmpty())
        return false;
    if (QFileInfo(m_folder).lastModified() != m_folderTime)
        return true;
    for (const QFileInfo &entry : m_entries) {
        const QFileInfo now(entry.absoluteFilePath());
        if (!now.exists() || Stamp(now) != Stamp(entry))
            return true;
    }
    return false;
}

QString TFolderModel::Stamp(const QFileInfo &info)
{
    return QString::number(info.size()) + QLatin1Char('@') +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('/') +
           QString::number(ThumbnailMaker);
}

void TFolderModel::Load()
{
    beginResetModel();
    m_entries.clear();
    m_types.clear();
    m_folderTime = QFileInfo(m_folder).lastModified();
    QDir dir(m_folder);
    dir.refresh();
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::NoSort);
    m_entries << folders;
    for (const QFileInfo &file : files)
        if (IsBrowserListed(file.fileName()))
            m_entries << file;
    Sort();
    endResetModel();
    Watch();
}

void TFolderModel::Sort()
{
    const auto byName = [this](const QFileInfo &a, const QFileInfo &b) {
        const int c = m_collator.compare(a.fileName(), b.fileName());
        return c != 0 ? c : a.fileName().compare(b.fileName());
    };
    const auto compare = [&](const QFileInfo &a, const QFileInfo &b) {
        switch (m_sortColumn) {
        case ColSize:
            if (a.isFile() && b.isFile() && a.size() != b.size())
                return a.size() < b.size() ? -1 : 1;
            break;
        case ColType:
            // By the type names shown, as the file dialogs sort them.
            if (a.isFile() && b.isFile()) {
                const int c = m_collator.compare(TypeText(a), TypeText(b));
                if (c != 0)
                    return c;
            }
            break;
        case ColModified:
            if (a.lastModified() != b.lastModified())
                return a.lastModified() < b.lastModified() ? -1 : 1;
            break;
        default: break;
        }
        return byName(a, b);
    };
    // Folders stay above the files in either order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [&](const QFileInfo &a, const QFileInfo &b) {
        if (a.isDir() != b.isDir())
            return a.isDir();
        const int c = compare(a, b);
        return m_sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}

void TFolderModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        column = ColName;
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QStringList paths;
    for (const QModelIndex &index : before)
        paths << FileInfo(index).absoluteFilePath();
    Sort();
    QHash<QString, int> rows;
    for (int row = 0; row < m_entries.size(); ++row)
        rows.insert(m_entries.at(row).absoluteFilePath(), row);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rows.value(paths.at(i), -1), before.at(i).column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TFolderModel::SetThumbnails(bool on)
{
    if (on == m_thumbnails)
        return;
    m_thumbnails = on;
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

QFileInfo TFolderModel::FileInfo(const QModelIndex &index) const
{
    return index.isValid() && index.row() < m_entries.size() ? m_entries.at(index.row()) : QFileInfo();
}

int TFolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int TFolderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const QFileInfo &info = m_entries.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColName: return info.fileName();
        case ColSize: return info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
        case ColType: return TypeText(info);
        case ColModified: return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        default: return {};
        }
    }
    if (role == Qt::ToolTipRole && index.column() == ColName)
        return ToolTip(info);
    if (role == Qt::DecorationRole && index.column() == ColName) {
        if (m_thumbnails)
            if (const QImage *thumbnail = Thumbnail(info); thumbnail && !thumbnail->isNull())
                return *thumbnail;
        return Icons().icon(info);
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColSize)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QString TFolderModel::TypeText(const QFileInfo &info) const
{
    // The type names the file dialogs show ("PNG image", "Folder"), in the desktop's
    // language; each is looked up once per listing, as the lookup may read the file.
    const QString path = info.absoluteFilePath();
    auto found = m_types.constFind(path);
    if (found == m_types.constEnd())
        found = m_types.insert(path, FileTypeName(info));
    return *found;
}

void TFolderModel::Retranslate()
{
    m_types.clear();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0, ColType), index(int(m_entries.size()) - 1, ColType));
}

const QImage *TFolderModel::Thumbnail(const QFileInfo &info) const
{
    if (info.isDir() || !IsBrowserPicture(info.fileName()))
        return nullptr;
    const QString path = info.absoluteFilePath();
    const QString stamp = Stamp(info);
    auto found = m_thumbs.constFind(path);
    if ((found == m_thumbs.constEnd() || found->Stamp != stamp) && m_pending.value(path) != stamp) {
        if (const std::optional<QByteArray> stored = m_store.Find(path, stamp))
            found = m_thumbs.insert(path, {stamp, QImage::fromData(*stored, "PNG")});
    }
    if (found != m_thumbs.constEnd() && found->Stamp == stamp)
        return &found->Image;
    RequestThumbnail(path, stamp);
    return nullptr;
}

QString TFolderModel::ToolTip(const QFileInfo &info) const
{
    if (info.isDir())
        return QDir::toNativeSeparators(info.absoluteFilePath());
    // As the desktop's information tips: the picture's thumbnail (once made) beside its
    // name, type, size in pixels, size and time of change.
    QStringList lines{QStringLiteral("<b>") + info.fileName().toHtmlEscaped() + QStringLiteral("</b>"),
                      TypeText(info).toHtmlEscaped()};
    if (IsBrowserPicture(info.fileName())) {
        const QSize size = QImageReader(info.absoluteFilePath()).size();
        if (size.isValid())
            lines << QStringLiteral("%1 \u00D7 %2").arg(size.width()).arg(size.height());
    }
    lines << QLocale().formattedDataSize(info.size()).toHtmlEscaped()
          << QLocale().toString(info.lastModified(), QLocale::ShortFormat).toHtmlEscaped();
    QString picture;
    if (const QImage *thumbnail = Thumbnail(info); thumbnail && !thumbnail->isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        thumbnail->save(&buffer, "PNG");
        picture = QStringLiteral("<td><img src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64()) +
                  QStringLiteral("\"></td><td>&nbsp;</td>");
    }
    return QStringLiteral("<table cellspacing=\"0\"><tr>") + picture + QStringLiteral("<td>") +
           lines.join(QStringLiteral("<br>")) + QStringLiteral("</td></tr></table>");
}

QVariant TFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A column clicked for the first time sorts from the smallest (A, 0, the oldest) up.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The captions of the file dialogs' details, in the active language as theirs are.
    switch (section) {
    case ColName: return QCoreApplication::translate("QFileSystemModel", "Name");
    case ColSize: return QCoreApplication::translate("QFileSystemModel", "Size");
    case ColType: return QCoreApplication::translate("QFileSystemModel", "Type", "All other platforms");
    case ColModified: return QCoreApplication::translate("QFileSystemModel", "Date Modified");
    default: return {};
    }
}

Qt::ItemFlags TFolderModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TFolderModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *TFolderModel::mimeData(const QModelIndexList &indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex &index : indexes)
        if (index.column() == ColName)
            urls << QUrl::fromLocalFile(FilePath(index));
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void TFolderModel::RequestThumbnail(const QString &path, const QString &stamp) const
{
    if (m_pending.value(path) == stamp)
        return;
    m_pending.insert(path, stamp);
    m_pool.start(new TThumbnailJob(m_sink, path, &TFolderModel::ThumbnailDone));
}

void TFolderModel::ThumbnailDone(const QString &path, const QImage &image, const QByteArray &png)
{
    const auto pending = m_pending.constFind(path);
    if (pending == m_pending.constEnd())
        return; // asked for in a folder that is no longer shown
    // A file that cannot be read keeps its icon; the null entry stops asking again.
    m_thumbs.insert(path, {*pending, image});
    m_store.Insert(path, *pending, png);
    m_pending.erase(pending);
    for (int row = 0; row < m_entries.size(); ++row)
        if (m_entries.at(row).absoluteFilePath() == path) {
            Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
            break;
        }
    Q_EMIT ThumbnailReady(path);
}

QImage TFolderModel::MakeThumbnail(const QString &fileName)
{
    const int code = Picture::TypeCodeOfExtension(QFileInfo(fileName).suffix());
    const PictureClass cls = Picture::ClassOfTypeCode(code);
    QImage image;
    try {
        if (cls == PictureClass::Pcx || cls == PictureClass::Tga || cls == PictureClass::Metafile ||
            cls == PictureClass::Pdf) {
            // Formats Qt does not read go through the program's own readers.
            Picture picture;
            if (cls == PictureClass::Metafile || cls == PictureClass::Pdf) {
                QMutexLocker lock(&g_vectorReaders);
                picture.LoadFromFile(fileName, code);
                image = picture.RenderedImage(FitSize(QSize(picture.Width(), picture.Height()), ThumbnailSize));
            } else {
                picture.LoadFromFile(fileName, code);
                image = picture.Image();
            }
        } else {
            // Qt's readers decode straight to the small size (a JPEG never decodes whole).
            QImageReader reader(fileName);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            if (size.isValid() && !OneBit(reader.imageFormat()))
                reader.setScaledSize(FitSize(size, ThumbnailSize));
            image = reader.read();
        }
    } catch (const std::exception &) {
        return {};
    }
    if (image.isNull())
        return {};
    image = ScaledToFit(std::move(image), ThumbnailSize);
    // Centred on a square, so that every item of the view lines up.
    QImage square(ThumbnailSize, ThumbnailSize, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((ThumbnailSize - image.width()) / 2, (ThumbnailSize - image.height()) / 2, image);
    painter.setPen(QColor(0xB0, 0xB0, 0xB0));
    painter.drawRect(QRect((ThumbnailSize - image.width()) / 2, (ThumbnailSize - image.height()) / 2,
                           image.width() - 1, image.height() - 1));
    return square;
}
