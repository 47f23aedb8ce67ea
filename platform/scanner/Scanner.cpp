/*
 * Lists scanners, reads what one of them offers and acquires a single picture through SANE. Each
 * public function builds its own Session, whose destructor closes the device and ends SANE on
 * every return path. Options are found by name with FindOption, and their words pass through
 * WordToInt and IntToWord because a resolution may be whole or fixed-point. Acquire sets mode and
 * resolution first, starts the scan, gathers the raw bytes until end of frame and lets FrameImage
 * turn them into a QImage. Failures come back as text, not as exceptions.
 */
#include "platform/scanner/Scanner.h"

#include <QtCore/QByteArray>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One SANE session per call: the backends read their configuration at sane_init, and
// nothing stays open between scans.
struct Session
{
    Session() { status = sane_init(nullptr, nullptr); }
    ~Session()
    {
        // The device has to be closed before sane_exit, and sane_exit is due only when sane_init
        // succeeded.
        if (handle)
            sane_close(handle);
        if (status == SANE_STATUS_GOOD)
            sane_exit();
    }
    bool Open(const QString &device, QString *error)
    {
        if (status != SANE_STATUS_GOOD) {
            if (error)
                *error = QString::fromLatin1(sane_strstatus(status));
            return false;
        }
        // The result stays in a local: status must keep the answer of sane_init, which the
        // destructor relies on.
        const SANE_Status s = sane_open(device.toUtf8().constData(), &handle);
        if (s != SANE_STATUS_GOOD) {
            // Nothing was opened, so the destructor must find no handle to close.
            handle = nullptr;
            if (error)
                *error = QStringLiteral("%1: %2").arg(device, QString::fromLatin1(sane_strstatus(s)));
            return false;
        }
        return true;
    }
    // The index and descriptor of a named option, -1 when the device has none.
    int FindOption(const char *name, const SANE_Option_Descriptor **desc) const
    {
        // Option 0 holds the number of options in SANE, so the search starts at 1 and a found
        // index is greater than 0, which is what the callers test. A null descriptor marks the end
        // of the options.
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor *d = sane_get_option_descriptor(handle, i);
            if (!d)
                return -1;
            // An option may come without a name, and strcmp must not see a null pointer.
            if (d->name && std::strcmp(d->name, name) == 0) {
                *desc = d;
                return i;
            }
        }
    }
    SANE_Status status = SANE_STATUS_INVAL;
    SANE_Handle handle = nullptr;
};

// Fixed-point words carry 16 fraction bits. Adding 0.5 before the cut rounds a positive value to
// the nearest whole number, so 299.6 gives 300.
int WordToInt(const SANE_Option_Descriptor *d, SANE_Word w)
{
    return d->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(w) + 0.5) : int(w);
}

// The reverse of WordToInt: 300 becomes 300 * 65536 = 19660800 for a fixed-point option and stays
// 300 for an integer one.
SANE_Word IntToWord(const SANE_Option_Descriptor *d, int v)
{
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(v);
}

// An option can exist and still be inactive under the current settings, or be changeable only by
// hand on the device; both must be ruled out before a value is set.
bool Settable(const SANE_Option_Descriptor *d)
{
    return SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

// The bytes of one frame turned into an image (gray 1, 8 or 16 bits, RGB 8 or 16 bits).
QImage FrameImage(const SANE_Parameters &p, const QByteArray &data, QString *error)
{
    const int w = p.pixels_per_line;
    const int bpl = p.bytes_per_line;
    // The height comes from the bytes received, not from p.lines, which may be unknown. An
    // incomplete last row is dropped: 1050 bytes at 100 per line give 10 rows.
    const int h = bpl > 0 ? int(data.size() / bpl) : 0;
    // error is written without a null check in this function, so the caller must pass a real
    // string.
    if (w <= 0 || h <= 0) {
        *error = QStringLiteral("The scanner sent no picture.");
        return QImage();
    }
    const bool gray = p.format == SANE_FRAME_GRAY;
    // Separate red, green and blue frames are refused here too, as only gray and interleaved RGB
    // can be read from one frame.
    if ((!gray && p.format != SANE_FRAME_RGB) || (p.depth != 1 && p.depth != 8 && p.depth != 16) ||
        (!gray && p.depth == 1)) {
        *error = QStringLiteral("The scanner's picture format is not supported.");
        return QImage();
    }
    QImage img(w, h, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (img.isNull()) {
        *error = QStringLiteral("Not enough memory for the scanned picture.");
        return QImage();
    }
    const int channels = gray ? 1 : 3;
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by bytes_per_line because a device may pad them beyond the pixels' own
        // bytes.
        const auto *src = reinterpret_cast<const uchar *>(data.constData()) + size_t(y) * size_t(bpl);
        auto sample = [&](int x, int c) -> uchar {
            // Samples are interleaved: green of pixel 2 in RGB is sample 2 * 3 + 1 = 7, which at
            // 16 bits sits in bytes 14 and 15.
            const int i = x * channels + c;
            if (p.depth == 8)
                return src[i];
            if (p.depth == 16) {
                uint16_t v;
                std::memcpy(&v, src + 2 * i, 2); // host byte order
                // The high byte is kept, so 0xABCD becomes 0xAB.
                return uchar(v >> 8);
            }
            // The leftmost pixel is the highest bit: pixel 10 is in byte 1 under the mask 0x80 >>
            // 2 = 0x20.
            return (src[x / 8] & (0x80 >> (x % 8))) ? 0 : 255; // a set bit is black
        };
        if (gray) {
            uchar *dst = img.scanLine(y);
            for (int x = 0; x < w; ++x)
                dst[x] = sample(x, 0);
        } else {
            auto *dst = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                dst[x] = qRgb(sample(x, 0), sample(x, 1), sample(x, 2));
        }
    }
    return img;
}

} // namespace

