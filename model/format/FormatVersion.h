// The format version of stored records. While a document loads, its file's version
// decides which fields each record reader expects; at any other time the version in
// effect is the writer's own, so records read by themselves are current records.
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
// that is no number (or not a finite one) counts as 9999.
long double ParseFormatVersion(const QByteArray &text);

TFileVersion FormatVersionInEffect();

// Puts a file's version in effect for its lifetime; the writer's version comes back
// afterwards, also when reading fails.
class TFormatVersionScope
{
public:
    explicit TFormatVersionScope(TFileVersion version);
    ~TFormatVersionScope();
    TFormatVersionScope(const TFormatVersionScope &) = delete;
    TFormatVersionScope &operator=(const TFormatVersionScope &) = delete;
};
