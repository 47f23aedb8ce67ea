// The 8-bit code page of every text record in documents, layouts and settings.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

QString Cp1252ToString(const QByteArray &bytes);
QString Cp1252ToString(const char *data, qsizetype length);

// Every character the code page holds is stored as its byte and comes back unchanged:
// control characters (U+001A included) as the byte of the same number, the five bytes
// the code page leaves unassigned as the C1 controls U+0081, U+008D, U+008F, U+0090 and
// U+009D. Characters the code page cannot hold become "?".
QByteArray StringToCp1252(const QString &text);
