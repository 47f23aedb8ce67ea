// The keys and values of registry roots held in memory, with the text form the file
// backend stores: a UTF-8, REGEDIT-like file of "[ROOT\key\path]" sections and
// "name"=value lines (dword:, hex: and quoted strings).
#pragma once

#include "platform/registry/Registry.h"

#include <map>
#include <memory>

class RegistryTree
{
public:
    RegistryTree();
    ~RegistryTree();
    RegistryTree(const RegistryTree &other);
    RegistryTree &operator=(const RegistryTree &other);
    RegistryTree(RegistryTree &&) noexcept;
    RegistryTree &operator=(RegistryTree &&) noexcept;

    bool KeyExists(HKEY root, const QStringList &path) const;
    // True when the key was created.
    bool CreateKey(HKEY root, const QStringList &path);
    bool DeleteKey(HKEY root, const QStringList &path);
    const RegValue *Value(HKEY root, const QStringList &path, const QString &name) const;
    // Creates the key when missing; true when anything changed.
    bool SetValue(HKEY root, const QStringList &path, const QString &name, const RegValue &value);
    bool DeleteValue(HKEY root, const QStringList &path, const QString &name);
    // Names as first written, sorted without regard to case.
    QStringList SubKeyNames(HKEY root, const QStringList &path) const;
    QStringList ValueNames(HKEY root, const QStringList &path) const;
    bool IsEmpty() const;

    QByteArray ToText() const;
    // Replaces the content with the parsed text. On malformed text the tree is left
    // unchanged, false is returned and error names the line.
    bool FromText(const QByteArray &text, QString *error);

    // Files larger than this are not read (a settings file is a few kilobytes).
    static constexpr qint64 MaxTextSize = 16 * 1024 * 1024;
    // Keys nested deeper than this are not read (the system registry stops at the same
    // depth): each level costs a copy of its whole path when written.
    static constexpr int MaxKeyDepth = 512;

private:
    struct Node;
    Node *Find(HKEY root, const QStringList &path) const;
    // pathChars, when given, grows by the written size of each key created (its line).
    Node *FindOrCreate(HKEY root, const QStringList &path, bool *created, qint64 *pathChars = nullptr);

    std::map<HKEY, std::unique_ptr<Node>> m_roots;
};
