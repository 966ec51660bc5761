// The project-read watch: after a reported failure it probes the project at its interval while another program
// holds the file, says once that the project can be read when that program lets go, and then rests.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/roomname.h"
#include "model/projectreadwatch.h"
#include "tests/support/guestfixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testenv.h"

#include <QSignalSpy>
#include <QtTest>

class TestProjectReadWatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void restsUntilAReadFails();
    void saysOnceWhenTheLockEnds();
    void repeatedFailuresMakeOneProbe();
    void aFreeProjectIsToldAtTheFirstProbe();
    void readableProbeAnswers_data();
    void readableProbeAnswers();

private:
    QTemporaryDir home;
};

void TestProjectReadWatch::initTestCase()
{
    testenv::useFreshHome(home);
}

void TestProjectReadWatch::init()
{
    guestfixture::openFreshDatabase(home);
    QVERIFY(guestfixture::addRoom(3, "East", "Ground", "101"));
}

void TestProjectReadWatch::cleanupTestCase()
{
    gDatabase.close();
}

void TestProjectReadWatch::restsUntilAReadFails()
{
    ProjectReadWatch watch;
    watch.setProbeInterval(5);
    QSignalSpy readable(&watch, &ProjectReadWatch::readable);
    QVERIFY(!watch.isWaiting());
    // A failure reported and answered once: a second one is needed for a second answer.
    watch.readFailed();
    QVERIFY(watch.isWaiting());
    QTRY_COMPARE(readable.count(), 1);
    // Resting: no probe is due, so nothing more is said.
    QVERIFY(!watch.isWaiting());
}

void TestProjectReadWatch::saysOnceWhenTheLockEnds()
{
    ProjectReadWatch watch;
    watch.setProbeInterval(10);
    QCOMPARE(watch.probeInterval(), 10);
    QSignalSpy readable(&watch, &ProjectReadWatch::readable);
    QSignalSpy held(&watch, &ProjectReadWatch::stillHeld);
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    watch.readFailed();
    // Several probes fail while the lock lasts; none of them tells anyone.
    QTRY_VERIFY(held.count() >= 3);
    QCOMPARE(readable.count(), 0);
    QVERIFY(watch.isWaiting());
    QVERIFY(other.release());
    QTRY_COMPARE(readable.count(), 1);
    QVERIFY(!watch.isWaiting());
    // Read as any page reads: the room is there.
    QCOMPARE(roomFullName(3), QString("East-Ground-101"));
}

void TestProjectReadWatch::repeatedFailuresMakeOneProbe()
{
    ProjectReadWatch watch;
    watch.setProbeInterval(10);
    QSignalSpy readable(&watch, &ProjectReadWatch::readable);
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    QSignalSpy held(&watch, &ProjectReadWatch::stillHeld);
    for (int i = 0; i < 5; ++i)
        watch.readFailed();
    QVERIFY(watch.isWaiting());
    // Each probe fails once: five reports did not start five probes.
    QTRY_VERIFY(held.count() >= 2);
    QVERIFY(other.release());
    QTRY_COMPARE(readable.count(), 1);
    QVERIFY(!watch.isWaiting());
}

void TestProjectReadWatch::aFreeProjectIsToldAtTheFirstProbe()
{
    // The shared watch of the pages works as any other.
    ProjectReadWatch &watch = testmessages::readWatch();
    QCOMPARE(&watch, &testmessages::model().readWatch());
    watch.setProbeInterval(5);
    QSignalSpy readable(&watch, &ProjectReadWatch::readable);
    watch.readFailed();
    QVERIFY(readable.wait(2000));
    QCOMPARE(readable.count(), 1);
    watch.setProbeInterval(ProjectReadWatch::defaultProbeMs);
}

void TestProjectReadWatch::readableProbeAnswers_data()
{
    QTest::addColumn<int>("hold");
    QTest::addColumn<bool>("readable");
    // 0 nothing held, 1 another program reading, 2 another program writing, 3 another program holding all.
    QTest::newRow("free") << 0 << true;
    QTest::newRow("shared") << 1 << true;
    QTest::newRow("reserved") << 2 << true;
    QTest::newRow("exclusive") << 3 << false;
}

void TestProjectReadWatch::readableProbeAnswers()
{
    QFETCH(int, hold);
    QFETCH(bool, readable);
    OtherProgram other(gDatabase.databaseName());
    if (hold == 1)
        QVERIFY(other.holdRead("tbl_room"));
    else if (hold == 2)
        QVERIFY(other.holdReserved());
    else if (hold == 3)
        QVERIFY(other.holdExclusive());
    QCOMPARE(ProjectReadWatch::projectReadable(), readable);
    if (hold != 0)
        QVERIFY(other.release());
    QVERIFY(ProjectReadWatch::projectReadable());
}

QTEST_MAIN(TestProjectReadWatch)
#include "tst_projectreadwatch.moc"
