/*
 * Reads and writes whole documents, both files and undo snapshots: a header with product name and
 * version, then a body of untagged values whose order alone gives them meaning. ReadDocument sends
 * versions 3 to 8 to ReadNewBody and hands the rest to ReadOld, which takes 1.0 to 2.1. The Load
 * functions read into a fresh label made by FreshLike and let Adopt move the result over once
 * reading has succeeded, so a file that is refused does not disturb the open label. WriteDocument
 * and ReadNewBody must keep the same order.
 */
#include "model/format/DocumentFormat.h"

#include "model/contents/FileList.h"
#include "model/document/CDLabel.h"
#include "model/format/ObjectKindRecords.h"
#include "model/format/SideRecords.h"
#include "model/globals/FontRec.h"
#include "model/services/MainTexts.h"
#include "model/services/ModelServices.h"
#include "model/sides/AnySide.h"
#include "model/sides/BackSide.h"
#include "model/sides/Booklet.h"
#include "model/sides/DVDBox.h"
#include "model/sides/FrontSide.h"
#include "model/sides/RoundSide.h"
#include "model/sides/Sleeve.h"
#include "model/sides/SpineFactory.h"
#include "model/text/CustomFields.h"
#include "platform/BinaryStream.h"
#include "platform/DelphiMath.h"
#include "platform/picture/Picture.h"


#include <QtCore/QDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
// A field is a length byte and then capacity bytes, all of which are consumed: with capacity 10
// and length 4, 11 bytes are read and the first 4 of the text are returned. The next field thus
// starts at a fixed place.
QByteArray ReadHeaderField(StreamReader &in, int capacity, const char *what)
{
    const int n = in.ReadU8();
    if (n > capacity)
        throw FormatError(std::string(what) + " longer than its field");
    const QByteArray field = in.ReadBytes(capacity);
    return field.left(n);
}

// Counterpart of ReadHeaderField. The text must fit the capacity, since the padding is capacity -
// n zeros.
void WriteHeaderField(StreamWriter &out, const char *text, int capacity)
{
    const int n = int(std::strlen(text));
    out.WriteU8(uint8_t(n));
    out.WriteBytes(text, n);
    out.WriteZeros(capacity - n);
}

void ReadFont(TFormatReader &r, QFont &font, TColor &color, uint8_t &charset,
              std::optional<TCDLabel::TFontRead> &read)
{
    const TFontRec rec = TFontRec::Read(r.In);
    FontRecToFont(rec, font, &color, &charset);
    // Keeps the raw record beside the font made from it, so that WriteFont can tell whether the
    // font has been changed since.
    read = TCDLabel::TFontRead{rec, font};
}

// The record as read while the font is still what it gave, else the font's own record.
void WriteFont(TFormatWriter &w, const QFont &font, TColor color, uint8_t charset,
               const std::optional<TCDLabel::TFontRead> &read)
{
    // Colour and charset are compared separately because a QFont holds neither.
    if (read && read->Font == font && read->Rec.Color == color && read->Rec.Charset == charset) {
        read->Rec.Write(w.Out);
        return;
    }
    TFontRec rec;
    FontToFontRec(font, color, charset, rec);
    rec.Write(w.Out);
}

// Dimensions that are lengths of a label must be positive; spines, holes and corner
// radii may be 0.
double Length(TFormatReader &r, const char *what)
{
    return ReadDimension(r, 0.0, false, what);
}

double Gap(TFormatReader &r, const char *what)
{
    return ReadDimension(r, 0.0, true, what);
}

void ReadContentsSettings(TFormatReader &r, TCDLabel &label)
{
    label.OnlyFolders = r.In.ReadBool();
    label.ContentsDepth = r.In.ReadU8();
    label.ContentsColumns = r.In.ReadU8();
    label.ShowContents = r.In.ReadBool();
}

void ReadFonts(TFormatReader &r, TCDLabel &label)
{
    ReadFont(r, label.FolderFont, label.FolderFontColor, label.FolderFontCharset, label.FolderFontRead);
    ReadFont(r, label.FileFont, label.FileFontColor, label.FileFontCharset, label.FileFontRead);
}

