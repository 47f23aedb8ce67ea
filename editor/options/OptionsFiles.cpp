/*
 * Does the path and file work behind the settings dialogs. Folders are compared in one canonical
 * form, so links count as what they name. A template is checked and parsed into a scratch document
 * before the caller's document or the stored default is touched, and files are replaced through a
 * save file. Functions that can fail return the cause as text, empty for success.
 */
#include "editor/options/OptionsFiles.h"

#include "editor/language/LanguageDispatcher.h"

#include "model/document/CDLabel.h"
#include "model/format/DocumentFileCheck.h"
#include "model/format/DocumentFormat.h"
#include "platform/BinaryStream.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <exception>

namespace {

// The canonical form of a folder that may not exist yet: the canonical path of its
// nearest existing parent with the rest appended; always ending in "/".
QString CanonicalFolder(const QString &folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList rest;
    // A missing path has no canonical form, so the walk climbs to an existing parent and keeps the
    // names it passes. If /data exists as a link to /mnt/d, "/data/new/sub" collects new and sub
    // and ends as "/mnt/d/new/sub/".
    while (!QFileInfo::exists(path)) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            path = QStringLiteral("/");
            break;
        }
        rest.prepend(path.mid(slash + 1));
        path = path.left(slash);
    }
    QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = path;
    for (const QString &part : rest)
        canonical += QLatin1Char('/') + part;
    if (!canonical.endsWith(QLatin1Char('/')))
        canonical += QLatin1Char('/');
    return canonical.replace(QStringLiteral("//"), QStringLiteral("/"));
}

// A message of the options window's table in the active language (its English is the
// window's own table's).
QString OptionsText(const char *id, const char *english)
{
    return TLanguageDispatcher::Instance().Text(QStringLiteral("frmOptions"), QLatin1String(id), QLatin1String(english));
}

// Reads a whole template into a fresh document; empty on success, else the cause.
QString TryRead(const QByteArray &data, TCDLabel &fresh)
{
    try {
        ReadDocument(fresh, data, false, nullptr);
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return QString();
}

QString ReadWhole(const QString &fileName, QByteArray &data)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QString problem = DocumentFileProblem(file);
    if (!problem.isEmpty())
        return problem;
    // readAll starts at the current position, which the check above may have moved.
    file.seek(0);
    data = file.readAll();
    return QString();
}

QString WriteAtomically(const QString &fileName, const QByteArray &data)
{
    QSaveFile out(fileName);
    // commit puts the finished temporary file in place of fileName and is reached only after a
    // full write; leaving earlier discards the temporary file and keeps the old one.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return out.errorString();
    return QString();
}

} // namespace

int ProxyPortFromText(const QString &text, int emptyPort)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The 64-bit parse lets numbers beyond the port range reach the clamp: "70000" gives 65535 and
    // "-5" gives 0.
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok)
        return emptyPort;
    return int(std::clamp<qlonglong>(value, 0, 65535));
}

void SetupProxyPortEdit(QLineEdit *edit, int emptyPort)
{
    edit->setMaxLength(5);
    // The pattern must accept an empty box too, because Qt holds back editingFinished while the
    // validator is not satisfied, and emptyPort would not be filled in. The edit owns the
    // validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [edit, emptyPort] { edit->setText(QString::number(ProxyPortFromText(edit->text(), emptyPort))); });
}

int ZoomIndexOfSetting(int zoom)
{
    // Integer division drops to the list's 25% steps: 110 gives 85 / 25 = 3, the 100% item, and
    // 300 gives 11, clamped to 7.
    return std::clamp((zoom - 25) / 25, 0, 7);
}

bool SameFolder(const QString &a, const QString &b)
{
    return CanonicalFolder(a) == CanonicalFolder(b);
}

