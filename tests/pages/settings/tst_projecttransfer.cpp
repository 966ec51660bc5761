// Project transfer: the import of received archives, the exchange-server ways of both dialogs and the
// station-to-station way with its beacons. The project list, the database folder and the ini file are
// observed directly; the exchange server and the other station are simulated on loopback.

#include "core/appsettings.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/httpclient.h"
#include "devicelink/httpserver.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/settings/pagesettingproject.h"
#include "pages/settings/projectdownloaddlg.h"
#include "pages/settings/projectsettingitem.h"
#include "pages/settings/projecttransfer.h"
#include "pages/settings/projectuploaddlg.h"
#include "tests/support/busprobe.h"
#include "tests/support/exchangeserver.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/tricklingpeer.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <quazip/JlCompress.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <memory>

namespace {

// Drives the project import function, both transfer dialogs and the project settings page against
// an application folder that is rebuilt for every test, then checks the folders on disk, the
// project list and the ini settings. init creates the folder with the listed projects Home and
// 143005 before each test, and cleanup stops the simulated exchange server and the bus socket so
// that each test starts from the same state with its ports free again. Helpers pack archives in
// separate sender folders, write raw zips, snapshot folder trees and build beacon payloads.
// CannedReceiver stands in for a receiving station, or for a server whose answer each test sets.
// Network tests start the bus with startLink and send frames from a UDP socket to the loopback
// broadcast address.
const quint16 udpPort = 16500;
const quint16 tcpPort = 16510;
const char hostIp[] = "127.0.0.2";
const QHostAddress broadcastAll(QStringLiteral("127.255.255.255"));

// An unreadable or missing file gives an empty array, so a comparison against expected content
// fails instead of aborting the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Creates the parent folders first, so a project folder that does not exist yet can be written
    // in one call.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Every path below root with its size, hidden entries included, so that any leftover shows.
QMap<QString, qint64> snapshot(const QString &root)
{
    // Keys are paths relative to root, with their leading slash kept, and folders get -1 in place
    // of a size, so a change of either kind makes two snapshots differ.
    QMap<QString, qint64> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.insert(it.filePath().mid(root.size()), it.fileInfo().isDir() ? -1 : it.fileInfo().size());
    }
    return files;
}

QStringList listedProjects()
{
    // Names come in the order of the project list, not sorted: after init that is Home, then
    // 143005, then whatever was added.
    QStringList names;
    getProjectNames(names);
    return names;
}

// Archive entries written as they stand, so a test can write what no honest packer would.
void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    // mdCreate makes a new archive at path, and every entry name is stored exactly as given, so
    // names with "../" or an absolute path end up inside the zip.
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto &entry : entries) {
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)));
        file.write(entry.second);
        file.close();
    }
    zip.close();
}

// The last toast of a dialog.
QString lastToast(const QSignalSpy &spy)
{
    // The first argument of signalsInformation holds the toast text. With no toast, an empty
    // string is returned, which matches no expected message.
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

// An HTTP receiver that answers every POST with a canned body, once told to (a slow peer holds the answer).
class CannedReceiver : public QTcpServer
{
public:
    // Sent as the JSON body of every answer, unless a test sets its own before any request
    // arrives.
    QByteArray answerBody = "POST data received!";
    // While set, finished requests wait in waiting until release(), so the sender stays inside its
    // transfer for as long as the test wants.
    bool holdAnswer = false;
    QList<QByteArray> requests; // whole requests, header and body
    QList<QTcpSocket *> waiting;
    // Runs when a whole request has arrived: the sender is then inside its nested loop.
    std::function<void()> onRequest;

    // Port 0 lets the system choose a free port, which tests read back through serverPort() and
    // put into a beacon.
    bool start() { return listen(QHostAddress::LocalHost, 0); }

    // Clears holdAnswer before answering the queued sockets, so requests arriving after this point
    // are answered at once.
    void release()
    {
        holdAnswer = false;
        for (QTcpSocket *socket : waiting)
            answer(socket);
        waiting.clear();
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        // The socket is a child of the server and is destroyed with it. The per-connection buffer
        // is freed when the peer disconnects.
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [buffer] { delete buffer; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            // Data may arrive in several pieces, so it is gathered until the header's blank line
            // and the whole body have arrived. For example, "Content-Length: 12" is lowercased,
            // read after its 15 characters as " 12", trimmed to 12, and the request counts as
            // whole once the buffer holds end + 4 + 12 bytes.
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray header = buffer->left(end).toLower();
            const int at = header.indexOf("content-length:");
            // A request without a content-length header counts as whole at its blank line.
            const int length = at < 0 ? 0 : header.mid(at + 15, header.indexOf("\r\n", at) - at - 15).trimmed().toInt();
            if (buffer->size() < end + 4 + length)
                return;
            // The whole request, header and body, is kept. Clearing the buffer lets a later
            // request on the same connection start fresh.
            requests.append(*buffer);
            buffer->clear();
            if (holdAnswer)
                waiting.append(socket);
            else
                answer(socket);
            // Runs after the answer has been written or queued, so a held request is still
            // unanswered while onRequest runs.
            if (onRequest)
                onRequest();
        });
    }

private:
    void answer(QTcpSocket *socket)
    {
        // Content-Length matches answerBody, and "Connection: close" followed by the disconnect
        // ends the exchange after a single answer.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(answerBody.size()) + "\r\nConnection: close\r\n\r\n" + answerBody);
        socket->disconnectFromHost();
    }
};

// Whether a dialog's client has been asked for anything: each request it makes ends in one of these signals before
// the call returns.
struct ClientCalls
{
    explicit ClientCalls(HttpClient *client)
        : finished(client, &HttpClient::signalsReplyFinished), failed(client, &HttpClient::signalsReplyErrorString)
    {
    }
    // True only while neither spy has caught a signal, that is, while the client has not finished
    // or failed any request.
    bool none() const { return finished.isEmpty() && failed.isEmpty(); }

    QSignalSpy finished;
    QSignalSpy failed;
};

// No request has reached the exchange server, nor is one on its way: the server has taken no connection, and none
// waits in its queue to be taken.
bool exchangeUntouched(ExchangeServer &server)
{
    // waitForNewConnection(0) polls without blocking, so a connection that is still queued, not
    // yet taken by the server, also counts as a touch.
    return server.requests().isEmpty() && server.findChildren<QTcpSocket *>().isEmpty() &&
           !server.waitForNewConnection(0);
}

QByteArray bodyOf(const QByteArray &request)
{
    // Everything after the first blank line, which is the body of a request that CannedReceiver
    // stored whole.
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

QByteArray beaconPayload(quint16 code, const QByteArray &address, quint16 port)
{
    QByteArray payload;
    payload.append(char(0x38)).append(char(code >> 8)).append(char(code & 0xFF));
    payload.append(address);
    payload.append(char(port >> 8)).append(char(port & 0xFF));
    return payload;
}

} // namespace

class TestProjectTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void findsVisibleFoldersIgnoringCase();
    void importChoosesFreeNames();
    void importTakesTheNextFreeNumber();
    void importKeepsFoldersWhoseNewNamesCollide();
    void importCountsAFolderOnDiskAsTaken();
    void brokenArchivesChangeNothing_data();
    void brokenArchivesChangeNothing();
    void foldersNotImportedAreNamed();
    void importOnAFullDiskChangesNothing_data();
    void importOnAFullDiskChangesNothing();
    void interruptedImportIsWholeAfterTheNextStart();
    void receiveOnAFullDiskSaysSo_data();
    void receiveOnAFullDiskSaysSo();

    void codeChecks_data();
    void codeChecks();
    void noExchangeServerSendsNothing();
    void serverRoundTrip();
    void largeProjectStreamsBothWays();
    void uploadRefusedByServer_data();
    void uploadRefusedByServer();
    void serverDownloadErrors_data();
    void serverDownloadErrors();
    void packFailureClearsTheTransfer();
    void closingADialogEndsItsTransfer_data();
    void closingADialogEndsItsTransfer();

    void deviceDownloadBeaconsAndImport();
    void deviceDownloadServerCannotStart();
    void stationUploadAnswersBeacons();
    void stationUploadLeavesTheBusFree();
    void stationUploadIgnoresCutShortBeacons_data();
    void stationUploadIgnoresCutShortBeacons();

    void pageButtonsOpenTheDialogs();

private:
    QString appDir() const { return home.path() + "/app"; }
    QString archiveOf(const QMap<QString, QByteArray> &projects);
    void startLink();

    // One temporary home for the whole run. The app folder below it is removed and rebuilt by init
    // for each test.
    QTemporaryDir home;
    // Owned here so that cleanup closes it even when a test fails halfway, freeing
    // ExchangeServerPort for the next test.
    std::unique_ptr<ExchangeServer> exchange;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestProjectTransfer::initTestCase()
{
    QVERIFY(home.isValid());
    // Points the test environment at the temporary home once, before any test runs.
    testenv::useFreshHome(home);
}

void TestProjectTransfer::init()
{
    // Removing the app folder first drops anything an earlier test left behind, so snapshots start
    // from the same tree.
    QDir(appDir()).removeRecursively();
    gAppDirPath = appDir();
    QVERIFY(QDir().mkpath(databaseFolderPath()));
    // The new list holds Home: the tests expect Home ahead of 143005 in the project list.
    QVERIFY(createProjectXml());
    // A project named like a time of day must survive every temporary file of a transfer.
    QVERIFY(addProject("143005"));
    writeFile(projectFolderPath("Home") + "/Home.db3", "home database");
    writeFile(projectFolderPath("143005") + "/143005.db3", "timed database");
    // The server ways send to this address. ExchangeServer and CannedReceiver listen on local
    // addresses, and noExchangeServerSendsNothing clears the setting.
    writeIniSetting("project", "exchange_server", "127.0.0.1");
    // An empty upload code and time let serverRoundTrip and uploadRefusedByServer see whether an
    // upload stored a new code.
    writeIniSetting("project", "upload_code", QString());
    writeIniSetting("project", "upload_time", QString());
    // Drops answers given to modal dialogs by an earlier test, so a dialog opened here waits for
    // an answer set in this test.
    modal.forget<ProjectDownloadDlg>();
    modal.forget<ProjectUploadDlg>();
}

void TestProjectTransfer::cleanup()
{
    // Destroying the server closes its port, which the next test binds again.
    exchange.reset();
    gBroadcastSocket.shutDown();
    // Clears the address set by startLink, so tests that do not start the link find none.
    gHostIp.clear();
}

void TestProjectTransfer::startLink()
{
    // The bus is started on the local network with hostIp as the station's address, which is also
    // where a device download's HTTP server listens.
    gNetworkType = LocalNetwork;
    gHostIp = hostIp;
    gBroadcastSocket.setPorts(udpPort, tcpPort);
    // 3600 * 1000 ms is one hour.
    gBroadcastSocket.setKeepAliveInterval(3600 * 1000);
    gBroadcastSocket.setLocalAddress(1, 254);
    QVERIFY(gBroadcastSocket.connectNetwork());
}

// Packs the given projects (name to database content) as a sending station would.
QString TestProjectTransfer::archiveOf(const QMap<QString, QByteArray> &projects)
{
    // Each call gets its own sender folder (sender1, sender2, ...), so an earlier archive or its
    // projects are never overwritten by a later one.
    static int count = 0;
    const QString senderDir = home.path() + QString("/sender%1").arg(++count);
    // projectFolderPath and compressProjects resolve below gAppDirPath, so the projects are
    // written and packed in the sender folder. gAppDirPath is set back to appDir before returning,
    // or later paths in the test would point at the sender.
    gAppDirPath = senderDir;
    for (auto it = projects.cbegin(); it != projects.cend(); ++it) {
        // Each project gets a database named after it and one picture, which is the folder shape
        // the import tests look for after unpacking.
        writeFile(projectFolderPath(it.key()) + "/" + it.key() + ".db3", it.value());
        writeFile(projectFolderPath(it.key()) + "/photo_Room_1.png", "picture of " + it.value());
    }
    const QString zip = senderDir + "/sent.zip";
    const bool packed = compressProjects(projects.keys(), zip);
    gAppDirPath = appDir();
    // An empty path stands for a failed pack, which callers check with QVERIFY(!zip.isEmpty()).
    return packed ? zip : QString();
}

void TestProjectTransfer::findsVisibleFoldersIgnoringCase()
{
    const QString dir = home.path() + "/find";
    // The hidden folder and the plain file written next must not be listed. The expected order
    // Alpha, beta, gamma only holds if names are sorted without regard to case.
    for (const char *name : {"beta", "Alpha", "gamma", ".hidden"})
        QVERIFY(QDir().mkpath(dir + "/" + name));
    writeFile(dir + "/afile", "x");
    QCOMPARE(findProjectDirs(dir), QStringList({"Alpha", "beta", "gamma"}));
}

void TestProjectTransfer::importChoosesFreeNames()
{
    const QString zip = archiveOf({{"Home", "their home"}, {"B", "their b"}});
    const QByteArray homeBefore = readAll(projectFolderPath("Home") + "/Home.db3");
    QStringList added;
    // The QMap hands projects to the packer sorted, B before Home. Home is already listed, so it
    // is imported as Home_1, while B is free and keeps its name.
    QCOMPARE(importProjectArchive(zip, testdisk::disk(), &added), ImportResult::Imported);
    QCOMPARE(added, QStringList({"B", "Home_1"}));
    QCOMPARE(listedProjects(), QStringList({"Home", "143005", "B", "Home_1"}));
    QCOMPARE(readAll(projectFolderPath("Home_1") + "/Home_1.db3"), QByteArray("their home"));
    // The database is renamed together with its folder: Home_1 holds Home_1.db3 and no Home.db3.
    QVERIFY(!QFile::exists(projectFolderPath("Home_1") + "/Home.db3"));
    QCOMPARE(readAll(projectFolderPath("Home_1") + "/photo_Room_1.png"), QByteArray("picture of their home"));
    QCOMPARE(readAll(projectFolderPath("B") + "/B.db3"), QByteArray("their b"));
    QCOMPARE(readAll(projectFolderPath("Home") + "/Home.db3"), homeBefore);
    QString current;
    // An import adds projects but leaves the current project unchanged.
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    QString low;
    // The list entry made for an imported project carries properties; this one is checked to have
    // been written.
    QVERIFY(getProjectProperty("Home_1", "indoor_temperature_low", low));
    QCOMPARE(low, QString("20"));
    // Nothing of the unpacking stays behind.
    QCOMPARE(QDir(databaseFolderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"143005", "B", "Home", "Home_1", "project.xml"}));
}

void TestProjectTransfer::importTakesTheNextFreeNumber()
{
    // Home_1 is only listed, with no folder on disk, yet still counts as taken, so the next free
    // number is 2.
    QVERIFY(addProject("Home_1"));
    QStringList added;
    QCOMPARE(importProjectArchive(archiveOf({{"Home", "theirs"}}), testdisk::disk(), &added), ImportResult::Imported);
    QCOMPARE(added, QStringList({"Home_2"}));
    QCOMPARE(readAll(projectFolderPath("Home_2") + "/Home_2.db3"), QByteArray("theirs"));
}

