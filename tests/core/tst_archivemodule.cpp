// The archive module is loaded on the first archive or workbook: one that cannot be loaded fails every archive and
// workbook of the run with its reason, touches no file and never crashes; the module built into the program packs,
// checks and unpacks.

#include "core/archivemodule.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/xlsxwriter.h"
#include "tests/support/testdisk.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestArchiveModule : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void moduleThatCannotLoadFailsEveryArchive_data();
    void moduleThatCannotLoadFailsEveryArchive();
    void builtInModulePacksAndUnpacks();

private:
    void writeFile(const QString &path, const QByteArray &content);

    QScopedPointer<QTemporaryDir> dir;
};

void TestArchiveModule::writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

void TestArchiveModule::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    gAppDirPath = dir->path();
    writeFile(projectFolderPath("Hotel") + "/Hotel.db3", "a project");
}

void TestArchiveModule::moduleThatCannotLoadFailsEveryArchive_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << false;
    QTest::newRow("not a module") << true;
}

void TestArchiveModule::moduleThatCannotLoadFailsEveryArchive()
{
    QFETCH(bool, present);
    const QString module = dir->filePath("modules/libstationarchives.so");
    if (present)
        writeFile(module, "not a module");

    // A good archive, packed while the module loads, to be refused unread once it cannot.
    const QString archive = dir->filePath("good.zip");
    QVERIFY(compressProjects({"Hotel"}, archive));
    QVERIFY(isProjectArchive(archive));

    const ArchiveModule broken(module);
    // Said once for the run, with the loader's reason.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^project archives and workbooks cannot be read or written: the archive "
                                            "module cannot be loaded: .*" +
                                            QRegularExpression::escape(module)));
    const QString packed = dir->filePath("packed.zip");
    QVERIFY(!compressProjects({"Hotel"}, packed, broken));
    QVERIFY(!QFile::exists(packed));
    QVERIFY(!isProjectArchive(archive, broken));
    QCOMPARE(checkProjectArchive(archive, databaseFolderPath(), testdisk::disk(), broken), ArchiveFailure::Refused);
    const QString target = dir->filePath("unpacked");
    writeFile(target + "/kept.txt", "kept");
    ArchiveFailure failure = ArchiveFailure::None;
    QVERIFY(!extractProjectArchive(archive, target, testdisk::disk(), &failure, broken));
    QCOMPARE(failure, ArchiveFailure::Refused);
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{"kept.txt"});

    // The export says why, and leaves the file it would have replaced as it was.
    const QString book = dir->filePath("log.xlsx");
    writeFile(book, "an older export");
    XlsxWriter writer(book, broken);
    QVERIFY(!writer.begin("log"));
    QVERIFY(!writer.commit());
    QVERIFY2(writer.errorString().contains("archive module cannot be loaded"), qPrintable(writer.errorString()));
    QFile older(book);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("an older export"));
}

void TestArchiveModule::builtInModulePacksAndUnpacks()
{
    const QString archive = dir->filePath("out.zip");
    QVERIFY(compressProjects({"Hotel"}, archive));
    QCOMPARE(checkProjectArchive(archive, databaseFolderPath(), testdisk::disk()), ArchiveFailure::None);
    const QString target = dir->filePath("unpacked");
    QVERIFY(extractProjectArchive(archive, target, testdisk::disk()));
    QFile database(target + "/Hotel/Hotel.db3");
    QVERIFY(database.open(QIODevice::ReadOnly));
    QCOMPARE(database.readAll(), QByteArray("a project"));
}

QTEST_GUILESS_MAIN(TestArchiveModule)
#include "tst_archivemodule.moc"
