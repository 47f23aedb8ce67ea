// The rich-text routines every text object uses: reading and setting the RTF source of
// a rich text, copying it, scaling its font sizes and drawing it into a rectangle.
#pragma once

#include "platform/GdiRect.h"
#include "platform/rtf/RichTextValue.h"

#include <QtCore/QByteArray>

class QPainter;

// The RTF source of lines (the bytes it was given while unedited).
QByteArray GetRichText(const RichTextValue &lines);

// Makes text the content of lines: RTF becomes formatted text, other text plain text.
void SetRichText(const QByteArray &text, RichTextValue &lines);

// GetRichText of source into SetRichText of dest.
void CopyRichText(const RichTextValue &source, RichTextValue &dest);

// Source's stream (its RTF) loaded by dest.
void CopyStringsViaStream(const RichTextValue &source, RichTextValue &dest);

// Every \fs control word followed by digits gets its number n replaced by
// Round(n x percent / 100), halves to even; "\fs" without digits (\fswiss) and an
// escaped backslash followed by "fs" are left alone.
void ScaleRTFFontSizes(QByteArray &rtf, double percent);

// Draws the whole content of edit into rect of painter at percent of its font sizes,
// without anti-aliasing of the text, clipped to rect. Edit is not changed. Layout
// lengths are pixels at ScreenPPI() whatever the painter's device.
void DrawRichText(const RichTextValue &edit, QPainter &painter, const TRect &rect, double percent);

// The height in pixels of an RTF source laid out width pixels wide at percent of its font
// sizes, as DrawRichTextSource lays it out.
int RichTextHeight(const QByteArray &rtf, int width, double percent);

// DrawRichText of an RTF source. Without characterBackgrounds no character background
// (highlight) is painted, so the text stands on whatever the painter's device holds.
void DrawRichTextSource(const QByteArray &rtf, QPainter &painter, const TRect &rect, double percent,
                        bool characterBackgrounds = true);