void TestProjectTransfer::importKeepsFoldersWhoseNewNamesCollide()
{
    // Worked case: A is taken, so the archive's A becomes A_1. The archive's own A_1 then collides
    // with that new name and becomes A_1_1; neither folder is dropped.
    QVERIFY(addProject("A"));
    QStringList added;
    QCOMPARE(importProjectArchive(archiveOf({{"A", "first"}, {"A_1", "second"}}), testdisk::disk(), &added),
             ImportResult::Imported);
    QCOMPARE(added, QStringList({"A_1", "A_1_1"}));
    QCOMPARE(readAll(projectFolderPath("A_1") + "/A_1.db3"), QByteArray("first"));
    QCOMPARE(readAll(projectFolderPath("A_1_1") + "/A_1_1.db3"), QByteArray("second"));
}

void TestProjectTransfer::importCountsAFolderOnDiskAsTaken()
{
    // An unlisted folder left on disk counts as taken too, so C becomes C_1 and the leftover
    // database is kept as it was.
    writeFile(projectFolderPath("C") + "/C.db3", "left over");
    QStringList added;
    QCOMPARE(importProjectArchive(archiveOf({{"C", "new"}}), testdisk::disk(), &added), ImportResult::Imported);
    QCOMPARE(added, QStringList({"C_1"}));
    QCOMPARE(readAll(projectFolderPath("C") + "/C.db3"), QByteArray("left over"));
}

void TestProjectTransfer::brokenArchivesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("entry above the folder") << "escape";
    QTest::newRow("absolute entry") << "absolute";
    QTest::newRow("no zip") << "nozip";
    QTest::newRow("no project folder") << "noproject";
    QTest::newRow("folder without its database") << "nodatabase";
    // The "missing" row writes no file at all: the archive path was just removed.
    QTest::newRow("missing file") << "missing";
}

void TestProjectTransfer::brokenArchivesChangeNothing()
{
    QFETCH(QString, kind);
    const QString zip = home.path() + "/broken.zip";
    QFile::remove(zip);
    const QString outside = home.path() + "/escape.txt";
    QFile::remove(outside);
    // Both escaping entries name a path outside the app folder, as does the absolute one. The
    // check on outside shows that none of them was written.
    if (kind == "escape")
        writeZip(zip, {{"P/P.db3", "db"}, {"../escape.txt", "out"}, {"../../escape.txt", "out"}});
    else if (kind == "absolute")
        writeZip(zip, {{"P/P.db3", "db"}, {outside, "out"}});
    else if (kind == "nozip")
        writeFile(zip, "<html>not found</html>");
    else if (kind == "noproject")
        writeZip(zip, {{"loose.txt", "x"}, {".hidden/.hidden.db3", "x"}});
    else if (kind == "nodatabase")
        writeZip(zip, {{"P/photo_Room_1.png", "x"}});

    // The snapshot and the list bytes taken before the import must come back unchanged, so
    // anything half-unpacked would show.
    const QMap<QString, qint64> before = snapshot(appDir());
    const QByteArray listBefore = readAll(projectXmlPath());
    QCOMPARE(importProjectArchive(zip, testdisk::disk()), ImportResult::InvalidArchive);
    QCOMPARE(snapshot(appDir()), before);
    QCOMPARE(readAll(projectXmlPath()), listBefore);
    QVERIFY(!QFile::exists(outside));

    // The dialog says so and lists nothing new.
    if (kind == "missing" || !privatenetwork::inside())
        return;
    // A row that writes no archive has nothing to store, and outside the private network no server
    // is reachable, so both end the test above.
    exchange.reset(new ExchangeServer);
    QVERIFY(exchange->start(ExchangeServerPort));
    exchange->storeArchive("1", readAll(zip));
    // Server way of the dialog: the server returns the stored bytes for code "1" and the dialog
    // imports them.
    ProjectDownloadDlg dialog(testdisk::disk(), nullptr);
    QSignalSpy toasts(&dialog, &MyDialog::signalsInformation);
    dialog.codeField()->setText("1");
    dialog.pushButtonDownloadServer_clicked();
    // Folders that hold no project are named.
    const QString notImported = kind == "nodatabase"  ? " Not imported, as they hold no project database: P"
                                : kind == "noproject" ? " Not imported, as they hold no project database: .hidden"
                                                      : "";
    QCOMPARE(lastToast(toasts), "Invalid project archive!" + notImported);
    QVERIFY(!dialog.projectImported);
    QCOMPARE(snapshot(appDir()), before);
    QCOMPARE(readAll(projectXmlPath()), listBefore);
}

void TestProjectTransfer::foldersNotImportedAreNamed()
{
    const QString zip = home.path() + "/mixed.zip";
    // Only P qualifies. Q has no database, R's database is not named after its folder, .S is
    // hidden and loose.txt is no folder. The skipped folders are reported sorted.
    writeZip(zip, {{"P/P.db3", "p"},
                   {"Q/photo_Room_1.png", "no database"},
                   {"R/other.db3", "not named after its folder"},
                   {".S/.S.db3", "hidden"},
                   {"loose.txt", "not a folder"}});
    QStringList added;
    QStringList skipped;
    QCOMPARE(importProjectArchive(zip, testdisk::disk(), &added, &skipped), ImportResult::Imported);
    QCOMPARE(added, QStringList({"P"}));
    QCOMPARE(skipped, QStringList({".S", "Q", "R"}));
    QCOMPARE(listedProjects(), QStringList({"Home", "143005", "P"}));

    // The dialog says so in the same toast as the success.
    REQUIRE_PRIVATE_NETWORK();
    // P is removed from the list and the disk, so the dialog's import of the same archive finds
    // the state as it was before the first import.
    QVERIFY(removeProject("P"));
    QVERIFY(QDir(projectFolderPath("P")).removeRecursively());
    exchange.reset(new ExchangeServer);
    QVERIFY(exchange->start(ExchangeServerPort));
    exchange->storeArchive("1", readAll(zip));
    ProjectDownloadDlg dialog(testdisk::disk(), nullptr);
    QSignalSpy toasts(&dialog, &MyDialog::signalsInformation);
    dialog.codeField()->setText("1");
    dialog.pushButtonDownloadServer_clicked();
    // A single toast carries both the success and the names of the skipped folders.
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(lastToast(toasts), QString("success. Not imported, as they hold no project database: .S, Q, R"));
    QVERIFY(dialog.projectImported);
}

void TestProjectTransfer::importOnAFullDiskChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no room for the archive's projects") << "room";
    QTest::newRow("disk fills up while unpacking") << "writes";
}

void TestProjectTransfer::importOnAFullDiskChangesNothing()
{
    QFETCH(QString, how);
    // Two 40000-byte databases: room for 1000 bytes is far too little, and a write limit of 50000
    // falls between one project's size and the sum of both, so the disk fills partway through.
    const QString zip = archiveOf({{"A", QByteArray(40000, 'a')}, {"B", QByteArray(40000, 'b')}});
    const QMap<QString, qint64> before = snapshot(appDir());
    const QByteArray listBefore = readAll(projectXmlPath());
    if (how == "room")
        testdisk::disk().setRoom(1000);
    else
        testdisk::disk().setWritesFailAfter(50000);
    QStringList added;
    const ImportResult result = importProjectArchive(zip, testdisk::disk(), &added);
    // The limits are reset before any QCOMPARE, because a failing compare returns from the test
    // and would leave them set for later tests.
    testdisk::disk().setRoom(-1);
    testdisk::disk().setWritesFailAfter(-1);
    QCOMPARE(result, ImportResult::DiskFull);
    QVERIFY(added.isEmpty());
    QCOMPARE(snapshot(appDir()), before);
    QCOMPARE(readAll(projectXmlPath()), listBefore);
}

