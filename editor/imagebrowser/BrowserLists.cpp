/*
 * Converts the browser's lists between strings and file bytes, and holds the rules for typed
 * addresses, history and reordering. ListFileBytes and ListFromBytes are the two directions of the
 * format: the writer produces a single encoding, while the reader picks among several by the
 * leading bytes. The remaining functions work on their arguments alone and keep no state.
 */
#include "editor/imagebrowser/BrowserLists.h"

#include "model/globals/DataFolders.h"
#include "platform/Cp1252.h"
#include "platform/SaveFile.h"

#include <QtCore/QStringDecoder>

QString FolderFavoritesFile()
{
    // The name is appended directly, so UserDataFolder() has to end with a separator.
    return UserDataFolder() + QStringLiteral("FolderFavorites.txt");
}

QString InternetFavoritesFile()
{
    return UserDataFolder() + QStringLiteral("InternetFavorites.txt");
}

QString InternetHistoryFile()
{
    return UserDataFolder() + QStringLiteral("InternetHistory.txt");
}

// An entry must hold no line break, because reading the file back would split it in two. An empty
// list gives just the two signature bytes.
QByteArray ListFileBytes(const QStringList &list)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &line : list) {
        const QString text = line + QStringLiteral("\r\n");
        for (const QChar c : text) {
            // Low byte first: U+20AC is written as AC 20.
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
    }
    return bytes;
}

namespace {

// UTF-16 code units as they stand: a lone surrogate or a U+FEFF stays what it was.
QString FromUtf16(const QByteArray &bytes, bool bigEndian)
{
    // An odd last byte forms no code unit and is dropped.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    QChar *out = text.data();
    const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < units; ++i, in += 2)
        out[i] = QChar(bigEndian ? char16_t(in[0] << 8 | in[1]) : char16_t(in[1] << 8 | in[0]));
    return text;
}

} // namespace

QStringList ListFromBytes(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = FromUtf16(bytes.mid(2), false);
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = FromUtf16(bytes.mid(2), true);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        // The signature is taken off here; the decoder keeps any that follows.
        text = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(bytes.mid(3));
    } else {
        text = Cp1252ToString(bytes);
    }
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // "a", CR LF, CR LF, "b" gives "a", "" and "b": empty lines in the middle are kept. A text
    // ending in a break leaves start equal to size, so the loop stops without adding another line.
    while (start < size && lines.size() < kMaxListEntries) {
        qsizetype end = start;
        while (end < size && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines << text.mid(start, end - start);
        // CR LF, LF or CR ends a line; the last line's break starts no empty line.
        if (end < size && text.at(end) == QLatin1Char('\r') && end + 1 < size && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}

bool SaveListFile(const QString &fileName, const QStringList &list, QString *cause)
{
    return SaveWholeFile(fileName, ListFileBytes(list), cause);
}

QUrl AddressForInput(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    // The test for "://" comes first, so that an address with a scheme does not get a second one
    // from the test for a dot.
    if (typed.contains(QLatin1String("://")))
        return QUrl(typed);
    if (typed.contains(QLatin1Char('.')))
        return QUrl(QStringLiteral("http://") + typed);
    // Every byte of the words' UTF-8 that is not unreserved is percent-encoded, so that
    // "&", "=", "+" and "#" stay part of the words.
    return QUrl(QLatin1String(kImageSearchAddress) + QStringLiteral("?q=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(typed)) + QStringLiteral("&iax=images&ia=images"),
                QUrl::StrictMode);
}

void AddToHistory(QStringList &history, const QString &text)
{
    // Runs from the end, so that a removal does not shift entries still to be compared. Adding
    // "cats" to "Dogs", "Cats" leaves "cats", "Dogs": the new spelling wins.
    for (qsizetype i = history.size() - 1; i >= 0; --i)
        if (history.at(i).compare(text, Qt::CaseInsensitive) == 0)
            history.removeAt(i);
    history.prepend(text);
}

void MoveSelected(QStringList &entries, QList<bool> &selected, bool up)
{
    const qsizetype n = qMin(entries.size(), selected.size());
    if (up) {
        // Walking in the direction opposite to the move lets a block travel together. For A, B, C
        // with B and C selected, B swaps with A, which puts an unselected entry before C, so C
        // follows and the result is B, C, A. Walking from the end, C would find B selected and
        // stay behind.
        for (qsizetype i = 1; i < n; ++i)
            if (selected[i] && !selected[i - 1]) {
                entries.swapItemsAt(i, i - 1);
                selected.swapItemsAt(i, i - 1);
            }
    } else {
        // The mirror case starts at the last entry but one, so the lower entries of a block make
        // room first.
        for (qsizetype i = n - 2; i >= 0; --i)
            if (selected[i] && !selected[i + 1]) {
                entries.swapItemsAt(i, i + 1);
                selected.swapItemsAt(i, i + 1);
            }
    }
}
