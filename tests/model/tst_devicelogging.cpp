// The panels' device-log writer: entries stored as the log keeps them, and an entry the project refuses told to
// the staff instead of being lost without a word; a device state the project refuses told once, not at every
// reply.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/devicelogging.h"
#include "tests/support/projectfixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Each test runs on a fresh project database in a temporary directory, with one place whose room
// id is given with each logged event.
class TestDeviceLogging : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedEntryIsNotTold();
    void refusedEntryIsTold();
    void refusedStateIsToldOnceUntilAStoreSucceeds();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    int m_roomId = 0;
};

void TestDeviceLogging::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    projectfixture::openFreshDatabase(QDir(m_dir->path()).filePath("Hotel.db3"));
    // The place names are what later shows up as the log address "North-Ground-101".
    m_roomId = projectfixture::addPlace("North", "Ground", "101").roomId;
    QVERIFY(m_roomId > 0);
}

void TestDeviceLogging::cleanup()
{
    // Closing the global database lets the next init() open a new file in its own directory.
    gDatabase.close();
}

void TestDeviceLogging::storedEntryIsNotTold()
{
    // Staff are told through signalsInformation on the global broadcast socket; the spy counts
    // every message sent.
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    logDeviceEvent("master", "status is on", m_roomId, 0);
    QCOMPARE(projectfixture::rowCount("tbl_log", "log_device='master' and log_event='status is on' and "
                                                 "log_address='North-Ground-101'"),
             1);
    QCOMPARE(told.count(), 0);
}

void TestDeviceLogging::refusedEntryIsTold()
{
    // The trigger makes every insert into tbl_log fail with this message, and the message text
    // comes back in what staff are told.
    QVERIFY(gDatabase.execSql("create trigger refuse_log before insert on tbl_log begin "
                              "select raise(abort, 'database or disk is full'); end"));
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    // The expected SQL warning is taken as part of the test; QtTest fails if it is not printed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*disk is full.*"));
    logDeviceEvent("master", "status is on", m_roomId, 0);
    QCOMPARE(projectfixture::rowCount("tbl_log"), 0);
    QCOMPARE(told.count(), 1);
    // "Hotel" is the name of the database file opened in init().
    QCOMPARE(told.at(0).at(0).toString(),
             QString("Project Hotel cannot be written (database or disk is full): a device event was not logged."));
}

void TestDeviceLogging::refusedStateIsToldOnceUntilAStoreSucceeds()
{
    // The master row gives the update below something to refuse.
    QVERIFY(projectfixture::addMaster(m_roomId, 1, 41, 2));
    QVERIFY(gDatabase.execSql("create trigger refuse_master before update on tbl_master begin "
                              "select raise(abort, 'database or disk is full'); end"));
    // Starting from a success means the next refusal counts as news, whatever earlier calls left
    // behind.
    QVERIFY(noteStateStored(true));
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*disk is full.*"));
    // noteStateStored passes back the result it is given, here the refused update's false.
    QVERIFY(!noteStateStored(gDatabase.execSql("update tbl_master set status=1")));
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(),
             QString("Project Hotel cannot be written (database or disk is full): device states are shown but not "
                     "stored."));

    // Every panel's next refusals are the same news.
    QVERIFY(!noteStateStored(false));
    // Repeated refusals return false but add no message: the count stays at one.
    QVERIFY(!noteStateStored(false));
    QCOMPARE(told.count(), 1);

    // Once a store succeeded, a refusal is news again.
    QVERIFY(noteStateStored(true));
    // After the success just before, the same refusal is sent again, bringing the count to two.
    QVERIFY(!noteStateStored(false));
    QCOMPARE(told.count(), 2);
}

QTEST_MAIN(TestDeviceLogging)
#include "tst_devicelogging.moc"