void TestProjectTransfer::interruptedImportIsWholeAfterTheNextStart()
{
    // Home collides with a listed project and is renamed on import, so interruptions can also fall
    // during the renaming steps.
    const QByteArray homeContent(70000, 'h');
    const QString zip = archiveOf({{"Home", homeContent}, {"B", "their b"}});
    QVERIFY(!zip.isEmpty());
    const QMap<QString, QByteArray> expected = {{"B", "their b"}, {"Home_1", homeContent}};
    const QStringList listed = listedProjects();
    const QString initial = home.path() + "/initial";
    QVERIFY(QDir(initial).removeRecursively());
    // The state before the import is moved aside once. Each round copies it back with cp -a, so
    // every round starts from the same files.
    QVERIFY(QDir().rename(appDir(), initial));

    bool finished = false;
    for (int stopAt = 1; !finished && stopAt < 100; ++stopAt) {
        // The station as it was before the import.
        QDir(appDir()).removeRecursively();
        QProcess copy;
        copy.start("cp", {"-a", initial, appDir()});
        QVERIFY(copy.waitForFinished(10000) && copy.exitCode() == 0);

        QProcess import;
        import.start(IMPORT_INTERRUPTED, {appDir(), zip, QString::number(stopAt)});
        QVERIFY(import.waitForFinished(30000));
        QCOMPARE(import.exitStatus(), QProcess::NormalExit);
        finished = import.exitCode() == 0;
        if (!finished)
            QCOMPARE(import.exitCode(), 9);

        // The next start.
        finishInterruptedImports();
        const QString at = QString("stopped at step %1").arg(stopAt);
        // Nothing hidden stays, no folder is there unlisted or in part, and each project came whole or not at all.
        QStringList entries =
            QDir(databaseFolderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.removeOne("project.xml");
        QStringList now = listedProjects();
        // The projects that were listed before keep their order and stay at the front of the list.
        QCOMPARE(now.mid(0, listed.size()), listed);
        QStringList sortedNow = now;
        sortedNow.sort();
        // The folder entries other than project.xml must be exactly the listed names, so an
        // unlisted, hidden or temporary folder left by the stop fails here.
        QVERIFY2(entries == sortedNow, qPrintable(at + ": " + entries.join(",") + " listed " + now.join(",")));
        for (const QString &name : now.mid(listed.size())) {
            QVERIFY2(expected.contains(name), qPrintable(at + ": " + name));
            const QString folder = projectFolderPath(name);
            QVERIFY2(readAll(folder + "/" + name + ".db3") == expected.value(name), qPrintable(at + ": " + name));
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList({name + ".db3", "photo_Room_1.png"}));
        }
        if (finished)
            QCOMPARE(now.mid(listed.size()), QStringList({"B", "Home_1"}));
    }
    // Fails if no round up to step 99 let the import finish, which means the steps were not all
    // covered.
    QVERIFY(finished);
}

void TestProjectTransfer::receiveOnAFullDiskSaysSo_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("toast");
    const QString receive = "The disk is full: the archive cannot be received!";
    QTest::newRow("server way, no room at the start") << "server room" << receive;
    QTest::newRow("station way, no room at the start") << "device room" << receive;
    QTest::newRow("disk fills up while receiving") << "receiving" << receive;
    QTest::newRow("disk fills up while importing") << "importing"
                                                   << "The disk is full: the projects cannot be imported!";
}

void TestProjectTransfer::receiveOnAFullDiskSaysSo()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QString, how);
    QFETCH(QString, toast);
    // 200000 bytes of one letter pack far smaller; the write limits below are taken from the real
    // archive size.
    const QString zip = archiveOf({{"A", QByteArray(200000, 'a')}});
    const qint64 archiveSize = QFileInfo(zip).size();
    exchange.reset(new ExchangeServer);
    QVERIFY(exchange->start(ExchangeServerPort));
    exchange->storeArchive("1", readAll(zip));
    // Only the station way needs the bus; the server ways go to the exchange server.
    if (how == "device room")
        startLink();
    const QMap<QString, qint64> before = snapshot(appDir());
    const QByteArray listBefore = readAll(projectXmlPath());

    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy toasts(&download, &MyDialog::signalsInformation);
    download.codeField()->setText("1");
    // Room 0 is refused at the start, so no request is sent. A limit of half the archive fails
    // while it is received. The archive size plus 1000 lets the whole archive be written, and the
    // failure then comes during the unpacking, which gives the second toast.
    if (how.endsWith("room"))
        testdisk::disk().setRoom(0);
    else if (how == "receiving")
        testdisk::disk().setWritesFailAfter(archiveSize / 2);
    else
        testdisk::disk().setWritesFailAfter(archiveSize + 1000);
    if (how == "device room")
        download.pushButtonDownloadDevice_clicked();
    else
        download.pushButtonDownloadServer_clicked();
    // Reset before the comparisons, so a failing one cannot leave the limits set for later tests.
    testdisk::disk().setRoom(-1);
    testdisk::disk().setWritesFailAfter(-1);

    QCOMPARE(toasts.count(), 1);
    QCOMPARE(lastToast(toasts), toast);
    QVERIFY(!download.isTransferring());
    QVERIFY(!download.projectImported);
    QVERIFY(!download.beaconTimer()->isActive());
    // With no room at the start, the dialog asks the server for nothing. In the other rows the one
    // request was made before the disk filled.
    QCOMPARE(exchange->requests().size(), how.endsWith("room") ? 0 : 1);
    QCOMPARE(snapshot(appDir()), before);
    QCOMPARE(readAll(projectXmlPath()), listBefore);
}

void TestProjectTransfer::codeChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("deviceWay");
    QTest::addColumn<QString>("toast");
    // Empty fields get their own message on both ways. The other rows are refused as codes before
    // any request is made.
    QTest::newRow("empty, server") << "" << false << "Please input the complete content!";
    QTest::newRow("empty, device") << "" << true << "Please input the complete content!";
    QTest::newRow("letter, server") << "12a4" << false << "Invalid code,please input new value!";
    QTest::newRow("sign, device") << "-12" << true << "Invalid code,please input new value!";
    QTest::newRow("above 9999, device") << "12345" << true << "Invalid code,please input new value!";
    // Leading zeros do not hide the value: 0012345 still reads as 12345, which is above 9999.
    QTest::newRow("zeros and above, device") << "0012345" << true << "Invalid code,please input new value!";
}

void TestProjectTransfer::codeChecks()
{
    QFETCH(QString, code);
    QFETCH(bool, deviceWay);
    QFETCH(QString, toast);
    // A running server at the exchange port would record any request, so the check below that none
    // arrived has meaning.
    exchange.reset(new ExchangeServer);
    QVERIFY(exchange->start(ExchangeServerPort));
    ProjectDownloadDlg dialog(testdisk::disk(), nullptr);
    QSignalSpy toasts(&dialog, &MyDialog::signalsInformation);
    dialog.codeField()->setText(code);
    if (deviceWay)
        dialog.pushButtonDownloadDevice_clicked();
    else
        dialog.pushButtonDownloadServer_clicked();
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(lastToast(toasts), toast);
    QVERIFY(!dialog.isTransferring());
    QVERIFY(exchange->requests().isEmpty());
}