namespace Scanner {

QList<TScanDevice> Devices(QString *error)
{
    QList<TScanDevice> out;
    Session s;
    if (s.status != SANE_STATUS_GOOD) {
        if (error)
            *error = QString::fromLatin1(sane_strstatus(s.status));
        return out;
    }
    const SANE_Device **list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones.
    const SANE_Status st = sane_get_devices(&list, SANE_FALSE);
    if (st != SANE_STATUS_GOOD) {
        if (error)
            *error = QString::fromLatin1(sane_strstatus(st));
        return out;
    }
    // The list ends with a null pointer and belongs to SANE, so its strings are copied into
    // QStrings while the session is still open. No devices at all gives an empty list without an
    // error.
    for (; list && *list; ++list) {
        const SANE_Device *d = *list;
        TScanDevice dev;
        dev.Name = QString::fromUtf8(d->name);
        // All three values go into one arg call, so a percent sign in a vendor's name is not taken
        // for a placeholder.
        dev.Label = QStringLiteral("%1 %2 (%3)").arg(QString::fromUtf8(d->vendor), QString::fromUtf8(d->model),
                                                       QString::fromUtf8(d->name));
        out << dev;
    }
    return out;
}

TScanCapabilities Capabilities(const QString &device, QString *error)
{
    TScanCapabilities caps;
    Session s;
    if (!s.Open(device, error))
        return caps;
    const SANE_Option_Descriptor *d = nullptr;
    const int mode = s.FindOption(SANE_NAME_SCAN_MODE, &d);
    if (mode > 0 && d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        for (const SANE_String_Const *m = d->constraint.string_list; m && *m; ++m)
            caps.Modes << QString::fromUtf8(*m);
        // One zero byte beyond the option's size keeps the text terminated whatever the backend
        // fills in.
        QByteArray value(d->size + 1, '\0');
        if (sane_control_option(s.handle, mode, SANE_ACTION_GET_VALUE, value.data(), nullptr) == SANE_STATUS_GOOD)
            caps.DefaultMode = QString::fromUtf8(value.constData());
    }
    const int res = s.FindOption(SANE_NAME_SCAN_RESOLUTION, &d);
    if (res > 0 && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)) {
        SANE_Word w = 0;
        if (sane_control_option(s.handle, res, SANE_ACTION_GET_VALUE, &w, nullptr) == SANE_STATUS_GOOD)
            caps.DefaultResolution = WordToInt(d, w);
        if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // The first word of a SANE word list is its length: {3, 75, 150, 300} yields 75, 150
            // and 300.
            const SANE_Word *list = d->constraint.word_list;
            for (int i = 1; i <= list[0]; ++i)
                caps.Resolutions << WordToInt(d, list[i]);
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const int lo = WordToInt(d, d->constraint.range->min);
            const int hi = WordToInt(d, d->constraint.range->max);
            // The usual steps within the device's range, with its ends.
            caps.Resolutions << lo;
            // Strict comparisons keep the ends from appearing twice: a range of 50 to 1200 gives
            // 50, 75, 100, 150, 200, 300, 600, 1200.
            for (int r : {75, 100, 150, 200, 300, 600, 1200, 2400})
                if (r > lo && r < hi)
                    caps.Resolutions << r;
            if (hi > lo)
                caps.Resolutions << hi;
            // A default outside the device's own range (some backends report one) is none.
            if (caps.DefaultResolution < lo || caps.DefaultResolution > hi)
                caps.DefaultResolution = 0;
        }
        // The device's current resolution must be among the choices. With 240 in the range 50 to
        // 1200 it lands between 200 and 300; an option with no constraint ends up with this one
        // entry.
        if (caps.DefaultResolution > 0 && !caps.Resolutions.contains(caps.DefaultResolution)) {
            caps.Resolutions << caps.DefaultResolution;
            std::sort(caps.Resolutions.begin(), caps.Resolutions.end());
        }
    }
    return caps;
}

