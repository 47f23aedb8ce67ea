// The 8-bit code page of every text record in documents, layouts and settings.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

QString Cp1252ToString(const QByteArray &bytes);
QString Cp1252ToString(const char *data, qsizetype length);

// Characters the code page cannot hold become "?".
QByteArray StringToCp1252(const QString &text);
