/*
 * Edits the print engine's option list by reading it whole, changing a copy and writing that back
 * through the engine property. Names sit at even indexes and their values right after them, so the
 * loops step by two.
 */
#include "printing/target/CupsOptions.h"

#include <QtPrintSupport/QPrintEngine>
#include <QtPrintSupport/QPrinter>

namespace {

constexpr auto Key = QPrintEngine::PrintEnginePropertyKey(CupsOptionsPropertyKey);

// Every access passes this check first, so PDF output and printers without a name are never asked
// for the property.
bool KeepsCupsOptions(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()
           && printer.printEngine() != nullptr;
}

} // namespace

QStringList CupsOptions(const QPrinter &printer)
{
    if (!KeepsCupsOptions(printer))
        return {};
    return printer.printEngine()->property(Key).toStringList();
}

QString CupsOption(const QPrinter &printer, const QString &name)
{
    const QStringList options = CupsOptions(printer);
    // Testing i + 1 keeps a trailing name without a value from being read past the end.
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options.at(i) == name)
            return options.at(i + 1);
    return QString();
}

bool SetCupsOption(QPrinter &printer, const QString &name, const QString &value)
{
    if (!KeepsCupsOptions(printer))
        return false;
    QStringList options = CupsOptions(printer);
    bool found = false;
    // No early exit: if a name occurs twice, both values are replaced.
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) == name) {
            options[i + 1] = value;
            found = true;
        }
    }
    if (!found)
        options << name << value;
    printer.printEngine()->setProperty(Key, options);
    // Engines that do not know the key drop it.
    return CupsOption(printer, name) == value;
}

void RemoveCupsOption(QPrinter &printer, const QString &name)
{
    if (!KeepsCupsOptions(printer))
        return;
    const QStringList options = CupsOptions(printer);
    QStringList kept;
    // Rebuilding from complete pairs drops every occurrence of name, and an unpaired last entry
    // too.
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options.at(i) != name)
            kept << options.at(i) << options.at(i + 1);
    printer.printEngine()->setProperty(Key, kept);
}
