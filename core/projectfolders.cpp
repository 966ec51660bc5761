#include "core/projectfolders.h"

#include "core/archivemodule.h"
#include "core/calljournal.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/projectlist.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <limits>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#endif

namespace {

bool isInside(const QString &cleanPath, const QString &cleanRoot)
{
    return cleanPath == cleanRoot || cleanPath.startsWith(cleanRoot + '/');
}

// Relative, slash-separated and without a step upwards: such a path can only lead below the folder it
// starts from. Backslashes are refused rather than guessed at, since some unpackers treat them as separators.
bool isDownwardRelativePath(const QString &path)
{
    static const QRegularExpression drive("^[A-Za-z]:");
    if (path.isEmpty() || path.startsWith('/') || path.contains('\\') || drive.match(path).hasMatch()) {
        return false;
    }
    // A name is cut at a NUL byte when it reaches the file system, so the checks here would have seen another
    // name than the one written; no other control character belongs in a project's file names either.
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    const QStringList parts = path.split('/');
    return !parts.contains("..");
}

bool isLinkType(quint32 externalAttr)
{
    // The upper half holds a Unix file mode when the packer had one; only plain files and folders (or no type at
    // all) belong in a project. The lower half holds the MS-DOS attributes, where 0x400 marks a reparse point.
    const quint32 type = (externalAttr >> 16) & 0170000;
    const bool plain = type == 0 || type == 0100000 || type == 0040000;
    return !plain || (externalAttr & 0x400) != 0;
}

// The PKWARE Unix extra field (0x000d) carries the target of a symbolic or hard link after its fixed part.
bool hasLinkExtraField(const QByteArray &extra)
{
    for (int at = 0; at + 4 <= extra.size();) {
        const quint16 id = quint8(extra[at]) | quint16(quint8(extra[at + 1])) << 8;
        const int size = quint8(extra[at + 2]) | int(quint8(extra[at + 3])) << 8;
        if (id == 0x000d && size > 12)
            return true;
        at += 4 + size;
    }
    return false;
}

// Inside a project folder while adoptProjectFolder puts it in place and lists it; hidden, so never packed,
// copied or taken for a project.
const char importMark[] = ".import-pending";

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Hidden names in the database folder that only transfers give their temporary files and folders: imports
// (".import-", and "..import-" for the unpacking beside them), transfer archives (".transfer-", "..transfer-"
// while packed) and the probe of the letter case.
// Plain prefix tests: the start-up looks at every name of the folder, and needs no pattern matcher for it.
bool isTransferLeftover(const QString &name)
{
    static const char *const prefixes[] = {".import-", "..import-", ".transfer-", "..transfer-", ".case-probe-"};
    if (name == QLatin1String(importMark))
        return false;
    for (const char *prefix : prefixes) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}
const qint64 FreeSpaceReserve = qint64(256) << 20;

// The bytes this process may still write on the file system that holds path (which exists), as the file system
// itself tells it. The mount table, which QStorageInfo reads to find the file system first, cannot be read
// everywhere (a chroot, as build roots run test suites in): it then has no answer, or answers for the root
// file system instead. -1 when there is no answer.
qint64 availableBytes(const QString &path)
{
#ifdef Q_OS_UNIX
    struct statvfs fileSystem;
    if (::statvfs(QFile::encodeName(path).constData(), &fileSystem) == 0)
        return qint64(fileSystem.f_bavail) * qint64(fileSystem.f_frsize);
#endif
    const QStorageInfo storage(path);
    if (storage.isValid() && storage.bytesAvailable() >= 0)
        return storage.bytesAvailable();
    return -1;
}

// Plain-file and folder entries whose data is read whole, with its checksum, before anything is written.
// Refused when an entry cannot be opened, fails to inflate, yields other than the bytes it declared, or fails
// its checksum.
bool readEveryEntry(ZipArchive &zip)
{
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (bool more = zip.goToFirstEntry(); more; more = zip.goToNextEntry()) {
        ZipArchiveEntry info;
        if (!zip.currentEntry(info))
            return false;
        if (info.name.endsWith('/'))
            continue;
        QIODevice *entry = zip.openEntry();
        if (!entry)
            return false;
        quint64 read = 0;
        for (;;) {
            const qint64 got = entry->read(buffer.data(), buffer.size());
            if (got < 0)
                return false;
            if (got == 0)
                break;
            read += quint64(got);
            if (read > info.uncompressedSize)
                return false;
        }
        // Closing compares the checksum of what was read with the stored one.
        if (!zip.closeEntry() || read != info.uncompressedSize) {
            qWarning() << "Archive refused:" << info.name << "is damaged";
            return false;
        }
    }
    return zip.intact();
}

// Whether the entries' declared size fits what may be unpacked into folder: None, NoRoom when only the free
// space stands in the way, Refused when it is beyond any archive. budget receives the limit.
ArchiveFailure sizeVerdict(quint64 totalSize, const QString &folder, const Disk &disk, qint64 *budget)
{
    *budget = archiveSizeLimit(folder, disk);
    if (totalSize <= quint64(*budget))
        return ArchiveFailure::None;
    qWarning() << "Archive refused: it unpacks to" << totalSize << "bytes, more than the" << *budget << "allowed";
    return totalSize <= quint64(disk.archiveSizeCap()) ? ArchiveFailure::NoRoom : ArchiveFailure::Refused;
}

// What the archive says about itself, read from its central directory before anything is written.
struct ArchivePlan
{
    bool acceptable = false;
    quint64 totalSize = 0;
};

// A control byte (NUL included) or DEL anywhere in the stored name, whatever encoding the archive claims for it.
bool hasControlByte(const QByteArray &name)
{
    for (const char c : name) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            return true;
    }
    return false;
}

