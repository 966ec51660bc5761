// Project folders and archives: copying, clearing, packing and unpacking, and archives that try to escape.

#include "core/calljournal.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

#include <sys/statvfs.h>

#include <quazip/JlCompress.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

namespace {

// Creates the parent folders first. A failing QVERIFY returns from this helper only; the calling
// test goes on but is already marked failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which is what the "missing source" row expects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every path below root, relative and sorted, folders marked with a trailing slash.
QStringList tree(const QString &root)
{
    QStringList paths;
    // Hidden and System make dotfiles and broken links show. Without FollowSymlinks the iterator
    // does not descend into linked folders, and the isSymLink test keeps such a link from getting
    // the slash.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        paths << QDir(root).relativeFilePath(info.filePath()) + (info.isDir() && !info.isSymLink() ? "/" : "");
    }
    // Sorted so comparisons do not depend on the order the file system lists entries.
    paths.sort();
    return paths;
}

// One entry for writeZip; the defaults allow short brace lists such as {"A/A.db3", "db", false}.
struct ZipEntry
{
    ZipEntry(const QString &entryName = QString(), const QByteArray &entryContent = QByteArray(),
             bool isSymlink = false, quint32 attributes = 0, const QByteArray &extraField = QByteArray())
        : name(entryName), content(entryContent), symlink(isSymlink), externalAttr(attributes), extra(extraField)
    {
    }
    QString name;
    QByteArray content;
    bool symlink;
    // When both are set, this replaces LinkAttr in writeZip.
    quint32 externalAttr; // written as it stands when not 0
    QByteArray extra;     // central and local extra field
};

// Unix mode of a symbolic link with mode 0777, in the high 16 bits of the external attributes,
// where zip tools read Unix modes.
const quint32 LinkAttr = quint32(0120777) << 16;

// The PKWARE Unix extra field of a hard link to target: times, ids, then the link's target.
QByteArray hardLinkExtra(const QByteArray &target)
{
    // Twelve zero bytes: access and modification times (4 bytes each), then user and group ids (2
    // bytes each), followed by the target bytes.
    QByteArray data(12, '\0');
    data += target;
    QByteArray field;
    // Header id 0x000d and a 2-byte data size, little-endian; for target "A.db3" the size is 12 +
    // 5 = 17, so the field starts 0d 00 11 00.
    field.append('\x0d').append('\0');
    field.append(char(data.size() & 0xff)).append(char(data.size() >> 8));
    return field + data;
}

// Changes bytes of an archive in place: at offset, counted from the start of the local header (PK 3 4) or the
// central directory record (PK 1 2) of the entry called name.
bool patchZip(const QString &path, const QByteArray &name, bool central, int offset, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The whole archive is read into memory, which suits the small archives these tests write.
    QByteArray zip = file.readAll();
    const QByteArray signature = central ? QByteArray("PK\x01\x02") : QByteArray("PK\x03\x04");
    // The name starts 30 bytes into a local header and 46 bytes into a central directory record,
    // as the ZIP format lays them out.
    const int nameAt = central ? 46 : 30;
    for (int at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 1)) {
        // Only an occurrence followed by the name counts, so signature-like bytes inside entry
        // data are passed over.
        if (zip.mid(at + nameAt, name.size()) == name) {
            // Same length in, same length out, so the archive size and every other offset stay.
            // The tests use offsets 14/16 (CRC-32), 22/24 (uncompressed size) and 30/46 (the
            // name).
            zip.replace(at + offset, bytes.size(), bytes);
            // Since the size is unchanged, writing from the start needs no truncation.
            file.seek(0);
            return file.write(zip) == zip.size();
        }
    }
    // Answers false when no entry of that name is found, so a test's QVERIFY catches a patch that
    // went nowhere.
    return false;
}

// ZIP fields are little-endian: 100 becomes 64 00 00 00.
QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// Builds an archive entry by entry, names taken as they stand, so a test can write what no honest packer would.
// With utf8, the names are written as UTF-8 and flagged so (bit 11), as this station packs them.
bool writeZip(const QString &path, const QList<ZipEntry> &entries, bool utf8 = false)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(utf8);
    if (!zip.open(QuaZip::mdCreate)) {
        return false;
    }
    for (const ZipEntry &entry : entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(entry.name);
        if (entry.symlink) {
            // A link's target is its content, written as the entry data below.
            info.externalAttr = LinkAttr;
        }
        if (entry.externalAttr) {
            info.externalAttr = entry.externalAttr;
        }
        // The same extra field goes into local header and central directory, since unpackers may
        // consult either.
        info.extraLocal = entry.extra;
        info.extraGlobal = entry.extra;
        if (!file.open(QIODevice::WriteOnly, info)) {
            return false;
        }
        file.write(entry.content);
        file.close();
    }
    zip.close();
    // The error is checked after close, which is when the central directory is written.
    return zip.getZipError() == 0;
}

} // namespace

// Both become QTest data column types.
Q_DECLARE_METATYPE(ZipEntry)
Q_DECLARE_METATYPE(ArchiveFailure)

class TestProjectFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void copyFileTo_data();
    void copyFileTo();
    void copyDirectoryReproducesTree();
    void copyDirectoryStopsAtExistingFile();
    void copyDirectoryOfMissingSource();
    void copyDirectoryIntoItself();
    void clearDirectoryEmptiesFolder();
    void compressSkipsProjectsWithoutFolder();
    void compressNeverTouchesProjectFolders();
    void compressSkipsInvalidNames();
    void compressThenExtractRoundTrip();
    void guestCallJournalStaysWithItsStation();
    void compressToUnwritablePlaceFails();
    void extractMissingArchiveTouchesNothing();
    void extractReplacesContent();
    void extractDamagedArchiveTouchesNothing();
    void hostileArchiveChangesNothing_data();
    void hostileArchiveChangesNothing();
    void linkLoopIsNeitherCopiedNorPacked();
    void brokenArchiveChangesNothing_data();
    void brokenArchiveChangesNothing();
    void sizeLimit_data();
    void sizeLimit();
    void sizeIsWeighedBeforeTheDataIsRead_data();
    void sizeIsWeighedBeforeTheDataIsRead();
    void sizeLimitFollowsFreeSpace();
    void namesAreWrittenAsFlaggedUtf8();
    void namesWithoutTheFlagAreReadAsBefore();
    void controlCharactersInNamesAreRefused_data();
    void controlCharactersInNamesAreRefused();
    void storedNameIsCheckedWhateverItsFlag_data();
    void storedNameIsCheckedWhateverItsFlag();
    void fullDiskIsToldApart();
    void diskThatFillsDuringAWriteIsFull_data();
    void diskThatFillsDuringAWriteIsFull();
    void sizeLimitWithoutAMountTable();
    void checkFindsWhatAnImportWouldMeet_data();
    void checkFindsWhatAnImportWouldMeet();
    void unpackingOnAFullDiskSaysSo_data();
    void unpackingOnAFullDiskSaysSo();

