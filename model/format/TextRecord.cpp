/*
 * Reads and writes texts, circled texts and the spines stored in the same form. The current record
 * passes through TTextFields: the writer fills it from the object, and the reader takes the bytes
 * into it before applying it, so an object that is no text still uses up its whole record. Old
 * records go straight into a TCDText, where plain text with a single font becomes a formatted
 * document. Their angle is at first kept raw, since old circled texts use it as a flag, and the
 * callers of ReadOldText finish it afterwards.
 */
#include "model/format/ObjectKindRecords.h"

#include "model/format/ObjectRecords.h"
#include "model/globals/FontRec.h"
#include "model/objects/CDObject.h"
#include "model/sides/CDSide.h"
#include "model/text/CDCircledText.h"
#include "model/text/CDText.h"
#include "model/text/RichText.h"
#include "platform/BinaryStream.h"
#include "platform/TColor.h"
#include "platform/rtf/RtfFormat.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <algorithm>

namespace {
// The fields of a text record after the base record; an object that is no text (a spine
// standing in while no text objects exist) writes a text's defaults and keeps nothing.
struct TTextFields
{
    QByteArray Rtf;
    TColor BackColor = clWhite;
    bool Transparent = true;
    uint8_t VAlign = 1;
    bool AutoSize = false;
    bool Stretch = false;
    int32_t Angle = 0;
    TColor FrameColor = clBlack;
    int32_t FrameWidth = 0;
};

TTextFields FieldsOf(const TCDObject &object)
{
    TTextFields f;
    if (const auto *text = dynamic_cast<const TCDText *>(&object)) {
        f.Rtf = GetRichText(text->GetEditor());
        f.BackColor = text->BackColor;
        f.Transparent = text->Transparent;
        f.VAlign = text->VAlign;
        f.AutoSize = text->AutoSize;
        f.Stretch = text->Stretch;
        f.Angle = text->Angle;
        f.FrameColor = text->FrameColor;
        f.FrameWidth = text->FrameWidth;
    }
    return f;
}

void ApplyFields(const TTextFields &f, TCDObject &object)
{
    // The bytes have been read by now, so returning here loses the values but not the place in the
    // stream.
    auto *text = dynamic_cast<TCDText *>(&object);
    if (!text)
        return;
    SetRichText(f.Rtf, text->GetEditor());
    text->SetBackColor(f.BackColor);
    text->SetTransparent(f.Transparent);
    text->SetVAlign(f.VAlign);
    text->SetAutoSize(f.AutoSize);
    text->SetStretch(f.Stretch);
    text->SetAngle(f.Angle);
    text->SetFrameColor(f.FrameColor);
    text->SetFrameWidth(f.FrameWidth);
    text->InvalidateCache();
}

// Old texts: plain text in one font and one paragraph alignment.
void SetOldText(TCDText &text, const QString &plain, const TFontRec &rec, uint8_t alignment)
{
    // The text goes in first, because the cursor below selects what the document holds and the
    // merged formats cover just that.
    text.SetText(plain);
    QTextDocument &doc = text.GetEditor().Edit();
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    QFont font;
    TColor color = clBlack;
    FontRecToFont(rec, font, &color);
    QTextCharFormat format;
    // Takes over only the properties set on the font, so the merge below leaves the text's other
    // properties alone.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setFontFamilies({rec.FontName()});
    if (rec.Size > 0)
        format.setFontPointSize(font.pointSizeF());
    format.setForeground(TColorToQColor(color));
    // The record's character set replaces the text's default one.
    format.setProperty(RtfCharsetProperty, int(rec.Charset));
    all.mergeCharFormat(format);
    // 0 is left, 1 right and 2 centred; a greater value leaves the paragraphs as they are.
    // AlignAbsolute keeps left and right from trading places in right-to-left text.
    if (alignment <= 2) {
        static const Qt::Alignment aligns[3] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight | Qt::AlignAbsolute,
                                                Qt::AlignHCenter};
        QTextBlockFormat block;
        block.setAlignment(aligns[alignment]);
        all.mergeBlockFormat(block);
    }
}

// The old record into text; the rectangle and angle as stored.
void ReadOldText(TFormatReader &r, TCDText &text)
{
    ReadOldObjectBase(r, text);
    const QString plain = ReadString32(r);
    const TFontRec rec = TFontRec::Read(r.In);
    text.SetBackColor(r.In.ReadI32());
    text.SetTransparent(r.In.ReadBool());
    const uint8_t alignment = r.In.ReadU8();
    text.SetVAlign(r.In.ReadU8());
    // This stored byte is not used, but it has to be passed to reach the angle.
    r.In.Skip(1);
    // Set directly and not by SetAngle: ConvertOldCircledText needs the stored number to see
    // whether it is 180. The other callers pass it through SetAngle themselves.
    text.Angle = r.In.ReadI32();
    // Before version 2 the record ends here, and the frame stays as the text already has it.
    if (r.Version >= 2) {
        text.SetFrameColor(r.In.ReadI32());
        text.SetFrameWidth(ReadRangedInt(r, 0, kMaxLineWidth, "text frame width"));
    }
    SetOldText(text, plain, rec, alignment);
}

