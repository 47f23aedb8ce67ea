// The drive list: optical drives with the folders their discs are mounted on, and disc
// images mounted as folders, each device once.
#include "platform/drives/OpticalDriveList.h"

#include <QtTest/QTest>

namespace {
// Flattens each drive to device|mount point|volume name, so a whole list is compared as strings
// and a failure shows readable text. An empty drive such as /dev/sr0 becomes "/dev/sr0||".
QStringList Describe(const std::vector<TOpticalDrive> &drives)
{
    QStringList out;
    for (const TOpticalDrive &d : drives)
        out << d.DeviceNode + QLatin1Char('|') + d.MountPoint + QLatin1Char('|') + d.VolumeName;
    return out;
}
} // namespace

class TestDrives : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows feed in device nodes and mounted volumes as plain text, so the list logic is tested
    // without real drives or mounts. Expected lists are in order: the drives first, as given in
    // nodes, followed by the mounted images.
    void drives_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("volumes"); // device|root|name|type
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no drive, nothing mounted") << QStringList() << QStringList{"/dev/sda1|/|root|ext4"}
                                                   << QStringList();
        QTest::newRow("empty drive") << QStringList{"/dev/sr0"} << QStringList{"/dev/sda1|/|root|ext4"}
                                     << QStringList{"/dev/sr0||"};
        // The volume belongs to the drive with the same device name, so the second drive gets the
        // folder and the first stays in the list as empty.
        QTest::newRow("disc mounted") << QStringList{"/dev/sr0", "/dev/sr1"}
                                      << QStringList{"/dev/sr1|/media/Диск|Диск|iso9660"}
                                      << QStringList{"/dev/sr0||", "/dev/sr1|/media/Диск|Диск"};
        // A volume whose device is not among the nodes is listed only if its file system is one
        // used on discs. iso9660 and UDF qualify, the latter in capitals here, while squashfs on a
        // similar loop device does not.
        QTest::newRow("disc images mounted as folders")
            << QStringList{"/dev/sr0"}
            << QStringList{"/dev/loop3|/media/u/BACKUP|BACKUP|iso9660", "/dev/loop4|/mnt/dvd|DVD|UDF",
                           "/dev/loop5|/snap/core|core|squashfs"}
            << QStringList{"/dev/sr0||", "/dev/loop3|/media/u/BACKUP|BACKUP", "/dev/loop4|/mnt/dvd|DVD"};
        // For a device mounted in two places the first mount in the list wins, both for a real
        // drive and for an image: /media/a and /mnt/x are kept.
        QTest::newRow("mounted twice: one drive")
            << QStringList{"/dev/sr0"}
            << QStringList{"/dev/sr0|/media/a|A|iso9660", "/dev/sr0|/media/b|A|iso9660",
                           "/dev/loop1|/mnt/x|X|iso9660", "/dev/loop1|/mnt/y|X|iso9660"}
            << QStringList{"/dev/sr0|/media/a|A", "/dev/loop1|/mnt/x|X"};
    }
    void drives()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, volumes);
        std::vector<TMountedVolume> mounted;
        for (const QString &v : volumes) {
            const QStringList p = v.split(QLatin1Char('|'));
            // A row must have all four fields, since the parts are taken by index without a check.
            // Splitting keeps empty parts, so a field can be blank as long as its separator is
            // there.
            mounted.push_back({p[0], p[1], p[2], p[3]});
        }
        QTEST(Describe(OpticalDrivesOf(nodes, mounted)), "expected");
    }
};

QTEST_APPLESS_MAIN(TestDrives)
#include "tst_drives.moc"
