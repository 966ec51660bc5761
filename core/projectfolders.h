#pragma once
// File operations on project folders (database/<project>/) and on project archives (a zip holding one
// folder per project at its top level).

#include "core/archivemodule.h"

#include <QString>
#include <QStringList>

class QFileDevice;

// Path of the database folder: gAppDirPath + "/database/".
QString databaseFolderPath();

// Path of a project's folder: the database folder followed by the project name.
QString projectFolderPath(const QString &projectName);

// Copies one file; source may be a resource path. Backslashes in target count as slashes. True when target
// holds a copy of source (also when both name the same file); without overwrite an existing target fails.
[[nodiscard]] bool copyFileTo(const QString &source, QString target, bool overwrite);

// Copies the tree below source (hidden entries and links left out) into target, creating target one level deep.
// Stops at the first failure, leaving what was copied so far. False when source doesn't exist.
[[nodiscard]] bool copyDirectory(const QString &source, const QString &target, bool overwrite);

// Removes everything inside path except hidden entries; path itself stays.
void clearDirectory(QString path);

// Outcome of writeToFile.
enum class WriteResult {
    Written,
    DiskFull, // the file system had no room left
    Failed
};

// Writes data whole to the open file and flushes it.
WriteResult writeToFile(QFileDevice &file, const QByteArray &data);

// The disk as the transfers of projects meet it: the room a folder's file system has for archives, the most an
// archive may amount to, the writes of what arrives or is unpacked, the steps of an import, and whether letter case
// tells project folders apart. The station hands its transfers and project pages this one, which asks the file
// system itself; a test hands one that sees less room, takes only small archives, fills up after some bytes, watches
// the steps, or ignores case where this machine does not.
class Disk
{
public:
    static constexpr qint64 DefaultArchiveSizeCap = qint64(4) << 30;

    virtual ~Disk() = default;

    // The bytes an archive may take in folder's file system: the free space of folder (or of its nearest existing
    // parent) less 256 MiB, at least 0; -1 when the file system does not tell.
    virtual qint64 room(const QString &folder) const;
    // writeToFile.
    virtual WriteResult write(QFileDevice &file, const QByteArray &data);
    // Reached with the name of each step of adoptProjectFolder and of the unpacking; the station's disk has nothing
    // to do there.
    virtual void step(const char *name);
    // The most bytes an archive may amount to, whatever the room: DefaultArchiveSizeCap.
    virtual qint64 archiveSizeCap() const;
    // True when folder's file system ignores letter case, so that names differing only in case share one entry.
    // Probed with a temporary file in folder (which exists); false when none can be made there.
    virtual bool ignoresCase(const QString &folder) const;
};

// The most bytes an archive unpacked into folder may amount to (and a transfer of one may bring): disk's archive
// size cap, and no more than its room in folder.
qint64 archiveSizeLimit(const QString &folder, const Disk &disk);

// True when the file system of folder has no room left for an archive: archiveSizeLimit(folder, disk) is 0.
bool noRoomForArchives(const QString &folder, const Disk &disk);

// Packs the folders of the named projects into the archive zipPath, one top-level folder per project, names
// written as UTF-8 and flagged so. Links and hidden entries are left out. Names without a project folder (or that
// are no valid project names) are skipped. False when a project could not be read or the archive could not be
// written; zipPath then holds what it held before. Archives are made by archives, here and below.
bool compressProjects(const QStringList &projectNames, const QString &zipPath,
                      const ArchiveModule &archives = ArchiveModule::builtIn());

// Why extractProjectArchive failed.
enum class ArchiveFailure {
    None,
    Refused,    // missing, unreadable, damaged or hostile archive
    NoRoom,     // the disk has no room for what the archive holds, or filled up while it was unpacked
    WriteFailed // the file system refused the unpacked files for another reason
};

// Replaces the content of dir by the content of the archive zipPath, all or nothing, writing through disk. The archive
// is refused before anything is written when an entry could land outside dir, is a link or other special file, appears
// twice, uses a path both as a file and as a folder (P/x beside P/x/y), or has a stored name holding a control byte
// (below 0x20, or 0x7F, NUL included, over the name's whole stored length, whatever encoding the archive claims for
// it), or when the entries declare more bytes than archiveSizeLimit allows. Entries are unpacked into a hidden folder
// beside dir, each stopped when it yields more than it declared or fails its checksum, and that folder takes dir's
// place only when every entry is whole; on any failure dir is left as it was. False when the archive is missing,
// unreadable or refused, or could not be unpacked; failure then says why.
[[nodiscard]] bool extractProjectArchive(const QString &zipPath, const QString &dir, Disk &disk,
                                         ArchiveFailure *failure = nullptr,
                                         const ArchiveModule &archives = ArchiveModule::builtIn());

// True when zipPath is an archive that extractProjectArchive would not refuse for its names or layout (nothing is
// unpacked, so room and checksums are not looked at) and that holds at least one project database, a file
// "<name>/<name>.db3" with a valid project name.
[[nodiscard]] bool isProjectArchive(const QString &zipPath, const ArchiveModule &archives = ArchiveModule::builtIn());

// What importing the archive zipPath into folder (the database folder) would meet, found without writing
// anything: Refused when isProjectArchive refuses it or when an entry's data is damaged (read whole: it fails to
// inflate, fails its checksum, or yields other than the bytes it declared); NoRoom when it unpacks to more than
// archiveSizeLimit(folder, disk) allows, within disk's archive size cap; None when extractProjectArchive can take it.
[[nodiscard]] ArchiveFailure checkProjectArchive(const QString &zipPath, const QString &folder, const Disk &disk,
                                                 const ArchiveModule &archives = ArchiveModule::builtIn());

// A valid project name that is neither listed nor taken by an entry of the database folder: name itself, else
// "<name>_<n>" with the lowest such n.
QString unusedProjectName(const QString &name);

// Puts folder, a complete project folder prepared on the database folder's file system under a hidden name, in
// place as the project name (one rename, so it never shows there in part) and lists it at once. A mark inside
// it, removed once the project is listed, lets finishInterruptedImports list a folder whose listing was cut
// off. False when it could not be moved or listed; folder is then where it was, unlisted. Each step is told to disk.
[[nodiscard]] bool adoptProjectFolder(const QString &folder, const QString &name, Disk &disk);

// Start-up: lists the project folders that adoptProjectFolder put in place without listing them, and removes
// what interrupted transfers left in the database folder (the hidden folders and archives of imports, uploads
// and unpacking).
void finishInterruptedImports();
