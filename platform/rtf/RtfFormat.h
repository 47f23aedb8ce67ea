// What the RTF layer keeps on a QTextDocument beyond Qt's own formats.
#pragma once

#include <QtGui/QTextFormat>

class QTextDocument;

// The Windows character set of a run's font (\fcharset), kept per run so that the text
// can say which runs are Hebrew (177) or Arabic (178) and write them back with their
// code page.
constexpr int RtfCharsetProperty = QTextFormat::UserProperty + 0x5201;

constexpr int kAnsiCharset = 0;
constexpr int kHebrewCharset = 177;
constexpr int kArabicCharset = 178;

// The run's character set; 0 (ANSI) when the run carries none.
int RtfCharsetOf(const QTextCharFormat &format);

// Hebrew and Arabic runs read right to left.
constexpr bool IsRightToLeftCharset(int charset)
{
    return charset == kHebrewCharset || charset == kArabicCharset;
}

// Lengths in RTF are twips (1/1440 inch); the layout works in pixels at ScreenPPI().
double TwipsToPixels(int twips);
int PixelsToTwips(double pixels);

// Gives the characters from..to of doc (typed, pasted or set as a whole) the character
// sets of their scripts (ScriptCharset), as a rich-edit control does while one types, so
// that right-to-left runs, Arabic joining and the RTF's \fcharset follow what was typed.
// Blanks, digits and punctuation there and next to it take the set decided from their
// neighbours in the paragraph: digits that of the letters before them, others that of
// both neighbours when they agree, else that of the one reading in the paragraph's
// direction. With joinPrevious the change is part of the last undo step. True when a set
// changed.
bool GiveScriptCharsets(QTextDocument &doc, int from, int to, bool joinPrevious = false);