// Every entry must land inside root, be a plain file or folder (a link could lead anywhere, or back into its
// own folder without end), appear once, use no path both as a file and as a folder (P/x and P/x/y: one of them
// could not be unpacked), and be readable without a password.
ArchivePlan planArchive(ZipArchive &zip, const QString &root)
{
    ArchivePlan plan;
    QSet<QString> names;
    QSet<QString> files;
    QSet<QString> folders;
    for (bool more = zip.goToFirstEntry(); more; more = zip.goToNextEntry()) {
        ZipArchiveEntry info;
        const bool readable = zip.currentEntry(info);
        // The name as stored, all of it: the decoded name of an entry flagged as UTF-8 ends at its first NUL, so
        // checks on it would pass a name that holds more.
        const QByteArray &rawName = info.storedName;
        if (rawName.isEmpty() || hasControlByte(rawName)) {
            qWarning() << "Archive refused: an entry's stored name is unreadable or holds a control byte,"
                       << rawName.toPercentEncoding("/");
            return plan;
        }
        if (!readable || !isDownwardRelativePath(info.name) || !isInside(QDir::cleanPath(root + '/' + info.name), root))
            return plan;
        if (info.symbolicLink || isLinkType(info.externalAttr) || hasLinkExtraField(info.extra)) {
            qWarning() << "Archive refused: it holds a link or other special file," << info.name;
            return plan;
        }
        if (info.flags & 0x1)
            return plan; // encrypted
        QString name = QDir::cleanPath(info.name);
        if (names.contains(name)) {
            qWarning() << "Archive refused: it names" << name << "twice";
            return plan;
        }
        names.insert(name);
        if (info.name.endsWith('/'))
            folders.insert(name);
        else
            files.insert(name);
        for (int slash = name.indexOf('/'); slash > 0; slash = name.indexOf('/', slash + 1))
            folders.insert(name.left(slash));
        plan.totalSize += info.uncompressedSize;
        if (plan.totalSize > quint64(std::numeric_limits<qint64>::max()))
            return plan;
    }
    for (const QString &file : qAsConst(files)) {
        if (folders.contains(file)) {
            qWarning() << "Archive refused: it uses" << file << "as a file and as a folder";
            return plan;
        }
    }
    plan.acceptable = zip.intact();
    return plan;
}

