// What the RTF layer keeps on a QTextDocument beyond Qt's own formats.
#pragma once

#include <QtGui/QTextFormat>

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