private:
    QString path(const QString &relative) const { return m_root.path() + '/' + relative; }
    QStringList stagingFolders() const;

    QTemporaryDir m_home;
    QTemporaryDir m_root;
};

void TestProjectFolders::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The home folder is set up once for the whole case; init empties its app folder before each
    // test.
    testenv::useFreshHome(m_home);
    gAppDirPath = m_home.path() + "/app";
}

void TestProjectFolders::init()
{
    // Each test starts with the app folder gone and only databaseFolderPath() recreated.
    QVERIFY(QDir(m_home.path() + "/app").removeRecursively());
    QVERIFY(QDir().mkpath(databaseFolderPath()));
    // The scratch root is emptied with the function under test, and the next line checks it really
    // is empty.
    clearDirectory(m_root.path());
    QVERIFY(tree(m_root.path()).isEmpty());
}

QStringList TestProjectFolders::stagingFolders() const
{
    // Staging folders left in the system temp folder; the packing tests expect none after
    // compressProjects, whether it succeeded or failed.
    return QDir(QDir::tempPath()).entryList({"zoduv-pack-*"}, QDir::AllEntries | QDir::Hidden);
}

void TestProjectFolders::copyFileTo_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("new file") << "b.db3" << false << false << true << QByteArray("source");
    QTest::newRow("existing, no overwrite") << "b.db3" << true << false << false << QByteArray("old");
    QTest::newRow("existing, overwrite") << "b.db3" << true << true << true << QByteArray("source");
    // Copying a file onto itself with overwrite answers true and keeps the content.
    QTest::newRow("same file") << "a.db3" << false << true << true << QByteArray("source");
    QTest::newRow("same file, other spelling") << "./a.db3" << false << true << true << QByteArray("source");
    // No a.db3 is written in this row, so the copy answers false and the target is never created.
    QTest::newRow("missing source") << "b.db3" << false << true << false << QByteArray();
}

void TestProjectFolders::copyFileTo()
{
    QFETCH(QString, target);
    QFETCH(bool, existing);
    QFETCH(bool, overwrite);
    QFETCH(bool, result);
    QFETCH(QByteArray, expected);

    const bool missingSource = QString(QTest::currentDataTag()) == "missing source";
    if (!missingSource) {
        writeFile(path("a.db3"), "source");
    }
    if (existing) {
        writeFile(path(target), "old");
    }
    // The target is handed over written with backslashes; it means the same path with slashes.
    QString windowsStyle = path(target);
    // The target is passed with backslashes while the result is read back through the slash path.
    windowsStyle.replace('/', '\\');
    QCOMPARE(::copyFileTo(path("a.db3"), windowsStyle, overwrite), result);
    QCOMPARE(readAll(path(target)), expected);
    const bool sameFile = target.endsWith("a.db3");
    // Files expected under root: without a source, only a pre-existing target (none in that row,
    // so 0); otherwise a.db3 plus the target unless both are one file. "new file" gives 2, "same
    // file" gives 1.
    QCOMPARE(tree(m_root.path()).count(), missingSource ? int(existing) : 1 + (sameFile ? 0 : 1));
}

void TestProjectFolders::copyDirectoryReproducesTree()
{
    writeFile(path("src/Home.db3"), "db");
    writeFile(path("src/photo_Room_1.png"), "png");
    writeFile(path("src/sub/deeper/x.png"), "x");
    writeFile(path("src/.hidden"), "secret");
    QVERIFY(QDir().mkpath(path("src/empty")));

    QVERIFY(copyDirectory(path("src"), path("dst"), false));
    // .hidden is left out of the copy, while the empty folder and nested folders are reproduced.
    QCOMPARE(tree(path("dst")),
             (QStringList{"Home.db3", "empty/", "photo_Room_1.png", "sub/", "sub/deeper/", "sub/deeper/x.png"}));
    QCOMPARE(readAll(path("dst/sub/deeper/x.png")), QByteArray("x"));

    // With overwrite, existing files are replaced.
    writeFile(path("src/Home.db3"), "db2");
    QVERIFY(copyDirectory(path("src"), path("dst"), true));
    QCOMPARE(readAll(path("dst/Home.db3")), QByteArray("db2"));
}

void TestProjectFolders::copyDirectoryStopsAtExistingFile()
{
    writeFile(path("src/a.png"), "a");
    writeFile(path("src/b.png"), "b");
    writeFile(path("src/c.png"), "c");
    writeFile(path("dst/b.png"), "old");

    // Without overwrite, meeting dst/b.png stops the copy and answers false; b.png keeps "old".
    QVERIFY(!copyDirectory(path("src"), path("dst"), false));
    QCOMPARE(readAll(path("dst/b.png")), QByteArray("old"));
    // Entries go in name order, so a.png was copied and c.png never reached.
    QCOMPARE(tree(path("dst")), (QStringList{"a.png", "b.png"}));
}

void TestProjectFolders::copyDirectoryOfMissingSource()
{
    QVERIFY(!copyDirectory(path("nowhere"), path("dst"), true));
    // A failed copy of a missing source creates no destination.
    QVERIFY(!QFileInfo::exists(path("dst")));
}

void TestProjectFolders::copyDirectoryIntoItself()
{
    writeFile(path("src/a.png"), "a");
    // Copying into its own subfolder is refused before anything, even src/copy, is created.
    QVERIFY(!copyDirectory(path("src"), path("src/copy"), true));
    QCOMPARE(tree(path("src")), QStringList{"a.png"});
}

void TestProjectFolders::clearDirectoryEmptiesFolder()
{
    writeFile(path("folder/one.png"), "1");
    writeFile(path("folder/two.db3"), "2");
    writeFile(path("folder/sub/three.png"), "3");
    writeFile(path("elsewhere/keep.png"), "keep");
    // A link inside the folder to a folder outside it.
    QVERIFY(QFile::link(path("elsewhere"), path("folder/link")));

    clearDirectory(path("folder"));
    QVERIFY(QFileInfo(path("folder")).isDir());
    QCOMPARE(tree(path("folder")), QStringList());
    // A link inside goes away, the folder it pointed to stays whole.
    QCOMPARE(readAll(path("elsewhere/keep.png")), QByteArray("keep"));
}