// Writes the current entry below folder; refuses an entry that yields more (or fewer) bytes than it declared
// or whose checksum does not match.
ArchiveFailure unpackEntry(ZipArchive &zip, const QString &folder, Disk &disk, qint64 &budget)
{
    ZipArchiveEntry info;
    if (!zip.currentEntry(info))
        return ArchiveFailure::Refused;
    const QString path = folder + '/' + QDir::cleanPath(info.name);
    if (info.name.endsWith('/'))
        return QDir().mkpath(path) ? ArchiveFailure::None : ArchiveFailure::WriteFailed;
    // Guest calls another station had not written yet are that station's to write, never this one's.
    if (CallJournal::isJournalName(QFileInfo(path).fileName()))
        return ArchiveFailure::None;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return ArchiveFailure::WriteFailed;

    QIODevice *entry = zip.openEntry();
    if (!entry)
        return ArchiveFailure::Refused;
    QFile out(path);
    // Opening fails on a name the archive gives twice, as a file and as a folder.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return pathTaken(path) ? ArchiveFailure::Refused : ArchiveFailure::WriteFailed;
    const quint64 declared = info.uncompressedSize;
    quint64 written = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = entry->read(buffer.data(), buffer.size());
        if (got < 0)
            return ArchiveFailure::Refused;
        if (got == 0)
            break;
        written += quint64(got);
        budget -= got;
        if (written > declared || budget < 0) {
            qWarning() << "Archive refused:" << info.name << "yields more than it declared";
            return ArchiveFailure::Refused;
        }
        switch (disk.write(out, QByteArray::fromRawData(buffer.constData(), int(got)))) {
        case WriteResult::Written:
            break;
        case WriteResult::DiskFull:
            qWarning() << "The disk is full; could not unpack" << info.name;
            return ArchiveFailure::NoRoom;
        case WriteResult::Failed:
            return ArchiveFailure::WriteFailed;
        }
    }
    const bool whole = zip.closeEntry();
    return whole && written == declared ? ArchiveFailure::None : ArchiveFailure::Refused;
}

QString freeHiddenName(const QString &parent, const QString &base, const char *purpose)
{
    for (;;) {
        const QString candidate = QString("%1/.%2-%3-%4")
                                      .arg(parent, base, QLatin1String(purpose))
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
}

// Puts the finished folder where target was; on any failure target is as it was and finished is gone.
bool putInPlace(const QString &finished, const QString &target)
{
    const QFileInfo targetInfo(target);
    if (!targetInfo.exists() && !targetInfo.isSymLink()) {
        if (QDir().rename(finished, target))
            return true;
        QDir(finished).removeRecursively();
        return false;
    }
    const QString old = freeHiddenName(targetInfo.path(), targetInfo.fileName(), "old");
    if (!QDir().rename(target, old)) {
        QDir(finished).removeRecursively();
        return false;
    }
    if (!QDir().rename(finished, target)) {
        QDir().rename(old, target);
        QDir(finished).removeRecursively();
        return false;
    }
    if (QFileInfo(old).isDir() && !QFileInfo(old).isSymLink())
        QDir(old).removeRecursively();
    else
        QFile::remove(old);
    return true;
}

// Folders and files of a project folder, links and hidden entries left out, packed below prefix. Names are
// written as UTF-8 with the archive's UTF-8 flag set (an archive created as a file).
bool packFolder(ZipArchive &zip, const QString &folder, const QString &prefix)
{
    if (!zip.addEntry(prefix + '/', folder, -1) || !zip.closeEntry())
        return false;

    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString name = prefix + '/' + entry.fileName();
        if (entry.isSymLink()) {
            qWarning() << "Not packed, a link:" << entry.filePath();
            continue;
        }
        // Guest calls waiting to be written belong to this station's copy of the project alone.
        if (!entry.isDir() && CallJournal::isJournalName(entry.fileName()))
            continue;
        if (entry.isDir()) {
            if (!packFolder(zip, entry.filePath(), name))
                return false;
            continue;
        }
        QFile in(entry.filePath());
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QIODevice *out = zip.addEntry(name, entry.filePath(), -1);
        if (!out)
            return false;
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        for (qint64 got; (got = in.read(buffer.data(), buffer.size())) != 0;) {
            if (got < 0 || out->write(buffer.constData(), got) != got)
                return false;
        }
        if (!zip.closeEntry())
            return false;
    }
    return true;
}

} // namespace