// Reads versions 3 to 8. Parts that came with a later version are skipped for an older file, and
// the label then keeps what FreshLike gave it. Each check must sit exactly where its part lies in
// the stream, or everything after it is read out of step.
void ReadNewBody(TFormatReader &r, TCDLabel &label)
{
    ReadContentsSettings(r, label);
    ReadFonts(r, label);

    TLabelDimensions &d = label.Dim;
    d.FrontWidth = Length(r, "front width");
    d.FrontHeight = Length(r, "front height");
    d.BackWidth = Length(r, "back width");
    d.BackHeight = Length(r, "back height");
    d.BackSpine = Gap(r, "back spine");
    d.DiscOuterDiameter = Length(r, "disc diameter");
    d.DiscInnerDiameter = Gap(r, "disc hole");
    d.DVDHeight = Length(r, "box height");
    d.DVDWidth = Length(r, "box width");
    d.DVDSpine = Gap(r, "box spine");
    d.BookletWidth = Length(r, "booklet width");
    d.BookletHeight = Length(r, "booklet height");
    // The same limit guards the BusinessSide record further down; the two must agree.
    if (r.Version >= 3.3) {
        d.BusinessWidth = Length(r, "card width");
        d.BusinessHeight = Length(r, "card height");
        d.BusinessHoleDiameter = Gap(r, "card hole");
        d.BusinessCornerRadius = Gap(r, "card corner");
    }
    if (r.Version >= 5) {
        d.SleeveWidth = Length(r, "sleeve width");
        d.SleeveHeight = Length(r, "sleeve height");
    }
    // Has to follow the last size and precede the side records, so that these are read with
    // rectangles that fit the file's own sizes.
    label.UpdateSideRects();

    ReadSideRecord(r, *label.FrontSide);
    ReadSideRecord(r, *label.InsideSide);
    ReadSideRecord(r, *label.BackSide);
    ReadSideRecord(r, *label.DiscSide);
    // Placed by position in the file, not by age: this record lies before DVDSide although it
    // needs a later version.
    if (r.Version >= 7.2)
        ReadSideRecord(r, *label.Disc2Side);
    ReadSideRecord(r, *label.DVDSide);
    ReadSideRecord(r, *label.BookletSide);
    if (r.Version >= 3.3)
        ReadSideRecord(r, *label.BusinessSide);
    if (r.Version >= 5)
        ReadSideRecord(r, *label.SleeveSide);
    if (r.Version >= 8)
        ReadSideRecord(r, *label.AnySide);

    ReadContentsRecord(r, *label.Contents);
    // Documents without merge data end here.
    label.Fields->LoadFromStream(r.In);
}

// Reads versions 1.0 to 2.1. These files hold no sizes apart from the disc hole, and the
// ShowContents flags of the sides stand together before the fonts instead of inside the side
// records.
void ReadOldBody(TFormatReader &r, TCDLabel &label)
{
    // The document's own sizes; the circled texts are placed by the disc's rectangle.
    label.UpdateSideRects();
    ReadContentsSettings(r, label);
    label.FrontSide->ShowContents = r.In.ReadBool();
    if (r.Version >= 2)
        label.InsideSide->ShowContents = r.In.ReadBool();
    label.BackSide->ShowContents = r.In.ReadBool();
    ReadFonts(r, label);

    ReadOldSideRecord(r, *label.FrontSide);
    if (r.Version >= 2)
        ReadOldSideRecord(r, *label.InsideSide);
    ReadOldSideRecord(r, *label.BackSide);
    if (r.Version >= 1.4) {
        // The record needs a spine to be read into, so one is made when the side has none.
        if (!label.BackSide->Spine)
            label.BackSide->Spine = CreateSpine(label.BackSide.get(), TSpineKind::BackInlay);
        ReadOldTextRecord(r, *label.BackSide->Spine);
    }
    ReadOldSideRecord(r, *label.DiscSide);
    // The disc hole has three forms: from 2.1 a number, rounded to a whole one (1.4 becomes 1);
    // from 2 up to there a flag that picks 0.67 or 1.6; before 2 nothing, so the label's own hole
    // stays.
    if (r.Version >= 2.1) {
        const double inner = r.In.ReadDouble();
        // isfinite is needed because NaN would pass both comparisons.
        if (!std::isfinite(inner) || inner < 0 || inner > kMaxDimensionInches)
            throw FormatError("disc hole out of range");
        label.Dim.DiscInnerDiameter = double(DelphiRound(inner));
    } else if (r.Version >= 2) {
        label.Dim.DiscInnerDiameter = r.In.ReadU8() != 0 ? 0.67 : 1.6;
    }
    // A hole as large as the disc or larger is read as the largest the disc keeps.
    ClampLabelDimensions(label.Dim);
    ReadContentsRecord(r, *label.Contents);
}

