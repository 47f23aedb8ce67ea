/*
 * Holds each root as a tree of nodes indexed by case-folded name, and converts the whole to and
 * from text. Lookups and deletions go through Find, which adds nothing; writes go through
 * FindOrCreate, which adds the missing levels and tells whether it did. ToText walks the nodes
 * recursively, and FromText fills a separate tree that replaces the content at the very end. The
 * Append functions and the Parse functions are two halves of one format, so a change to an escape
 * or a prefix has to be made in both.
 */
#include "platform/registry/RegistryTree.h"

#include <QtCore/QStringDecoder>

namespace {
// FromText compares the first non-blank line with this text, so changing it makes files already
// stored unreadable.
const char kHeader[] = "VELMORA REGISTRY 1";
// This shapes the output alone: the parser joins continuation lines of whatever length.
constexpr int kHexBytesPerLine = 25;

QString Fold(const QString &name)
{
    return name.toCaseFolded();
}
} // namespace

// One key: its spelling, its subkeys and its values. A node owns its subkeys, so erasing it from
// the parent's map frees everything below it.
struct RegistryTree::Node
{
    QString name;
    // The map order is the order of the folded names, which makes name lists sorted and the
    // written text independent of the order of insertion.
    std::map<QString, std::unique_ptr<Node>> keys;        // by folded name
    // The pair holds the name as first written and the value. A null name marks an entry that
    // SetValue has just made.
    std::map<QString, std::pair<QString, RegValue>> values; // by folded name

    std::unique_ptr<Node> Clone() const
    {
        auto copy = std::make_unique<Node>();
        copy->name = name;
        copy->values = values;
        for (const auto &[folded, child] : keys)
            copy->keys.emplace(folded, child->Clone());
        return copy;
    }
};

// These are defined here because destroying the unique_ptr<Node> members needs the complete Node,
// which the header merely declares.
RegistryTree::RegistryTree() = default;
RegistryTree::~RegistryTree() = default;
RegistryTree::RegistryTree(RegistryTree &&) noexcept = default;
RegistryTree &RegistryTree::operator=(RegistryTree &&) noexcept = default;

RegistryTree::RegistryTree(const RegistryTree &other)
{
    for (const auto &[root, node] : other.m_roots)
        m_roots.emplace(root, node->Clone());
}

RegistryTree &RegistryTree::operator=(const RegistryTree &other)
{
    if (this != &other) {
        // Cloning into a local first leaves the old content in place if the copy throws.
        RegistryTree copy(other);
        m_roots = std::move(copy.m_roots);
    }
    return *this;
}

// An empty path gives the root's own node, or nullptr if nothing has created that root yet. The
// node returned is not const, and DeleteKey and DeleteValue change the tree through it.
RegistryTree::Node *RegistryTree::Find(HKEY root, const QStringList &path) const
{
    auto it = m_roots.find(root);
    if (it == m_roots.end())
        return nullptr;
    Node *node = it->second.get();
    for (const QString &part : path) {
        auto child = node->keys.find(Fold(part));
        if (child == node->keys.end())
            return nullptr;
        node = child->second.get();
    }
    return node;
}

// Sets created when at least one level, the root included, was missing. pathChars is added to and
// not reset, so a caller can sum over many calls.
RegistryTree::Node *RegistryTree::FindOrCreate(HKEY root, const QStringList &path, bool *created, qint64 *pathChars)
{
    qint64 prefix = RootName(root).size();
    *created = false;
    // operator[] leaves a null pointer for a new root, which has to be filled before anything else
    // looks at the map.
    std::unique_ptr<Node> &top = m_roots[root];
    if (!top) {
        top = std::make_unique<Node>();
        *created = true;
    }
    Node *node = top.get();
    for (const QString &part : path) {
        std::unique_ptr<Node> &child = node->keys[Fold(part)];
        const bool fresh = !child;
        if (fresh) {
            child = std::make_unique<Node>();
            child->name = part;
            *created = true;
        }
        node = child.get();
        // The stored spelling is counted, not that of part, because ToText writes the stored one.
        // Creating A and then BC below HKEY_USERS (10 characters) makes prefix 12 and then 15,
        // which adds 16 and 19.
        prefix += 1 + node->name.size();
        if (pathChars && fresh)
            *pathChars += prefix + 4; // "\n[" path "]\n"
    }
    return node;
}