void TestProjectFolders::compressSkipsProjectsWithoutFolder()
{
    writeFile(projectFolderPath("A") + "/A.db3", "a-db");
    writeFile(projectFolderPath("A") + "/photo_Room_1.png", "a-png");

    const QString zip = path("out.zip");
    // B has no folder; packing still answers true and holds only A, including its folder entry
    // "A/".
    QVERIFY(compressProjects({"A", "B"}, zip));
    QStringList entries = JlCompress::getFileList(zip);
    entries.sort();
    QCOMPARE(entries, (QStringList{"A/", "A/A.db3", "A/photo_Room_1.png"}));
    QVERIFY(stagingFolders().isEmpty());
    // Packing leaves the project folders exactly as they were.
    QCOMPARE(tree(databaseFolderPath()), (QStringList{"A/", "A/A.db3", "A/photo_Room_1.png"}));
}

void TestProjectFolders::compressNeverTouchesProjectFolders()
{
    // Projects named after the time of day, around now, must survive packing.
    const QTime now = QTime::currentTime();
    QStringList names;
    // Eight project folders named hhmmss, from two seconds before now to five after.
    for (int s = -2; s <= 5; ++s) {
        const QString name = now.addSecs(s).toString("hhmmss");
        names << name;
        writeFile(projectFolderPath(name) + '/' + name + ".db3", name.toUtf8());
    }
    writeFile(projectFolderPath("P") + "/P.db3", "p");

    QVERIFY(compressProjects({"P"}, path("out.zip")));
    for (const QString &name : names) {
        QCOMPARE(readAll(projectFolderPath(name) + '/' + name + ".db3"), name.toUtf8());
    }
    // Only P is packed: "P/" and "P/P.db3".
    QCOMPARE(JlCompress::getFileList(path("out.zip")).count(), 2);
    QVERIFY(stagingFolders().isEmpty());
}

void TestProjectFolders::compressSkipsInvalidNames()
{
    writeFile(projectFolderPath("A") + "/A.db3", "a");
    writeFile(gAppDirPath + "/outside.txt", "not a project");
    // "..", "." and the empty name are skipped, so nothing under the app folder such as
    // outside.txt gets in.
    QVERIFY(compressProjects({"..", ".", "", "A"}, path("out.zip")));
    QStringList entries = JlCompress::getFileList(path("out.zip"));
    entries.sort();
    QCOMPARE(entries, (QStringList{"A/", "A/A.db3"}));
}

void TestProjectFolders::compressThenExtractRoundTrip()
{
    writeFile(projectFolderPath("A") + "/A.db3", "a-db");
    writeFile(projectFolderPath("A") + "/photo_Mood_2.png", "mood");
    writeFile(projectFolderPath("B") + "/B.db3", "b-db");
    writeFile(projectFolderPath("B") + "/.hidden", "not packed");

    QVERIFY(compressProjects({"A", "B"}, path("out.zip")));
    QVERIFY(extractProjectArchive(path("out.zip"), path("in"), testdisk::disk()));
    // B's .hidden was never packed, so it does not come back.
    QCOMPARE(tree(path("in")), (QStringList{"A/", "A/A.db3", "A/photo_Mood_2.png", "B/", "B/B.db3"}));
    QCOMPARE(readAll(path("in/A/photo_Mood_2.png")), QByteArray("mood"));
    QCOMPARE(readAll(path("in/B/B.db3")), QByteArray("b-db"));
}

void TestProjectFolders::guestCallJournalStaysWithItsStation()
{
    writeFile(projectFolderPath("A") + "/A.db3", "a-db");
    const QString journal = CallJournal::pathFor(projectFolderPath("A") + "/A.db3");
    writeFile(journal, "calls");

    // Packed without it, and it stays where it was.
    QVERIFY(compressProjects({"A"}, path("out.zip")));
    QStringList entries = JlCompress::getFileList(path("out.zip"));
    entries.sort();
    QCOMPARE(entries, (QStringList{"A/", "A/A.db3"}));
    QCOMPARE(readAll(journal), QByteArray("calls"));

    // An archive that carries one anyway is unpacked without it.
    QVERIFY(JlCompress::compressDir(path("with-journal.zip"), databaseFolderPath(), true,
                                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(JlCompress::getFileList(path("with-journal.zip")).contains("A/.A.db3.calls"));
    // The unpack succeeds and simply drops the journal.
    QVERIFY(extractProjectArchive(path("with-journal.zip"), path("in"), testdisk::disk()));
    QCOMPARE(tree(path("in")), (QStringList{"A/", "A/A.db3"}));
}

void TestProjectFolders::compressToUnwritablePlaceFails()
{
    writeFile(projectFolderPath("A") + "/A.db3", "a");
    // A folder stands where the archive should go.
    QVERIFY(QDir().mkpath(path("taken.zip")));
    QVERIFY(!compressProjects({"A"}, path("taken.zip")));
    QVERIFY(QFileInfo(path("taken.zip")).isDir());
    // Nothing else was created under root and the folder was left standing.
    QCOMPARE(tree(m_root.path()), QStringList{"taken.zip/"});
    QVERIFY(stagingFolders().isEmpty());
    QCOMPARE(readAll(projectFolderPath("A") + "/A.db3"), QByteArray("a"));
}

void TestProjectFolders::extractMissingArchiveTouchesNothing()
{
    writeFile(path("target/keep.db3"), "keep");
    // A missing archive answers false and leaves the target's content.
    QVERIFY(!extractProjectArchive(path("missing.zip"), path("target"), testdisk::disk()));
    QCOMPARE(tree(path("target")), QStringList{"keep.db3"});
}

void TestProjectFolders::extractReplacesContent()
{
    writeFile(path("target/old/old.db3"), "old");
    QVERIFY(writeZip(path("in.zip"), {{"New/", {}, false}, {"New/New.db3", "new", false}}));
    QVERIFY(extractProjectArchive(path("in.zip"), path("target"), testdisk::disk()));
    // The target's old content is gone, not merged with the new.
    QCOMPARE(tree(path("target")), (QStringList{"New/", "New/New.db3"}));
    QCOMPARE(readAll(path("target/New/New.db3")), QByteArray("new"));
}

void TestProjectFolders::extractDamagedArchiveTouchesNothing()
{
    writeFile(path("target/keep.db3"), "keep");
    // Starts with a local header signature but is no valid archive.
    writeFile(path("broken.zip"), "PK\x03\x04 this is no archive");
    QVERIFY(!extractProjectArchive(path("broken.zip"), path("target"), testdisk::disk()));
    QCOMPARE(tree(path("target")), QStringList{"keep.db3"});
}

void TestProjectFolders::hostileArchiveChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("symlink");
    // The target folder is <root>/zone/target, so "../" lands in <root>/zone, which the test watches too.
    QTest::newRow("parent step") << "../x" << QByteArray("evil") << false;
    QTest::newRow("parent step inside a path") << "A/../../x" << QByteArray("evil") << false;
    // An absolute name pointing into the watched zone.
    QTest::newRow("absolute path") << path("zone/x") << QByteArray("evil") << false;
    QTest::newRow("drive letter") << "C:/x" << QByteArray("evil") << false;
    QTest::newRow("backslash") << "A\\..\\..\\x" << QByteArray("evil") << false;
    // A backslash is refused even with no parent step.
    QTest::newRow("backslash in a name") << "A\\x" << QByteArray("evil") << false;
    // In the link rows the content is the link's target.
    QTest::newRow("link to parent") << "A/up" << QByteArray("../..") << true;
    QTest::newRow("link to absolute path") << "A/abs" << path("zone").toUtf8() << true;
    QTest::newRow("link climbing through a folder") << "A/B/l" << QByteArray("../../../x") << true;
    // A link to "." would make a loop; even the link pointing inside, in the next row, is refused.
    QTest::newRow("link to its own folder") << "A/d1" << QByteArray(".") << true;
    QTest::newRow("link pointing inside") << "A/same" << QByteArray("A.db3") << true;
}

void TestProjectFolders::hostileArchiveChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, symlink);

    writeFile(path("zone/target/keep.db3"), "keep");
    const QStringList before = tree(path("zone"));

    // An honest entry first, so the hostile one isn't refused merely for being alone.
    QVERIFY(writeZip(path("hostile.zip"), {{"A/A.db3", "db", false}, {name, content, symlink}}));
    {
        // The fixture holds what the row says.
        QuaZip zip(path("hostile.zip"));
        QVERIFY(zip.open(QuaZip::mdUnzip));
        // Finding the entry by name proves it was stored unchanged, and the link check proves its
        // attributes.
        QVERIFY(zip.setCurrentFile(name));
        QuaZipFileInfo64 info;
        QVERIFY(zip.getCurrentFileInfo(&info));
        QCOMPARE(info.isSymbolicLink(), symlink);
    }

    // Refused, and nothing changed anywhere in the zone, not even beside the target.
    QVERIFY(!extractProjectArchive(path("hostile.zip"), path("zone/target"), testdisk::disk()));
    QCOMPARE(tree(path("zone")), before);
    QCOMPARE(readAll(path("zone/target/keep.db3")), QByteArray("keep"));
}

