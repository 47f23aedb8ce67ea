/*
 * Reads and writes picture records, for placed images and side backgrounds alike. A current record
 * holds the base fields, the drawing options and a type code, then either the picture's bytes with
 * an optional alpha copy or, in undo mode, an index into the picture pools of a document. Reader
 * and writer must agree on undo mode, since the record itself does not say which form follows. The
 * old-format readers share the byte and type helpers but take fewer fields and no alpha copy.
 */
#include "model/format/ObjectKindRecords.h"

#include "model/document/CDLabel.h"
#include "model/format/ObjectRecords.h"
#include "model/objects/CDImage.h"
#include "platform/BinaryStream.h"
#include "platform/picture/Picture.h"
#include "platform/picture/PictureCodecs.h"

#include <QtCore/QBuffer>
#include <cmath>
#include <string>

namespace {
// A stored picture type code gives the class the picture is read through: codes without
// a class of their own (icons 3, GIF 9, unknown ones) are bitmaps, which hold what their
// class writes and accept any picture file Qt can read.
int ReadTypeCode(TFormatReader &r)
{
    return int(Picture::ClassOfTypeCode(r.In.ReadU8()));
}

// An int64 size that must fit in the bytes left, then that many bytes.
QByteArray ReadSizedBytes(TFormatReader &r, bool wide)
{
    // Old backgrounds store an int32 size, the other records an int64; both are checked as int64
    // before the cast to qsizetype.
    const int64_t size = wide ? r.In.ReadI64() : r.In.ReadI32();
    if (size < 0)
        throw FormatError("picture size out of range: " + std::to_string(size));
    if (size > r.In.Remaining())
        throw FormatError("the file is cut short: a picture states " + std::to_string(size) + " bytes, "
                          + std::to_string(r.In.Remaining()) + " are left");
    return r.In.ReadBytes(qsizetype(size));
}

Picture PictureFromBytes(const QByteArray &bytes, int code)
{
    // Zero bytes come from an empty picture, which has no file to load but still keeps its class.
    if (bytes.isEmpty())
        return Picture(Picture::ClassOfTypeCode(code));
    Picture picture;
    picture.LoadFromBytes(bytes, code);
    return picture;
}

// The alpha copy is a PNG file kept as stored (an RGB copy stays RGB).
Picture AlphaFromBytes(const QByteArray &bytes)
{
    PictureCodecs::CheckClaimedSize(bytes, "png"); // before Qt allocates what the header says
    Picture alpha(PictureClass::Png);
    try {
        alpha.LoadFromBytes(bytes, int(PictureClass::Png));
    } catch (const PictureError &) {
        throw FormatError("alpha copy of a picture is no PNG file");
    }
    return alpha;
}

QByteArray AlphaToBytes(const Picture &alpha)
{
    try {
        return alpha.SaveToBytes();
    } catch (const PictureError &) {
        throw FormatError("alpha copy of a picture cannot be written");
    }
}

void ReadPooledPicture(TFormatReader &r, TCDImage &image)
{
    const int32_t index = r.In.ReadI32();
    if (!r.Pools || index < 0 || size_t(index) >= r.Pools->PicturePool.size() || !r.Pools->PicturePool[size_t(index)])
        throw FormatError("picture pool index out of range");
    // The alpha pool may be shorter than the picture pool; a missing or empty entry leaves the
    // image's present alpha copy in place.
    const Picture alpha =
        size_t(index) < r.Pools->AlphaPool.size() ? r.Pools->AlphaPool[size_t(index)] : Picture();
    image.SetPicture(*r.Pools->PicturePool[size_t(index)], alpha.IsEmpty() ? image.AlphaCopy() : alpha);
    // The snapshot shares the pool's picture: it stays unchanged until edited.
    image.SetPoolIndex(index);
    image.SetPictureChanged(false);
}

void WritePooledPicture(TFormatWriter &w, TCDImage &image)
{
    // Only a changed picture adds a pool entry, so successive snapshots of an unedited picture
    // share one index. With three entries in the pool, the new one gets index 3. Writing therefore
    // updates the image's index and clears its flag.
    if (image.PictureChanged()) {
        if (!w.Pools)
            throw FormatError("no picture pool to write to");
        // Picture and alpha are pushed as a pair, because ReadPooledPicture looks both up with the
        // same index.
        w.Pools->PicturePool.push_back(std::make_shared<Picture>(image.GetPicture()));
        w.Pools->AlphaPool.push_back(image.AlphaCopy());
        image.SetPoolIndex(int32_t(w.Pools->PicturePool.size() - 1));
        image.SetPictureChanged(false);
    }
    w.Out.WriteI32(image.PoolIndex());
}

void ReadImageRecord(TFormatReader &r, TCDImage &image)
{
    ReadObjectBase(r, image);
    image.SetTransparentColor(r.In.ReadI32());
    image.SetTiled(r.In.ReadBool());
    if (r.Version >= 7.01) {
        const double scale = r.In.ReadDouble();
        // Any finite scale is kept; tiles are drawn at 0.1 or more.
        if (!std::isfinite(scale))
            throw FormatError("tile scale out of range");
        image.SetTileScale(scale);
    }
    // The type code is consumed in undo mode too, where it goes unused, because the writer puts it
    // before the fork.
    const int code = ReadTypeCode(r);
    if (r.UndoMode) {
        ReadPooledPicture(r, image);
        return;
    }
    const Picture picture = PictureFromBytes(ReadSizedBytes(r, true), code);
    Picture alpha(PictureClass::Png);
    // Below version 8 the flag is not read at all: the short-circuit leaves the next byte for
    // whatever follows the record.
    if (r.Version >= 8 && r.In.ReadBool())
        alpha = AlphaFromBytes(ReadSizedBytes(r, true));
    image.SetPicture(picture, alpha);
}

void WriteImageRecord(TFormatWriter &w, TCDImage &image)
{
    WriteObjectBase(w, image);
    w.Out.WriteI32(image.TransparentColor());
    w.Out.WriteBool(image.Tiled());
    w.Out.WriteDouble(image.TileScale());
    w.Out.WriteU8(uint8_t(image.GetPicture().TypeCode()));
    if (w.UndoMode) {
        WritePooledPicture(w, image);
        return;
    }
    // An empty picture is not encoded; its size 0 is what PictureFromBytes turns back into a
    // picture without data.
    const QByteArray bytes = image.GetPicture().IsEmpty() ? QByteArray() : image.GetPicture().SaveToBytes();
    w.Out.WriteI64(bytes.size());
    w.Out.WriteBytes(bytes);
    const bool hasAlpha = !image.AlphaCopy().IsEmpty();
    w.Out.WriteBool(hasAlpha);
    if (hasAlpha) {
        const QByteArray alpha = AlphaToBytes(image.AlphaCopy());
        w.Out.WriteI64(alpha.size());
        w.Out.WriteBytes(alpha);
    }
}

// Old files: a JPEG flag up to 1.6, a type code later.
int ReadOldTypeCode(TFormatReader &r)
{
    if (r.Version <= 1.6)
        return r.In.ReadBool() ? 1 : 0;
    return ReadTypeCode(r);
}
} // namespace

