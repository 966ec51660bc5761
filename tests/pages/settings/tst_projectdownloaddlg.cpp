// The download dialog's wait for another station: stray and slow peers on the receiver's port must not end it.
// The beacons are heard by a simulated device; senders are raw sockets and trickling peers on loopback.

#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/httpclient.h"
#include "devicelink/httpserver.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/settings/projectdownloaddlg.h"
#include "pages/settings/projecttransfer.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/tricklingpeer.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

const quint16 udpPort = 16400;
const quint16 tcpPort = 16410;
const char hostIp[] = "127.0.0.2";

QString lastToast(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

// The bytes of an archive with these entries, names flagged as UTF-8 as a station writes them. A name may hold
// bytes no packer writes: the entry is written under a stand-in of the same length and the bytes put back.
QByteArray zipOf(const QString &folder, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    const QString path = folder + "/built.zip";
    QFile::remove(path);
    QList<QPair<QByteArray, QByteArray>> standIns;
    {
        QuaZip zip(path);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate))
            return QByteArray();
        for (const auto &entry : entries) {
            QByteArray standIn = entry.first;
            for (char &c : standIn) {
                if (quint8(c) < 0x20)
                    c = '_';
            }
            standIns.append({standIn, entry.first});
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromUtf8(standIn))))
                return QByteArray();
            file.write(entry.second);
            file.close();
        }
        zip.close();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    for (const auto &standIn : standIns)
        bytes.replace(standIn.first, standIn.second);
    return bytes;
}

// The offset of the first entry's data in an archive: after its local header, name and extra field.
int firstEntryData(const QByteArray &zip)
{
    const auto le16 = [&zip](int at) { return quint8(zip.at(at)) | quint8(zip.at(at + 1)) << 8; };
    return 30 + le16(26) + le16(28);
}

quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

class TestProjectDownloadDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void strayConnectionLeavesTheWait_data();
    void strayConnectionLeavesTheWait();
    void slowSenderLosesTheSlot();
    void archiveIsCheckedBeforeTheSenderIsAnswered_data();
    void archiveIsCheckedBeforeTheSenderIsAnswered();
    void diskThatFillsDuringAReceiveSaysSo();

private:
    // Starts the wait with beacons heard by listener; the beacon interval is shortened.
    void startWaiting(ProjectDownloadDlg &download);
    QString archive();

    QTemporaryDir home;
};

void TestProjectDownloadDlg::initTestCase()
{
    QVERIFY(home.isValid());
    testenv::useFreshHome(home);
}

void TestProjectDownloadDlg::init()
{
    gAppDirPath = home.path() + "/app";
    QDir(gAppDirPath).removeRecursively();
    QVERIFY(QDir().mkpath(databaseFolderPath()));
    QVERIFY(createProjectXml());
    gNetworkType = LocalNetwork;
    gHostIp = hostIp;
    gBroadcastSocket.setPorts(udpPort, tcpPort);
    gBroadcastSocket.setKeepAliveInterval(3600 * 1000);
    gBroadcastSocket.setLocalAddress(1, 254);
}

void TestProjectDownloadDlg::cleanup()
{
    testdisk::disk().setRoom(-1);
    // A test stopped early leaves its small disk mounted.
    smalldisk::unmount(databaseFolderPath());
    gBroadcastSocket.shutDown();
    gHostIp.clear();
}

void TestProjectDownloadDlg::startWaiting(ProjectDownloadDlg &download)
{
    QVERIFY(gBroadcastSocket.connectNetwork());
    download.codeField()->setText("0042");
    download.pushButtonDownloadDevice_clicked();
    QVERIFY(download.isTransferring());
    QVERIFY(download.httpServer());
    download.beaconTimer()->setInterval(20);
}

// A project archive as the sending station packs it.
QString TestProjectDownloadDlg::archive()
{
    const QString saved = gAppDirPath;
    gAppDirPath = home.path() + "/sender";
    QDir(gAppDirPath).removeRecursively();
    QDir().mkpath(projectFolderPath("Harbour"));
    QFile db(projectFolderPath("Harbour") + "/Harbour.db3");
    db.open(QIODevice::WriteOnly);
    db.write("harbour database");
    db.close();
    const QString zip = gAppDirPath + "/sent.zip";
    const bool packed = compressProjects({"Harbour"}, zip);
    gAppDirPath = saved;
    return packed ? zip : QString();
}

void TestProjectDownloadDlg::strayConnectionLeavesTheWait_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("GET") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    QTest::newRow("binary") << QByteArray("\x16\x03\x01\x02\x00\x01", 6);
    QTest::newRow("POST without length") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\n\r\nPK");
}

