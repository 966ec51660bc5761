#pragma once
// A real disk that fills: a small tmpfs mounted on a folder of the test, in a mount namespace of the test
// process's own, so that no other process (nor the machine) sees it. Writes to it fail as on any full disk, a
// write that crosses the end being cut short. Mounting needs the rights that the private network of
// scripts/netns-run gives (root in the process's own user namespace), or root.

#include <QString>

namespace smalldisk {

// Mounts a tmpfs of the given size on folder (which exists). Empty on success, else why it could not.
QString mount(const QString &folder, qint64 bytes);
// Undoes mount; true when folder is no mount point of ours any more.
bool unmount(const QString &folder);

// Hides the system's mount table (/proc) from this process until showMountTable, as a chroot without /proc
// does: the file system is then known only to the file system itself. Empty on success, else why it could not.
QString hideMountTable();
bool showMountTable();

// True where a test that needs mount must not skip: the runs where the private network is required.
bool required();

} // namespace smalldisk

// Outside a run that can mount, the calling test function skips; where it is required it fails instead.
#define REQUIRE_SMALL_DISK(folder, bytes)                                                                              \
    do {                                                                                                               \
        const QString smallDiskError = smalldisk::mount((folder), (bytes));                                            \
        if (!smallDiskError.isEmpty()) {                                                                               \
            if (smalldisk::required())                                                                                 \
                QFAIL(qPrintable("cannot mount a small disk: " + smallDiskError));                                     \
            QSKIP(qPrintable("needs a small disk, run it through scripts/netns-run: " + smallDiskError));              \
        }                                                                                                              \
    } while (0)
