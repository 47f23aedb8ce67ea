// Writes a QTextDocument as RTF in the dialect of rich-edit controls.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QTextDocument;

// The document as RTF: header with \ansicpg1252, font table (one entry per family and
// character set), colour table, \viewkind4\uc1, then each paragraph with \pard and its
// format where it changes, and each run's text written in one piece after its format
// words, so a placeholder typed in one run stays one piece of the source.
QByteArray WriteRtf(const QTextDocument &doc);

// Text as RTF text in a run of the given code page: "\", "{" and "}" escaped, tabs and
// line separators as \tab and \line, characters of the code page above 127 as \'hh,
// all others as \uN followed by "?".
QByteArray RtfEscapeText(const QString &text, int codePage = 1252);
