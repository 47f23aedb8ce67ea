// The optical drives of the machine: each a device node with the folder its disc is
// mounted on, when it is.
#pragma once

#include <QtCore/QString>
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

// The optical drives libcdio finds, with their mount points.
std::vector<TOpticalDrive> OpticalDrives();
// Replaces the drive list (tests); an empty function restores the machine's.
void SetOpticalDriveSource(std::function<std::vector<TOpticalDrive>()> source);
