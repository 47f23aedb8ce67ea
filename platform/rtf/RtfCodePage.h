// The Windows code pages that RTF text is written in: \'hh bytes are decoded by the
// code page of the run's font (its \fcharset, else the document's \ansicpg).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

constexpr int kCp1252 = 1252;

// The code page of a font's character set; ansiCodePage for ANSI (0) and DEFAULT (1),
// and for sets without one of their own.
int CodePageOfCharset(int charset, int ansiCodePage = kCp1252);

// Bytes of a code page as text. Code pages Qt cannot convert are read as 1252.
QString DecodeCodePage(int codePage, const QByteArray &bytes);

// The byte of a single-byte code page that stands for ch, or -1 when the code page
// has none (or is a multi-byte one).
int EncodeCodePageChar(int codePage, QChar ch);

// How many decoding tables are held (one per known single-byte code page at most).
int CodePageTableCount();

// The character set a run of text should be written with when it carries none:
// Hebrew and Arabic letters need their own sets to be seen as right-to-left text.
int CharsetForText(const QString &text);

// Character sets of scripts, as a rich-edit control gives them to what is typed in them.
constexpr int kCentralEuropeanCharset = 238;
constexpr int kBalticCharset = 186;
constexpr int kTurkishCharset = 162;
constexpr int kVietnameseCharset = 163;
constexpr int kGreekCharset = 161;
constexpr int kCyrillicCharset = 204;
constexpr int kThaiCharset = 222;
constexpr int kShiftJisCharset = 128;
constexpr int kHangulCharset = 129;
constexpr int kGb2312Charset = 134;
constexpr int kBig5Charset = 136;

// What ScriptCharset answers for a character of no script of its own (blanks, digits,
// punctuation, symbols, combining marks): its set follows its neighbours.
constexpr int kNeutralCharset = -1;

// The character set a character takes when it is typed into a run of the set current:
// the set of its script (Hebrew, Arabic, Greek, Cyrillic, Thai, the CJK sets, and the
// Latin sets for accented letters the Western one lacks). A Latin letter the current
// set holds keeps it; a CJK ideograph keeps a current CJK set; a letter of a script
// without a set of its own keeps the current one.
int ScriptCharset(QChar ch, int current);

// True for the sets of scripts that are not written in Latin letters.
bool IsNonLatinCharset(int charset);
