// The XML file of a print layout: a root element "Layout" whose attributes hold the
// layout's values, and one empty element per placed label, in order. Numbers are written
// with three decimals and a "." whatever the locale.
#pragma once

#include "platform/BinaryStream.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TPrintLayout;

// A layout file that cannot be read or written.
class LayoutFileError : public FormatError
{
public:
    explicit LayoutFileError(const QString &what) : FormatError(what.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The element name of a label type's name: every character other than an ASCII letter
// becomes "_".
QString XMLElementName(const QString &text);

// The print dialog's name of a label type ID (1 "Front" ... 10 "Any Size Label"); empty
// outside 1..10. The dialog installs its translated names with SetLayoutTypeNames (ten
// names, ID order); an empty list restores the English ones.
QString LayoutTypeName(int id);
void SetLayoutTypeNames(const QStringList &names);

// A length as written: fixed-point with three decimals and at most seven significant
// digits ("2.500", "215.900", "-0.125"); beyond seven integer digits in exponent form.
QString FormatLayoutNumber(double value);
// A length as read: a number with "." as decimal separator; anything else reads as 0.
double ParseLayoutNumber(const QString &text);

// The file's bytes. The Version attribute is the application version
// (QCoreApplication::applicationVersion()).
QByteArray PrintLayoutToXml(const TPrintLayout &layout);

// Reads the file at path into layout as it stands (no copy is taken: TPrintLayout::Load
// reads into a temporary). Throws LayoutFileError.
void ReadPrintLayoutFile(TPrintLayout &layout, const QString &path);

// Writes the layout to path through a temporary file that replaces it only when whole,
// creating the folder when it is missing. Throws LayoutFileError.
void WritePrintLayoutFile(const TPrintLayout &layout, const QString &path);
