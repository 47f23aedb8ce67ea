#include "model/format/FormatVersion.h"

#include "platform/DelphiMath.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <cmath>

bool TFileVersion::operator>=(double other) const
{
    return FloatGreaterOrEqual(Value, other);
}

bool TFileVersion::operator<=(double other) const
{
    return FloatLessOrEqual(Value, other);
}

long double ParseFormatVersion(const QByteArray &text)
{
    constexpr long double unreadable = 9999.0L;
    // Only digits, one point and an optional sign or exponent make a number here;
    // names such as "nan" or "inf" do not.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return unreadable;
    bool ok = false;
    const double v = QLocale::c().toDouble(QString::fromLatin1(text), &ok);
    if (!ok || !std::isfinite(v))
        return unreadable;
    return v;
}
