/*
 * Wraps SQLite's default file layer: install() copies it, puts shimOpen and shimDelete in its
 * place and registers the copy as the new default. Each file SQLite opens through the shim is a
 * ShimFile header followed by the real layer's file, and every file method forwards to that inner
 * file. The one exception is writes to main database files, which fail with SQLITE_FULL while
 * setFull(true) holds. Deletes are counted for the test to read back.
 */
#include "tests/support/faultydisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace faultydisk {

namespace {

// Shared by every file the shim opens; set through setFull() and read through deletes() and
// deletesSyncingTheFolder().
std::atomic<bool> diskFull{false};
std::atomic<int> deleted{0};
std::atomic<int> deletedSyncingFolder{0};
// Null until install() runs, and that null is what lets install() act only once.
sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimMethods;

// The shim's file: its own header, then the real layer's file in the bytes after it.
struct ShimFile
{
    sqlite3_file header;
    int openFlags;
};

// ShimFile + 1 points just past the header, into the room that szOsFile reserves for the real
// layer's file.
sqlite3_file *real(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<ShimFile *>(file) + 1);
}

int shimClose(sqlite3_file *f)
{
    return real(f)->pMethods->xClose(real(f));
}
int shimRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int shimWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    // Only files opened with SQLITE_OPEN_MAIN_DB fail, so journals and temporary files are still
    // written while the disk is full.
    if (diskFull && (reinterpret_cast<ShimFile *>(f)->openFlags & SQLITE_OPEN_MAIN_DB))
        return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int shimTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file *f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file *f, int *out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

int shimOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<ShimFile *>(file);
    shim->header.pMethods = nullptr;
    // Kept so shimWrite can tell a main database file from a journal.
    shim->openFlags = flags;
    const int rc = realVfs->xOpen(realVfs, name, real(file), flags, outFlags);
    // Without methods SQLite does not close the file, so the shim takes none when the real open failed.
    if (real(file)->pMethods)
        shim->header.pMethods = &shimMethods;
    return rc;
}

int shimDelete(sqlite3_vfs *, const char *name, int syncFolder)
{
    ++deleted;
    if (syncFolder)
        ++deletedSyncingFolder;
    return realVfs->xDelete(realVfs, name, syncFolder);
}

} // namespace

void install()
{
    if (realVfs)
        return;
    realVfs = sqlite3_vfs_find(nullptr);
    // Value-initialised, so every method slot that is not set below stays null.
    shimMethods = sqlite3_io_methods();
    // Version 1: no shared memory and no memory mapping, which the rollback journal does not use.
    shimMethods.iVersion = 1;
    shimMethods.xClose = shimClose;
    shimMethods.xRead = shimRead;
    shimMethods.xWrite = shimWrite;
    shimMethods.xTruncate = shimTruncate;
    shimMethods.xSync = shimSync;
    shimMethods.xFileSize = shimFileSize;
    shimMethods.xLock = shimLock;
    shimMethods.xUnlock = shimUnlock;
    shimMethods.xCheckReservedLock = shimCheckReservedLock;
    shimMethods.xFileControl = shimFileControl;
    shimMethods.xSectorSize = shimSectorSize;
    shimMethods.xDeviceCharacteristics = shimDeviceCharacteristics;

    // The copy keeps the real layer's other methods and its app data; only open and delete are
    // replaced.
    std::memcpy(&shimVfs, realVfs, sizeof shimVfs);
    shimVfs.zName = "faultydisk";
    // SQLite allocates one block per file, big enough for the shim's header and the real file
    // together.
    shimVfs.szOsFile = int(sizeof(ShimFile)) + realVfs->szOsFile;
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    shimVfs.pNext = nullptr;
    // The 1 makes the shim the default, so connections opened from now on use it.
    sqlite3_vfs_register(&shimVfs, 1);
}

void setFull(bool full)
{
    diskFull = full;
}

int deletes()
{
    return deleted;
}

int deletesSyncingTheFolder()
{
    return deletedSyncingFolder;
}

} // namespace faultydisk