QString databaseFolderPath()
{
    return gAppDirPath + "/database/";
}

QString projectFolderPath(const QString &projectName)
{
    return databaseFolderPath() + projectName;
}

bool copyFileTo(const QString &source, QString target, bool overwrite)
{
    target.replace('\\', '/');
    if (source == target) {
        return true;
    }
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists() || sourceInfo.isDir()) {
        return false;
    }
    // The same file under another spelling ("a//b", "./", a link) must not be removed before it is copied.
    if (sourceInfo.canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
        return true;
    }
    if (overwrite && QFile::exists(target)) {
        QFile::remove(target);
    }
    return QFile::copy(source, target);
}

bool copyDirectory(const QString &source, const QString &target, bool overwrite)
{
    const QDir sourceDir(source);
    if (!sourceDir.exists()) {
        return false;
    }
    // A target inside the source would be listed and copied into itself without end.
    if (isInside(QDir::cleanPath(QDir(target).absolutePath()), QDir::cleanPath(sourceDir.absolutePath()))) {
        return false;
    }
    if (!QDir(target).exists() && !QDir().mkdir(target)) {
        return false;
    }
    const QFileInfoList entries =
        sourceDir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString destination = target + '/' + entry.fileName();
        // A project holds no links; following one could copy a folder into itself without end.
        if (entry.isSymLink()) {
            qWarning() << "Not copied, a link:" << entry.filePath();
            continue;
        }
        if (entry.isDir()) {
            if (!copyDirectory(entry.filePath(), destination, overwrite)) {
                return false;
            }
            continue;
        }
        if (overwrite && QFile::exists(destination)) {
            QFile::remove(destination);
        }
        if (!QFile::copy(entry.filePath(), destination)) {
            return false;
        }
    }
    return true;
}