// What ParseHeader found. When it returns, at least one of Own and Sibling is true, since any
// other product makes it throw.
struct TParsedHeader
{
    bool Own = false;
    bool Sibling = false;
    TFileVersion Version;
    // False when the version text is no proper number; ReadDocument then quotes VersionText in its
    // message.
    bool VersionReadable = true;
    QByteArray VersionText;
};

// Goes back to the start first, so it can run twice on one reader, as it does when ReadDocument
// passes a file on to ReadOld. It leaves the reader at the first byte of the body.
TParsedHeader ParseHeader(StreamReader &in)
{
    in.Seek(0);
    TDocumentHeader h;
    try {
        h = ReadDocumentHeader(in);
    } catch (const FormatError &) {
        // Too short for a header, or lengths no header has: some other kind of file.
        throw FormatError(NotADocumentCause());
    }
    TParsedHeader p;
    p.Own = h.Product == kOwnProductName;
    // Just as much of the sibling's name counts as the own name is long. DocumentFileProblem makes
    // the same comparison, so both must change together.
    p.Sibling = h.Product == QByteArray(kSiblingProductName).left(int(std::strlen(kOwnProductName)));
    p.Version.Value = ParseFormatVersion(h.VersionText, &p.VersionReadable);
    p.VersionText = h.VersionText;
    if (!p.Own && !p.Sibling)
        throw FormatError(NotADocumentCause());
    return p;
}

void ReadOld(StreamReader &in, TCDLabel &fresh)
{
    const TParsedHeader h = ParseHeader(in);
    // Old files begin at 1.0; nothing below it was ever written.
    if (!h.Own || !(h.Version <= 2.1) || !(h.Version >= 1.0))
        throw FormatError("not a document of a version that can be read");
    TFormatReader r{in, h.Version};
    ReadOldBody(r, fresh);
}

// A document to read into: the sizes, flags and current page of label, since the old
// format and files without some sides keep the document's own.
std::unique_ptr<TCDLabel> FreshLike(const TCDLabel &label)
{
    // Whatever is not copied here starts with the constructor's values, so those, not label's,
    // remain where a file has no such data.
    auto fresh = std::make_unique<TCDLabel>(label.Canvas);
    fresh->Dim = label.Dim;
    for (int i = 0; i < kSideCount; ++i) {
        fresh->GetSide(i)->Enabled = label.GetSide(i)->Enabled;
        fresh->GetSide(i)->ShowContents = label.GetSide(i)->ShowContents;
    }
    fresh->BookletSide->PageIndex = label.BookletSide->PageIndex;
    return fresh;
}

// Each side points back to its label, so the owners are set again after the swap; otherwise the
// side now in label would point to fresh, which is soon destroyed. Neither pointer may be null.
template <class T> void SwapSide(std::unique_ptr<T> &a, std::unique_ptr<T> &b, TCDLabel *ownerOfA, TCDLabel *ownerOfB)
{
    std::swap(a, b);
    a->Owner = ownerOfA;
    b->Owner = ownerOfB;
}

// Moves everything the file holds from fresh into label; the pools, canvas, zoom,
// current side and file name of label stay.
void Adopt(TCDLabel &label, TCDLabel &fresh)
{
    // The old sides move into fresh and are destroyed with it, so pointers to a side's object
    // taken before the load are no longer valid.
    SwapSide(label.FrontSide, fresh.FrontSide, &label, &fresh);
    SwapSide(label.InsideSide, fresh.InsideSide, &label, &fresh);
    SwapSide(label.BackSide, fresh.BackSide, &label, &fresh);
    SwapSide(label.DiscSide, fresh.DiscSide, &label, &fresh);
    SwapSide(label.Disc2Side, fresh.Disc2Side, &label, &fresh);
    SwapSide(label.DVDSide, fresh.DVDSide, &label, &fresh);
    SwapSide(label.BookletSide, fresh.BookletSide, &label, &fresh);
    SwapSide(label.BusinessSide, fresh.BusinessSide, &label, &fresh);
    SwapSide(label.SleeveSide, fresh.SleeveSide, &label, &fresh);
    SwapSide(label.AnySide, fresh.AnySide, &label, &fresh);
    label.OnlyFolders = fresh.OnlyFolders;
    label.ContentsDepth = fresh.ContentsDepth;
    label.ContentsColumns = fresh.ContentsColumns;
    label.ShowContents = fresh.ShowContents;
    label.FolderFont = fresh.FolderFont;
    label.FolderFontColor = fresh.FolderFontColor;
    label.FolderFontCharset = fresh.FolderFontCharset;
    label.FileFont = fresh.FileFont;
    label.FileFontColor = fresh.FileFontColor;
    label.FileFontCharset = fresh.FileFontCharset;
    label.FolderFontRead = fresh.FolderFontRead;
    label.FileFontRead = fresh.FileFontRead;
    label.Dim = fresh.Dim;
    std::swap(label.Contents, fresh.Contents);
    // The Fields object of label stays in place and takes over the contents, unlike Contents,
    // where the pointers change hands.
    label.Fields->TakeContentsFrom(*fresh.Fields);
}