void TestProjectDownloadDlg::strayConnectionLeavesTheWait()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QByteArray, request);
    SimulatedDevice listener(3, 9, udpPort);
    QVERIFY(listener.isBound());
    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy toasts(&download, &MyDialog::signalsInformation);
    startWaiting(download);

    QTcpSocket stray;
    stray.connectToHost(QHostAddress(hostIp), HttpServer::DefaultPort);
    QVERIFY(stray.waitForConnected(5000));
    stray.write(request);
    QTRY_COMPARE(stray.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(stray.readAll(), QByteArray());

    // Still waiting, still announcing itself, and not a word about the stray.
    QVERIFY(download.isTransferring());
    QVERIFY(download.beaconTimer()->isActive());
    QVERIFY(toasts.isEmpty());
    const int beacons = listener.framesFromStation.size();
    QTRY_VERIFY(listener.framesFromStation.size() > beacons + 2);

    // The real sender comes through.
    const QString zip = archive();
    QVERIFY(!zip.isEmpty());
    HttpClient sender;
    QSignalSpy sent(&sender, &HttpClient::signalsReplyFinished);
    sender.uploadFile(QString("http://%1:%2").arg(hostIp).arg(HttpServer::DefaultPort), zip, 0);
    QCOMPARE(sent.count(), 1);
    QTRY_COMPARE(lastToast(toasts), QString("success."));
    QVERIFY(download.projectImported);
    QVERIFY(QFile::exists(projectFolderPath("Harbour") + "/Harbour.db3"));
}

void TestProjectDownloadDlg::slowSenderLosesTheSlot()
{
    REQUIRE_PRIVATE_NETWORK();
    SimulatedDevice listener(3, 9, udpPort);
    QVERIFY(listener.isBound());
    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy toasts(&download, &MyDialog::signalsInformation);
    startWaiting(download);
    download.httpServer()->setBodyDeadline(300, 1000 * 1000 * 1000);

    // A valid header, then a body byte now and then: the bytes are stored, then the sender is dropped.
    TricklingPeer slow("POST / HTTP/1.1\r\nContent-Type: application/zip\r\ndeviceType: 0\r\n"
                       "Content-Length: 1000000\r\n\r\nPK");
    QVERIFY(slow.connectTo(HttpServer::DefaultPort, QHostAddress(hostIp)));
    QTRY_VERIFY_WITH_TIMEOUT(slow.closed(), 10000);
    QCOMPARE(lastToast(toasts), QString("Invalid data."));
    QVERIFY(download.isTransferring());
    QVERIFY(download.beaconTimer()->isActive());

    // The slot is free and nothing of the slow sender's bytes is left in the archive of the real one.
    const QString zip = archive();
    QVERIFY(!zip.isEmpty());
    HttpClient sender;
    QSignalSpy sent(&sender, &HttpClient::signalsReplyFinished);
    sender.uploadFile(QString("http://%1:%2").arg(hostIp).arg(HttpServer::DefaultPort), zip, 0);
    QCOMPARE(sent.count(), 1);
    QTRY_COMPARE(lastToast(toasts), QString("success."));
    QVERIFY(download.projectImported);
    QVERIFY(QFile::exists(projectFolderPath("Harbour") + "/Harbour.db3"));
}

void TestProjectDownloadDlg::archiveIsCheckedBeforeTheSenderIsAnswered_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("answer"); // the first line of it
    QTest::addColumn<QString>("toast");
    QTest::addColumn<qint64>("room"); // bytes of room the receiver sees, -1 for the disk's own
    const QByteArray refused = "HTTP/1.1 400 Invalid project archive";
    const QString invalid = "Invalid project archive!";
    const QString folder = home.path();
    QTest::newRow("a project archive") << zipOf(folder, {{"Harbour/Harbour.db3", "harbour database"}})
                                       << QByteArray("HTTP/1.1 200 OK") << "success." << qint64(-1);
    QTest::newRow("no zip") << QByteArray("PK\x03\x04 and then nothing of a zip") << refused << invalid << qint64(-1);
    QTest::newRow("no project database") << zipOf(folder, {{"Harbour/notes.txt", "notes"}}) << refused << invalid
                                         << qint64(-1);
    QTest::newRow("a name cut at a NUL under the UTF-8 flag")
        << zipOf(folder,
                 {{"Harbour/Harbour.db3", "harbour database"}, {QByteArray("Harbour/photo.png\0evil.exe", 26), "evil"}})
        << refused << invalid << qint64(-1);

    // Names and layout right, data damaged: the import would refuse it, so the sender hears so.
    const QByteArray damaged = "HTTP/1.1 400 Damaged project archive";
    const QByteArray database = "harbour database, harbour database, harbour database";
    const QByteArray sound = zipOf(folder, {{"Harbour/Harbour.db3", database}});
    QByteArray wrongChecksum = sound;
    const QByteArray crc = littleEndian32(crc32Of(database));
    // In the local header, the central directory and any data descriptor.
    QVERIFY(wrongChecksum.count(crc) >= 2);
    wrongChecksum.replace(crc, littleEndian32(crc32Of(database) ^ 0x00010000u));
    QTest::newRow("data failing its checksum") << wrongChecksum << damaged << invalid << qint64(-1);
    QByteArray notInflating = sound;
    // A deflate block of the reserved type 3.
    notInflating[firstEntryData(notInflating)] = char(0xFF);
    QTest::newRow("data failing to inflate") << notInflating << damaged << invalid << qint64(-1);
    QByteArray secondDamaged =
        zipOf(folder, {{"Harbour/Harbour.db3", database}, {"Harbour/photo_Room_1.png", database}});
    const int second = secondDamaged.indexOf("Harbour/photo_Room_1.png");
    QVERIFY(second > 0);
    secondDamaged[second - 30 + firstEntryData(secondDamaged.mid(second - 30))] = char(0xFF);
    QTest::newRow("a later entry's data damaged") << secondDamaged << damaged << invalid << qint64(-1);

    // A small archive that unpacks to more than the disk has room for.
    QTest::newRow("unpacks beyond the free space")
        << zipOf(folder, {{"Harbour/Harbour.db3", QByteArray(200000, 'h')}})
        << QByteArray("HTTP/1.1 413 The disk is full") << "The disk is full: the projects cannot be imported!"
        << qint64(100000);
    QTest::newRow("unpacks to just the free space")
        << zipOf(folder, {{"Harbour/Harbour.db3", QByteArray(200000, 'h')}}) << QByteArray("HTTP/1.1 200 OK")
        << "success." << qint64(200000 + 1000);
}

