// The disc-contents tree of a document: an ordered list of names in which a folder
// entry owns its child list (possibly empty) and a file entry has none.
#pragma once

#include <QtCore/QString>
#include <memory>
#include <vector>

class StreamReader;
class StreamWriter;

class TFileList
{
public:
    // Deepest nesting a stored record may have; deeper records are refused as malformed.
    static constexpr int MaxStoredDepth = 1024;

    TFileList() = default;
    ~TFileList() = default;
    TFileList(const TFileList &other);
    TFileList &operator=(const TFileList &other);
    TFileList(TFileList &&) noexcept = default;
    TFileList &operator=(TFileList &&) noexcept = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    const QString &Name(int index) const { return m_items.at(index).name; }
    void SetName(int index, const QString &name) { m_items.at(index).name = name; }
    // The child list of a folder entry; nullptr for a file entry.
    TFileList *Children(int index) const { return m_items.at(index).children.get(); }
    bool IsFolder(int index) const { return Children(index) != nullptr; }

    // Adds a file entry; returns its index.
    int Add(const QString &name);
    // Adds a folder entry with a new empty child list and returns that list.
    TFileList *AddFolder(const QString &name);
    // Adds an entry owning children (nullptr makes it a file entry); returns its index.
    int AddObject(const QString &name, std::unique_ptr<TFileList> children);
    void Delete(int index);
    // Frees every child list, then empties the list.
    void Clear() { m_items.clear(); }

    // Folders before files; within each group names ascending without regard to case.
    // Sorts this level only; the scan sorts each level as it fills it.
    void Sort();

    // Disc-contents record: int32 count; per entry a string32 name and a bool telling
    // whether a child list follows (then that list's own record).
    void SaveToStream(StreamWriter &out) const;
    // Empties the list, then reads a record. Counts that cannot fit in the remaining
    // bytes and nesting deeper than MaxStoredDepth throw FormatError.
    void LoadFromStream(StreamReader &in);

    bool operator==(const TFileList &other) const;

private:
    struct Item
    {
        QString name;
        std::unique_ptr<TFileList> children;
    };

    void Load(StreamReader &in, int depth);

    std::vector<Item> m_items;
};

// Sort order of TFileList: negative when a comes first.
int CompareFileListItems(const QString &nameA, bool folderA, const QString &nameB, bool folderB);
