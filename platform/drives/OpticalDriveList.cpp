/*
 * Builds the list of optical drives by pairing the device nodes libcdio reports with the system's
 * mounted volumes. The pairing takes plain lists and queries no drive itself, while the machine's
 * own lists are gathered separately and passed to it. A replacement source, kept for the life of
 * the process, takes precedence over that gathering while it is set.
 */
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
    // The canonical path is empty when nothing exists there, so the given path is kept and can
    // still be compared.
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

QString WithoutSlash(QString path)
{
    // The size test keeps the root "/" from becoming an empty string.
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

std::vector<TOpticalDrive> OpticalDrivesOf(const QStringList &deviceNodes, const std::vector<TMountedVolume> &volumes)
{
    std::vector<TOpticalDrive> drives;
    std::vector<bool> taken(volumes.size(), false);
    for (const QString &node : deviceNodes) {
        TOpticalDrive drive;
        drive.DeviceNode = node;
        const QString canonical = Canonical(node);
        for (size_t i = 0; i < volumes.size(); ++i) {
            // Both sides are resolved first, so a node that is a link to /dev/sr0 still pairs with
            // the volume mounted from /dev/sr0. The first match wins, and taken stops a second
            // node from claiming it.
            if (!taken[i] && Canonical(volumes[i].Device) == canonical) {
                drive.MountPoint = volumes[i].RootPath;
                drive.VolumeName = volumes[i].Name;
                taken[i] = true;
                break;
            }
        }
        drives.push_back(drive);
    }
    // A device mounted at several places is one drive.
    QStringList listed;
    for (const TOpticalDrive &drive : drives)
        listed << Canonical(drive.DeviceNode);
    for (size_t i = 0; i < volumes.size(); ++i) {
        const QString type = volumes[i].FileSystem.toLower();
        const QString device = Canonical(volumes[i].Device);
        // Nodes count as listed too, so a second mount of a paired device adds no drive.
        if (taken[i] || listed.contains(device) || (type != QLatin1String("iso9660") && type != QLatin1String("udf")))
            continue;
        listed << device;
        drives.push_back({volumes[i].Device, volumes[i].RootPath, volumes[i].Name});
    }
    return drives;
}

std::vector<TOpticalDrive> OpticalDrives()
{
    if (Source())
        return Source()();
    QStringList nodes;
    // The list ends with a null pointer; its names are copied into nodes before it is freed.
    if (char **devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char **d = devices; *d; ++d)
            nodes << QFile::decodeName(*d);
        cdio_free_device_list(devices);
    }
    std::vector<TMountedVolume> volumes;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        volumes.push_back({QFile::decodeName(v.device()), v.rootPath(), v.name(), QString::fromLatin1(v.fileSystemType())});
    return OpticalDrivesOf(nodes, volumes);
}

void SetOpticalDriveSource(std::function<std::vector<TOpticalDrive>()> source)
{
    Source() = std::move(source);
}