void TestProjectFolders::linkLoopIsNeitherCopiedNorPacked()
{
    // Two links back to their own folder: followed, every level doubles the tree without end.
    writeFile(projectFolderPath("A") + "/A.db3", "db");
    // Relative targets, so each link points at its own folder.
    QVERIFY(QFile::link(".", projectFolderPath("A") + "/d1"));
    QVERIFY(QFile::link(".", projectFolderPath("A") + "/d2"));
    writeFile(path("outside/secret.png"), "secret");
    // A link out of the project; neither copying nor packing may reach secret.png.
    QVERIFY(QFile::link(path("outside"), projectFolderPath("A") + "/out"));

    QVERIFY(copyDirectory(projectFolderPath("A"), path("copy"), true));
    // Only the database is copied; the links are neither copied nor followed.
    QCOMPARE(tree(path("copy")), QStringList{"A.db3"});

    QVERIFY(compressProjects({"A"}, path("out.zip")));
    QStringList entries = JlCompress::getFileList(path("out.zip"));
    entries.sort();
    QCOMPARE(entries, (QStringList{"A/", "A/A.db3"}));
}

void TestProjectFolders::brokenArchiveChangesNothing_data()
{
    QTest::addColumn<QList<ZipEntry>>("entries");
    QTest::addColumn<QString>("damage"); // "" none, "crc" a wrong checksum, "longer" an entry longer than declared
    const ZipEntry good{"A/A.db3", "db", false};
    const ZipEntry second{"A/photo_Room_1.png", QByteArray(20000, 'p'), false};
    // A regular-file mode with a Unix extra field naming A.db3 as the hard link's target.
    QTest::newRow("hard link") << QList<ZipEntry>{good, {"A/hard", "", false, 0100644u << 16, hardLinkExtra("A.db3")}}
                               << "";
    // Unix modes of a named pipe and a character device; 0x400 in the low bits is the Windows
    // reparse-point attribute.
    QTest::newRow("named pipe") << QList<ZipEntry>{good, {"A/fifo", "", false, 0010644u << 16, {}}} << "";
    QTest::newRow("device") << QList<ZipEntry>{good, {"A/dev", "", false, 0020644u << 16, {}}} << "";
    QTest::newRow("reparse point") << QList<ZipEntry>{good, {"A/junction", "", false, 0x400, {}}} << "";
    QTest::newRow("the same name twice") << QList<ZipEntry>{good, {"A/A.db3", "other", false}} << "";
    // These rows give one name as both a file and a folder, in either order.
    QTest::newRow("a file, then a folder of that name")
        << QList<ZipEntry>{good, {"A/x", "file", false}, {"A/x/", "", false}} << "";
    QTest::newRow("a file, then a file inside it")
        << QList<ZipEntry>{good, {"A/x", "file", false}, {"A/x/y", "y", false}} << "";
    QTest::newRow("a file inside a folder, then the folder as a file")
        << QList<ZipEntry>{good, {"A/x/y/z", "z", false}, {"A/x", "file", false}} << "";
    QTest::newRow("the project folder as a file too") << QList<ZipEntry>{good, {"A", "file", false}} << "";
    // The damage is in the second entry, after a good one, so the refusal must leave the first
    // entry unwritten too.
    QTest::newRow("damaged entry after good ones") << QList<ZipEntry>{good, second} << "crc";
    QTest::newRow("entry yields more than it declares") << QList<ZipEntry>{good, second} << "longer";
}

