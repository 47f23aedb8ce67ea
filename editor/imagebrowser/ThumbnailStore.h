// The folder view's thumbnails kept between starts ("Thumbnails.album" in the user's data
// folder): for each picture file its path, its stamp (size and time of its last change,
// so that a file written again is made anew, and the mark of the way it was made, so that
// a thumbnail made an older way is made anew) and the thumbnail as PNG bytes. The store
// keeps the most recently used thumbnails only; a damaged or foreign file reads as an
// empty store.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <optional>

class TThumbnailStore
{
public:
    // Bounds that keep the file to a few tens of megabytes and its reading within a second.
    static constexpr qsizetype MaxEntries = 3000;
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

    // The PNG bytes stored for a file with this stamp (empty bytes: it could not be read);
    // nothing when none is stored or the file changed since.
    std::optional<QByteArray> Find(const QString &path, const QString &stamp);
    // Stores a thumbnail (empty bytes: the file could not be read, so none is made again).
    void Insert(const QString &path, const QString &stamp, const QByteArray &png);
    qsizetype Count() const { return m_entries.size(); }
    bool Modified() const { return m_modified; }

    // The store's bytes, newest first, at most MaxEntries.
    QByteArray ToBytes() const;
    // Reads the bytes of a store; false (and an empty store) when they are not one.
    bool FromBytes(const QByteArray &bytes);

    // Missing, too large or damaged files give an empty store.
    void Load(const QString &fileName);
    // Writes the store when it changed; false with the cause when that failed.
    bool Save(const QString &fileName, QString *cause = nullptr);

private:
    struct TEntry
    {
        QString Stamp;
        QByteArray Png;
        quint64 Used = 0; // order of last use
    };
    QHash<QString, TEntry> m_entries;
    quint64 m_clock = 0;
    bool m_modified = false;
};