bool RegistryTree::KeyExists(HKEY root, const QStringList &path) const
{
    return Find(root, path) != nullptr;
}

bool RegistryTree::CreateKey(HKEY root, const QStringList &path)
{
    bool created = false;
    FindOrCreate(root, path, &created);
    return created;
}

bool RegistryTree::DeleteKey(HKEY root, const QStringList &path)
{
    // A root has no parent node to erase it from, so it is removed from m_roots with all its keys.
    if (path.isEmpty()) {
        auto it = m_roots.find(root);
        if (it == m_roots.end())
            return false;
        m_roots.erase(it);
        return true;
    }
    Node *parent = Find(root, path.mid(0, path.size() - 1));
    return parent && parent->keys.erase(Fold(path.last())) > 0;
}

// The pointer leads into the node's map: it ends with the value, its key or the tree's content,
// and a later SetValue changes what it shows. Copy the value to keep it.
const RegValue *RegistryTree::Value(HKEY root, const QStringList &path, const QString &name) const
{
    const Node *node = Find(root, path);
    if (!node)
        return nullptr;
    auto it = node->values.find(Fold(name));
    return it == node->values.end() ? nullptr : &it->second.second;
}

bool RegistryTree::SetValue(HKEY root, const QStringList &path, const QString &name, const RegValue &value)
{
    bool changed = false;
    Node *node = FindOrCreate(root, path, &changed);
    auto &slot = node->values[Fold(name)];
    // Storing an equal value again counts as no change, so callers can tell from the result that
    // there is nothing to save.
    if (slot.first.isNull() || !(slot.second == value)) {
        // A later write in another case keeps the first spelling. A null name becomes an empty
        // one, since otherwise the unnamed value would look new at each write.
        if (slot.first.isNull())
            slot.first = name.isNull() ? QStringLiteral("") : name;
        slot.second = value;
        changed = true;
    }
    return changed;
}

bool RegistryTree::DeleteValue(HKEY root, const QStringList &path, const QString &name)
{
    Node *node = Find(root, path);
    return node && node->values.erase(Fold(name)) > 0;
}

QStringList RegistryTree::SubKeyNames(HKEY root, const QStringList &path) const
{
    QStringList names;
    if (const Node *node = Find(root, path))
        for (const auto &[folded, child] : node->keys)
            names << child->name;
    return names;
}

QStringList RegistryTree::ValueNames(HKEY root, const QStringList &path) const
{
    QStringList names;
    if (const Node *node = Find(root, path))
        for (const auto &[folded, entry] : node->values)
            names << entry.first;
    return names;
}

bool RegistryTree::IsEmpty() const
{
    // This looks at roots, not keys: a root whose last key was deleted still counts as content.
    return m_roots.empty();
}

// ---- text form ----

