// The reading rules of the text editor's boxes and the text it makes of a contents list.
#pragma once

#include <QtCore/QString>

class TFileList;

// The angle and frame width boxes: every degree sign removed, read as an integer (-1 when
// not a number); accepted when 0 or more.
bool AcceptNonNegative(const QString &text, const QString &degreeSign, int &value);

// The angle of the angle box: trimmed, the first degree sign removed, read as an integer,
// 0 when not a number.
int AngleFromText(const QString &text, const QString &degreeSign);

// The font size box: read as an integer (-1 when not a number); accepted when 0 or more.
bool AcceptFontSize(const QString &text, int &size);

// The entries of a contents list depth first, each followed by separator (the last one
// left off); with indent, two blanks per level go before an entry.
QString ContentsText(const TFileList &list, const QString &separator, bool indent);

// The text of the line spacing entry checked for a paragraph's spacing in percent of a
// line (0 for single spacing): 100, 115, 150, 200, 250 or 300.
int LineSpacingEntry(int percent);
