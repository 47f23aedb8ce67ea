/*
 * Holds the document window's English texts and hands them out by number. DocText passes a text
 * with its key to the language dispatcher, while DocMessages gives out the whole table under the
 * same keys, so both must build them alike.
 */
#include "editor/document/DocTexts.h"

#include "editor/language/LanguageDispatcher.h"

#include <iterator>

namespace {
// The position is the id: 14 is "IDS_14". New texts go at the end, since inserting one would shift
// the numbers that callers and translations use.
const char *const texts[] = {
    "Use keyboard modifiers while moving and resizing:",
    "Transparent &Color",
    "Untitled",
    "<br><b>Ctrl:</b> Keep aspect ratio",
    "(Left: %s%s, Top: %s%s)",
    "Are you sure you want to delete selected object(s)?",
    "File \"%s\" is not saved.",
    "Do you want to save it now?",
    "Draw on spines?",
    "<br><b>Alt:</b> Snap to edges and grid",
    "No CD in drive %s",
    "<br><b>Shift:</b> Keep object center in place",
    "Use keyboard <b>arrows</b> to move objects around. Hold <b>Alt</b> to move by smaller steps.",
    "Editing",
    "Unable to acquire an image",
    "The objects on the clipboard cannot be pasted (%1).",
    "The text on the clipboard is too large to paste (%1 MB; at most %2 MB).",
    "Track%1.cda", // the file of an audio track, named as the system names it
    "Side &Background", // the canvas menu's submenu of the side's background commands
};
} // namespace

QString DocText(int id)
{
    // An unknown id gives an empty string instead of reading outside the table.
    if (id < 0 || id >= int(std::size(texts)))
        return QString();
    return TLanguageDispatcher::Instance().Text(QStringLiteral("frmDoc"), QStringLiteral("IDS_%1").arg(id),
                                                QString::fromUtf8(texts[id]));
}

QHash<QString, QString> DocMessages()
{
    QHash<QString, QString> messages;
    for (int id = 0; id < int(std::size(texts)); ++id)
        messages.insert(QStringLiteral("IDS_%1").arg(id), QString::fromUtf8(texts[id]));
    return messages;
}
