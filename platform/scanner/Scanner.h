// Scanning through SANE: the devices it lists, the resolutions and modes a device offers,
// and one acquisition into an image with the scanner's resolution.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <functional>

struct TScanDevice
{
    QString Name;   // what SANE opens, e.g. "test:0"
    QString Label;  // vendor, model and type for people
};

struct TScanCapabilities
{
    QStringList Modes;        // the device's "mode" values; empty when it has none
    QList<int> Resolutions;   // a list, or a few steps of the device's range; empty when fixed
    int DefaultResolution = 0;
    QString DefaultMode;
};

struct TScanOptions
{
    QString Device;
    int Resolution = 0; // 0 keeps the device's own
    QString Mode;       // empty keeps the device's own
};

struct TScanResult
{
    QImage Image;       // RGB32 or Grayscale8; null on failure or cancel
    double DpiX = 0;
    double DpiY = 0;
    bool Cancelled = false;
    QString Error;      // why there is no image (empty when cancelled)
};

namespace Scanner {
// The devices SANE finds (backends per SANE_CONFIG_DIR / the system's dll.conf).
QList<TScanDevice> Devices(QString *error = nullptr);
TScanCapabilities Capabilities(const QString &device, QString *error = nullptr);
// Scans one image. progress receives 0..1000 and returns false to cancel.
TScanResult Acquire(const TScanOptions &options, const std::function<bool(int)> &progress = {});
} // namespace Scanner