void TestProjectTransfer::noExchangeServerSendsNothing()
{
    REQUIRE_PRIVATE_NETWORK();
    // The server setting is emptied, while a server still listens at the port to catch any request
    // made anyway.
    writeIniSetting("project", "exchange_server", QString());
    exchange.reset(new ExchangeServer);
    QVERIFY(exchange->start(ExchangeServerPort));

    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Home"});
    QSignalSpy uploadToasts(&upload, &MyDialog::signalsInformation);
    ClientCalls uploadCalls(upload.httpClient());
    upload.pushButtonSendToServer_clicked();
    QCOMPARE(lastToast(uploadToasts), QString("The project exchange server is not set!"));

    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy downloadToasts(&download, &MyDialog::signalsInformation);
    ClientCalls downloadCalls(download.httpClient());
    // Five digits on the server way: the toast still names the missing server.
    download.codeField()->setText("12345");
    download.pushButtonDownloadServer_clicked();
    QCOMPARE(lastToast(downloadToasts), QString("The project exchange server is not set!"));
    QVERIFY(!upload.isTransferring());
    QVERIFY(!download.isTransferring());
    // Whatever the presses left queued runs with the next pass over the events; neither client was asked for a
    // request, then or in that pass, and nothing reached the server.
    QCoreApplication::processEvents();
    QVERIFY(uploadCalls.none());
    QVERIFY(downloadCalls.none());
    QVERIFY(exchangeUntouched(*exchange));
}

void TestProjectTransfer::serverRoundTrip()
{
    REQUIRE_PRIVATE_NETWORK();
    exchange.reset(new ExchangeServer);
    QVERIFY(exchange->start(ExchangeServerPort));
    const QMap<QString, qint64> before = snapshot(appDir());

    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Home"});
    // Called before the upload, so the labels checked below must have been refreshed by the upload
    // itself.
    upload.showUploadCode();
    QSignalSpy uploadToasts(&upload, &MyDialog::signalsInformation);
    upload.pushButtonSendToServer_clicked();
    QCOMPARE(lastToast(uploadToasts), QString("success."));
    QCOMPARE(exchange->requests().size(), 1);
    // The request is a zip POST to the upload path. The simulated server answers with the token
    // 4711, which becomes the stored code.
    const ExchangeRequest sent = exchange->requests().at(0);
    QCOMPARE(sent.path, QByteArray("/v1/dbUpload"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/zip"));
    QCOMPARE(sent.header("deviceType"), QByteArray("0"));
    QString code;
    QString time;
    readIniSetting("project", "upload_code", code);
    readIniSetting("project", "upload_time", time);
    QCOMPARE(code, QString("4711"));
    QVERIFY(QDateTime::fromString(time, "yyyy-MM-dd hh:mm:ss").isValid());
    QCOMPARE(upload.findChild<QtMaterialLabel *>("labelCodeTitle")->text(), QString("Code:4711"));
    QCOMPARE(upload.findChild<QtMaterialLabel *>("labelTime")->text(), time);
    // Packing for the upload left no file behind in the app folder.
    QCOMPARE(snapshot(appDir()), before);

    // A later dialog shows the stored code at once.
    ProjectUploadDlg again(nullptr);
    again.showUploadCode();
    QCOMPARE(again.findChild<QtMaterialLabel *>("labelCodeTitle")->text(), QString("Code:4711"));

    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy downloadToasts(&download, &MyDialog::signalsInformation);
    download.codeField()->setText("4711");
    download.pushButtonDownloadServer_clicked();
    QCOMPARE(lastToast(downloadToasts), QString("success."));
    QVERIFY(download.projectImported);
    QVERIFY(!download.isTransferring());
    const ExchangeRequest asked = exchange->requests().at(1);
    QCOMPARE(asked.path, QByteArray("/v1/dbDownload"));
    QCOMPARE(asked.header("Content-Type"), QByteArray("application/json"));
    // The download asks for the code as a JSON token. The imported copy of Home becomes Home_1
    // because Home is listed.
    QCOMPARE(QJsonDocument::fromJson(asked.body).object(), QJsonObject({{"token", "4711"}}));
    QCOMPARE(listedProjects(), QStringList({"Home", "143005", "Home_1"}));
    QCOMPARE(readAll(projectFolderPath("Home_1") + "/Home_1.db3"), readAll(projectFolderPath("Home") + "/Home.db3"));
    QCOMPARE(QDir(databaseFolderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"143005", "Home", "Home_1", "project.xml"}));
}

void TestProjectTransfer::largeProjectStreamsBothWays()
{
    REQUIRE_PRIVATE_NETWORK();
    // A picture of incompressible bytes makes an archive of some 20 MB, kept by the server in its own file.
    QByteArray picture(20 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    writeFile(projectFolderPath("Home") + "/photo_Room_1.png", picture);
    QTemporaryDir store;
    exchange.reset(new ExchangeServer);
    // The server keeps the archive in a file in this folder, found later by archivePath.
    exchange->setStorageFolder(store.path());
    QVERIFY(exchange->start(ExchangeServerPort));

    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Home"});
    QSignalSpy uploadToasts(&upload, &MyDialog::signalsInformation);
    upload.pushButtonSendToServer_clicked();
    QCOMPARE(lastToast(uploadToasts), QString("success."));
    QVERIFY(QFileInfo(exchange->archivePath("4711")).size() > picture.size());

    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy downloadToasts(&download, &MyDialog::signalsInformation);
    // Counts the pieces in which the reply reached the client. More than one piece shows the
    // download was handled in parts.
    QSignalSpy pieces(download.httpClient(), &HttpClient::signalsReplyData);
    download.codeField()->setText("4711");
    download.pushButtonDownloadServer_clicked();
    QCOMPARE(lastToast(downloadToasts), QString("success."));
    QVERIFY2(pieces.count() > 1, qPrintable(QString::number(pieces.count())));
    QVERIFY(readAll(projectFolderPath("Home_1") + "/photo_Room_1.png") == picture);
    QCOMPARE(readAll(projectFolderPath("Home_1") + "/Home_1.db3"), QByteArray("home database"));
    QCOMPARE(QDir(databaseFolderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"143005", "Home", "Home_1", "project.xml"}));
}

void TestProjectTransfer::uploadRefusedByServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Each answer lacks something a successful upload gives: code 0 together with a data object
    // holding a token. The third row has no data, and the last two are not a JSON object at all.
    QTest::newRow("code 1") << QByteArray(R"({"code":1,"data":{"token":"9"}})");
    QTest::newRow("no token") << QByteArray(R"({"code":0,"data":{}})");
    QTest::newRow("no data") << QByteArray(R"({"code":0})");
    QTest::newRow("no JSON") << QByteArray("<html>busy</html>");
    QTest::newRow("array") << QByteArray("[0]");
}

void TestProjectTransfer::uploadRefusedByServer()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QByteArray, answer);
    CannedReceiver server;
    // CannedReceiver stands in for the exchange server at its port, so the test chooses the
    // answer.
    QVERIFY(server.listen(QHostAddress::LocalHost, ExchangeServerPort));
    server.answerBody = answer;
    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Home"});
    QSignalSpy toasts(&upload, &MyDialog::signalsInformation);
    upload.pushButtonSendToServer_clicked();
    QCOMPARE(lastToast(toasts), QString("Upload failed!"));
    QVERIFY(!upload.isTransferring());
    QString code;
    readIniSetting("project", "upload_code", code);
    QVERIFY(code.isEmpty());
    // No code was stored, and the label shows the title with no code after it.
    QCOMPARE(upload.findChild<QtMaterialLabel *>("labelCodeTitle")->text(), QString("Code:"));
}