std::unique_ptr<TCDObject> ReadImageObject(TFormatReader &r, TCDSide *side)
{
    auto image = std::make_unique<TCDImage>(side);
    ReadImageRecord(r, *image);
    return image;
}

void WriteImageObject(TFormatWriter &w, TCDObject &object)
{
    WriteImageRecord(w, static_cast<TCDImage &>(object));
}

std::unique_ptr<TCDObject> ReadBackgroundPicture(TFormatReader &r, TCDSide *side)
{
    return ReadImageObject(r, side);
}

void WriteBackgroundPicture(TFormatWriter &w, TCDObject &background)
{
    // The cast is checked here, unlike in WriteImageObject, which WriteObjectOfKind has already
    // chosen by the object's tag.
    auto *image = dynamic_cast<TCDImage *>(&background);
    if (!image)
        throw FormatError("a background must be a picture");
    WriteImageRecord(w, *image);
}

std::unique_ptr<TCDObject> ReadOldBackgroundPicture(TFormatReader &r, TCDSide *side)
{
    auto image = std::make_unique<TCDImage>(side);
    const int code = ReadOldTypeCode(r);
    image->SetPicture(PictureFromBytes(ReadSizedBytes(r, false), code));
    // The old background record has no base fields, so the picture takes the side's rectangle,
    // which must be set before this call.
    image->Rect = side->Rect;
    return image;
}

std::unique_ptr<TCDObject> ReadOldImageObject(TFormatReader &r, TCDSide *side)
{
    auto image = std::make_unique<TCDImage>(side);
    ReadOldObjectBase(r, *image);
    image->SetTransparentColor(r.In.ReadI32());
    const int code = ReadOldTypeCode(r);
    image->SetPicture(PictureFromBytes(ReadSizedBytes(r, true), code));
    return image;
}
