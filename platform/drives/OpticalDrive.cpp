/*
 * Reads the track table of a disc or disc image through libcdio and counts its audio tracks. Every
 * failure before the track count is known returns the default table with Valid false, so the audio
 * test needs no error path of its own.
 */
#include "platform/drives/OpticalDrive.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cdio/cdio.h>
#include <cdio/logging.h>

namespace {
// libcdio reports every driver it tries on stderr; a path that is no disc is no error here.
void QuietLog(cdio_log_level_t, const char *) {}
} // namespace

TDiscToc ReadDiscToc(const QString &path)
{
    TDiscToc toc;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return toc;
    // The static's initialiser runs once, before the first open here, because the log handler
    // applies to the whole library.
    static const bool quiet = [] {
        cdio_log_set_handler(QuietLog);
        return true;
    }();
    (void)quiet;
    CdIo_t *cdio = cdio_open(QFile::encodeName(path).constData(), DRIVER_UNKNOWN);
    if (!cdio)
        return toc;
    const track_t count = cdio_get_num_tracks(cdio);
    if (count != CDIO_INVALID_TRACK) {
        toc.Valid = true;
        toc.TrackCount = count;
        const track_t first = cdio_get_first_track_num(cdio);
        // Numbering may start above 1: first 3 with count 4 visits tracks 3 to 6.
        for (track_t t = first; t != CDIO_INVALID_TRACK && t < first + count; ++t)
            if (cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO) {
                ++toc.AudioTracks;
                toc.AudioTrackNumbers.push_back(int(t));
            }
    }
    cdio_destroy(cdio);
    return toc;
}

bool IsAudioCD(const QString &path)
{
    const TDiscToc toc = ReadDiscToc(path);
    return toc.Valid && toc.AudioTracks > 0;
}