void TestProjectTransfer::serverDownloadErrors_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("refused") << "refuses";
    QTest::newRow("silent") << "silent";
    QTest::newRow("archive cut short") << "cuts short";
}

void TestProjectTransfer::serverDownloadErrors()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QString, server);
    exchange.reset(new ExchangeServer);
    QVERIFY(exchange->start(ExchangeServerPort));
    if (server == "refuses") {
        exchange->setMode(ExchangeServer::Mode::FixedStatus);
        exchange->setFixedStatus(404);
    } else if (server == "silent") {
        exchange->setMode(ExchangeServer::Mode::Silent);
    } else {
        // The start of a real archive, then the connection ends long before the announced length.
        QByteArray database(64 * 1024, Qt::Uninitialized);
        // Random content keeps the packed archive larger than the 32 KiB sent, so the reply really
        // falls short of the Content-Length it announces.
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(database.data()), database.size() / 4);
        const QString archive = archiveOf({{"Home", database}});
        QVERIFY(!archive.isEmpty());
        const QByteArray start = readAll(archive).left(32 * 1024);
        exchange->setMode(ExchangeServer::Mode::Raw);
        exchange->setRawReply("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " +
                              QByteArray::number(QFileInfo(archive).size()) + "\r\n\r\n" + start);
    }
    const QMap<QString, qint64> before = snapshot(appDir());
    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    // A short transfer timeout ends the silent row quickly.
    download.httpClient()->setTransferTimeout(300);
    QSignalSpy toasts(&download, &MyDialog::signalsInformation);
    download.codeField()->setText("4711");
    download.pushButtonDownloadServer_clicked();
    QCOMPARE(toasts.count(), 1);
    QVERIFY(!lastToast(toasts).isEmpty());
    QVERIFY(lastToast(toasts) != "success.");
    // What went wrong is the transfer's error, told before anything was unpacked.
    QVERIFY(lastToast(toasts) != "Invalid project archive!");
    QVERIFY(!download.isTransferring());
    QVERIFY(!download.projectImported);
    QCOMPARE(snapshot(appDir()), before);
}

void TestProjectTransfer::packFailureClearsTheTransfer()
{
    REQUIRE_PRIVATE_NETWORK();
    exchange.reset(new ExchangeServer);
    QVERIFY(exchange->start(ExchangeServerPort));
    const QMap<QString, qint64> before = snapshot(appDir());
    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Gone"});
    QSignalSpy toasts(&upload, &MyDialog::signalsInformation);
    ClientCalls calls(upload.httpClient());
    upload.pushButtonSendToServer_clicked();
    QCOMPARE(lastToast(toasts), QString("Failed to pack the projects!"));
    QVERIFY(!upload.isTransferring());
    QCOMPARE(snapshot(appDir()), before);
    // Nothing was sent: the client was not asked, then or with the next pass over the events.
    QCoreApplication::processEvents();
    QVERIFY(calls.none());
    QVERIFY(exchangeUntouched(*exchange));
}

void TestProjectTransfer::closingADialogEndsItsTransfer_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("download from the server") << "download";
    QTest::newRow("upload to the server") << "upload";
    QTest::newRow("download from a station") << "station";
}

void TestProjectTransfer::closingADialogEndsItsTransfer()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QString, way);
    const QMap<QString, qint64> before = snapshot(appDir());
    // A peer that keeps the transfer alive a byte at a time: only the closing can end it here.
    std::unique_ptr<TricklingPeer> peer;
    std::unique_ptr<MyDialog> dialog;
    std::function<bool()> transferring;
    std::function<void()> start;
    if (way == "station") {
        startLink();
        auto *download = new ProjectDownloadDlg(testdisk::disk(), nullptr);
        dialog.reset(download);
        download->codeField()->setText("42");
        transferring = [download] { return download->isTransferring(); };
        // Station way: the press starts the dialog's HTTP server, and the peer then posts to it at
        // hostIp as a sending station would.
        start = [this, download, &peer] {
            download->pushButtonDownloadDevice_clicked();
            QVERIFY(download->httpServer());
            peer.reset(new TricklingPeer("POST / HTTP/1.1\r\nContent-Type: application/zip\r\ndeviceType: 0\r\n"
                                         "Content-Length: 1000000\r\n\r\nPK"));
            QVERIFY(peer->connectTo(HttpServer::DefaultPort, QHostAddress(hostIp)));
        };
    } else {
        // Server ways: the peer takes the exchange server's port and answers the dialog's request
        // with a reply that never completes.
        peer.reset(new TricklingPeer(
            way == "download"
                ? "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 1000000\r\n\r\nPK"
                : "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n{"));
        QVERIFY(peer->listen(ExchangeServerPort));
        if (way == "download") {
            auto *download = new ProjectDownloadDlg(testdisk::disk(), nullptr);
            dialog.reset(download);
            download->codeField()->setText("4711");
            transferring = [download] { return download->isTransferring(); };
            start = [download] { download->pushButtonDownloadServer_clicked(); };
        } else {
            auto *upload = new ProjectUploadDlg(nullptr);
            dialog.reset(upload);
            upload->projectList = QStringList({"Home"});
            transferring = [upload] { return upload->isTransferring(); };
            start = [upload] { upload->pushButtonSendToServer_clicked(); };
        }
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Escape once the peer is under way, from the event loop the transfer runs in (the server ways wait inside
    // the press).
    QTimer escape;
    escape.setInterval(10);
    // The timer's context is the dialog, so no tick runs once the dialog is destroyed and the
    // references captured here go out of scope.
    connect(&escape, &QTimer::timeout, dialog.get(), [&] {
        // Escape is pressed only once more than two bytes have trickled, so the transfer is surely
        // under way, and only while the dialog is still shown.
        if (peer && peer->trickled() > 2 && dialog->isVisible())
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
    });
    escape.start();
    // Should the closing not end it, the peer gives up after a while.
    bool peerGaveUp = false;
    // Bound to the dialog as well; if it fires, peerGaveUp makes the test fail, showing that the
    // closing did not end the transfer.
    QTimer::singleShot(15000, dialog.get(), [&peer, &peerGaveUp] {
        peerGaveUp = true;
        if (peer)
            peer->hangUp();
    });
    // The server ways return from start() only after the transfer ends, and the escape timer fires
    // from the nested loop they run in.
    start();
    QTRY_VERIFY(!dialog->isVisible());
    escape.stop();

    QVERIFY(!transferring());
    // The dialog's side of the connection must be closed, not just hidden.
    QTRY_VERIFY(peer->closed());
    QVERIFY(!peerGaveUp);
    if (auto *download = qobject_cast<ProjectDownloadDlg *>(dialog.get())) {
        QVERIFY(!download->httpServer());
        QVERIFY(!download->beaconTimer()->isActive());
        QVERIFY(!download->projectImported);
    }
    // The dialog is destroyed before the snapshot, so anything its destructor removes or leaves
    // behind counts too.
    dialog.reset();
    QCOMPARE(snapshot(appDir()), before);
}

void TestProjectTransfer::deviceDownloadBeaconsAndImport()
{
    REQUIRE_PRIVATE_NETWORK();
    startLink();
    // Listens on udpPort and collects every frame the station sends in framesFromStation.
    SimulatedDevice listener(3, 9, udpPort);
    QVERIFY(listener.isBound());
    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy toasts(&download, &MyDialog::signalsInformation);
    // The code is read as the number 42, so the leading zeros do not count.
    download.codeField()->setText("0042");
    download.pushButtonDownloadDevice_clicked();
    QVERIFY(download.isTransferring());
    QTRY_COMPARE(listener.framesFromStation.size(), 1);
    const QByteArray beacon = listener.framesFromStation.at(0);
    // Frame of 36 bytes. Byte 16 holds 20, which is 11 plus the 9 payload bytes. The nine-byte
    // payload at 25 to 33 carries code 42, the four bytes of hostIp and port 8080.
    QCOMPARE(beacon.size(), 36);
    QCOMPARE(quint8(beacon[16]), quint8(20));
    QCOMPARE(beacon.mid(21, 2), QByteArray("\x20\x25", 2));
    QCOMPARE(beacon.mid(23, 2), QByteArray("\xFF\xFF", 2));
    QCOMPARE(beacon.mid(25, 9), beaconPayload(42, QByteArray("\x7F\x00\x00\x02", 4), 8080));

    // The field is read at every beacon.
    download.beaconTimer()->setInterval(20);
    download.codeField()->setText("7");
    QTRY_VERIFY(listener.framesFromStation.size() >= 2);
    QCOMPARE(listener.framesFromStation.last().mid(26, 2), QByteArray("\x00\x07", 2));

    // A second press during the transfer starts nothing new and only shows the waiting toast.
    download.pushButtonDownloadServer_clicked();
    QCOMPARE(lastToast(toasts), QString("Downloading...,please wait a moment"));

    const QString zip = archiveOf({{"Home", "sent home"}});
    HttpClient sender;
    QSignalSpy sent(&sender, &HttpClient::signalsReplyFinished);
    // Posts the archive to the dialog's server as another station would. The finished signal is
    // counted at once, so the call returns with the reply.
    sender.uploadFile(QString("http://%1:8080").arg(hostIp), zip, 0);
    QCOMPARE(sent.count(), 1);
    QTRY_COMPARE(lastToast(toasts), QString("success."));
    QVERIFY(download.projectImported);
    QVERIFY(!download.isTransferring());
    QVERIFY(!download.beaconTimer()->isActive());
    QCOMPARE(readAll(projectFolderPath("Home_1") + "/Home_1.db3"), QByteArray("sent home"));
    QCOMPARE(QDir(databaseFolderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"143005", "Home", "Home_1", "project.xml"}));
    // A beacon sent just before the import ended may still be on its way to the listener: once a probe sent now is
    // in, every beacon sent is counted.
    QVERIFY(busprobe::reaches(listener));
    const int beacons = listener.framesFromStation.size();
    // No beacon follows for five beacon intervals, counted by the ticks of a timer of that interval started now
    // (due timers fire in the order of their due times, so a beacon timer left running would have sent at least
    // four), nor is one on its way then.
    QSignalSpy beaconTicks(download.beaconTimer(), &QTimer::timeout);
    QTimer intervals;
    intervals.setTimerType(Qt::PreciseTimer);
    QSignalSpy intervalsPassed(&intervals, &QTimer::timeout);
    // The beacon interval is 20 ms here, so five ticks last at least 100 ms.
    intervals.start(download.beaconTimer()->interval());
    QTRY_VERIFY(intervalsPassed.count() >= 5);
    QVERIFY(busprobe::reaches(listener));
    QVERIFY(beaconTicks.isEmpty());
    QCOMPARE(listener.framesFromStation.size(), beacons);
}

