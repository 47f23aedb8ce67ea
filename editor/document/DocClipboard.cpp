/*
 * Writes objects to memory first so that their total length can go in front, and reads them back
 * so that a failure at any point leaves the caller's list empty.
 */
#include "editor/document/DocClipboard.h"

#include "model/format/FormatContext.h"
#include "model/format/ObjectRecords.h"
#include "model/objects/CDObject.h"
#include "platform/BinaryStream.h"

#include <QtCore/QtEndian>

QByteArray EncodeClipboardBlock(const std::vector<TCDObject *> &objects)
{
    StreamWriter out;
    TFormatWriter w{out, false, nullptr};
    out.WriteI32(int32_t(objects.size()));
    for (TCDObject *o : objects)
        WriteTaggedObject(w, *o);
    // The length leaves out its own four bytes: with no objects it is 4, for the count alone, and
    // the block is 8 bytes long.
    QByteArray block(4, '\0');
    qToLittleEndian<quint32>(quint32(out.Data().size()), block.data());
    block.append(out.Data());
    return block;
}

bool DecodeClipboardBlock(const QByteArray &block, TCDSide *side, std::vector<std::unique_ptr<TCDObject>> &objects,
                          QString *error)
{
    objects.clear();
    auto fail = [&](const QString &why) {
        objects.clear();
        if (error)
            *error = why;
        return false;
    };
    if (block.size() < 8)
        return fail(QStringLiteral("block too short"));
    const quint32 n = qFromLittleEndian<quint32>(block.constData());
    // A smaller length is accepted and the rest ignored: in a 20-byte block, 12 leaves the last 4
    // bytes unread.
    if (n > quint32(block.size() - 4))
        return fail(QStringLiteral("length beyond the block"));
    try {
        StreamReader in(block.constData() + 4, qsizetype(n));
        TFormatReader r = StandaloneRecordReader(in);
        const int count = ReadCount(r, kMinTaggedObjectBytes, "objects");
        for (int i = 0; i < count; ++i)
            objects.push_back(ReadTaggedObject(r, side));
        // The records must use up exactly the stated length.
        if (!in.AtEnd())
            return fail(QStringLiteral("bytes after the last object"));
    } catch (const std::exception &e) {
        // Exceptions thrown while reading end here, so callers see only false and the text.
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return true;
}