// refusal: where the message goes instead of being shown (null: shown).
template <class Read> bool LoadWith(TCDLabel &label, const QString &fileName, Read read, QString *refusal = nullptr)
{
    QString cause;
    try {
        // Every read starts on a new label; an exception from here on discards it before Adopt has
        // touched the real one. Exceptions of types not caught below pass to the caller.
        auto fresh = FreshLike(label);
        read(*fresh);
        Adopt(label, *fresh);
        return true;
    } catch (const PictureError &e) {
        cause = e.Message();
    } catch (const FormatError &e) {
        cause = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc &) {
        cause = QStringLiteral("There is not enough memory to read it.");
    }
    // A file is named with the cause; an undo snapshot has no name to give.
    QString text = Services().MainText(QStringLiteral("IDS_1"));
    // Both arguments go into one arg call, which fills the places in a single pass, so a file name
    // containing "%2" is not replaced in turn.
    if (!fileName.isEmpty())
        text += QStringLiteral("\n\n")
                + Services().MainText(QStringLiteral("IDS_198")).arg(QDir::toNativeSeparators(fileName), TranslatedCause(cause));
    if (refusal)
        *refusal = text;
    else
        Services().ShowError(text);
    return false;
}
} // namespace

// Shared by ParseHeader and DocumentFileProblem, so both refuse a foreign file in the same words.
std::string NotADocumentCause()
{
    std::string cause = "not a ";
    cause.append(kOwnProductName).append(" document");
    return cause;
}

// Consumes 2 + kMaxProductNameLength + kMaxVersionTextLength bytes, the amount DocumentFileProblem
// peeks at.
TDocumentHeader ReadDocumentHeader(StreamReader &in)
{
    TDocumentHeader h;
    h.Product = ReadHeaderField(in, kMaxProductNameLength, "product name");
    h.VersionText = ReadHeaderField(in, kMaxVersionTextLength, "version text");
    return h;
}

// Writes the own name in every case, so a document read from the sibling becomes an own one when
// it is saved.
void WriteDocumentHeader(StreamWriter &out)
{
    WriteHeaderField(out, kOwnProductName, kMaxProductNameLength);
    WriteHeaderField(out, kWriterVersionText, kMaxVersionTextLength);
}

