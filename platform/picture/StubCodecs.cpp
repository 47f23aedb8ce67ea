// Formats still to come: they report that they cannot be read or written yet.
#include "platform/picture/PictureCodecs.h"

namespace PictureCodecs {

// Marked noreturn so that the functions below can have a return type and still consist of this
// call alone. The exception leaves before any argument is looked at, so even empty input gives the
// same message.
[[noreturn]] static void NotYet(const char *what)
{
    throw PictureError(QStringLiteral("%1 pictures are not supported yet.").arg(QLatin1String(what)));
}

DecodedPicture ReadPcx(const QByteArray &) { NotYet("PCX"); }
QByteArray WritePcx(const QImage &, double, double) { NotYet("PCX"); }
DecodedPicture ReadTga(const QByteArray &) { NotYet("TGA"); }
QByteArray WriteTga(const QImage &) { NotYet("TGA"); }
DecodedPicture ReadTiff(const QByteArray &) { NotYet("TIFF"); }
QByteArray WriteTiff(const QImage &, double, double) { NotYet("TIFF"); }
QByteArray AppendTiff(const QByteArray &, const QImage &, double, double) { NotYet("TIFF"); }
QByteArray WriteTiffPages(const QList<QImage> &, const QList<QPointF> &) { NotYet("TIFF"); }
// Unlike its neighbours this one does not throw: it answers 0 for any bytes, so a caller cannot
// rely on an exception here and must be ready for a count of zero.
int TiffPageCount(const QByteArray &) { return 0; }
DecodedPicture ReadEmf(const QByteArray &) { NotYet("EMF"); }
DecodedPicture ReadWmf(const QByteArray &) { NotYet("WMF"); }
QByteArray WriteEmf(const QImage &, double, double) { NotYet("EMF"); }
QByteArray WriteWmf(const QImage &, double, double) { NotYet("WMF"); }
DecodedPicture ReadPdf(const QByteArray &) { NotYet("PDF"); }
QByteArray WritePdfPages(const QList<QImage> &, const QList<QPointF> &) { NotYet("PDF"); }
QList<QImage> RenderPdfPages(const QByteArray &, double) { NotYet("PDF"); }

} // namespace PictureCodecs