void clearDirectory(QString path)
{
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link to a folder goes, not the folder it points to.
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

qint64 Disk::room(const QString &folder) const
{
    QFileInfo existing(QDir::cleanPath(QDir(folder).absolutePath()));
    while (!existing.exists() && !existing.isRoot())
        existing = QFileInfo(existing.path());
    const qint64 available = availableBytes(existing.filePath());
    if (available < 0)
        return -1;
    return qMax(qint64(0), available - FreeSpaceReserve);
}

WriteResult Disk::write(QFileDevice &file, const QByteArray &data)
{
    return writeToFile(file, data);
}

void Disk::step(const char *) {}

qint64 Disk::archiveSizeCap() const
{
    return DefaultArchiveSizeCap;
}

bool Disk::ignoresCase(const QString &folder) const
{
    QTemporaryFile probe(QDir(folder).filePath(".case-probe-XXXXXX"));
    if (!probe.open())
        return false;
    const QFileInfo info(probe.fileName());
    return QFileInfo::exists(info.path() + '/' + info.fileName().toUpper());
}

qint64 archiveSizeLimit(const QString &folder, const Disk &disk)
{
    const qint64 cap = disk.archiveSizeCap();
    const qint64 room = disk.room(folder);
    return room < 0 ? cap : qMin(room, cap);
}

bool noRoomForArchives(const QString &folder, const Disk &disk)
{
    return archiveSizeLimit(folder, disk) <= 0;
}

WriteResult writeToFile(QFileDevice &file, const QByteArray &data)
{
    if (file.write(data) == data.size() && file.flush())
        return WriteResult::Written;
    // Qt reports ENOSPC as a resource error of the file, but only for a write that wrote nothing: one that the
    // disk cuts short after some bytes is reported as a short write, or as a plain write error. The file
    // system's room then tells a full disk apart.
    if (file.error() == QFileDevice::ResourceError)
        return WriteResult::DiskFull;
    const QString fileName = file.fileName();
    if (!fileName.isEmpty()) {
        const qint64 available = availableBytes(QFileInfo(fileName).absolutePath());
        if (available >= 0 && available < data.size())
            return WriteResult::DiskFull;
    }
    return WriteResult::Failed;
}

bool compressProjects(const QStringList &projectNames, const QString &zipPath, const ArchiveModule &archives)
{
    // The refresh times a view kept to store later are part of the project packed.
    DeviceStore::storeKeptLastUpdateTimesOrLog();
    // Written under a hidden name beside zipPath and put in place whole, so a failure leaves no half archive.
    const QFileInfo zipInfo(QDir::cleanPath(QDir(zipPath).absolutePath()));
    const QString packing = freeHiddenName(zipInfo.path(), zipInfo.fileName(), "packing");
    bool packed = false;
    if (const std::unique_ptr<ZipArchive> zip = archives.newArchive()) {
        if (zip->createFile(packing)) {
            packed = true;
            for (const QString &name : projectNames) {
                if (packed && isValidProjectName(name) && QFileInfo(projectFolderPath(name)).isDir())
                    packed = packFolder(*zip, projectFolderPath(name), name);
            }
            packed = zip->close() && packed;
        }
    }
    if (packed && QFileInfo(zipPath).isFile())
        QFile::remove(zipPath);
    if (!packed || !QFile::rename(packing, zipPath)) {
        QFile::remove(packing);
        return false;
    }
    return true;
}

bool isProjectArchive(const QString &zipPath, const ArchiveModule &archives)
{
    if (!QFileInfo(zipPath).isFile())
        return false;
    const std::unique_ptr<ZipArchive> zip = archives.newArchive();
    if (!zip || !zip->openForReading(zipPath))
        return false;
    // Any folder stands in for the one it will be unpacked into: the checks are on the names alone.
    const QString root = QStringLiteral("/archive");
    if (!planArchive(*zip, root).acceptable)
        return false;
    for (bool more = zip->goToFirstEntry(); more; more = zip->goToNextEntry()) {
        ZipArchiveEntry info;
        if (!zip->currentEntry(info) || info.name.endsWith('/'))
            continue;
        const QStringList parts = QDir::cleanPath(info.name).split('/');
        if (parts.size() == 2 && isValidProjectName(parts.at(0)) && parts.at(1) == parts.at(0) + ".db3")
            return true;
    }
    return false;
}

ArchiveFailure checkProjectArchive(const QString &zipPath, const QString &folder, const Disk &disk,
                                   const ArchiveModule &archives)
{
    if (!isProjectArchive(zipPath, archives))
        return ArchiveFailure::Refused;
    const std::unique_ptr<ZipArchive> zip = archives.newArchive();
    if (!zip || !zip->openForReading(zipPath))
        return ArchiveFailure::Refused;
    const ArchivePlan plan = planArchive(*zip, QDir::cleanPath(QDir(folder).absolutePath()) + "/archive");
    if (!plan.acceptable)
        return ArchiveFailure::Refused;
    // What the entries declare is known from the central directory alone: an archive that declares more than may
    // be unpacked is refused before a byte is inflated. Read first, a small archive declaring gigabytes of zeros
    // kept the sender waiting for seconds, where an accepted archive of the same size is answered at once.
    qint64 budget = 0;
    const ArchiveFailure size = sizeVerdict(plan.totalSize, folder, disk, &budget);
    if (size != ArchiveFailure::None)
        return size;
    return readEveryEntry(*zip) ? ArchiveFailure::None : ArchiveFailure::Refused;
}

bool extractProjectArchive(const QString &zipPath, const QString &dir, Disk &disk, ArchiveFailure *failure,
                           const ArchiveModule &archives)
{
    ArchiveFailure dummy;
    ArchiveFailure &why = failure ? *failure : dummy;
    why = ArchiveFailure::Refused;
    if (!QFileInfo(zipPath).isFile())
        return false;
    const QString target = QDir::cleanPath(QDir(dir).absolutePath());
    const QFileInfo targetInfo(target);
    const std::unique_ptr<ZipArchive> zip = archives.newArchive();
    if (!zip || !zip->openForReading(zipPath))
        return false;
    const ArchivePlan plan = planArchive(*zip, target);
    if (!plan.acceptable)
        return false;
    qint64 budget = 0;
    const ArchiveFailure size = sizeVerdict(plan.totalSize, targetInfo.path(), disk, &budget);
    if (size != ArchiveFailure::None) {
        why = size;
        return false;
    }

    // Unpacked beside the target, on the same file system and under a hidden name no project can have, and
    // put in place only when every entry is whole.
    const QString unpacking = freeHiddenName(targetInfo.path(), targetInfo.fileName(), "unpacking");
    if (!QDir().mkdir(unpacking)) {
        why = noRoomForArchives(targetInfo.path(), disk) ? ArchiveFailure::NoRoom : ArchiveFailure::WriteFailed;
        return false;
    }
    disk.step("unpacking");
    ArchiveFailure entryFailure = ArchiveFailure::None;
    for (bool more = zip->goToFirstEntry(); entryFailure == ArchiveFailure::None && more; more = zip->goToNextEntry()) {
        entryFailure = unpackEntry(*zip, unpacking, disk, budget);
        disk.step("unpacked entry");
    }
    if (entryFailure == ArchiveFailure::None && !zip->intact())
        entryFailure = ArchiveFailure::Refused;
    zip->close();
    if (entryFailure != ArchiveFailure::None) {
        QDir(unpacking).removeRecursively();
        why = entryFailure;
        return false;
    }
    if (!putInPlace(unpacking, target)) {
        why = ArchiveFailure::WriteFailed;
        return false;
    }
    why = ArchiveFailure::None;
    return true;
}

QString unusedProjectName(const QString &name)
{
    QStringList listed;
    getProjectNames(listed);
    const auto taken = [&](const QString &candidate) {
        return listed.contains(candidate) || pathTaken(projectFolderPath(candidate));
    };
    QString candidate = name;
    for (int n = 1; taken(candidate); ++n)
        candidate = QString::asprintf("%s_%d", qUtf8Printable(name), n);
    return candidate;
}

bool adoptProjectFolder(const QString &folder, const QString &name, Disk &disk)
{
    const QString target = projectFolderPath(name);
    const QString mark = folder + '/' + QLatin1String(importMark);
    {
        QFile file(mark);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    disk.step("marked");
    // rename() would also take the place of an empty folder of that name.
    if (pathTaken(target) || !QDir().rename(folder, target)) {
        QFile::remove(mark);
        return false;
    }
    disk.step("placed");
    if (!addProject(name)) {
        if (QDir().rename(target, folder))
            QFile::remove(mark);
        else
            qWarning() << "The project folder" << target << "stays unlisted until the next start";
        return false;
    }
    disk.step("listed");
    QFile::remove(target + '/' + QLatin1String(importMark));
    return true;
}

void finishInterruptedImports()
{
    const QDir folder(databaseFolderPath());
    if (!folder.exists())
        return;
    QStringList listed;
    getProjectNames(listed);
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (isTransferLeftover(name)) {
            qDebug() << "Removing what an interrupted transfer left:" << name;
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
            continue;
        }
        const QString mark = entry.filePath() + '/' + QLatin1String(importMark);
        if (!entry.isDir() || entry.isSymLink() || !QFileInfo(mark).isFile() || !isValidProjectName(name))
            continue;
        // It only ever arrives here whole, by one rename: what is missing is at most its line in the list.
        if (!listed.contains(name)) {
            if (!addProject(name))
                continue;
            qDebug() << "Listing the imported project" << name << "whose import was interrupted";
            listed.append(name);
        }
        QFile::remove(mark);
    }
}