void TestProjectTransfer::deviceDownloadServerCannotStart()
{
    REQUIRE_PRIVATE_NETWORK();
    startLink();
    QTcpServer occupant;
    // Holding port 8080 on hostIp makes the dialog's server fail to listen; the toast names that
    // address and port.
    QVERIFY(occupant.listen(QHostAddress(hostIp), 8080));
    SimulatedDevice listener(3, 9, udpPort);
    ProjectDownloadDlg download(testdisk::disk(), nullptr);
    QSignalSpy toasts(&download, &MyDialog::signalsInformation);
    download.codeField()->setText("42");
    download.pushButtonDownloadDevice_clicked();
    QCOMPARE(lastToast(toasts), QString("Failed to start server(127.0.0.2:8080)!"));
    QVERIFY(!download.isTransferring());
    // No beacon: none is due, and none went out before the press ended, or it would have reached the listener
    // before a probe sent now.
    QVERIFY(!download.beaconTimer()->isActive());
    QVERIFY(busprobe::reaches(listener));
    QVERIFY(listener.framesFromStation.isEmpty());
}

void TestProjectTransfer::stationUploadAnswersBeacons()
{
    REQUIRE_PRIVATE_NETWORK();
    startLink();
    CannedReceiver receiver;
    QVERIFY(receiver.start());
    CannedReceiver other;
    QVERIFY(other.start());
    QUdpSocket station;
    QVERIFY(station.bind(QHostAddress(QHostAddress::LocalHost), 0));
    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Home"});
    qint64 now = 1000000;
    // The clock is moved by hand below, 5 at a time, for the 9 and 10 seconds named there.
    upload.setClock([&now] { return now; });
    upload.show();
    QSignalSpy toasts(&upload, &MyDialog::signalsInformation);
    int frames = 0;
    // Counts the frames the bus socket has handed on, so the test can wait until a beacon has been
    // read before checking that nothing followed.
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, &upload, [&frames] { ++frames; });
    const auto beacon = [&](quint16 code, quint16 port) {
        station.writeDatagram(
            makeDeviceFrame(3, 9, 0x2025, 255, 255, beaconPayload(code, QByteArray("\x7F\x00\x00\x01", 4), port)),
            broadcastAll, udpPort);
    };

    // Before a code is shown, even a beacon carrying 0 is not answered.
    beacon(0, receiver.serverPort());
    QTRY_COMPARE(frames, 1);
    // Lets anything the beacon queued run before the press, so a late answer to it would still
    // show.
    QCoreApplication::processEvents();

    upload.pushButtonSendToOtherDevice_clicked();
    const QString code = upload.transferCode();
    // The shown code has four digits, and both send buttons are hidden once it is shown.
    QCOMPARE(code.size(), 4);
    QVERIFY(!upload.findChild<QWidget *>("pushButtonSendToServer")->isVisible());
    QVERIFY(!upload.findChild<QWidget *>("pushButtonSendToOtherDevice")->isVisible());

    // A beacon with the next code, wrapping at 10000 (9999 gives 0), must not be answered. Only
    // the matching one leads to the single request.
    beacon(quint16((code.toInt() + 1) % 10000), receiver.serverPort());
    beacon(quint16(code.toInt()), receiver.serverPort());
    QTRY_COMPARE(lastToast(toasts), QString("success."));
    QCOMPARE(receiver.requests.size(), 1);
    const QByteArray request = receiver.requests.at(0);
    QVERIFY(request.startsWith("POST / HTTP/1.1\r\n"));
    QVERIFY(request.toLower().contains("content-type: application/zip\r\n"));
    QVERIFY(request.toLower().contains("devicetype: 0\r\n"));
    const QString got = home.path() + "/got.zip";
    writeFile(got, bodyOf(request));
    QStringList added;
    // The body received is a whole archive: importing it yields a copy of Home.
    QCOMPARE(importProjectArchive(got, testdisk::disk(), &added), ImportResult::Imported);
    QCOMPARE(readAll(projectFolderPath(added.value(0)) + "/" + added.value(0) + ".db3"),
             readAll(projectFolderPath("Home") + "/Home.db3"));

    // The same station within 9 seconds is ignored; another port is another station; after 10 s it is served.
    const int count = frames;
    now += 5;
    beacon(quint16(code.toInt()), receiver.serverPort());
    QTRY_COMPARE(frames, count + 1);
    QCoreApplication::processEvents();
    QVERIFY(!upload.isTransferring());
    // The same code from another port counts as another station and is served at once.
    beacon(quint16(code.toInt()), other.serverPort());
    QTRY_COMPARE(other.requests.size(), 1);
    QTRY_VERIFY(!upload.isTransferring());
    now += 5;
    // With now raised by 10 in total since the first serving, the first station is served again.
    beacon(quint16(code.toInt()), receiver.serverPort());
    QTRY_COMPARE(receiver.requests.size(), 2);
    QTRY_VERIFY(!upload.isTransferring());
    // 143005, Home, project.xml and the one project imported above: the uploads themselves add
    // nothing to the folder.
    QCOMPARE(QDir(databaseFolderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}

void TestProjectTransfer::stationUploadLeavesTheBusFree()
{
    REQUIRE_PRIVATE_NETWORK();
    startLink();
    CannedReceiver slow;
    QVERIFY(slow.start());
    slow.holdAnswer = true;
    QUdpSocket station;
    QVERIFY(station.bind(QHostAddress(QHostAddress::LocalHost), 0));
    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Home"});
    upload.show();
    QSignalSpy toasts(&upload, &MyDialog::signalsInformation);
    upload.pushButtonSendToOtherDevice_clicked();
    int answered = 0;
    bool transferringWhileHeld = false;
    // A frame from another bus address, sent while the upload waits, that the handler below can
    // tell apart by its length.
    const QByteArray panelCall = makeDeviceFrame(3, 9, 0xE3D8, 1, 254, QByteArray("\x01\x02", 2));
    // While the receiver holds its answer, a wall panel's call still reaches the bus handlers.
    slow.onRequest = [&] {
        transferringWhileHeld = upload.isTransferring();
        // Pressed during the transfer, the button only repeats the waiting toast, which is the
        // first of the two toasts counted below.
        upload.pushButtonSendToOtherDevice_clicked();
        station.writeDatagram(panelCall, broadcastAll, udpPort);
    };
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, &upload, [&](quint8 *, qlonglong length) {
        // The first counted frame is the beacon. The second, with the panel call's length, can
        // only be handled if the bus is served during the upload, and only then is the held answer
        // released.
        if (++answered == 2 && length == panelCall.size())
            slow.release();
    });

    station.writeDatagram(makeDeviceFrame(3, 9, 0x2025, 255, 255,
                                          beaconPayload(quint16(upload.transferCode().toInt()),
                                                        QByteArray("\x7F\x00\x00\x01", 4), slow.serverPort())),
                          broadcastAll, udpPort);
    QTRY_COMPARE(lastToast(toasts), QString("success."));
    QVERIFY(transferringWhileHeld);
    QCOMPARE(answered, 2);
    QCOMPARE(slow.requests.size(), 1);
    // Two toasts: the waiting toast from the second press, then success, so the upload ran once.
    QCOMPARE(toasts.count(), 2);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("Uploading...,please wait a moment"));
    QVERIFY(!upload.isTransferring());
}

