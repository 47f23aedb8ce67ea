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
