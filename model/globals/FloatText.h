// Numbers typed by the user, read with either decimal separator.
#pragma once

#include <QtCore/QString>
#include <stdexcept>

// A text that is not a valid floating-point number.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &text);
    const QString &Text() const { return m_text; }

private:
    QString m_text;
};

// The default that asks for the strict form: a malformed number throws EConvertError.
constexpr double NoFloatDefault = -2147483647.0;

// Reads S in the current locale (QLocale()). When S lacks the locale's decimal
// separator but holds the other of "." and ",", its first one is taken as the separator.
// A malformed number (also an infinite or NaN one) gives defaultValue, or throws
// EConvertError when defaultValue is NoFloatDefault. Group separators are not accepted.
double StrToFloatAnySeparator(const QString &s, double defaultValue);
