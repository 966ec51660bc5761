// The guest calls without a window: every answered call in the journal until its row is committed, exactly once
// across a crash at any step, the calls kept for a project left, and reception times past 2038.

#include "core/calljournal.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "core/sqltransaction.h"
#include "devicelink/answeredcall.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestcalls.h"
#include "model/guestmessagemodel.h"
#include "tests/support/guestfixture.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <limits>
#include <memory>

namespace {

constexpr int tick = 20;

// What the message log holds, oldest first: "message|status|received".
QStringList logRows()
{
    QStringList rows;
    QSqlQuery q = gDatabase.querySql("select * from tbl_message_log order by id");
    while (q.next())
        rows << q.value("message_id").toString() + "|" + q.value("message_status").toString() + "|" +
                    q.value("recv_time").toString();
    return rows;
}

} // namespace

class TestGuestCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answeredCallsAreJournaledUntilStored();
    void keptRequestKeepsItsRecordThroughItsDebounce();
    void crashBetweenCommitAndMarksWritesNothingTwice_data();
    void crashBetweenCommitAndMarksWritesNothingTwice();
    void unrecordedBatchIsNotCommitted();
    void receptionTimesPast2038_data();
    void receptionTimesPast2038();

private:
    // A station that starts anew on the same project: what the first one left in the journal is taken up.
    std::unique_ptr<GuestCalls> restart();
    QString file() const { return gDatabase.databaseName(); }

    QTemporaryDir home;
    qint64 clock = 0;
    qint64 noon = 0;
    GuestMessageModel model;
    std::unique_ptr<GuestCalls> calls;
};

void TestGuestCalls::initTestCase()
{
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    noon = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void TestGuestCalls::init()
{
    clock = noon;
    model.clear();
    guestfixture::openFreshDatabase(home);
    QFile::remove(CallJournal::pathFor(file()));
    QVERIFY(guestfixture::addPanel(7, 1, 20, 3));
    QVERIFY(guestfixture::addMessage(11, 0, "Clean the room", "message_01", 5));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", 6));
    calls = std::make_unique<GuestCalls>(&model);
    calls->setClock([this] { return clock; });
    calls->setRetryInterval(tick);
    // As the station does once its project is open.
    calls->takeUpJournal();
}

void TestGuestCalls::cleanup()
{
    calls.reset();
    QCoreApplication::sendPostedEvents();
    gDatabase.close();
}

std::unique_ptr<GuestCalls> TestGuestCalls::restart()
{
    auto again = std::make_unique<GuestCalls>(&model);
    again->setClock([this] { return clock; });
    again->setRetryInterval(tick);
    again->takeUpJournal();
    return again;
}

void TestGuestCalls::answeredCallsAreJournaledUntilStored()
{
    // As the bus reader does before it answers.
    QVector<AnsweredCall> answered(2);
    answered[0] = {0, noon, 1, 20, 6, 1};
    answered[1] = {0, noon, 1, 20, 5, 1};
    calls->journalAnswered(answered);
    QVERIFY(answered.at(0).arrival > 0);
    QCOMPARE(answered.at(1).arrival, answered.at(0).arrival + 1);
    QCOMPARE(CallJournal::read(file()).size(), 2);

    for (const AnsweredCall &a : qAsConst(answered))
        calls->receive({a.subnet, a.device, a.switchNo, a.state}, a.recvSeconds, a.arrival);
    QCOMPARE(logRows(), QStringList("12|0|2026-12-10 12:00:00"));
    // The alarm is settled once its row is committed; the request waits in its debounce, in the journal.
    QTRY_COMPARE(CallJournal::read(file()).size(), 1);
    QCOMPARE(int(CallJournal::read(file()).at(0).switchNo), 5);

    clock += GuestRequests::debounceSeconds;
    calls->storeDueRequests();
    QCOMPARE(logRows(), QStringList({"12|0|2026-12-10 12:00:00", "11|0|2026-12-10 12:00:00"}));
    // Nothing is waiting any more: the journal goes.
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));
}

void TestGuestCalls::keptRequestKeepsItsRecordThroughItsDebounce()
{
    OtherProgram other(file());
    QVERIFY(other.holdExclusive());
    calls->receive(1, 20, 5, 1, noon);
    QCOMPARE(calls->unsavedCount(), 1);
    QVERIFY(other.release());
    // The lock is over: the request goes back to its debounce, and stays in the journal meanwhile.
    QTRY_COMPARE(calls->unsavedCount(), 0);
    QCOMPARE(calls->pending().size(), 1);
    QCOMPARE(CallJournal::read(file()).size(), 1);

    // The station dies before the debounce ends: the next start still has the request.
    std::unique_ptr<GuestCalls> again = restart();
    QCOMPARE(again->unsavedCount(), 1);
    calls.reset();
    clock += GuestRequests::debounceSeconds;
    QTRY_COMPARE(again->unsavedCount(), 0);
    again->storeDueRequests();
    QCOMPARE(logRows(), QStringList("11|0|2026-12-10 12:00:00"));
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));
}

