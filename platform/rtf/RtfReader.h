// Reads RTF as rich-edit controls write it, and as other programs put it on the
// clipboard, into a QTextDocument.
#pragma once

#include <QtCore/QByteArray>

class QTextDocument;

// Replaces the content of doc with the text of rtf. Each run gets its font family,
// point size, bold, italic, underline, strike-out, sub/superscript, colour, highlight
// and the character set of its font (RtfCharsetProperty); each paragraph its absolute
// alignment (Qt::AlignAbsolute), direction, line spacing, indents, spacing and tabs.
// Input that does not begin with "{\rtf" is taken as plain text in code page 1252.
// Malformed input (unclosed or deeply nested groups, indexes out of range, truncated
// data) never fails: what can be read is read.
void ReadRtf(const QByteArray &rtf, QTextDocument &doc);

// True when the bytes begin (after white space) with "{\rtf".
bool LooksLikeRtf(const QByteArray &bytes);
