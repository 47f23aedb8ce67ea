#include "platform/drives/OpticalDriveList.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStorageInfo>

#include <cdio/cdio.h>

namespace {
std::function<std::vector<TOpticalDrive>()> &Source()
{
    static std::function<std::vector<TOpticalDrive>()> source;
    return source;
}

QString Canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

QString WithoutSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

bool TOpticalDrive::Matches(const QString &path) const
{
    if (path.isEmpty())
        return false;
    const QString p = WithoutSlash(path);
    return p == WithoutSlash(DeviceNode) || (!MountPoint.isEmpty() && p == WithoutSlash(MountPoint));
}

std::vector<TOpticalDrive> OpticalDrives()
{
    if (Source())
        return Source()();
    std::vector<TOpticalDrive> drives;
    char **devices = cdio_get_devices(DRIVER_DEVICE);
    if (!devices)
        return drives;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (char **d = devices; *d; ++d) {
        TOpticalDrive drive;
        drive.DeviceNode = QFile::decodeName(*d);
        const QString node = Canonical(drive.DeviceNode);
        for (const QStorageInfo &v : volumes) {
            if (Canonical(QFile::decodeName(v.device())) == node) {
                drive.MountPoint = v.rootPath();
                drive.VolumeName = v.name();
                break;
            }
        }
        drives.push_back(drive);
    }
    cdio_free_device_list(devices);
    return drives;
}

void SetOpticalDriveSource(std::function<std::vector<TOpticalDrive>()> source)
{
    Source() = std::move(source);
}
