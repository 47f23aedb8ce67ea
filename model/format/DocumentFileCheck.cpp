/*
 * Compares the product name and then the size, peeking at the header so that the device stays at
 * its start for the full read.
 */
#include "model/format/DocumentFileCheck.h"

#include "model/format/DocumentFormat.h"
#include "platform/BinaryStream.h"

#include <QtCore/QIODevice>
#include <cstring>

QString DocumentFileProblem(QIODevice &device)
{
    const QByteArray head = device.peek(2 + kMaxProductNameLength + kMaxVersionTextLength);
    QByteArray product;
    // An unreadable header leaves product empty instead of throwing, so the name comparison below
    // decides.
    try {
        StreamReader in(head);
        product = ReadDocumentHeader(in).Product;
    } catch (const FormatError &) {
    }
    const QByteArray own(kOwnProductName);
    if (product != own && product != QByteArray(kSiblingProductName).left(own.size()))
        return QString::fromStdString(NotADocumentCause());
    if (device.size() > kMaxDocumentFileSize) {
        return QStringLiteral("The file is too large for a document (%1 MB; documents are read up to %2 MB).")
            .arg(device.size() >> 20).arg(kMaxDocumentFileSize >> 20);
    }
    return {};
}
