// Job options that Qt's CUPS print engine hands to CUPS with the job: a flat list of
// name/value pairs kept in the engine property 0xfe00. QPrinter has no setter for
// them (its paper-source setting is ignored by that engine), so they are set here.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QPrinter;

inline constexpr int CupsOptionsPropertyKey = 0xfe00;

// The pairs as the engine holds them; empty for engines that keep none (PDF files).
QStringList CupsOptions(const QPrinter &printer);
// Sets or replaces one option; false when the printer's engine keeps no CUPS options.
bool SetCupsOption(QPrinter &printer, const QString &name, const QString &value);
// Removes one option, so that the printer's default applies.
void RemoveCupsOption(QPrinter &printer, const QString &name);
// The value of one option; a null string when it is not set.
QString CupsOption(const QPrinter &printer, const QString &name);