void TestProjectDownloadDlg::archiveIsCheckedBeforeTheSenderIsAnswered()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, answer);
    QFETCH(QString, toast);
    QFETCH(qint64, room);
    QVERIFY(!body.isEmpty());
    SimulatedDevice listener(3, 9, udpPort);
    QVERIFY(listener.isBound());
    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy toasts(&download, &MyDialog::signalsInformation);
    startWaiting(download);
    testdisk::disk().setRoom(room);

    // A client of any kind (curl, say) learns from the answer whether the archive was taken.
    QTcpSocket sender;
    sender.connectToHost(QHostAddress(hostIp), HttpServer::DefaultPort);
    QVERIFY(sender.waitForConnected(5000));
    sender.write("POST / HTTP/1.1\r\nHost: station\r\nContent-Type: application/zip\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray received;
    connect(&sender, &QTcpSocket::readyRead, &sender, [&] { received += sender.readAll(); });
    QTRY_COMPARE(sender.state(), QAbstractSocket::UnconnectedState);
    received += sender.readAll();
    QCOMPARE(received.left(received.indexOf("\r\n")), answer);
    // The receiving station tells what it always told (and names a folder it did not import).
    QTRY_VERIFY2(lastToast(toasts).startsWith(toast), qPrintable(lastToast(toasts)));
    testdisk::disk().setRoom(-1);
    QCOMPARE(download.projectImported, toast == "success.");
    QCOMPARE(QFile::exists(projectFolderPath("Harbour") + "/Harbour.db3"), toast == "success.");
    QVERIFY(!QFileInfo::exists(projectFolderPath("Harbour") + "/photo.png"));
}

void TestProjectDownloadDlg::diskThatFillsDuringAReceiveSaysSo()
{
    REQUIRE_PRIVATE_NETWORK();
    // The database folder on a disk of 128 KiB, which the archive of 400 KB fills while it arrives.
    REQUIRE_SMALL_DISK(databaseFolderPath(), 128 * 1024);
    QVERIFY(createProjectXml());
    QByteArray body(400 * 1024, Qt::Uninitialized);
    // What the bytes are does not matter: the disk fills before the archive could be looked at.
    for (int i = 0; i < body.size(); ++i)
        body[i] = char((quint32(i) * 7919u + quint32(i) / 251u) & 0xFFu);
    SimulatedDevice listener(3, 9, udpPort);
    QVERIFY(listener.isBound());
    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy toasts(&download, &MyDialog::signalsInformation);
    // Room as far as the checks before the receive can see: the disk fills only while it is written.
    testdisk::disk().setRoom(qint64(64) << 20);
    startWaiting(download);

    QTcpSocket sender;
    sender.connectToHost(QHostAddress(hostIp), HttpServer::DefaultPort);
    QVERIFY(sender.waitForConnected(5000));
    sender.write("POST / HTTP/1.1\r\nHost: station\r\nContent-Type: application/zip\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray received;
    connect(&sender, &QTcpSocket::readyRead, &sender, [&] { received += sender.readAll(); });
    QTRY_COMPARE(sender.state(), QAbstractSocket::UnconnectedState);
    received += sender.readAll();
    testdisk::disk().setRoom(-1);

    // Both stations learn that the disk is full, once.
    QCOMPARE(received.left(received.indexOf("\r\n")), QByteArray("HTTP/1.1 413 The disk is full"));
    QTRY_VERIFY(!download.isTransferring());
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(lastToast(toasts), QString("The disk is full: the archive cannot be received!"));
    QVERIFY(!download.projectImported);
    // What arrived is gone again.
    QCOMPARE(QDir(databaseFolderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"project.xml"}));
    QVERIFY(smalldisk::unmount(databaseFolderPath()));
}

QTEST_MAIN(TestProjectDownloadDlg)
#include "tst_projectdownloaddlg.moc"
