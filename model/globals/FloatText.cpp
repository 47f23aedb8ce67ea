/*
 * Brings the decimal separator of a typed number to the locale's own, then lets QLocale judge the
 * rest.
 */
#include "model/globals/FloatText.h"

#include <QtCore/QLocale>
#include <cmath>

EConvertError::EConvertError(const QString &text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString()),
      m_text(text)
{
}

double StrToFloatAnySeparator(const QString &s, double defaultValue)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    const QString separator = locale.decimalPoint();
    const QString other = separator == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");

    QString text = s.trimmed();
    // Where "." is the separator, "1,5" is read as 1.5, while "1,2,3" becomes "1.2,3" and is
    // refused.
    if (!text.contains(separator)) {
        const qsizetype at = text.indexOf(other);
        if (at >= 0)
            text.replace(at, other.size(), separator);
    }

    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok && std::isfinite(value))
        return value;
    // An exact comparison works here, as a double holds this whole number exactly.
    if (defaultValue == NoFloatDefault)
        throw EConvertError(s);
    return defaultValue;
}
