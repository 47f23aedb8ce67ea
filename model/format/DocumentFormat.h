// Documents and templates: the 64-byte header, the new body (versions 3 to 8), the old
// body (up to 2.1) and the loading of a whole file into a fresh document that replaces
// the open one only when every record was read.
#pragma once

#include "model/format/FormatContext.h"

#include <QtCore/QByteArray>
#include <string>

class TCDLabel;
class TFileList;

constexpr qsizetype kHeaderSize = 64;
constexpr int kMaxProductNameLength = 50;
constexpr int kMaxVersionTextLength = 12;
// The own product name, and the sibling product's name whose documents are read too.
constexpr const char kOwnProductName[] = "Velmora";
constexpr const char kSiblingProductName[] = "Tessaly";

struct TDocumentHeader
{
    QByteArray Product;
    QByteArray VersionText;
};

// Refuses length bytes over 50 and 12.
TDocumentHeader ReadDocumentHeader(StreamReader &in);
// The cause given for a file whose header is not a document's: "not a Velmora document".
std::string NotADocumentCause();
void WriteDocumentHeader(StreamWriter &out);

void WriteDocument(StreamWriter &out, TCDLabel &label, bool undoMode);

// Reads a whole file into fresh, a document that nothing else uses yet. pools: the
// document whose picture pools an undo snapshot refers to. Throws FormatError (or
// PictureError) for any file that is refused.
void ReadDocument(TCDLabel &fresh, const QByteArray &data, bool undoMode, const TCDLabel *pools);
// The same for files of the old format only.
void ReadOldDocument(TCDLabel &fresh, const QByteArray &data);

// Reads into a fresh document made like label and moves it into label when the whole
// read succeeded; otherwise shows "IDS_1", the file's name (when given) and the cause,
// and leaves label unchanged.
bool LoadDocument(TCDLabel &label, const QByteArray &data, bool undoMode, const QString &fileName = QString());
// As LoadDocument (not in undo mode), for a window that tells the user itself: the message
// LoadDocument would show is returned instead (empty when the file was read).
QString LoadDocumentUnshown(TCDLabel &label, const QByteArray &data, const QString &fileName);
bool LoadOldDocument(TCDLabel &label, const QByteArray &data, const QString &fileName = QString());

// Disc-contents record, nested at most kMaxContentsDepth levels; the list is emptied
// first.
void ReadContentsRecord(TFormatReader &r, TFileList &list);
