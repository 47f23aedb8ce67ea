/*
 * Keeps a tree of names in which a list owns the child list of each folder entry, and copies,
 * compares, saves and loads it by recursing one call per folder level. Sorting stays on one level,
 * with the order taken from CompareFileListItems. Saving and loading must handle the fields in the
 * same order, since the record carries no tags to find them by.
 */
#include "model/contents/FileList.h"

#include "platform/BinaryStream.h"
#include "platform/Cp1252.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <algorithm>

TFileList::TFileList(const TFileList &other)
{
    *this = other;
}

TFileList &TFileList::operator=(const TFileList &other)
{
    if (this == &other)
        return *this;
    // The copy is built aside, so the old entries survive if it throws, and other may even be a
    // list somewhere below this one: it is freed only after it has been copied.
    std::vector<Item> copy;
    copy.reserve(other.m_items.size());
    for (const Item &item : other.m_items)
        copy.push_back({item.name, item.children ? std::make_unique<TFileList>(*item.children) : nullptr});
    m_items = std::move(copy);
    return *this;
}

int TFileList::Add(const QString &name)
{
    return AddObject(name, nullptr);
}

TFileList *TFileList::AddFolder(const QString &name)
{
    // The child lives on the heap, so the returned pointer stays valid when m_items grows or is
    // sorted, until the entry is deleted.
    auto child = std::make_unique<TFileList>();
    TFileList *raw = child.get();
    AddObject(name, std::move(child));
    return raw;
}

int TFileList::AddObject(const QString &name, std::unique_ptr<TFileList> children)
{
    m_items.push_back({name, std::move(children)});
    return Count() - 1;
}

void TFileList::Delete(int index)
{
    // An index out of range is ignored here, while Name and SetName throw for one.
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
}

int CompareFileListItems(const QString &nameA, bool folderA, const QString &nameB, bool folderB)
{
    if (folderA != folderB)
        return folderA ? -1 : 1;
    // Names compare as the user's language orders them ("Äpfel" beside "apple", not after
    // "Zebra"), without regard to case. The C locale has no such order: it falls back to
    // English. The collator is made once per thread and locale, as making one is costly.
    struct Cached {
        QString localeName;
        QCollator collator;
    };
    thread_local Cached cached;
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // Comparing names on each call picks up a changed default locale at the next comparison.
    if (cached.localeName != locale.name()) {
        cached.collator = QCollator(locale);
        cached.collator.setCaseSensitivity(Qt::CaseInsensitive);
        cached.localeName = locale.name();
    }
    const int order = cached.collator.compare(nameA, nameB);
    // Names that differ only in case still give 0, and the stable sort then keeps their order.
    return order != 0 ? order : QString::compare(nameA, nameB, Qt::CaseInsensitive);
}

void TFileList::Sort()
{
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item &a, const Item &b) {
        return CompareFileListItems(a.name, a.children != nullptr, b.name, b.children != nullptr) < 0;
    });
}

void TFileList::SaveToStream(StreamWriter &out) const
{
    out.WriteI32(Count());
    for (const Item &item : m_items) {
        // The length is that of the converted bytes, not of the QString, because the reader takes
        // exactly that many bytes.
        const QByteArray bytes = StringToCp1252(item.name);
        out.WriteI32(static_cast<int32_t>(bytes.size()));
        out.WriteBytes(bytes);
        out.WriteBool(item.children != nullptr);
        if (item.children)
            item.children->SaveToStream(out);
    }
}

void TFileList::LoadFromStream(StreamReader &in)
{
    // Load appends, so the list is emptied beforehand. If Load throws, the entries read so far
    // remain, not the earlier ones.
    Clear();
    Load(in, 0);
}

void TFileList::Load(StreamReader &in, int depth)
{
    // The top list has depth 0, so depth 1024 is still read and 1025 throws, which bounds the
    // recursion.
    if (depth > MaxStoredDepth)
        throw FormatError("disc contents nested too deeply");
    const int32_t count = in.ReadI32();
    // Each entry takes at least a length and a flag.
    if (count < 0 || count > in.Remaining() / 5)
        throw FormatError("disc contents entry count out of range");
    // The check above keeps a damaged count from reserving huge memory: with 52 bytes left, at
    // most 10 entries pass.
    m_items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = in.ReadI32();
        if (length < 0)
            throw FormatError("negative name length in disc contents");
        QByteArray bytes = in.ReadBytes(length);
        const qsizetype nul = bytes.indexOf('\0');
        // The whole length has been consumed already, so cutting the name at a zero byte does not
        // shift the fields after it.
        if (nul >= 0)
            bytes.truncate(nul);
        const bool hasChildren = in.ReadBool();
        std::unique_ptr<TFileList> child;
        if (hasChildren) {
            child = std::make_unique<TFileList>();
            child->Load(in, depth + 1);
        }
        m_items.push_back({Cp1252ToString(bytes), std::move(child)});
    }
}

bool TFileList::operator==(const TFileList &other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        const Item &a = m_items[size_t(i)];
        const Item &b = other.m_items[size_t(i)];
        // A file and an empty folder of the same name differ. Past this test both children are set
        // or both are null.
        if (a.name != b.name || bool(a.children) != bool(b.children))
            return false;
        if (a.children && !(*a.children == *b.children))
            return false;
    }
    return true;
}
