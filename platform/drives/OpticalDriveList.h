// The optical drives of the machine: each a device node with the folder its disc is
// mounted on, when it is.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

struct TOpticalDrive
{
    QString DeviceNode; // e.g. "/dev/sr0"
    QString MountPoint; // empty when no disc is mounted (audio CDs never are)
    QString VolumeName; // the mounted disc's name; empty when none

    // What reading the drive starts from: the mounted folder, else the device node.
    QString ReadPath() const { return MountPoint.isEmpty() ? DeviceNode : MountPoint; }
    // True when path names this drive (its node or its mount point).
    bool Matches(const QString &path) const;
};

// A mounted file system as the drive list sees it.
struct TMountedVolume
{
    QString Device;     // e.g. "/dev/sr0", "/dev/loop3"
    QString RootPath;   // where it is mounted
    QString Name;       // its volume name
    QString FileSystem; // e.g. "iso9660", "udf", "ext4"
};

// The drives among device nodes and mounted volumes: each node (paired with the volume
// mounted from it, when there is one), then every other mounted disc file system (ISO
// 9660 or UDF, such as a disc image mounted as a folder), which is read like a disc.
std::vector<TOpticalDrive> OpticalDrivesOf(const QStringList &deviceNodes, const std::vector<TMountedVolume> &volumes);

// The optical drives libcdio finds, with their mount points, and the mounted disc images.
std::vector<TOpticalDrive> OpticalDrives();
// Replaces the drive list (tests); an empty function restores the machine's.
void SetOpticalDriveSource(std::function<std::vector<TOpticalDrive>()> source);
