/*
 * Matches a layout against search words: each must occur as a substring of the upper-cased name or
 * notes, and different words may be found in different fields.
 */
#include "model/layouts/LayoutSearch.h"

#include "model/layouts/PrintLayout.h"

namespace {
// Upper-cases the ASCII letters only, as the filter compares them.
QString AsciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // Letters outside a-z stay unchanged, so é does not match É.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}
} // namespace

bool LayoutMatchesWords(const TPrintLayout &layout, const QStringList &words)
{
    if (words.isEmpty())
        return true;
    const QString name = AsciiUpper(layout.Name);
    const QString notes = AsciiUpper(layout.Notes);
    for (const QString &word : words) {
        const QString w = AsciiUpper(word);
        if (!name.contains(w) && !notes.contains(w))
            return false;
    }
    return true;
}
