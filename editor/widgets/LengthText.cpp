/*
 * Filters length text while it is typed and turns the finished text into a number.
 * LengthKeyAllowed builds the text a keystroke would leave and hands it to IsLengthText;
 * ReadLength puts the whole text through that same check before converting it, so both share one
 * grammar.
 */
#include "editor/widgets/LengthText.h"

#include "model/globals/FloatText.h"

#include <QtWidgets/QLineEdit>
#include <cmath>
#include <limits>

namespace {
bool IsSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}
} // namespace

bool IsLengthText(const QString &text, bool allowMinus, int decimals)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (allowMinus && t.startsWith(QLatin1Char('-')))
        ++i;
    bool separator = false;
    int after = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (IsSeparator(c)) {
            if (separator)
                return false;
            separator = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            if (separator)
                ++after;
        } else {
            return false;
        }
    }
    // "1,25" gives after = 2: it passes with decimals 2 and fails with 1.
    return decimals < 0 || after <= decimals;
}

std::optional<double> ReadLength(const QString &text)
{
    QString t = text.trimmed();
    if (!IsLengthText(t, true))
        return std::nullopt;
    if (!t.isEmpty() && IsSeparator(t.back()))
        t.chop(1);
    // One separator at most, so either one reads as the decimal separator in any locale.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN fallback cannot be mistaken for a typed 0.
    const double value = StrToFloatAnySeparator(t, nan);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

bool LengthKeyAllowed(const QLineEdit &edit, const QString &typed, bool allowMinus, int decimals)
{
    QString next = edit.text();
    int position = edit.cursorPosition();
    if (edit.hasSelectedText()) {
        // The cursor may stand at either end of the selection, so the insertion point is its
        // start.
        position = edit.selectionStart();
        next.remove(position, edit.selectedText().size());
    }
    next.insert(position, typed);
    return IsLengthText(next, allowMinus, decimals);
}