namespace {
// Control characters are escaped so that a text stays on one line of the file: a line feed is
// written as \x0a.
void AppendQuoted(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

void AppendValue(QString &out, const QString &name, const RegValue &value)
{
    if (name.isEmpty())
        out += QLatin1Char('@');
    else
        AppendQuoted(out, name);
    out += QLatin1Char('=');
    switch (value.type) {
    case RegDataType::DWord:
        out += QStringLiteral("dword:%1").arg(value.dword, 8, 16, QLatin1Char('0'));
        break;
    case RegDataType::String:
        AppendQuoted(out, value.text);
        break;
    case RegDataType::Binary:
    // None has no form of its own and is written as hex data.
    case RegDataType::None:
        out += QStringLiteral("hex:");
        for (qsizetype i = 0; i < value.bytes.size(); ++i) {
            if (i > 0) {
                out += QLatin1Char(',');
                // The break comes after the comma and before bytes 25, 50 and so on, so the joined
                // lines form an unbroken list again.
                if (i % kHexBytesPerLine == 0)
                    out += QStringLiteral("\\\n  ");
            }
            // Without the cast a byte such as 0xff could be formatted as a negative number where
            // char is signed.
            out += QStringLiteral("%1").arg(static_cast<uint8_t>(value.bytes[i]), 2, 16, QLatin1Char('0'));
        }
        break;
    }
    out += QLatin1Char('\n');
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(const QString &text, qsizetype &pos, QString *out)
{
    if (pos >= text.size() || text[pos] != QLatin1Char('"'))
        return false;
    ++pos;
    out->clear();
    while (pos < text.size()) {
        const QChar c = text[pos++];
        // An escaped quote is consumed further down together with its backslash, so a quote seen
        // here is the closing one.
        if (c == QLatin1Char('"'))
            return true;
        if (c != QLatin1Char('\\')) {
            *out += c;
            continue;
        }
        if (pos >= text.size())
            return false;
        const QChar e = text[pos++];
        if (e == QLatin1Char('"') || e == QLatin1Char('\\')) {
            *out += e;
        } else if (e == QLatin1Char('x')) {
            if (pos + 2 > text.size())
                return false;
            bool ok = false;
            const uint code = text.mid(pos, 2).toUInt(&ok, 16);
            if (!ok)
                return false;
            *out += QChar(static_cast<char16_t>(code));
            pos += 2;
        } else {
            return false;
        }
    }
    // The text ended before a closing quote.
    return false;
}

// Checked before toUInt, which is more lenient and ignores surrounding white space. An empty text
// is refused, and with it "dword:" without digits.
bool IsHex(const QString &text)
{
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return !text.isEmpty();
}

bool ParseData(const QString &data, RegValue *value)
{
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        QString text;
        // The closing quote has to be the last character; text after it is an error.
        if (!ParseQuoted(data, pos, &text) || pos != data.size())
            return false;
        *value = RegValue::String(text);
        return true;
    }
    if (data.startsWith(QLatin1String("dword:"))) {
        const QString digits = data.mid(6);
        // At most 8 hex digits fit in 32 bits, so the conversion cannot overflow. Fewer are
        // accepted: "dword:ff" is 255.
        if (digits.size() > 8 || !IsHex(digits))
            return false;
        *value = RegValue::DWord(digits.toUInt(nullptr, 16));
        return true;
    }
    if (data.startsWith(QLatin1String("hex:"))) {
        QString list = data.mid(4);
        list.remove(QLatin1Char(' '));
        list.remove(QLatin1Char('\t'));
        QByteArray bytes;
        // Splitting an empty list would give one empty part, which the loop refuses; "hex:" alone
        // is a valid value of no bytes.
        if (!list.isEmpty()) {
            const QStringList parts = list.split(QLatin1Char(','));
            bytes.reserve(parts.size());
            for (const QString &part : parts) {
                if (part.size() != 2 || !IsHex(part))
                    return false;
                bytes.append(static_cast<char>(part.toUInt(nullptr, 16)));
            }
        }
        *value = RegValue::Binary(bytes);
        return true;
    }
    return false;
}
// The number of key names after the root in a "ROOT\\key\\path" text, counted only as far
// as one past the deepest key that is read.
int KeyDepth(const QString &full)
{
    const qsizetype slash = full.indexOf(QLatin1Char('\\'));
    int depth = 0;
    bool inName = false;
    // A name is counted at its first character, so doubled backslashes add nothing, as in
    // SplitKeyPath: "HKEY_USERS\A\\B" gives 2. Without a backslash the loop does not run and the
    // depth is 0.
    for (qsizetype i = slash + 1; slash >= 0 && i < full.size() && depth <= RegistryTree::MaxKeyDepth; ++i) {
        const bool separator = full[i] == QLatin1Char('\\');
        if (!separator && !inName)
            ++depth;
        inName = !separator;
    }
    return depth;
}
} // namespace

QByteArray RegistryTree::ToText() const
{
    QString out = QLatin1String(kHeader) + QLatin1Char('\n');
    struct Walker
    {
        QString &out;
        void Walk(const Node &node, const QString &path, bool isRoot)
        {
            // A root gets a section just when it has values, while other keys get one even when
            // empty, since they would be lost on reading otherwise.
            if (!isRoot || !node.values.empty()) {
                out += QStringLiteral("\n[") + path + QStringLiteral("]\n");
                for (const auto &[folded, entry] : node.values)
                    AppendValue(out, entry.first, entry.second);
            }
            for (const auto &[folded, child] : node.keys)
                Walk(*child, path + QLatin1Char('\\') + child->name, false);
        }
    } walker{out};
    for (const auto &[root, node] : m_roots)
        walker.Walk(*node, RootName(root), true);
    return out.toUtf8();
}

bool RegistryTree::FromText(const QByteArray &text, QString *error)
{
    auto fail = [error](int line, const QString &why) {
        if (error)
            *error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(why) : why;
        return false;
    };
    if (text.size() > MaxTextSize)
        return fail(0, QStringLiteral("file too large"));
    // The whole text comes in one call, so Stateless makes a sequence cut off at the end an error
    // instead of a remainder kept for the next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(text);
    if (decoder.hasError())
        return fail(0, QStringLiteral("not UTF-8 text"));
    // A byte order mark left at the start would make the header comparison fail.
    if (decoded.startsWith(QChar(0xfeff)))
        decoded.remove(0, 1);
    const QStringList lines = decoded.split(QLatin1Char('\n'));

    // Parsing fills this local tree, so the early returns below leave the current content as it
    // was.
    RegistryTree tree;
    int lineNo = 0;
    bool headerSeen = false;
    std::optional<HKEY> root;
    QStringList path;
    qint64 written = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lineNo = static_cast<int>(i) + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (!headerSeen) {
            if (trimmed.isEmpty())
                continue;
            if (trimmed != QLatin1String(kHeader))
                return fail(lineNo, QStringLiteral("not a registry file"));
            headerSeen = true;
            continue;
        }
        // Comment lines are dropped here, so they are gone once the tree is written again.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']')))
                return fail(lineNo, QStringLiteral("unclosed key"));
            const QString full = trimmed.mid(1, trimmed.size() - 2);
            const qsizetype slash = full.indexOf(QLatin1Char('\\'));
            root = RootFromName(slash < 0 ? full : full.left(slash));
            if (!root)
                return fail(lineNo, QStringLiteral("unknown root key"));
            // Counted before the path is split and nodes are made, which also bounds the recursion
            // of Clone and ToText for a tree read from text.
            if (KeyDepth(full) > MaxKeyDepth)
                return fail(lineNo, QStringLiteral("keys nested more than %1 deep").arg(MaxKeyDepth));
            path = slash < 0 ? QStringList() : SplitKeyPath(full.mid(slash + 1));
            try {
                CheckKeyPath(path);
            } catch (const RegistryError &) {
                return fail(lineNo, QStringLiteral("bad key name"));
            }
            // Written back, every key is a line holding its whole path: a file whose keys
            // would be written larger than a file that is read is refused (the count is the
            // same when the written file is read again).
            bool created = false;
            // A section that repeats an existing key adds nothing to written; its values join
            // those already there.
            tree.FindOrCreate(*root, path, &created, &written);
            if (written > MaxTextSize)
                return fail(lineNo, QStringLiteral("too many keys, or keys too long, to be written back"));
            continue;
        }
        if (!root)
            return fail(lineNo, QStringLiteral("value outside a key"));
        // Stays null for "@", the unnamed value.
        QString name;
        qsizetype pos = 0;
        if (trimmed.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (!ParseQuoted(trimmed, pos, &name)) {
            return fail(lineNo, QStringLiteral("bad value name"));
        }
        if (pos >= trimmed.size() || trimmed[pos] != QLatin1Char('='))
            return fail(lineNo, QStringLiteral("missing '='"));
        QString data = trimmed.mid(pos + 1);
        // Binary data may continue on the following lines after a trailing backslash.
        if (data.startsWith(QLatin1String("hex:"))) {
            while (data.endsWith(QLatin1Char('\\'))) {
                data.chop(1);
                // Advancing the outer index keeps continuation lines from being parsed as entries.
                // lineNo stays, so an error names the line where the value starts. "hex:01,\"
                // followed by "  02" becomes "hex:01,02".
                if (++i >= lines.size())
                    return fail(lineNo, QStringLiteral("unfinished binary value"));
                data += lines[i].trimmed();
            }
        }
        RegValue value;
        if (!ParseData(data, &value))
            return fail(lineNo, QStringLiteral("bad value data"));
        // When a name occurs twice in a key, the later value wins under the first spelling.
        tree.SetValue(*root, path, name, value);
    }
    // A file of blank lines holds nothing; anything else needed the header.
    *this = std::move(tree);
    return true;
}