TScanResult Acquire(const TScanOptions &options, const std::function<bool(int)> &progress)
{
    TScanResult result;
    Session s;
    if (!s.Open(options.Device, &result.Error))
        return result;
    const SANE_Option_Descriptor *d = nullptr;
    if (!options.Mode.isEmpty()) {
        const int mode = s.FindOption(SANE_NAME_SCAN_MODE, &d);
        if (mode > 0 && Settable(d) && d->type == SANE_TYPE_STRING) {
            QByteArray value = options.Mode.toUtf8();
            // SANE works on a buffer of the option's full size and may write back the value it
            // chose, so the text is padded with zeros up to d->size and ends with at least one.
            value.resize(std::max<qsizetype>(value.size() + 1, d->size), '\0');
            sane_control_option(s.handle, mode, SANE_ACTION_SET_VALUE, value.data(), nullptr);
        }
    }
    double dpi = 0;
    // Looked up after the mode is set, since setting one SANE option may change others.
    const int res = s.FindOption(SANE_NAME_SCAN_RESOLUTION, &d);
    if (res > 0 && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)) {
        if (options.Resolution > 0 && Settable(d)) {
            SANE_Word w = IntToWord(d, options.Resolution);
            sane_control_option(s.handle, res, SANE_ACTION_SET_VALUE, &w, nullptr);
        }
        // The device may settle on another resolution than the one asked for, so the value is read
        // back and the picture carries the real one.
        SANE_Word w = 0;
        if (sane_control_option(s.handle, res, SANE_ACTION_GET_VALUE, &w, nullptr) == SANE_STATUS_GOOD)
            dpi = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
    }

    SANE_Status st = sane_start(s.handle);
    if (st != SANE_STATUS_GOOD) {
        result.Error = QString::fromLatin1(sane_strstatus(st));
        return result;
    }
    // SANE guarantees the frame's parameters only once the scan has started; earlier they are
    // estimates. From here on every way out calls sane_cancel.
    SANE_Parameters p{};
    st = sane_get_parameters(s.handle, &p);
    if (st != SANE_STATUS_GOOD) {
        sane_cancel(s.handle);
        result.Error = QString::fromLatin1(sane_strstatus(st));
        return result;
    }
    // p.lines is -1 when the length is not known in advance; expected is then 0 and only the
    // reserve and the progress figure suffer. The 64-bit product keeps large scans from
    // overflowing.
    const qint64 expected = p.lines > 0 ? qint64(p.lines) * p.bytes_per_line : 0;
    QByteArray data;
    if (expected > 0)
        data.reserve(expected);
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int len = 0;
        st = sane_read(s.handle, buffer.data(), SANE_Int(buffer.size()), &len);
        if (st == SANE_STATUS_EOF)
            break;
        if (st != SANE_STATUS_GOOD) {
            sane_cancel(s.handle);
            result.Error = QString::fromLatin1(sane_strstatus(st));
            return result;
        }
        // A read may deliver less than the buffer holds, so only len bytes count.
        data.append(reinterpret_cast<const char *>(buffer.data()), len);
        // Progress in thousandths: 250000 of 1000000 bytes gives 250, capped at 1000 if the device
        // sends more than announced. With an unknown length it stays 0, but progress is still
        // called so that the user can cancel.
        const int done = expected > 0 ? int(std::min<qint64>(1000, data.size() * 1000 / expected)) : 0;
        if (progress && !progress(done)) {
            sane_cancel(s.handle);
            result.Cancelled = true;
            return result;
        }
    }
    // SANE wants sane_cancel after a complete scan too, to end the acquisition.
    sane_cancel(s.handle);
    result.Image = FrameImage(p, data, &result.Error);
    if (dpi <= 0)
        dpi = 72; // SANE's unit when a device names no resolution
    // Only one resolution option is read, so both axes report the same value.
    result.DpiX = result.DpiY = dpi;
    return result;
}

} // namespace Scanner
