// The rich-text object of a side: formatted text that can be rotated, framed, filled,
// sized to its content or stretched to its rectangle, and that shows the values of the
// document's first unprinted data-merge record in place of its placeholders.
#pragma once

#include "model/globals/FontRec.h"
#include "model/objects/CDObject.h"
#include "platform/TColor.h"
#include "platform/rtf/RichTextValue.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QTextFormat>
#include <cstdint>
#include <functional>
#include <vector>

class QTextCursor;
class QTextDocument;
class TCustomRecord;

// One character of a text with its format, in text order; line and paragraph ends are
// left out.
struct TTextChar
{
    QChar Char;
    QTextCharFormat Format;
};
std::vector<TTextChar> TextCharacters(const QTextDocument &doc);

// A font record as a character format: name, size (capped at 1638 points; 12 when not
// positive), style bits, colour and character set.
QTextCharFormat FontRecCharFormat(const TFontRec &rec);
// The format of the first character of new texts, from DefaultTextFontRec().
QTextCharFormat DefaultTextCharFormat();
// New texts are centred with one-and-a-half line spacing.
QTextBlockFormat DefaultTextBlockFormat();

// The font of new texts (the setting "DefaultTextFont"); Arial 12 until the program
// loads the stored one.
TFontRec &DefaultTextFontRec();

// Largest frame width a text keeps, in pixels at 100% (what the editors offer).
constexpr int32_t kMaxTextFrameWidth = 100;
// Largest working image of a stretched text; the stretch factor is lowered to fit.
constexpr int64_t kMaxStretchPixels = 32LL * 1024 * 1024;
// Largest image a text rendering allocates; a larger one (a rectangle from a damaged
// file) draws nothing.
constexpr int64_t kMaxTextPixels = 64LL * 1024 * 1024;
// Factor by which a stretched text is rendered before it is resampled.
constexpr int kStretchFactor = 7;

class TCDText : public TCDObject
{
public:
    explicit TCDText(TCDSide *side);
    ~TCDText() override;

    int TypeTag() const override { return otText; }
    void Assign(const TCDObject &source) override;
    void Draw(QPainter &canvas, int zoom) override;
    bool HitTest(const QPoint &p, uint8_t &handle) override;
    void InvalidateCache() override;
    bool IsSeeThrough() const override;
    // Shows the values of the record being printed in place of its placeholders.
    bool UsesMergeFields() const override { return true; }

    // Each setter drops the renderings and reports the change (TCDObject::SetRect).
    // Kept within -180..180.
    void SetAngle(int32_t value);
    void SetAutoSize(bool value);
    // Switches AutoSize off and keeps the size and rendering it gave (a pasted text keeps
    // the size its first drawing fitted it to; nothing is drawn anew).
    void KeepAutoSize() { AutoSize = false; }
    void SetStretch(bool value);
    void SetVAlign(uint8_t value);
    void SetTransparent(bool value);
    void SetFrameColor(TColor value);
    // Kept within 0..kMaxTextFrameWidth, so a width read from a damaged file cannot
    // make a rendering that never ends.
    void SetFrameWidth(int32_t value);
    // The fill behind the text when it is not transparent.
    void SetBackColor(TColor value);

    // The formatted text. Reading is free; a change goes through SetRtf, FormatAll or
    // SetText, so that the renderings follow.
    RichTextValue &GetEditor() { return Editor; }
    const RichTextValue &GetEditor() const { return Editor; }
    // The whole text from RTF (the bytes are kept until the text is edited).
    void SetRtf(const QByteArray &rtf);
    // Runs edit on a cursor that selects the whole text (a font, a size, an alignment
    // for every character), then drops the renderings and reports the change.
    void FormatAll(const std::function<void(QTextCursor &all)> &edit);

    // The text without formats, paragraphs separated by CR LF. Setting the text it
    // already has changes nothing; a new text takes the format of the first character.
    void SetText(const QString &text);
    QString GetText() const;
    // The paragraphs as lines.
    QStringList GetWideLines() const;
    // The whole text with every line end removed (cached).
    QString GetPlainText() const;
    // GetPlainText in display order when the first paragraph reads right to left (cached).
    QString GetDisplayText() const;

    // The document's first record not yet printed, or null.
    const TCustomRecord *MergeRecord() const;

    // The largest stretch factor (at most kStretchFactor, at least 1) whose working image
    // of width x height pixels at factor 1 stays within kMaxStretchPixels.
    static int StretchFactorFor(int64_t width, int64_t height);

    RichTextValue Editor;
    bool Transparent = true;
    TColor BackColor = 0xFFFFFF;
    uint8_t VAlign = 1;
    bool AutoSize = false;
    bool Stretch = false;
    int32_t Angle = 0;
    int32_t FrameWidth = 0;
    TColor FrameColor = 0;
    mutable QString PlainTextCache;
    mutable QString DisplayTextCache;

protected:
    // An empty text object for the subclasses that start without the default text.
    struct NoDefaultText
    {
    };
    TCDText(TCDSide *side, NoDefaultText);

    QImage Render(int zoom) override;
    // An upright text too large to render whole (kMaxTextPixels) is drawn only where the
    // canvas shows it; any other text is cut from its whole rendering.
    QImage RenderPart(int zoom, const TRect &part) override;
    // The renderings and text caches go and the change is reported.
    void TextChanged(uint8_t what);
    // The text rendering and the frame of TCDText, with the rendering cache kept while
    // the zoomed size stays within 1 pixel.
    void DrawText(QPainter &canvas, int zoom);
    // The frame drawn straight onto the canvas round the canvas rectangle.
    void DrawFrame(QPainter &canvas, int zoom) const;
    // The zoomed rectangle at any zoom (the document's zoom is not changed).
    TRect ZoomedRectAt(int zoom) const;
};