// Writes every part that ReadNewBody knows, without version checks. The version in
// kWriterVersionText must therefore be 8: below it the reader would skip AnySide, and above it
// ReadDocument refuses the file.
void WriteDocument(StreamWriter &out, TCDLabel &label, bool undoMode)
{
    TFormatWriter w{out, undoMode, &label};
    WriteDocumentHeader(out);
    out.WriteBool(label.OnlyFolders);
    // Limits the value before it becomes a byte: 300 is written as 255, where a bare cast would
    // give 44.
    out.WriteU8(uint8_t(std::clamp(label.ContentsDepth, 0, 255)));
    out.WriteU8(uint8_t(std::clamp(label.ContentsColumns, 0, 255)));
    out.WriteBool(label.ShowContents);
    WriteFont(w, label.FolderFont, label.FolderFontColor, label.FolderFontCharset, label.FolderFontRead);
    WriteFont(w, label.FileFont, label.FileFontColor, label.FileFontCharset, label.FileFontRead);
    // Sizes set without passing the design's own checks are written as it would keep them.
    TLabelDimensions d = label.Dim;
    // Works on the copy, so saving does not alter the sizes of the open label.
    ClampLabelDimensions(d);
    // Same order as the reads in ReadNewBody; note that the box has its height before its width.
    for (double v : {d.FrontWidth, d.FrontHeight, d.BackWidth, d.BackHeight, d.BackSpine, d.DiscOuterDiameter,
                     d.DiscInnerDiameter, d.DVDHeight, d.DVDWidth, d.DVDSpine, d.BookletWidth, d.BookletHeight,
                     d.BusinessWidth, d.BusinessHeight, d.BusinessHoleDiameter, d.BusinessCornerRadius,
                     d.SleeveWidth, d.SleeveHeight})
        out.WriteDouble(v);
    WriteSideRecord(w, *label.FrontSide);
    WriteSideRecord(w, *label.InsideSide);
    WriteSideRecord(w, *label.BackSide);
    WriteSideRecord(w, *label.DiscSide);
    WriteSideRecord(w, *label.Disc2Side);
    WriteSideRecord(w, *label.DVDSide);
    WriteSideRecord(w, *label.BookletSide);
    WriteSideRecord(w, *label.BusinessSide);
    WriteSideRecord(w, *label.SleeveSide);
    WriteSideRecord(w, *label.AnySide);
    if (!label.Contents)
        label.Contents = std::make_unique<TFileList>();
    label.Contents->SaveToStream(out);
    // Empty fields write nothing, and the file then ends after the contents, which the reader
    // accepts.
    if (!label.Fields->IsEmpty())
        label.Fields->SaveToStream(out);
}

// Throws when the data cannot be read, and may leave fresh half filled; callers give it a label
// they can discard.
void ReadDocument(TCDLabel &fresh, const QByteArray &data, bool undoMode, const TCDLabel *pools)
{
    StreamReader in(data);
    const TParsedHeader h = ParseHeader(in);
    if ((h.Own || h.Sibling) && h.Version >= 3 && h.Version <= 8) {
            TFormatReader r{in, h.Version, undoMode, pools};
        ReadNewBody(r, fresh);
        return;
    }
    // Looked at after the range check, so an unreadable text is refused only if the number taken
    // from it lies outside 3 to 8.
    if (!h.VersionReadable) {
        // Cuts the text at its first zero byte to keep the rest out of the message.
        const qsizetype end = h.VersionText.indexOf('\0');
        throw FormatError("its version \"" + h.VersionText.left(end < 0 ? h.VersionText.size() : end).toStdString()
                          + "\" is no number");
    }
    if (h.Version > 8)
        throw FormatError("document of a later version");
    ReadOld(in, fresh);
}

// Skips the branch for newer files, so a document of version 3 or later is refused here.
void ReadOldDocument(TCDLabel &fresh, const QByteArray &data)
{
    StreamReader in(data);
    ReadOld(in, fresh);
}

// The label being replaced also serves as the source of the pools while fresh is read.
bool LoadDocument(TCDLabel &label, const QByteArray &data, bool undoMode, const QString &fileName)
{
    return LoadWith(label, fileName, [&](TCDLabel &fresh) { ReadDocument(fresh, data, undoMode, &label); });
}

// The result of LoadWith can be ignored, because refusal stays empty when the load succeeds. No
// error is shown.
QString LoadDocumentUnshown(TCDLabel &label, const QByteArray &data, const QString &fileName)
{
    QString refusal;
    LoadWith(label, fileName, [&](TCDLabel &fresh) { ReadDocument(fresh, data, false, &label); }, &refusal);
    return refusal;
}

bool LoadOldDocument(TCDLabel &label, const QByteArray &data, const QString &fileName)
{
    return LoadWith(label, fileName, [&](TCDLabel &fresh) { ReadOldDocument(fresh, data); });
}

// The design's own stream routines are defined here, beside the format they speak, so
// the design itself needs nothing of the format.
void TCDLabel::SaveToStream(StreamWriter &out, bool undoMode)
{
    WriteDocument(out, *this, undoMode);
}

// False means the cause has already been shown to the user.
bool TCDLabel::LoadFromStream(const QByteArray &data, bool undoMode, const QString &fileName)
{
    return LoadDocument(*this, data, undoMode, fileName);
}

bool TCDLabel::LoadFromOldStream(const QByteArray &data, const QString &fileName)
{
    return LoadOldDocument(*this, data, fileName);
}
