// Writing whole files so that a failure leaves the old file whole and says why.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QFileDevice;

// Writes data to file (open for writing) and finishes it: a QSaveFile is committed, any
// other file closed. On failure returns false and puts the cause in the system's words
// ("No space left on device") into cause; a QSaveFile then leaves the old file whole.
// Qt loses the cause when a commit fails, so the data is flushed first.
bool WriteAndFinish(QFileDevice &file, const QByteArray &data, QString *cause);

// Writes data to fileName through a temporary file that replaces it only when whole.
bool SaveWholeFile(const QString &fileName, const QByteArray &data, QString *cause);

// Tests: while set, SaveWholeFile writes to the device "/dev/full" instead, which fails
// as a full disk does, and the named file stays untouched.
void SetFullDiskForTests(bool full);