void TestProjectFolders::brokenArchiveChangesNothing()
{
    QFETCH(QList<ZipEntry>, entries);
    QFETCH(QString, damage);
    writeFile(path("zone/target/keep.db3"), "keep");
    writeFile(path("zone/target/Old/Old.db3"), "old");
    const QStringList before = tree(path("zone"));

    QVERIFY(writeZip(path("broken.zip"), entries));
    // Both damages are patched into the last entry.
    const QByteArray name = entries.last().name.toUtf8();
    if (damage == "crc") {
        // CRC-32 at offset 14 of the local header and 16 of the central record, set to a wrong
        // value in both.
        QVERIFY(patchZip(path("broken.zip"), name, false, 14, littleEndian32(0x12345678)));
        QVERIFY(patchZip(path("broken.zip"), name, true, 16, littleEndian32(0x12345678)));
    } else if (damage == "longer") {
        // 20000 bytes packed, 100 declared (local header and central directory agree).
        QVERIFY(patchZip(path("broken.zip"), name, false, 22, littleEndian32(100)));
        QVERIFY(patchZip(path("broken.zip"), name, true, 24, littleEndian32(100)));
    }

    // What the receiver answers before it imports: refused, for its names and layout or for its data.
    QCOMPARE(isProjectArchive(path("broken.zip")), !damage.isEmpty());
    QCOMPARE(checkProjectArchive(path("broken.zip"), path("zone"), testdisk::disk()), ArchiveFailure::Refused);
    QVERIFY(!extractProjectArchive(path("broken.zip"), path("zone/target"), testdisk::disk()));
    // Byte for byte as before, and no folder left beside it.
    QCOMPARE(tree(path("zone")), before);
    QCOMPARE(readAll(path("zone/target/keep.db3")), QByteArray("keep"));
    QCOMPARE(readAll(path("zone/target/Old/Old.db3")), QByteArray("old"));
}

void TestProjectFolders::sizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    // Zeros pack into a few kilobytes, which is what makes 4 MiB fit the under-20-KiB archive
    // below.
    QTest::newRow("a bomb well over the limit") << 4 * 1024 * 1024 << false;
    QTest::newRow("one byte over") << 64 * 1024 + 1 << false;
    QTest::newRow("just at the limit") << 64 * 1024 << true;
}

void TestProjectFolders::sizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);
    // Two entries whose sizes add up: the limit holds for the archive as a whole.
    const int first = 1000;
    QVERIFY(writeZip(path("bomb.zip"),
                     {{"A/A.db3", QByteArray(first, 'a'), false}, {"A/zeros", QByteArray(size - first, '\0'), false}}));
    // The archive itself is small, so only the unpacked size can trip the cap.
    QVERIFY(QFileInfo(path("bomb.zip")).size() < 20 * 1024);
    writeFile(path("zone/target/keep.db3"), "keep");
    const QStringList before = tree(path("zone"));

    testdisk::disk().setArchiveSizeCap(64 * 1024);
    const bool result = extractProjectArchive(path("bomb.zip"), path("zone/target"), testdisk::disk());
    // A cap of 0 brings back the usual cap; it is reset before the comparison so a failure cannot
    // leave it set.
    testdisk::disk().setArchiveSizeCap(0);
    QCOMPARE(result, accepted);
    if (accepted) {
        QCOMPARE(tree(path("zone/target")), (QStringList{"A/", "A/A.db3", "A/zeros"}));
        QCOMPARE(QFileInfo(path("zone/target/A/zeros")).size(), qint64(size - first));
    } else {
        QCOMPARE(tree(path("zone")), before);
    }
}

void TestProjectFolders::sizeIsWeighedBeforeTheDataIsRead_data()
{
    QTest::addColumn<qint64>("room");
    // Passed as int and compared as int.
    QTest::addColumn<int>("verdict");
    // Within what an archive may bring, beyond the room left: the disk lacks room; beyond any archive: refused.
    QTest::newRow("beyond the room") << qint64(1) << int(ArchiveFailure::NoRoom);
    QTest::newRow("beyond any archive") << qint64(-1) << int(ArchiveFailure::Refused);
}

void TestProjectFolders::sizeIsWeighedBeforeTheDataIsRead()
{
    // A few kilobytes that declare 8 MiB of zeros, and whose data is damaged besides: the verdict comes from what
    // the entries declare, before a byte is inflated. Had the data been read first, the damage would have spoken
    // (and a bomb of gigabytes would have kept the sender waiting for as long as the inflating took).
    QFETCH(qint64, room);
    QFETCH(int, verdict);
    // 8 << 20 bytes, 8 MiB.
    const QByteArray zeros(8 << 20, '\0');
    QVERIFY(writeZip(path("bomb.zip"), {{"A/A.db3", "db", false}, {"A/zeros", zeros, false}}));
    QVERIFY(QFileInfo(path("bomb.zip")).size() < 64 * 1024);
    QVERIFY(patchZip(path("bomb.zip"), "A/zeros", false, 14, littleEndian32(0x12345678)));
    QVERIFY(patchZip(path("bomb.zip"), "A/zeros", true, 16, littleEndian32(0x12345678)));
    // With the usual limits the damaged data is read and found.
    QCOMPARE(checkProjectArchive(path("bomb.zip"), path("zone"), testdisk::disk()),
             ArchiveFailure::Refused); // read: damaged
    // Only the sign of room matters: a positive one makes the disk report 1 MiB free, below the 8
    // MiB declared; otherwise the cap drops to 1 MiB.
    if (room > 0)
        testdisk::disk().setRoom(1 << 20);
    else
        testdisk::disk().setArchiveSizeCap(1 << 20);
    const ArchiveFailure found = checkProjectArchive(path("bomb.zip"), path("zone"), testdisk::disk());
    // -1 gives back the disk's own room and 0 the usual cap.
    testdisk::disk().setRoom(-1);
    testdisk::disk().setArchiveSizeCap(0);
    QCOMPARE(int(found), verdict);
}

void TestProjectFolders::sizeLimitFollowsFreeSpace()
{
    // Asked of the file system itself, which answers also where the mount table cannot be read (a chroot).
    struct statvfs fileSystem;
    // statvfs asks the file system directly, with no mount table involved.
    QCOMPARE(::statvfs(QFile::encodeName(m_root.path()).constData(), &fileSystem), 0);
    // Blocks available to unprivileged users times fragment size, less a reserve of 256 MiB.
    const qint64 free = qint64(fileSystem.f_bavail) * qint64(fileSystem.f_frsize) - (qint64(256) << 20);
    // Clamped to 0..4 GiB: 10 GiB free gives 4 GiB, 200 MiB free gives 0.
    const qint64 expected = qBound(qint64(0), free, qint64(4) << 30);
    // Free space changes while other programs write: compare within a margin.
    QVERIFY(qAbs(archiveSizeLimit(m_root.path(), testdisk::disk()) - expected) < (qint64(64) << 20));
    // A folder that does not exist yet counts on the file system that would hold it.
    QVERIFY(qAbs(archiveSizeLimit(path("not/yet/there"), testdisk::disk()) - expected) < (qint64(64) << 20));
    testdisk::disk().setArchiveSizeCap(1000);
    // With a cap the limit is the smaller of cap and free space: 2 GiB free gives 1000.
    QCOMPARE(archiveSizeLimit(m_root.path(), testdisk::disk()), qMin(qint64(1000), qMax(qint64(0), free)));
    testdisk::disk().setArchiveSizeCap(0);
}

