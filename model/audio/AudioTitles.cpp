/*
 * Picks the title to show for an audio file. Both readers start from the name given by
 * NameWithoutExtension and replace it when they find a non-empty tag, so an untagged or damaged
 * file still gets a name. The MP3 reader looks at the last 128 bytes itself, while the WMA reader
 * leaves the parsing to TWMAfile.
 */
#include "model/services/MainTexts.h"
#include "model/audio/AudioTitles.h"

#include "model/audio/WMAfile.h"
#include "model/services/ModelServices.h"
#include "platform/Cp1252.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <algorithm>

namespace {

QString NameWithoutExtension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // Four characters go whatever they are: "a.mp3" gives "a", "a.flac" gives "a.". The max
    // matters because left() with a negative count returns the whole string.
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

constexpr qint64 TagSize = 128;
constexpr int TitleOffset = 3;
constexpr int TitleSize = 30;

} // namespace

QString ReadMP3Title(const QString &fileName)
{
    QString result = NameWithoutExtension(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result = QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString());
        Services().ShowError(TranslatedCause(result));
        return result;
    }
    if (file.size() < TagSize || !file.seek(file.size() - TagSize))
        return result;
    const QByteArray tag = file.read(TagSize);
    if (tag.size() != TagSize || !tag.startsWith("TAG"))
        return result;
    QByteArray title = tag.mid(TitleOffset, TitleSize);
    const qsizetype nul = title.indexOf('\0');
    if (nul >= 0)
        title.truncate(nul);
    // Writers pad with spaces as often as with NULs; a title of spaces is no title.
    while (!title.isEmpty() && title.back() == ' ')
        title.chop(1);
    if (!title.isEmpty())
        result = Cp1252ToString(title);
    return result;
}

QString ReadWMATitle(const QString &fileName)
{
    QString result = NameWithoutExtension(fileName);
    TWMAfile wma;
    // ReadFromFile also returns true when the header's data failed the validity test, and Title is
    // then empty.
    if (wma.ReadFromFile(fileName) && !wma.Title.isEmpty())
        result = wma.Title;
    return result;
}
