#include "editor/texteditor/TextEditRules.h"

#include "model/contents/FileList.h"

#include <algorithm>
#include <climits>


namespace {

// A number past the range of int reads as the nearest int, so a long row of digits is
// taken as a large value (and then limited by the box) rather than as no number.
int IntOr(const QString &text, int fallback)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok);
    if (ok)
        return int(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
    // Digits too many even for a long number.
    const qsizetype first = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (t.size() <= first)
        return fallback;
    for (qsizetype i = first; i < t.size(); ++i)
        if (!(t.at(i).isDigit() && t.at(i).unicode() < 128))
            return fallback;
    return first ? INT_MIN : INT_MAX;
}

void AppendFileList(const TFileList &list, int level, const QString &separator, bool indent, QString &out)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (indent)
            out += QString(level * 2, QLatin1Char(' '));
        out += list.Name(i);
        out += separator;
        if (const TFileList *children = list.Children(i))
            AppendFileList(*children, level + 1, separator, indent, out);
    }
}

} // namespace

bool AcceptNonNegative(const QString &text, const QString &degreeSign, int &value)
{
    QString t = text;
    t.remove(degreeSign);
    value = IntOr(t, -1);
    return value >= 0;
}

int AngleFromText(const QString &text, const QString &degreeSign)
{
    QString t = text.trimmed();
    const qsizetype at = t.indexOf(degreeSign);
    if (at >= 0 && !degreeSign.isEmpty())
        t.remove(at, degreeSign.size());
    return IntOr(t, 0);
}

bool AcceptFontSize(const QString &text, int &size)
{
    size = IntOr(text, -1);
    return size >= 0;
}

QString ContentsText(const TFileList &list, const QString &separator, bool indent)
{
    QString out;
    AppendFileList(list, 0, separator, indent, out);
    if (out.endsWith(separator))
        out.chop(separator.size());
    return out;
}

int LineSpacingEntry(int percent)
{
    switch (percent) {
    case 0:
    case 100: return 100;
    case 115:
    case 200:
    case 250:
    case 300: return percent;
    default: return 150;
    }
}