void TestGuestCalls::crashBetweenCommitAndMarksWritesNothingTwice_data()
{
    QTest::addColumn<bool>("alarm");
    QTest::newRow("alarms") << true;
    QTest::newRow("a debounced request") << false;
}

void TestGuestCalls::crashBetweenCommitAndMarksWritesNothingTwice()
{
    QFETCH(bool, alarm);
    const int calledIn = alarm ? 3 : 1;
    // The rows are committed and announced; from then on the journal refuses everything, as a station killed
    // right after the commit would never have written the marks.
    QMetaObject::Connection refuseAfterCommit =
        connect(&gBroadcastSocket, &BroadcastSocket::signalsAppendMessage, this,
                [this](const universalSwitchMessage &) { calls->journal().setRefusingWrites(true); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be told that its guest calls are stored"));
    {
        // Taken in one reading pass: one commit for all.
        SqlTransaction pass;
        for (int i = 0; i < calledIn; ++i)
            calls->receive(1, 20, alarm ? 6 : 5, 1, noon);
        QVERIFY(pass.commit());
    }
    if (!alarm) {
        clock += GuestRequests::debounceSeconds;
        calls->storeDueRequests();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    disconnect(refuseAfterCommit);
    QCOMPARE(guestfixture::logRowCount(), calledIn);
    calls.reset();
    QCOMPARE(CallJournal::read(file()).size(), calledIn);

    // The next start finds the rows the journal named: nothing is written again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest calls answered but not yet stored"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("were stored before the station ended"));
    std::unique_ptr<GuestCalls> again = restart();
    QTRY_COMPARE(again->unsavedCount(), 0);
    QCOMPARE(guestfixture::logRowCount(), calledIn);
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));
}

void TestGuestCalls::unrecordedBatchIsNotCommitted()
{
    calls->receive(1, 20, 6, 1, noon);
    QCOMPARE(guestfixture::logRowCount(), 1);
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));

    // The journal takes the call, then refuses to name the row about to be committed: no commit.
    QVector<AnsweredCall> answered(1);
    answered[0] = {0, noon + 1, 1, 20, 6, 1};
    calls->journalAnswered(answered);
    calls->journal().setRefusingWrites(true);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not name the guest calls about to be stored"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call not stored in project guest: alarm"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a guest call could not be stored"));
    calls->receive({1, 20, 6, 1}, noon + 1, answered.at(0).arrival);
    QCOMPARE(guestfixture::logRowCount(), 1);
    QCOMPARE(calls->unsavedCount(), 1);

    // A crash now: the next start writes it once.
    calls.reset();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest calls answered but not yet stored"));
    std::unique_ptr<GuestCalls> again = restart();
    QTRY_COMPARE(again->unsavedCount(), 0);
    QCOMPARE(logRows(), QStringList({"12|0|2026-12-10 12:00:00", "12|0|2026-12-10 12:00:01"}));
}

void TestGuestCalls::receptionTimesPast2038_data()
{
    QTest::addColumn<QDateTime>("received");
    QTest::newRow("2038-01-19 past the 32-bit end") << QDateTime(QDate(2038, 1, 19), QTime(4, 0, 0), Qt::UTC);
    QTest::newRow("2100") << QDateTime(QDate(2100, 3, 1), QTime(9, 30, 0), Qt::UTC);
}

void TestGuestCalls::receptionTimesPast2038()
{
    QFETCH(QDateTime, received);
    const qint64 seconds = received.toSecsSinceEpoch();
    clock = seconds;
    OtherProgram other(file());
    QVERIFY(other.holdExclusive());
    // Kept first, so the time goes through the journal as well as into the row.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call not stored"));
    calls->receive(1, 20, 6, 1, seconds);
    QCOMPARE(CallJournal::read(file()).size(), 1);
    QCOMPARE(CallJournal::read(file()).at(0).recvSeconds, seconds);
    QVERIFY(other.release());
    QTRY_COMPARE(calls->unsavedCount(), 0);
    QCOMPARE(logRows(), QStringList("12|0|" + received.toLocalTime().toString("yyyy-MM-dd HH:mm:ss")));
}

QTEST_MAIN(TestGuestCalls)
#include "tst_guestcalls.moc"
