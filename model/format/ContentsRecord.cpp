/*
 * Rebuilds the tree of disc contents: the list is emptied, then each entry gives a name and a
 * flag, and a set flag means that a nested list follows at once, read by recursion.
 */
#include "model/contents/FileList.h"
#include "model/format/DocumentFormat.h"
#include "platform/BinaryStream.h"

#include <QtCore/QString>

namespace {
void ReadLevel(TFormatReader &r, TFileList &list, int depth)
{
    // The top level is depth 0. The limit keeps a damaged file from exhausting the stack.
    if (depth >= kMaxContentsDepth)
        throw FormatError("disc contents nested too deeply");
    // Each entry takes at least a length and a flag.
    const int n = ReadCount(r, 5, "disc contents entry");
    for (int i = 0; i < n; ++i) {
        const QString name = ReadString32(r);
        if (r.In.ReadBool()) {
            auto children = std::make_unique<TFileList>();
            ReadLevel(r, *children, depth + 1);
            list.AddObject(name, std::move(children));
        } else {
            list.Add(name);
        }
    }
}
} // namespace

void ReadContentsRecord(TFormatReader &r, TFileList &list)
{
    list.Clear();
    ReadLevel(r, list, 0);
}