void TestProjectTransfer::stationUploadIgnoresCutShortBeacons_data()
{
    QTest::addColumn<int>("payloadLength");
    // Each carries the shown code; what it lacks the CRC and the bytes past the datagram would stand in for.
    QTest::newRow("code only") << 3;
    // Lengths 3, 5, 7 and 8 of the nine-byte payload: each keeps the code but lacks the rest of
    // the address or the port.
    QTest::newRow("half the address") << 5;
    QTest::newRow("address, no port") << 7;
    QTest::newRow("port's last byte missing") << 8;
}

void TestProjectTransfer::stationUploadIgnoresCutShortBeacons()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(int, payloadLength);
    startLink();
    CannedReceiver receiver;
    QVERIFY(receiver.start());
    QUdpSocket station;
    QVERIFY(station.bind(QHostAddress(QHostAddress::LocalHost), 0));
    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Home"});
    upload.show();
    upload.pushButtonSendToOtherDevice_clicked();
    QSignalSpy toasts(&upload, &MyDialog::signalsInformation);
    int frames = 0;
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, &upload, [&frames] { ++frames; });
    const QByteArray whole =
        beaconPayload(quint16(upload.transferCode().toInt()), QByteArray("\x7F\x00\x00\x01", 4), receiver.serverPort());

    const QByteArray cutShort = makeDeviceFrame(3, 9, 0x2025, 255, 255, whole.left(payloadLength));
    // Byte 16 follows the payload length, 11 plus it, so 3 bytes give 14.
    QCOMPARE(quint8(cutShort.at(16)), quint8(11 + payloadLength));
    station.writeDatagram(cutShort, broadcastAll, udpPort);
    // Waits until the bus socket has read the frame, then lets whatever it queued run before
    // checking.
    QTRY_COMPARE(frames, 1);
    QCoreApplication::processEvents();
    // No station is listed from it: nothing is sent anywhere, and nothing is said.
    QVERIFY(!upload.isTransferring());
    QCOMPARE(toasts.count(), 0);
    QCOMPARE(receiver.requests.size(), 0);

    // The whole beacon of the same station is served at once: the short one counted for nothing.
    station.writeDatagram(makeDeviceFrame(3, 9, 0x2025, 255, 255, whole), broadcastAll, udpPort);
    QTRY_COMPARE(lastToast(toasts), QString("success."));
    QCOMPARE(receiver.requests.size(), 1);
    QCOMPARE(toasts.count(), 1);
}

void TestProjectTransfer::pageButtonsOpenTheDialogs()
{
    QVERIFY(addProject("B"));
    // The page builds one row per listed project: Home, 143005 and B.
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.refreshProjectList();
    for (ProjectSettingItem *row : page.findChildren<ProjectSettingItem *>()) {
        if (row->projectName() == "B")
            row->findChild<QtMaterialCheckBox *>()->click();
    }
    QStringList sentList;
    modal.answer<ProjectUploadDlg>([&sentList](ProjectUploadDlg &dialog) {
        sentList = dialog.projectList;
        return int(QDialog::Rejected);
    });
    // Called through the meta-object by its name, so the page's slot runs as a press would run it,
    // and the modal answer rejects the dialog.
    QMetaObject::invokeMethod(&page, "pushButtonUpload_clicked");
    QCOMPARE(sentList, QStringList({"B"}));

    // A download that imported nothing leaves the rows; one that did rebuilds them.
    const auto rowsBefore = page.findChildren<ProjectSettingItem *>();
    modal.answer<ProjectDownloadDlg>([](ProjectDownloadDlg &) { return int(QDialog::Rejected); });
    QMetaObject::invokeMethod(&page, "pushButtonDownload_clicked");
    // Rows removed with deleteLater only vanish once deferred deletions run, so this comes before
    // counting the rows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(page.findChildren<ProjectSettingItem *>(), rowsBefore);
    modal.answer<ProjectDownloadDlg>([](ProjectDownloadDlg &dialog) {
        if (!addProject("C"))
            QTest::qFail("the project list takes the imported project", __FILE__, __LINE__);
        // Marking the dialog as having imported makes the page rebuild its rows from the list,
        // which now also holds C.
        dialog.projectImported = true;
        return int(QDialog::Rejected);
    });
    QMetaObject::invokeMethod(&page, "pushButtonDownload_clicked");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Four rows: Home, 143005, B and C.
    QCOMPARE(page.findChildren<ProjectSettingItem *>().size(), 4);
}

QTEST_MAIN(TestProjectTransfer)
#include "tst_projecttransfer.moc"