void TestProjectFolders::namesAreWrittenAsFlaggedUtf8()
{
    const QString name = QString::fromUtf8("Hôtel 東京");
    writeFile(projectFolderPath(name) + '/' + name + ".db3", "db");
    QVERIFY(compressProjects({name}, path("out.zip")));

    QuaZip zip(path("out.zip"));
    QVERIFY(zip.open(QuaZip::mdUnzip));
    int count = 0;
    // Every entry, the folder and the database, must carry bit 11 (0x800).
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        QVERIFY(zip.getCurrentFileInfo(&info));
        QVERIFY2(info.flags & 0x800, qPrintable(info.name));
        ++count;
    }
    QCOMPARE(count, 2);
    zip.close();
    // The bytes of the name in the archive are its UTF-8 form, as other unpackers read it.
    QVERIFY(readAll(path("out.zip")).contains((name + '/' + name + ".db3").toUtf8()));

    QVERIFY(extractProjectArchive(path("out.zip"), path("in"), testdisk::disk()));
    QCOMPARE(tree(path("in")), (QStringList{name + '/', name + '/' + name + ".db3"}));
}

void TestProjectFolders::namesWithoutTheFlagAreReadAsBefore()
{
    // As earlier stations wrote them: names in the default encoding, no flag.
    const QString name = QString::fromUtf8("Hotel-Lake");
    // Written with utf8 off, so no flag is set; the ASCII name reads the same in any encoding.
    QVERIFY(writeZip(path("old.zip"), {{name + "/" + name + ".db3", "db", false}}));
    QuaZip zip(path("old.zip"));
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QVERIFY(zip.goToFirstFile());
    QuaZipFileInfo64 info;
    QVERIFY(zip.getCurrentFileInfo(&info));
    QCOMPARE(info.flags & 0x800, 0);
    zip.close();

    QVERIFY(extractProjectArchive(path("old.zip"), path("in"), testdisk::disk()));
    QCOMPARE(tree(path("in")), (QStringList{name + '/', name + '/' + name + ".db3"}));
}

void TestProjectFolders::controlCharactersInNamesAreRefused_data()
{
    QTest::addColumn<QByteArray>("name");
    // The name as the archive stores it; the entry is written under a stand-in of the same length and patched.
    QTest::newRow("NUL byte") << QByteArray("A/x.db3\0../../y", 15);
    QTest::newRow("NUL before a plain name") << QByteArray("A/A.db3\0.png", 12);
    QTest::newRow("line feed") << QByteArray("A/x\ny");
    QTest::newRow("escape") << QByteArray("A/x\x1by");
    QTest::newRow("delete") << QByteArray("A/x\x7fy");
}

void TestProjectFolders::controlCharactersInNamesAreRefused()
{
    QFETCH(QByteArray, name);
    writeFile(path("zone/target/keep.db3"), "keep");
    const QStringList before = tree(path("zone"));
    // Control characters become underscores, keeping the length so the real bytes can be patched
    // in without moving any offset.
    QByteArray standIn = name;
    for (char &c : standIn) {
        if (quint8(c) < 0x20 || quint8(c) == 0x7f)
            c = '_';
    }
    // fromLatin1 maps each byte to one character, so the written name matches the bytes patchZip
    // searches for.
    QVERIFY(writeZip(path("control.zip"), {{"A/A.db3", "db", false}, {QString::fromLatin1(standIn), "evil", false}}));
    // Overwrites the name at its offset in the local header (30) and the central record (46).
    QVERIFY(patchZip(path("control.zip"), standIn, false, 30, name));
    QVERIFY(patchZip(path("control.zip"), standIn, true, 46, name));
    {
        // The fixture holds the name the row gives, control characters and all.
        QuaZip zip(path("control.zip"));
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QStringList names;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            QVERIFY(zip.getCurrentFileInfo(&info));
            names.append(info.name);
        }
        // The archive now yields the control characters in the second name.
        QCOMPARE(names, (QStringList{"A/A.db3", QString::fromLatin1(name.constData(), name.size())}));
    }

    ArchiveFailure failure = ArchiveFailure::None;
    // The failure out-parameter tells refusal apart from other failures.
    QVERIFY(!extractProjectArchive(path("control.zip"), path("zone/target"), testdisk::disk(), &failure));
    QCOMPARE(failure, ArchiveFailure::Refused);
    QCOMPARE(tree(path("zone")), before);
}

void TestProjectFolders::storedNameIsCheckedWhateverItsFlag_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("flagged"); // names flagged as UTF-8, which the zip library decodes up to a NUL only
    for (const bool flagged : {true, false}) {
        const char *flag = flagged ? "UTF-8 flag" : "no flag";
        // 23 bytes. Decoded up to the NUL, this reads "Home/photo.png", a harmless name, so the
        // check must look at the stored bytes.
        QTest::addRow("%s: a name hidden behind a NUL", flag) << QByteArray("Home/photo.png\0evil.exe", 23) << flagged;
        QTest::addRow("%s: a folder that would become a file", flag) << QByteArray("Ho\0e/Ho\0e.db3", 13) << flagged;
        QTest::addRow("%s: NUL at the end", flag) << QByteArray("Home/x.png\0", 11) << flagged;
        QTest::addRow("%s: unit separator", flag) << QByteArray("Home/x\x1f.png") << flagged;
        QTest::addRow("%s: delete", flag) << QByteArray("Home/x\x7f.png") << flagged;
    }
}

void TestProjectFolders::storedNameIsCheckedWhateverItsFlag()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, flagged);
    writeFile(path("zone/target/keep.db3"), "keep");
    const QStringList before = tree(path("zone"));
    QByteArray standIn = name;
    for (char &c : standIn) {
        if (quint8(c) < 0x20 || quint8(c) == 0x7f)
            c = '_';
    }
    const QString zipPath = path("stored.zip");
    // Written with or without the UTF-8 flag according to the row.
    QVERIFY(
        writeZip(zipPath, {{"Home/Home.db3", "db", false}, {QString::fromLatin1(standIn), "evil", false}}, flagged));
    QVERIFY(patchZip(zipPath, standIn, false, 30, name));
    QVERIFY(patchZip(zipPath, standIn, true, 46, name));
    {
        QuaZip zip(zipPath);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QVERIFY(zip.goToFirstFile());
        // The second entry is the patched one.
        QVERIFY(zip.goToNextFile());
        QuaZipFileInfo64 info;
        QVERIFY(zip.getCurrentFileInfo(&info));
        QCOMPARE(bool(info.flags & 0x800), flagged);
    }
    // Apart from that one name the archive is a sound project archive.
    QVERIFY(writeZip(path("sound.zip"), {{"Home/Home.db3", "db", false}, {"Home/x.png", "png", false}}, flagged));
    QVERIFY(isProjectArchive(path("sound.zip")));

    QVERIFY(!isProjectArchive(zipPath));
    ArchiveFailure failure = ArchiveFailure::None;
    QVERIFY(!extractProjectArchive(zipPath, path("zone/target"), testdisk::disk(), &failure));
    QCOMPARE(failure, ArchiveFailure::Refused);
    QCOMPARE(tree(path("zone")), before);
}

