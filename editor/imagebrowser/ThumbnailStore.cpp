/*
 * Keeps thumbnails in a hash keyed by path and turns the hash into one block of bytes and back. A
 * counter raised by each hit and each insertion records the order of use; ToBytes sorts by it and
 * leaves out the oldest, and FromBytes rebuilds it from the order in the file. The bounds apply
 * only to the bytes written or read, so the hash in memory may outgrow them.
 */
#include "editor/imagebrowser/ThumbnailStore.h"

#include "platform/SaveFile.h"

#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <algorithm>
#include <cstring>

namespace {
const char kMagic[] = "VLMALBUM";
constexpr quint32 kVersion = 1;
} // namespace

std::optional<QByteArray> TThumbnailStore::Find(const QString &path, const QString &stamp)
{
    const auto found = m_entries.find(path);
    if (found == m_entries.end() || found->Stamp != stamp)
        return std::nullopt;
    // A hit renews the entry's place but does not set m_modified, so lookups alone never make Save
    // write.
    found->Used = ++m_clock;
    return found->Png;
}

void TThumbnailStore::Insert(const QString &path, const QString &stamp, const QByteArray &png)
{
    m_entries.insert(path, {stamp, png, ++m_clock});
    m_modified = true;
}

QByteArray TThumbnailStore::ToBytes() const
{
    QList<QHash<QString, TEntry>::const_iterator> order;
    order.reserve(m_entries.size());
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        order << it;
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a->Used > b->Used; });
    // The newest that fit both bounds, so that the file is always read again.
    qint64 total = 16;
    qsizetype kept = 0;
    for (const auto &it : order) {
        // Three 4-byte lengths and two bytes per UTF-16 unit: a path of 10, a stamp of 5 and 1000
        // PNG bytes add 1042. The 16 at the start covers magic, version and count.
        total += 12 + 2 * (it.key().size() + it->Stamp.size()) + it->Png.size();
        if (kept == MaxEntries || total > MaxFileBytes)
            break;
        ++kept;
    }
    order.resize(kept);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out.writeRawData(kMagic, 8);
    out << kVersion << quint32(order.size());
    for (const auto &it : order)
        out << it.key() << it->Stamp << it->Png;
    return bytes;
}

bool TThumbnailStore::FromBytes(const QByteArray &bytes)
{
    m_entries.clear();
    m_clock = 0;
    m_modified = false;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    char magic[8] = {};
    quint32 version = 0, count = 0;
    if (in.readRawData(magic, 8) != 8 || memcmp(magic, kMagic, 8) != 0)
        return false;
    in >> version >> count;
    if (in.status() != QDataStream::Ok || version != kVersion || count > MaxEntries)
        return false;
    // Filled apart from m_entries, so that a failure halfway leaves the store empty, not half
    // read.
    QHash<QString, TEntry> entries;
    // Stored newest first: the first gets the latest use.
    for (quint32 i = 0; i < count; ++i) {
        QString path;
        TEntry entry;
        in >> path >> entry.Stamp >> entry.Png;
        if (in.status() != QDataStream::Ok)
            return false;
        // Three entries get 3, 2 and 1, and the clock goes on from 3.
        entry.Used = count - i;
        entries.insert(path, entry);
    }
    if (!in.atEnd())
        return false;
    m_entries = std::move(entries);
    m_clock = count;
    return true;
}

void TThumbnailStore::Load(const QString &fileName)
{
    m_entries.clear();
    m_modified = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return;
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() <= MaxFileBytes)
        FromBytes(bytes);
}

bool TThumbnailStore::Save(const QString &fileName, QString *cause)
{
    if (!m_modified)
        return true;
    if (!SaveWholeFile(fileName, ToBytes(), cause))
        return false;
    // Reached only after a successful write; after a failure the next Save tries again.
    m_modified = false;
    return true;
}
