// The format version of stored records. Each reader carries the version of the bytes
// it reads (TFormatReader::Version): a document's header gives it, records read by
// themselves (the private clipboard) are the writer's own version.
#pragma once

#include <QtCore/QByteArray>

// A file's version, compared with the 0.001 tolerance of lengths: a gate reads
// `if (version >= 7.1)`.
struct TFileVersion
{
    long double Value = 8.0L;

    bool operator>=(double other) const;
    bool operator<=(double other) const;
    bool operator<(double other) const { return !(*this >= other); }
    bool operator>(double other) const { return !(*this <= other); }
};

// What the writer writes and what records read on their own follow.
constexpr double kWriterFormatVersion = 8.0;
constexpr const char kWriterVersionText[] = "8.0";

// The version text of a header as a number: the first "." is the decimal point; a text
// that is no number (or not a finite one) counts as 9999 and sets readable to false.
long double ParseFormatVersion(const QByteArray &text, bool *readable = nullptr);
