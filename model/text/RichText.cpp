/*
 * Copies RTF source between rich-text values, scales the font sizes written in it, and lays it out
 * for measuring or drawing. RichTextHeight and DrawRichTextSource share LayOut, which scales a
 * copy of the source, parses it into a QTextDocument and wraps it to a width, so a measured height
 * matches what is painted at the same width and percentage. The stored source is never altered by
 * drawing.
 */
#include "model/text/RichText.h"

#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"
#include "platform/rtf/RtfReader.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <cmath>
#include <limits>

QByteArray GetRichText(const RichTextValue &lines)
{
    return lines.Rtf();
}

void SetRichText(const QByteArray &text, RichTextValue &lines)
{
    lines.SetRtf(text);
}

void CopyRichText(const RichTextValue &source, RichTextValue &dest)
{
    SetRichText(GetRichText(source), dest);
}

void CopyStringsViaStream(const RichTextValue &source, RichTextValue &dest)
{
    // Copying a value onto itself does nothing here, whereas CopyRichText sets the source again.
    if (&source == &dest)
        return;
    dest.SetRtf(source.Rtf());
}

void ScaleRTFFontSizes(QByteArray &rtf, double percent)
{
    QByteArray out;
    out.reserve(rtf.size());
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = rtf[i];
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        // A backslash and the character it escapes travel together, so "\\fs24" (an
        // escaped backslash followed by text) is never taken for a control word.
        if (i + 1 < n && rtf[i + 1] != 'f') {
            out += c;
            out += rtf[i + 1];
            i += 2;
            continue;
        }
        // The index just past "\fs", where the digits have to start.
        qsizetype d = i + 3;
        if (rtf.mid(i, 3) == "\\fs" && d < n && rtf[d] >= '0' && rtf[d] <= '9') {
            qint64 value = 0;
            while (d < n && rtf[d] >= '0' && rtf[d] <= '9') {
                // Digits after the value reaches the int maximum are skipped but not added, which
                // keeps value far below the qint64 limit however long the number is.
                if (value < std::numeric_limits<int>::max())
                    value = value * 10 + (rtf[d] - '0');
                ++d;
            }
            // At 150 percent \fs24 becomes \fs36; at 50 percent \fs25 gives 12.5, which rounds to
            // the even 12.
            const qint64 scaled = DelphiRound(double(value) * percent / 100.0);
            out += "\\fs";
            out += QByteArray::number(std::clamp<qint64>(scaled, 0, std::numeric_limits<int>::max()));
            i = d;
            continue;
        }
        // Reached by other control words starting with f, such as \f0, and by a lone backslash at
        // the end. Only the backslash is copied here; the letters follow as ordinary characters.
        out += c;
        ++i;
    }
    rtf = out;
}

void DrawRichText(const RichTextValue &edit, QPainter &painter, const TRect &rect, double percent)
{
    DrawRichTextSource(edit.Rtf(), painter, rect, percent);
}

namespace {
// An RTF source laid out as DrawRichTextSource lays it out, width pixels wide.
void LayOut(const QByteArray &source, double percent, int width, QTextDocument &doc, QImage &metrics,
            bool characterBackgrounds)
{
    QByteArray rtf = source;
    ScaleRTFFontSizes(rtf, percent);

    // Fonts get their pixel sizes from this device's resolution, not the screen's.
    metrics = QImage(1, 1, QImage::Format_ARGB32);
    // An inch is 0.0254 m, so 96 pixels per inch become 3780 dots per metre.
    const int dotsPerMeter = DelphiRoundInt(ScreenPPI() / 0.0254);
    metrics.setDotsPerMeterX(dotsPerMeter);
    metrics.setDotsPerMeterY(dotsPerMeter);

    // The layout keeps a pointer to metrics, which is why the caller owns the image and must keep
    // it alive while doc is laid out or drawn.
    doc.documentLayout()->setPaintDevice(&metrics);
    doc.setDocumentMargin(0);
    ReadRtf(rtf, doc);
    // Text is drawn with hard edges, as the labels have always been.
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    QTextCharFormat aliased;
    aliased.setFontStyleStrategy(QFont::NoAntialias);
    if (!characterBackgrounds)
        aliased.setBackground(Qt::NoBrush);
    // Merging changes just the properties set in aliased; the fonts, sizes and colours read from
    // the RTF stay.
    all.mergeCharFormat(aliased);
    doc.setTextWidth(width);
}
} // namespace

int RichTextHeight(const QByteArray &source, int width, double percent)
{
    QTextDocument doc;
    QImage metrics;
    // The width is at least 1 because QTextDocument takes a text width of -1 as "do not wrap".
    LayOut(source, percent, std::max(1, width), doc, metrics, true);
    // A height of 40.2 counts as 41, so the last partial row has room. The cap comes before the
    // cast, since converting a double beyond the int range is undefined.
    return int(std::min<double>(std::ceil(doc.size().height()), std::numeric_limits<int>::max()));
}

void DrawRichTextSource(const QByteArray &source, QPainter &painter, const TRect &rect, double percent,
                        bool characterBackgrounds)
{
    if (rect.IsEmpty())
        return;
    QTextDocument doc;
    QImage metrics;
    LayOut(source, percent, rect.Width(), doc, metrics, characterBackgrounds);

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // After this shift the document's origin lies on the rectangle's top-left corner, so the clip
    // rectangle below starts at 0, 0.
    painter.translate(rect.Left, rect.Top);
    doc.drawContents(&painter, QRectF(0, 0, rect.Width(), rect.Height()));
    painter.restore();
}