QString AbsoluteFolder(const QString &typed)
{
    QString folder = typed.trimmed();
    if (folder.isEmpty())
        return folder;
    // mid(1) drops just the tilde, so "~/bg" keeps its slash after the home path.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    folder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

namespace {

bool Present(const QFileInfo &info)
{
    // exists() follows links and is false for a broken one, which still occupies its name.
    return info.exists() || info.isSymLink();
}

// Walks both trees together and goes down only where both sides are real folders. A link to a
// folder counts as a file, so the walk stays out of its target.
void CollectConflicts(const QDir &from, const QDir &to, QStringList &conflicts)
{
    const QFileInfoList entries =
        from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QFileInfo target(to.filePath(entry.fileName()));
        if (!Present(target))
            continue;
        const bool entryIsFolder = entry.isDir() && !entry.isSymLink();
        const bool targetIsFolder = target.isDir() && !target.isSymLink();
        // A pair that resolves to the same file is no conflict. Broken links have an empty
        // canonical path, and two of them would compare equal, so emptiness is tested first and
        // such an entry is listed.
        if (entryIsFolder && targetIsFolder)
            CollectConflicts(QDir(entry.filePath()), QDir(target.filePath()), conflicts);
        else if (!entryIsFolder && !targetIsFolder
                 && (entry.canonicalFilePath().isEmpty() || entry.canonicalFilePath() != target.canonicalFilePath()))
            conflicts << entry.filePath();
    }
}

} // namespace

QStringList MoveConflicts(const QString &oldFolder, const QString &newFolder)
{
    QStringList conflicts;
    if (!SameFolder(oldFolder, newFolder) && QFileInfo(newFolder).isDir())
        CollectConflicts(QDir(oldFolder), QDir(newFolder), conflicts);
    return conflicts;
}

QString BackgroundsMoveProblem(const QString &oldFolder, const QString &newFolder)
{
    if (newFolder.trimmed().isEmpty())
        return OptionsText("IDS_27", "No folder was given.");
    const QString from = CanonicalFolder(oldFolder);
    const QString to = CanonicalFolder(newFolder);
    // Both paths end in "/", so "/a/bg/" is not mistaken for a parent of "/a/bg2/". Equal folders
    // pass.
    if (from != to && (to.startsWith(from) || from.startsWith(to)))
        return OptionsText("IDS_28", "\"%1\" and \"%2\" lie one inside the other.").arg(oldFolder, newFolder);
    return QString();
}

QString ReadTemplateFile(const QString &fileName, TCDLabel &label)
{
    QByteArray data;
    QString problem = ReadWhole(fileName, data);
    if (problem.isEmpty()) {
        // The trial read goes into a throwaway document, so data that fails halfway leaves label
        // as it was.
        TCDLabel fresh;
        problem = TryRead(data, fresh);
    }
    if (!problem.isEmpty())
        return problem;
    // The data reads whole: load it into the document itself.
    return label.LoadFromStream(data, false) ? QString() : OptionsText("IDS_29", "The file cannot be read.");
}

QString WriteTemplateFile(const QString &fileName, TCDLabel &label)
{
    StreamWriter out;
    try {
        WriteDocument(out, label, false);
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return WriteAtomically(fileName, out.Data());
}

QString CopyDefaultTemplate(const QString &source, const QString &templatesFolder)
{
    const QString target = QDir(templatesFolder).filePath(QStringLiteral("Default.vlt"));
    // This is empty for a missing source, which then goes on to ReadWhole and gets its cause from
    // there.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    if (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(target).canonicalFilePath())
        return QString();
    QByteArray data;
    QString problem = ReadWhole(source, data);
    if (problem.isEmpty()) {
        TCDLabel fresh;
        problem = TryRead(data, fresh);
    }
    if (!problem.isEmpty())
        return problem;
    // The folder is made only after source has parsed, and the bytes are copied as they are, not
    // written anew from the parsed document.
    QDir().mkpath(templatesFolder);
    return WriteAtomically(target, data);
}
