// Lengths typed by the user: a comma and a point both stand for the decimal separator,
// whatever the locale, and a group separator is never taken ("1,5" is one and a half,
// never fifteen).
#pragma once

#include <QtCore/QString>
#include <optional>

class QLineEdit;

// Whether text can stand in a length box while it is typed: digits with at most one
// separator ("." or ","), a leading minus when allowed, at most `decimals` digits after
// the separator (no limit when negative). An empty text, "-" and "1," pass.
bool IsLengthText(const QString &text, bool allowMinus, int decimals = -1);

// The number a finished text stands for (a trailing separator is ignored); nullopt when
// it is no number.
std::optional<double> ReadLength(const QString &text);

// Whether the character `typed` may go into the box at its cursor (replacing its
// selection): the text it would make is a length text.
bool LengthKeyAllowed(const QLineEdit &edit, const QString &typed, bool allowMinus, int decimals = -1);
