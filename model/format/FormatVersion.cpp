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

namespace {
// Digits, signs, an exponent and the decimal point make a number here; names such as
// "nan" or "inf" do not.
bool IsNumberText(const QString &text, const QString &decimalPoint)
{
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E') || decimalPoint.contains(c)))
            return false;
    return true;
}
} // namespace

long double ParseFormatVersion(const QByteArray &text, bool *readable)
{
    constexpr long double unreadable = 9999.0L;
    // The text ends at a zero byte (a field padded within its length), and blanks before
    // and after the number are passed over, as the number reader of the files' writers did.
    QByteArray digits = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
    while (digits.startsWith(' '))
        digits.remove(0, 1);
    while (digits.endsWith(' '))
        digits.chop(1);
    // The first "." stands for the decimal separator of the user's locale, so "8.0"
    // reads everywhere and "8,0" where the comma is that separator.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    QString localized = QString::fromLatin1(digits);
    const qsizetype point = localized.indexOf(QLatin1Char('.'));
    if (point >= 0)
        localized.replace(point, 1, locale.decimalPoint());
    bool ok = false;
    double v = IsNumberText(localized, locale.decimalPoint()) ? locale.toDouble(localized, &ok) : 0.0;
    if (!ok && IsNumberText(QString::fromLatin1(digits), QStringLiteral(".")))
        v = QLocale::c().toDouble(QString::fromLatin1(digits), &ok);
    ok = ok && std::isfinite(v);
    if (readable)
        *readable = ok;
    return ok ? v : unreadable;
}
