// A transfer from station to station as two stations make it: the sending dialog in this process, the receiving
// one in a process of its own (transferpeer) on the same loopback bus, both dialogs shown. Each station tells the
// outcome in its own dialog's toast box: "success." on both for a project the receiver takes, and on both what went
// wrong for an archive it refuses; the sender learns it from the receiver's answer.

#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialsnackbar.h"
#include "pages/settings/projectuploaddlg.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

const quint16 udpPort = 16500;
const char hostIp[] = "127.0.0.2";

} // namespace

class TestTransferOutcome : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void bothStationsTellTheOutcome_data();
    void bothStationsTellTheOutcome();

private:
    QTemporaryDir home;
};

void TestTransferOutcome::initTestCase()
{
    QVERIFY(home.isValid());
    testenv::useFreshHome(home);
}

void TestTransferOutcome::cleanup()
{
    gBroadcastSocket.shutDown();
    gDatabase.close();
}

void TestTransferOutcome::bothStationsTellTheOutcome_data()
{
    QTest::addColumn<bool>("withDatabase"); // else the project's folder holds a picture only
    QTest::addColumn<QString>("senderTold");
    QTest::addColumn<QString>("receiverTold");
    QTest::newRow("a project") << true << "success."
                               << "success.";
    QTest::newRow("no project database")
        << false << "Invalid project archive"
        << "Invalid project archive! Not imported, as they hold no project database: Home";
}

void TestTransferOutcome::bothStationsTellTheOutcome()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(bool, withDatabase);
    QFETCH(QString, senderTold);
    QFETCH(QString, receiverTold);

    // The sending station, with its project as the station makes it.
    const QString sender = home.path() + "/" + QTest::currentDataTag() + "/sender";
    stationfixture::prepareProject(sender, LocalNetwork);
    QVERIFY(initDatabase().isEmpty());
    gDatabase.close();
    QFile picture(projectFolderPath("Home") + "/photo_Room_1.png");
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("picture");
    picture.close();
    if (!withDatabase)
        QVERIFY(QFile::remove(projectFolderPath("Home") + "/Home.db3"));
    gNetworkType = LocalNetwork;
    gHostIp = hostIp;
    gBroadcastSocket.setPorts(udpPort, udpPort + 10);
    gBroadcastSocket.setKeepAliveInterval(3600 * 1000);
    gBroadcastSocket.setLocalAddress(1, 254);
    QVERIFY(gBroadcastSocket.connectNetwork());

    ProjectUploadDlg upload(nullptr);
    upload.projectList = QStringList({"Home"});
    upload.show();
    QVERIFY(QTest::qWaitForWindowExposed(&upload));
    // What the toast box holds when a text is told: the box shows its head.
    QStringList senderShown;
    connect(&upload, &MyDialog::signalsInformation, &upload,
            [&] { senderShown << upload.toast()->messages().value(0); });
    upload.pushButtonSendToOtherDevice_clicked();

    // The receiving station, typing the code it was told.
    QProcess receiver;
    receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.start(TRANSFER_PEER, {home.path() + "/" + QTest::currentDataTag() + "/receiver", upload.transferCode(),
                                   QString::number(udpPort), hostIp});
    QVERIFY(receiver.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(receiver.state() == QProcess::NotRunning, 60000);
    QCOMPARE(receiver.exitStatus(), QProcess::NormalExit);
    const QStringList lines = QString::fromUtf8(receiver.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // It waited for the sender, took the archive and told the outcome in its toast box, which showed it.
    QCOMPARE(lines.value(0), QString("waiting: yes"));
    QCOMPARE(lines.value(1), "toast: " + receiverTold);
    QCOMPARE(lines.value(2), "shown: " + receiverTold);
    QCOMPARE(receiver.exitCode(), 0);

    // The sender told it too, from the receiver's answer, while its dialog was up.
    QTRY_COMPARE(senderShown.size(), 1);
    QVERIFY2(senderShown.first().contains(senderTold), qPrintable(senderShown.first()));
    QVERIFY(!upload.isTransferring());
}

QTEST_MAIN(TestTransferOutcome)
#include "tst_transferoutcome.moc"
