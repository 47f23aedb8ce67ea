#include "editor/imagebrowser/BrowserLists.h"

#include "model/globals/DataFolders.h"
#include "platform/Cp1252.h"
#include "platform/SaveFile.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

QString FolderFavoritesFile()
{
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

QByteArray ListFileBytes(const QStringList &list)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &line : list) {
        const QString text = line + QStringLiteral("\r\n");
        for (const QChar c : text) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
    }
    return bytes;
}

QStringList ListFromBytes(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        text = Cp1252ToString(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The last line's break ends the text; it starts no empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList LoadListFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ListFromBytes(file.readAll());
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
    for (qsizetype i = history.size() - 1; i >= 0; --i)
        if (history.at(i).compare(text, Qt::CaseInsensitive) == 0)
            history.removeAt(i);
    history.prepend(text);
    while (history.size() > kMaxHistory)
        history.removeLast();
}

void MoveSelected(QStringList &entries, QList<bool> &selected, bool up)
{
    const qsizetype n = qMin(entries.size(), selected.size());
    if (up) {
        for (qsizetype i = 1; i < n; ++i)
            if (selected[i] && !selected[i - 1]) {
                entries.swapItemsAt(i, i - 1);
                selected.swapItemsAt(i, i - 1);
            }
    } else {
        for (qsizetype i = n - 2; i >= 0; --i)
            if (selected[i] && !selected[i + 1]) {
                entries.swapItemsAt(i, i + 1);
                selected.swapItemsAt(i, i + 1);
            }
    }
}
