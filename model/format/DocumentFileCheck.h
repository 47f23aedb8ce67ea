// A first look at a file before it is read whole as a document: its size and its header.
#pragma once

#include <QtCore/QString>

class QIODevice;

// The largest document file that is read. Pictures are stored as their own files, and no
// real document comes near this; a larger file would be held in memory whole.
constexpr qint64 kMaxDocumentFileSize = qint64(512) * 1024 * 1024;

// Empty when device (open for reading, at its start) holds a document header of this
// program or its sibling and is no larger than kMaxDocumentFileSize; otherwise the cause,
// for a message. Reads only the header.
QString DocumentFileProblem(QIODevice &device);