// Old circled texts kept the ring's size in the rectangle's top, the start angle in its
// left and the inside-out flag as an angle of 180.
void ConvertOldCircledText(TCDCircledText &text)
{
    const TRect stored = text.Rect;
    // Tested before SetAngle replaces the stored number. The start angle is turned back by 90
    // degrees, so a stored left of 90 passes 0 to SetAngle.
    text.InsideOut = text.Angle == 180;
    text.SetAngle(stored.Left - 90);
    const TRect side = text.Side ? text.Side->Rect : TRect();
    // A ring of no size would vanish for good; it keeps at least one pixel.
    const int d = std::max(side.Right - stored.Top, 1);
    // Centres a ring of d pixels on the side. For a side from 0 to 400 each way and a stored top
    // of 100, d is 300, left and top are 50, and the rectangle runs from 50 to 350.
    const int left = (side.Width() - d) / 2;
    const int top = (side.Height() - d) / 2;
    text.Rect = TRect(left, top, side.Right - left, side.Bottom - top);
}
} // namespace

void ReadTextRecord(TFormatReader &r, TCDObject &text)
{
    ReadObjectBase(r, text);
    TTextFields f;
    f.Rtf = ReadString32Bytes(r);
    f.BackColor = r.In.ReadI32();
    f.Transparent = r.In.ReadBool();
    f.VAlign = r.In.ReadU8();
    f.AutoSize = r.In.ReadBool();
    // Older records lack this byte, and Stretch then stays false.
    if (r.Version >= 4)
        f.Stretch = r.In.ReadBool();
    f.Angle = r.In.ReadI32();
    f.FrameColor = r.In.ReadI32();
    f.FrameWidth = ReadRangedInt(r, 0, kMaxLineWidth, "text frame width");
    ApplyFields(f, text);
}

void WriteTextRecord(TFormatWriter &w, TCDObject &text)
{
    WriteObjectBase(w, text);
    // For an object that is no text these are the defaults, so the record is complete either way.
    const TTextFields f = FieldsOf(text);
    WriteString32Bytes(w, f.Rtf);
    w.Out.WriteI32(f.BackColor);
    w.Out.WriteBool(f.Transparent);
    w.Out.WriteU8(f.VAlign);
    w.Out.WriteBool(f.AutoSize);
    w.Out.WriteBool(f.Stretch);
    w.Out.WriteI32(f.Angle);
    w.Out.WriteI32(f.FrameColor);
    w.Out.WriteI32(f.FrameWidth);
}

void ReadOldTextRecord(TFormatReader &r, TCDObject &object)
{
    if (auto *text = dynamic_cast<TCDText *>(&object)) {
        ReadOldText(r, *text);
        // Passes the raw angle through the setter, which ReadOldText left out.
        text->SetAngle(text->Angle);
        return;
    }
    // A spine that is no text still takes its bytes.
    TCDText scratch(object.Side);
    // The scratch text serves to take the right number of bytes; of what it reads, the object gets
    // only the rectangle and the lock.
    ReadOldText(r, scratch);
    scratch.SetAngle(scratch.Angle);
    // Copied after SetAngle, so a change the setter makes to the rectangle comes along.
    object.Rect = scratch.Rect;
    object.Locked = scratch.Locked;
}

std::unique_ptr<TCDObject> ReadTextObject(TFormatReader &r, TCDSide *side)
{
    auto text = std::make_unique<TCDText>(side);
    ReadTextRecord(r, *text);
    return text;
}

std::unique_ptr<TCDObject> ReadCircledTextObject(TFormatReader &r, TCDSide *side)
{
    auto text = std::make_unique<TCDCircledText>(side);
    ReadTextRecord(r, *text);
    text->InsideOut = r.In.ReadBool();
    // ReadTextRecord has already dropped the cache, but InsideOut was set after that.
    text->InvalidateCache();
    return text;
}

void WriteCircledTextObject(TFormatWriter &w, TCDObject &object)
{
    // Unchecked cast: the object passed in must be a TCDCircledText.
    auto &text = static_cast<TCDCircledText &>(object);
    WriteTextRecord(w, text);
    w.Out.WriteBool(text.InsideOut);
}

std::unique_ptr<TCDObject> ReadOldTextObject(TFormatReader &r, TCDSide *side)
{
    auto text = std::make_unique<TCDText>(side);
    ReadOldText(r, *text);
    text->SetAngle(text->Angle);
    return text;
}

std::unique_ptr<TCDObject> ReadOldCircledTextObject(TFormatReader &r, TCDSide *side)
{
    auto text = std::make_unique<TCDCircledText>(side);
    ReadOldText(r, *text);
    // Needs the rectangle and angle as stored, so SetAngle must not be called on the text before
    // this.
    ConvertOldCircledText(*text);
    text->InvalidateCache();
    return text;
}