void TestProjectFolders::fullDiskIsToldApart()
{
    // The system's always-full device answers every write as a full disk does.
    QFile full("/dev/full");
    QVERIFY(full.open(QIODevice::WriteOnly));
    QCOMPARE(writeToFile(full, QByteArray(100000, 'x')), WriteResult::DiskFull);

    QFile plain(path("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    QCOMPARE(writeToFile(plain, "data"), WriteResult::Written);
    plain.close();
    QFile readOnly(path("plain"));
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    // Writing to a file opened read-only fails, but is not reported as a full disk.
    QCOMPARE(writeToFile(readOnly, "data"), WriteResult::Failed);

    // The seam: room for 10 bytes more, then full.
    testdisk::disk().setWritesFailAfter(10);
    QFile seam(path("seam"));
    QVERIFY(seam.open(QIODevice::WriteOnly));
    // After 8 bytes only 2 of the 10 remain, so the next 8 are reported DiskFull, and once full
    // the disk stays full until reset with -1.
    QCOMPARE(testdisk::disk().write(seam, "12345678"), WriteResult::Written);
    QCOMPARE(testdisk::disk().write(seam, "12345678"), WriteResult::DiskFull);
    QCOMPARE(testdisk::disk().write(seam, "1"), WriteResult::DiskFull);
    testdisk::disk().setWritesFailAfter(-1);
    QCOMPARE(testdisk::disk().write(seam, "1"), WriteResult::Written);

    // The real disk either has room or its limit is 0; either way the two answers agree.
    QVERIFY(!noRoomForArchives(m_root.path(), testdisk::disk()) ||
            archiveSizeLimit(m_root.path(), testdisk::disk()) == 0);
    testdisk::disk().setRoom(0);
    QVERIFY(noRoomForArchives(m_root.path(), testdisk::disk()));
    testdisk::disk().setRoom(5000);
    // A room set on the test disk is used as it stands, with no reserve taken off: 5000 gives
    // 5000.
    QCOMPARE(archiveSizeLimit(m_root.path(), testdisk::disk()), qint64(5000));
    QVERIFY(!noRoomForArchives(m_root.path(), testdisk::disk()));
    testdisk::disk().setRoom(-1);
}

void TestProjectFolders::diskThatFillsDuringAWriteIsFull_data()
{
    QTest::addColumn<int>("piece");
    // One write larger than the room left, which the disk cuts short; and small writes, the last of which the
    // disk cuts short when it is flushed.
    QTest::newRow("one large write") << 200 * 1024;
    QTest::newRow("pieces of 1000 bytes") << 1000;
    QTest::newRow("pieces of 20000 bytes") << 20000;
}

void TestProjectFolders::diskThatFillsDuringAWriteIsFull()
{
    QFETCH(int, piece);
    const QString disk = path("small");
    QVERIFY(QDir().mkpath(disk));
    // The macro is given the folder and a size of 64 KiB; the folder is unmounted at the end.
    REQUIRE_SMALL_DISK(disk, 64 * 1024);
    WriteResult result = WriteResult::Written;
    qint64 written = 0;
    {
        QFile file(disk + "/archive.zip");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Stops at the first answer other than Written, or after 1 MiB, far beyond the disk's
        // size, so a disk that never fills cannot loop for ever.
        while (result == WriteResult::Written && written < 1024 * 1024) {
            result = writeToFile(file, QByteArray(piece, 'x'));
            if (result == WriteResult::Written)
                written += piece;
        }
    }
    QVERIFY(smalldisk::unmount(disk));
    QCOMPARE(result, WriteResult::DiskFull);
    // Only pieces reported Written are counted, and they must stay below the disk's 64 KiB.
    QVERIFY2(written < 64 * 1024, qPrintable(QString::number(written)));
}

void TestProjectFolders::sizeLimitWithoutAMountTable()
{
    // An empty file system of 300 MiB: 44 MiB above the reserve of 256 MiB.
    const QString disk = path("mounted");
    QVERIFY(QDir().mkpath(disk));
    REQUIRE_SMALL_DISK(disk, qint64(300) << 20);
    // 300 MiB less the 256 MiB reserve.
    const qint64 expected = qint64(44) << 20;
    QCOMPARE(archiveSizeLimit(disk, testdisk::disk()), expected);

    // As in a chroot: the mount table has no answer for the disk (none at all, or the root file system's), the
    // file system still has.
    const QString hidden = smalldisk::hideMountTable();
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden));
    const QStorageInfo blind(disk);
    // The mount table either has no entry for the disk or names another root, confirming it really
    // is hidden.
    const bool tableBlind = !blind.isValid() || blind.rootPath() != disk;
    const qint64 limit = archiveSizeLimit(disk, testdisk::disk());
    const qint64 limitBelow = archiveSizeLimit(disk + "/not/yet/there", testdisk::disk());
    testdisk::disk().setArchiveSizeCap(1000);
    const qint64 capped = archiveSizeLimit(disk, testdisk::disk());
    testdisk::disk().setArchiveSizeCap(0);
    // The mount table is shown again and the disk unmounted before any comparison, so a failing
    // one leaves neither hidden nor mounted.
    QVERIFY(smalldisk::showMountTable());
    QVERIFY(smalldisk::unmount(disk));
    QVERIFY(tableBlind);
    QCOMPARE(limit, expected);
    QCOMPARE(limitBelow, expected);
    QCOMPARE(capped, qint64(1000));
}

