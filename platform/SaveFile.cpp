/*
 * Writes a byte array as a whole file and reports the cause of a failure. SaveWholeFile opens a
 * QSaveFile, or the full device while the test switch is set, and hands it to WriteAndFinish,
 * which writes, flushes and then commits or closes.
 */
#include "platform/SaveFile.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<bool> g_fullDisk{false};

// Qt's own text wins; the saved errno is used when Qt has nothing better than "Unknown error".
QString CauseOf(const QFileDevice &file, int savedErrno)
{
    const QString text = file.errorString();
    if (!text.isEmpty() && text != QLatin1String("Unknown error"))
        return text;
    return savedErrno ? QString::fromLocal8Bit(std::strerror(savedErrno)) : QStringLiteral("Unknown error");
}

} // namespace

bool WriteAndFinish(QFileDevice &file, const QByteArray &data, QString *cause)
{
    auto fail = [&] {
        // Saved first, because the calls that follow may change errno.
        const int saved = errno;
        if (cause)
            *cause = CauseOf(file, saved);
        if (auto *save = qobject_cast<QSaveFile *>(&file))
            save->cancelWriting();
        return false;
    };
    // Cleared so that a value left by an earlier call is not reported as the cause.
    errno = 0;
    if (file.write(data) != data.size() || !file.flush())
        return fail();
    if (auto *save = qobject_cast<QSaveFile *>(&file)) {
        if (!save->commit())
            return fail();
        return true;
    }
    // close() returns nothing, so a failure while closing shows up in error() alone.
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail();
    return true;
}

bool SaveWholeFile(const QString &fileName, const QByteArray &data, QString *cause)
{
    if (g_fullDisk) {
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly)) {
            if (cause)
                *cause = full.errorString();
            return false;
        }
        return WriteAndFinish(full, data, cause);
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (cause)
            *cause = file.errorString();
        return false;
    }
    return WriteAndFinish(file, data, cause);
}

void SetFullDiskForTests(bool full)
{
    g_fullDisk = full;
}