void TestProjectFolders::checkFindsWhatAnImportWouldMeet_data()
{
    QTest::addColumn<QList<ZipEntry>>("entries");
    QTest::addColumn<QString>("damage"); // as in brokenArchiveChangesNothing, and "shorter"
    QTest::addColumn<qint64>("room");    // bytes of room seen, -1 for the disk's own
    QTest::addColumn<qint64>("cap");     // 0 for the usual cap
    QTest::addColumn<ArchiveFailure>("expected");
    const ZipEntry good{"A/A.db3", "db", false};
    const ZipEntry second{"A/photo_Room_1.png", QByteArray(20000, 'p'), false};
    const QList<ZipEntry> project{good, second};
    QTest::newRow("sound") << project << "" << qint64(-1) << qint64(0) << ArchiveFailure::None;
    QTest::newRow("wrong checksum") << project << "crc" << qint64(-1) << qint64(0) << ArchiveFailure::Refused;
    QTest::newRow("yields more than declared")
        << project << "longer" << qint64(-1) << qint64(0) << ArchiveFailure::Refused;
    QTest::newRow("yields fewer than declared")
        << project << "shorter" << qint64(-1) << qint64(0) << ArchiveFailure::Refused;
    QTest::newRow("data that does not inflate")
        << project << "inflate" << qint64(-1) << qint64(0) << ArchiveFailure::Refused;
    // 20002 bytes to unpack.
    QTest::newRow("just within the room") << project << "" << qint64(20002) << qint64(0) << ArchiveFailure::None;
    // One byte short of room gives NoRoom.
    QTest::newRow("beyond the room") << project << "" << qint64(20001) << qint64(0) << ArchiveFailure::NoRoom;
    // A cap one byte below what the archive holds is a refusal rather than a lack of room.
    QTest::newRow("beyond any archive") << project << "" << qint64(-1) << qint64(20001) << ArchiveFailure::Refused;
    // No database in the project folder, so the check refuses it.
    QTest::newRow("no project database") << QList<ZipEntry>{{"A/notes.txt", "notes", false}} << "" << qint64(-1)
                                         << qint64(0) << ArchiveFailure::Refused;
    // A link marked only by its attributes.
    QTest::newRow("a link") << QList<ZipEntry>{good, {"A/link", "A.db3", false, LinkAttr, {}}} << "" << qint64(-1)
                            << qint64(0) << ArchiveFailure::Refused;
}

void TestProjectFolders::checkFindsWhatAnImportWouldMeet()
{
    QFETCH(QList<ZipEntry>, entries);
    QFETCH(QString, damage);
    QFETCH(qint64, room);
    QFETCH(qint64, cap);
    QFETCH(ArchiveFailure, expected);
    QVERIFY(writeZip(path("sent.zip"), entries));
    const QByteArray name = entries.last().name.toUtf8();
    if (damage == "crc") {
        QVERIFY(patchZip(path("sent.zip"), name, false, 14, littleEndian32(0x12345678)));
        QVERIFY(patchZip(path("sent.zip"), name, true, 16, littleEndian32(0x12345678)));
    } else if (damage == "longer" || damage == "shorter") {
        // The second entry holds 20000 bytes: 100 declares fewer, 30000 more.
        const quint32 declared = damage == "longer" ? 100 : 30000;
        QVERIFY(patchZip(path("sent.zip"), name, false, 22, littleEndian32(declared)));
        QVERIFY(patchZip(path("sent.zip"), name, true, 24, littleEndian32(declared)));
    } else if (damage == "inflate") {
        // The entry's first data byte starts a deflate block of the reserved type 3.
        QByteArray zip = readAll(path("sent.zip"));
        // The name's first occurrence is in the local header, which precedes the central
        // directory; the header starts 30 bytes before it.
        const int header = zip.indexOf(name) - 30;
        QVERIFY(header >= 0);
        const auto le16 = [&zip](int at) { return quint8(zip.at(at)) | quint8(zip.at(at + 1)) << 8; };
        // Data starts after the 30-byte header, the name (length at 26) and the extra field
        // (length at 28). 0xFF sets the final-block bit and makes the next two bits 11, the
        // reserved block type.
        zip[header + 30 + le16(header + 26) + le16(header + 28)] = char(0xFF);
        writeFile(path("sent.zip"), zip);
    }
    // Existing content the check must leave alone.
    writeFile(path("zone/Old/Old.db3"), "old");
    // The whole root, sent.zip included, so any byte the check writes shows.
    const QStringList before = tree(m_root.path());

    testdisk::disk().setRoom(room);
    testdisk::disk().setArchiveSizeCap(cap);
    const ArchiveFailure found = checkProjectArchive(path("sent.zip"), path("zone"), testdisk::disk());
    // The import meets the same.
    ArchiveFailure met = ArchiveFailure::None;
    // Unpacked into a hidden folder inside zone, which is removed before the comparison.
    const bool unpacked = extractProjectArchive(path("sent.zip"), path("zone/.import-check"), testdisk::disk(), &met);
    testdisk::disk().setRoom(-1);
    testdisk::disk().setArchiveSizeCap(0);
    QCOMPARE(found, expected);
    // An archive without a project database unpacks; it is the import that finds no project in it.
    if (isProjectArchive(path("sent.zip"))) {
        QCOMPARE(met, expected);
        QCOMPARE(unpacked, expected == ArchiveFailure::None);
    }
    // The check writes nothing.
    QDir(path("zone/.import-check")).removeRecursively();
    QCOMPARE(tree(m_root.path()), before);
}

void TestProjectFolders::unpackingOnAFullDiskSaysSo_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no room for what the archive declares") << "room";
    QTest::newRow("disk fills up while unpacking") << "writes";
}

void TestProjectFolders::unpackingOnAFullDiskSaysSo()
{
    QFETCH(QString, how);
    // 60000 bytes to unpack in all.
    QVERIFY(writeZip(path("in.zip"), {{"A/A.db3", QByteArray(30000, 'a'), false},
                                      {"A/photo_Room_1.png", QByteArray(30000, 'p'), false}}));
    writeFile(path("zone/target/keep.db3"), "keep");
    const QStringList before = tree(path("zone"));
    // With room of 40000 the archive is refused up front; with writes failing after 40000 it fails
    // midway. Both must say NoRoom and leave the zone as it was.
    if (how == "room")
        testdisk::disk().setRoom(40000);
    else
        testdisk::disk().setWritesFailAfter(40000);
    ArchiveFailure failure = ArchiveFailure::None;
    const bool unpacked = extractProjectArchive(path("in.zip"), path("zone/target"), testdisk::disk(), &failure);
    testdisk::disk().setRoom(-1);
    testdisk::disk().setWritesFailAfter(-1);
    QVERIFY(!unpacked);
    QCOMPARE(failure, ArchiveFailure::NoRoom);
    QCOMPARE(tree(path("zone")), before);

    // With room again the same archive unpacks.
    QVERIFY(extractProjectArchive(path("in.zip"), path("zone/target"), testdisk::disk(), &failure));
    QCOMPARE(failure, ArchiveFailure::None);
}

QTEST_GUILESS_MAIN(TestProjectFolders)
#include "tst_projectfolders.moc"
