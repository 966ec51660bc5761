// The guest calls without a window: every answered call in the journal until its row is committed, exactly once
// across a crash at any step, the calls kept for a project left, and reception times past 2038.

#include "core/calljournal.h"
#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/queryhelpers.h"
#include "core/sqltransaction.h"
#include "devicelink/answeredcall.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestcalls.h"
#include "model/guestmessagemodel.h"
#include "model/messagedealing.h"
#include "model/projectreadwatch.h"
#include "tests/support/guestfixture.h"
#include "tests/support/journalwriters.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <algorithm>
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

    void callsNoProjectKnowsAreHeldUntilOneDoes();
    void answeredCallsAreJournaledUntilStored();
    void keptRequestKeepsItsRecordThroughItsDebounce();
    void crashBetweenCommitAndMarksWritesNothingTwice_data();
    void crashBetweenCommitAndMarksWritesNothingTwice();
    void unrecordedBatchIsNotCommitted();
    void receptionTimesPast2038_data();
    void receptionTimesPast2038();
    void journalStaysSmallUnderReadersLock();
    void journalOfAnotherDatabaseIsSetAside();
    void journalRecordsNamingNothingAreLeftAside_data();
    void journalRecordsNamingNothingAreLeftAside();
    void journalWithoutItsDatabaseNamedIsTakenUp();
    void keptCallsStayShownThroughASwitchAndAreStoredOnceOnReturn_data();
    void keptCallsStayShownThroughASwitchAndAreStoredOnceOnReturn();
    void journalStaysWhileAnyArrivalIsUnsettled();
    void callsInTheJournalAloneAreReadBackAndStored();
    void forgedArrivalInTheJournalLosesNothing();
    void journalFollowsWhatIsUnsettledWhileRequestsWait();
    void movedCallsAreStoredOnceAfterACrashBeforeTheirJournalGoes_data();
    void movedCallsAreStoredOnceAfterACrashBeforeTheirJournalGoes();

private:
    // A station that starts anew on the same project: what the first one left in the journal is taken up.
    std::unique_ptr<GuestCalls> restart();
    // As the station switches to the project database at path: the last writes for the project left, then the
    // switch itself and its news.
    void switchTo(const QString &path);
    QString file() const { return gDatabase.databaseName(); }

    QTemporaryDir home;
    qint64 clock = 0;
    qint64 noon = 0;
    ProjectReadWatch readWatch;
    GuestMessageModel model{readWatch};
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
    QFile::remove(CallJournal::pathFor(KeptCalls::heldJournalBase()));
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

void TestGuestCalls::switchTo(const QString &path)
{
    calls->finishProject(QStringLiteral("the project is left"));
    gDatabase.close();
    gDatabase.setDatabaseName(path);
    emit gBroadcastSocket.signalsProjectStateChanged(QFileInfo(path).completeBaseName());
}

void TestGuestCalls::answeredCallsAreJournaledUntilStored()
{
    // As the bus reader does before it answers.
    QVector<AnsweredCall> answered{{0, noon, 1, 20, 6, 1}, {0, noon, 1, 20, 5, 1}};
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

void TestGuestCalls::callsNoProjectKnowsAreHeldUntilOneDoes()
{
    // The start went on with a new database in place of one it refused, and its notice is up: the calls of panels
    // the new database does not know may be the refused one's. They are held in the station's own journal, not
    // dropped, and stored once a project knows them; once the notice is read, such calls are dropped again.
    QVERIFY(QDir().mkpath(databaseFolderPath()));
    const QString refused = file();
    const QString fresh = QDir(home.path()).filePath("fresh.db3");
    QFile::remove(fresh);
    calls->finishProject(QStringLiteral("the project is left"));
    createDatabaseTables(fresh);
    emit gBroadcastSocket.signalsProjectStateChanged("fresh");
    calls->setPlacingLater(true);
    const auto answer = [this](QVector<AnsweredCall> answered) {
        calls->journalAnswered(answered);
        for (const AnsweredCall &a : qAsConst(answered))
            calls->receive({a.subnet, a.device, a.switchNo, a.state}, a.recvSeconds, a.arrival);
    };
    answer({{0, noon, 1, 20, 6, 1}, {0, noon + 1, 1, 20, 6, 1}});
    // Nothing in the new database, nor in its journal: held in the station's own.
    QCOMPARE(logRows(), QStringList());
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(fresh)));
    const QString held = CallJournal::pathFor(KeptCalls::heldJournalBase());
    QCOMPARE(QFileInfo(held).path(), QFileInfo(databaseFolderPath() + "x").path());
    QCOMPARE(CallJournal::read(KeptCalls::heldJournalBase()).size(), 2);

    // The notice is read: a call the project does not know is dropped again; those held stay held.
    calls->setPlacingLater(false);
    answer({{0, noon + 2, 1, 20, 6, 1}});
    QCOMPARE(logRows(), QStringList());
    QCOMPARE(CallJournal::read(KeptCalls::heldJournalBase()).size(), 2);

    // The station ends, and starts again on the database it refused, sound again: the held calls are stored there,
    // once, and no journal is left.
    calls->finishProject(QStringLiteral("the station ends"));
    calls.reset();
    gDatabase.close();
    gDatabase.setDatabaseName(refused);
    calls = restart();
    QCOMPARE(logRows(), QStringList({"12|0|2026-12-10 12:00:00", "12|0|2026-12-10 12:00:01"}));
    QTRY_VERIFY(!QFile::exists(held));
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(refused)));
    calls->takeUpJournal();
    QCOMPARE(logRows().size(), 2);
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

void TestGuestCalls::journalStaysSmallUnderReadersLock()
{
    // A database browser keeps the project open for reading a whole minute while alarms come at 50 a second: the
    // station writes its rows, and every commit is refused. The kept calls are tried again every retry interval.
    constexpr int seconds = 60;
    constexpr int perSecond = 50;
    constexpr int retrySeconds = 3;
    const auto records = [this] { return QFileInfo(CallJournal::pathFor(file())).size() / CallJournal::recordSize; };
    calls->setRetryInterval(retrySeconds * 1000);
    OtherProgram other(file());
    QVERIFY(other.holdRead("tbl_message_log"));
    int retries = 0;
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < perSecond; ++i) {
            // As the bus reader and the intake hand each call on.
            QVector<AnsweredCall> answered(1);
            answered[0] = {0, clock, 1, 20, 6, 1};
            calls->journalAnswered(answered);
            calls->receive({1, 20, 6, 1}, clock, answered.at(0).arrival);
        }
        ++clock;
        if (clock % retrySeconds == 0) {
            const qint64 before = records();
            calls->retryUnsaved();
            ++retries;
            // The first try names its rows in the journal before its commit is refused.
            if (retries == 1)
                QVERIFY(records() > before);
        }
    }
    QCOMPARE(retries, seconds / retrySeconds);
    QCOMPARE(guestfixture::logRowCount(), 0);
    QCOMPARE(calls->unsavedCount(), seconds * perSecond);
    QVERIFY2(records() <= qint64(seconds * perSecond) * 3 / 2,
             qPrintable(QString("%1 records for %2 kept calls").arg(records()).arg(seconds * perSecond)));

    // The reader lets go: every call is written once, and the journal goes.
    QVERIFY(other.release());
    for (int i = 0; i < 50 && calls->unsavedCount() > 0; ++i)
        calls->retryUnsaved();
    QCOMPARE(calls->unsavedCount(), 0);
    QCOMPARE(guestfixture::logRowCount(), seconds * perSecond);
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));
}

namespace {

// An alarm of panel 7 (1.20, in room 3), switch 6, as a station that had looked it up keeps it in its journal.
CallJournal::Call journaledAlarm(qint64 received, qint32 panelId = 7, qint32 roomId = 3, qint32 messageId = 12)
{
    CallJournal::Call call;
    call.arrival = 1;
    call.recvSeconds = received;
    call.eventSeconds = received;
    call.subnet = 1;
    call.device = 20;
    call.switchNo = 6;
    call.state = 1;
    call.identified = true;
    call.panelId = panelId;
    call.roomId = roomId;
    call.messageId = messageId;
    call.messageType = 1;
    return call;
}

} // namespace

void TestGuestCalls::journalOfAnotherDatabaseIsSetAside()
{
    calls.reset();
    QVERIFY(CallJournal::append(file(), {journaledAlarm(noon)}));
    // The project's database is made anew beside the journal, with the same panel and messages: every record would
    // pass for this project, but none was answered for it. The old file stays until the new one is made, so the
    // new one cannot have its inode.
    const QString path = file();
    gDatabase.close();
    QVERIFY(QFile::rename(path, path + ".old"));
    guestfixture::openFreshDatabase(home);
    QCOMPARE(file(), path);
    QVERIFY(QFile::remove(path + ".old"));
    QVERIFY(guestfixture::addPanel(7, 1, 20, 3));
    QVERIFY(guestfixture::addMessage(11, 0, "Clean the room", "message_01", 5));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", 6));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call journal of project guest was written for "
                                                          "another database file.*set aside whole, to .*\\.guest\\."
                                                          "db3\\.calls\\.aside-"));
    std::unique_ptr<GuestCalls> again = restart();
    QCOMPARE(again->unsavedCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(guestfixture::logRowCount(), 0);
    QVERIFY(!QFile::exists(CallJournal::pathFor(file())));
    const QStringList aside = QDir(home.path()).entryList({".guest.db3.calls.aside-*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(aside.size(), 1);
    // Kept whole, and left out of archives as a journal is.
    QCOMPARE(QFileInfo(QDir(home.path()).filePath(aside.at(0))).size(), qint64(2 * CallJournal::recordSize));
    QVERIFY(CallJournal::isJournalName(aside.at(0)));

    // What comes next goes to a journal of this database, and is stored.
    again->receive(1, 20, 6, 1, noon + 5);
    QCOMPARE(guestfixture::logRowCount(), 1);
}

void TestGuestCalls::journalRecordsNamingNothingAreLeftAside_data()
{
    QTest::addColumn<int>("panelId");
    QTest::addColumn<int>("roomId");
    QTest::addColumn<int>("messageId");
    QTest::addColumn<qint64>("receivedAfterNoon");
    QTest::addColumn<int>("rows");
    QTest::newRow("all known") << 7 << 3 << 12 << qint64(0) << 1;
    QTest::newRow("panel unknown") << 99 << 3 << 12 << qint64(0) << 0;
    QTest::newRow("room unknown") << 7 << 42 << 12 << qint64(0) << 0;
    QTest::newRow("message unknown") << 7 << 3 << 77 << qint64(0) << 0;
    QTest::newRow("received two days ahead") << 7 << 3 << 12 << qint64(2 * 24 * 3600) << 0;
}

void TestGuestCalls::journalRecordsNamingNothingAreLeftAside()
{
    QFETCH(int, panelId);
    QFETCH(int, roomId);
    QFETCH(int, messageId);
    QFETCH(qint64, receivedAfterNoon);
    QFETCH(int, rows);
    calls.reset();
    // A record whole by its checksum, of this database, naming what the project does not have.
    QVERIFY(CallJournal::append(file(), {journaledAlarm(noon + receivedAfterNoon, panelId, roomId, messageId)}));
    if (rows == 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call of the journal of project guest left aside"));
    std::unique_ptr<GuestCalls> again = restart();
    QTRY_COMPARE(again->unsavedCount(), 0);
    QCOMPARE(guestfixture::logRowCount(), rows);
    // Settled either way: not taken again.
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));
}

void TestGuestCalls::journalWithoutItsDatabaseNamedIsTakenUp()
{
    calls.reset();
    // Journals written before they named their database have no such record: made here for a database that
    // does not exist, then put in place.
    const QString none = QDir(home.path()).filePath("none.db3");
    QVERIFY(CallJournal::append(none, {journaledAlarm(noon)}));
    QCOMPARE(QFileInfo(CallJournal::pathFor(none)).size(), qint64(CallJournal::recordSize));
    QVERIFY(QFile::rename(CallJournal::pathFor(none), CallJournal::pathFor(file())));
    std::unique_ptr<GuestCalls> again = restart();
    QTRY_COMPARE(again->unsavedCount(), 0);
    QCOMPARE(logRows(), QStringList("12|0|2026-12-10 12:00:00"));
}

void TestGuestCalls::keptCallsStayShownThroughASwitchAndAreStoredOnceOnReturn_data()
{
    QTest::addColumn<bool>("knownBefore");
    QTest::addColumn<bool>("requestWaiting");
    QTest::newRow("an alarm whose panel and message were read before the lock") << true << false;
    QTest::newRow("an alarm known from its frame alone") << false << false;
    QTest::newRow("an alarm, and a request in its debounce") << true << true;
}

void TestGuestCalls::keptCallsStayShownThroughASwitchAndAreStoredOnceOnReturn()
{
    QFETCH(bool, knownBefore);
    QFETCH(bool, requestWaiting);
    QVERIFY(guestfixture::addRoom(3, "East", "Ground", "101"));
    const QString first = file();
    // A second project with the same panel and messages: what it stores must not be taken for the first's.
    const QString second = QDir(home.path()).filePath("second.db3");
    QFile::remove(second);
    QFile::remove(CallJournal::pathFor(second));
    QVERIFY(QFile::copy(first, second));
    // What sounds and pops up: every announcement of a row known for what it is, with its row and message.
    QList<QPair<quint64, int>> sounded;
    const QMetaObject::Connection counting = connect(&model, &GuestMessageModel::announced, this, [&](int row, bool) {
        if (model.at(row).identified())
            sounded.append({model.at(row).key, model.at(row).messageId});
    });
    const auto soundedFor = [&sounded](quint64 key, int messageId) {
        return int(std::count_if(sounded.cbegin(), sounded.cend(), [key, messageId](const QPair<quint64, int> &s) {
            return key ? s.first == key : s.second == messageId;
        }));
    };
    if (knownBefore) {
        // An alarm stored before the lock: its panel, room and message are read, and their names.
        calls->receive(1, 20, 6, 1, noon - 60);
        QCOMPARE(model.names(0).roomName, QString("East-Ground-101"));
        QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(first)));
    }
    if (requestWaiting) {
        calls->receive(1, 20, 5, 1, noon - 5);
        QCOMPARE(calls->pending().size(), 1);
    }
    const int storedBefore = guestfixture::logRowCount();

    OtherProgram other(first);
    QVERIFY(other.holdExclusive());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call not stored"));
    calls->receive(1, 20, 6, 1, noon);
    QCOMPARE(calls->unsavedCount(), 1);
    QCOMPARE(model.rowCount(), storedBefore + 1);
    const quint64 keptKey = model.at(model.rowCount() - 1).key;
    QCOMPARE(soundedFor(keptKey, 0), knownBefore ? 1 : 0);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QString("%1 guest calls of project guest could not be written before the "
                                                    "project is left.*stay in its journal")
                                                .arg(requestWaiting ? 2 : 1)));
    switchTo(second);
    QCOMPARE(calls->unsavedCount(), 0);
    // The stored rows of the project left go; the call kept stays, as it was shown, with its names.
    QCOMPARE(model.rowCount(), 1);
    const GuestMessage kept = model.at(0);
    QCOMPARE(kept.key, keptKey);
    QVERIFY(kept.elsewhere);
    QCOMPARE(QByteArray(kept.record().recv_time), QByteArray("2026-12-10 12:00:00"));
    QCOMPARE(kept.identified(), knownBefore);
    if (knownBefore) {
        QVERIFY(kept.isAlarm());
        QCOMPARE(model.names(0).roomName, QString("East-Ground-101"));
        QCOMPARE(model.names(0).messageName, QString("Emergency"));
    }
    // Dealt with here, it would be written into a project it is not of: it is refused.
    QCOMPARE(MessageDealing::deal(kept.record()), MessageDealing::Outcome::Unsaved);
    // The second project stores its own calls meanwhile.
    calls->receive(1, 20, 6, 1, noon + 10);
    QCOMPARE(guestfixture::logRowCount(), 1);
    QCOMPARE(model.rowCount(), 2);

    // Back on the first project once the other program is done: each call is written there once, the alarm on the
    // row it had; the request shows once stored, after its debounce.
    QVERIFY(other.release());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest calls answered but not yet stored in project guest"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    switchTo(first);
    QTRY_COMPARE(calls->unsavedCount(), 0);
    QCOMPARE(guestfixture::logRowCount(), storedBefore + 1);
    QCOMPARE(model.rowCount(), 1);
    // Taking them up showed nothing anew.
    QCOMPARE(inserted.size(), 0);
    if (requestWaiting) {
        clock += GuestRequests::debounceSeconds;
        calls->storeDueRequests();
        QCOMPARE(guestfixture::logRowCount(), storedBefore + 2);
        QCOMPARE(model.rowCount(), 2);
    }
    const GuestMessage written = model.at(0);
    QCOMPARE(written.key, keptKey);
    QVERIFY(written.saved);
    QVERIFY(!written.elsewhere);
    QCOMPARE(model.rowOfId(written.id), 0);
    // Each announced once in all, whenever it was first known for what it is.
    QCOMPARE(soundedFor(keptKey, 0), 1);
    QCOMPARE(soundedFor(0, 11), requestWaiting ? 1 : 0);
    disconnect(counting);
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(first)));
    QCOMPARE(CallJournal::read(second).size(), 0);
}

void TestGuestCalls::journalStaysWhileAnyArrivalIsUnsettled()
{
    // Three alarms answered; the last one reaches this thread first (the others wait in the journal alone).
    QVector<AnsweredCall> answered(3);
    for (AnsweredCall &a : answered)
        a = {0, noon, 1, 20, 6, 1};
    calls->journalAnswered(answered);
    const AnsweredCall &last = answered.at(2);
    calls->receive({last.subnet, last.device, last.switchNo, last.state}, last.recvSeconds, last.arrival);
    QCOMPARE(guestfixture::logRowCount(), 1);
    // Its row is stored and it is marked: the two others keep the journal, although no arrival above theirs waits.
    QTRY_COMPARE(CallJournal::read(file()).size(), 2);
    QVERIFY(QFile::exists(CallJournal::pathFor(file())));
    for (int i = 0; i < 2; ++i) {
        const AnsweredCall &a = answered.at(i);
        calls->receive({a.subnet, a.device, a.switchNo, a.state}, a.recvSeconds, a.arrival);
    }
    QCOMPARE(guestfixture::logRowCount(), 3);
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));
}

void TestGuestCalls::callsInTheJournalAloneAreReadBackAndStored()
{
    // A flood answered while this thread was held: the first few came whole, the rest by number only.
    constexpr int count = 40;
    constexpr int whole = 5;
    QVector<AnsweredCall> answered(count);
    for (int i = 0; i < count; ++i)
        answered[i] = {0, noon + i / 10, 1, 20, 6, quint8(i % 2)};
    calls->journalAnswered(answered);
    for (int i = 0; i < whole; ++i) {
        const AnsweredCall &a = answered.at(i);
        calls->receive({a.subnet, a.device, a.switchNo, a.state}, a.recvSeconds, a.arrival);
    }
    calls->takeUpAnswered(answered.at(whole).arrival, answered.at(count - 1).arrival);
    // Each stored once, with the time it was answered at.
    QCOMPARE(guestfixture::logRowCount(), count);
    QStringList rows = logRows();
    QCOMPARE(rows.first(), QString("12|0|2026-12-10 12:00:00"));
    QCOMPARE(rows.last(), QString("12|0|2026-12-10 12:00:03"));
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));
}

void TestGuestCalls::forgedArrivalInTheJournalLosesNothing()
{
    calls.reset();
    CallJournal::Call sound;
    sound.recvSeconds = noon;
    sound.eventSeconds = noon;
    sound.subnet = 1;
    sound.device = 20;
    sound.switchNo = 6;
    sound.state = 1;
    CallJournal::Call first = sound;
    first.arrival = 1;
    CallJournal::Call forged = sound;
    forged.arrival = std::numeric_limits<quint64>::max();
    CallJournal::Call second = sound;
    second.arrival = 2;
    second.recvSeconds = second.eventSeconds = noon + 1;
    // Its checksum is right: only its number tells it is none of the station's.
    QVERIFY(CallJournal::append(file(), {first, forged, second}));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("arrival 18446744073709551615.* cannot be the station's"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("1 damaged records skipped"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("2 guest calls answered but not yet stored"));
    calls = restart();
    QTRY_COMPARE(guestfixture::logRowCount(), 2);
    // The next call is numbered after the sound ones and stored once; nothing is marked that was not stored.
    QVector<AnsweredCall> next(1);
    next[0] = {0, noon + 2, 1, 20, 6, 1};
    calls->journalAnswered(next);
    QCOMPARE(next.at(0).arrival, quint64(3));
    calls->receive({1, 20, 6, 1}, noon + 2, next.at(0).arrival);
    QCOMPARE(logRows(),
             QStringList({"12|0|2026-12-10 12:00:00", "12|0|2026-12-10 12:00:01", "12|0|2026-12-10 12:00:02"}));
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file())));
}

void TestGuestCalls::journalFollowsWhatIsUnsettledWhileRequestsWait()
{
    // A service request is always in its debounce, and alarms keep coming: the journal is never free to go.
    const int count = 3 * CallJournal::Journal::CompactAtRecords;
    calls->receive(1, 20, 5, 1, noon);
    for (int i = 0; i < count;) {
        // A reading pass at a time, a commit for each.
        {
            SqlTransaction pass;
            for (int n = 0; n < 500 && i < count; ++n, ++i) {
                QVector<AnsweredCall> one(1);
                one[0] = {0, noon, 1, 20, 6, 1};
                calls->journalAnswered(one);
                calls->receive({1, 20, 6, 1}, noon, one.at(0).arrival);
            }
            QVERIFY(pass.commit());
        }
        QCoreApplication::processEvents();
    }
    QCOMPARE(guestfixture::logRowCount(), count);
    QCOMPARE(calls->pending().size(), 1);
    // Its size follows what is unsettled (the request), give or take the records written since it was last
    // compacted, not the three records of every call that came meanwhile.
    QTRY_VERIFY(calls->journal().recordCount() < CallJournal::Journal::CompactAtRecords);
    QVERIFY(QFileInfo(CallJournal::pathFor(file())).size() <
            CallJournal::Journal::CompactAtRecords * CallJournal::recordSize);
    QCOMPARE(CallJournal::read(file()).size(), 1);
}

QTEST_MAIN(TestGuestCalls)
void TestGuestCalls::movedCallsAreStoredOnceAfterACrashBeforeTheirJournalGoes_data()
{
    QTest::addColumn<bool>("held");
    // Calls answered in the instant of a switch, moved from the station's transit journal into the project's; and
    // calls held while the start's notice of a refused database was up, moved once the project knows them.
    QTest::newRow("transit journal") << false;
    QTest::newRow("held journal") << true;
}

void TestGuestCalls::movedCallsAreStoredOnceAfterACrashBeforeTheirJournalGoes()
{
    // A move is the calls' append to the project's journal, synced, then the removal of the station's journal. The
    // station ends between the two: what is on disk then is the project's journal and its database as the sync left
    // them, and the station's journal still whole. The next start stores each call once.
    QFETCH(bool, held);
    QVERIFY(QDir().mkpath(databaseFolderPath()));
    const QString project = file();
    const QString base = held ? KeptCalls::heldJournalBase() : KeptCalls::transitJournalBase();
    const QString station = CallJournal::pathFor(base);
    QFile::remove(station);
    QVector<AnsweredCall> answered{{0, noon, 1, 20, 6, 1}, {0, noon + 1, 1, 20, 6, 1}};
    if (held) {
        const QString fresh = QDir(home.path()).filePath("fresh.db3");
        QFile::remove(fresh);
        calls->finishProject(QStringLiteral("the project is left"));
        createDatabaseTables(fresh);
        emit gBroadcastSocket.signalsProjectStateChanged("fresh");
        calls->setPlacingLater(true);
        calls->journalAnswered(answered);
        for (const AnsweredCall &a : qAsConst(answered))
            calls->receive({a.subnet, a.device, a.switchNo, a.state}, a.recvSeconds, a.arrival);
        calls->finishProject(QStringLiteral("the station ends"));
        calls.reset();
        gDatabase.close();
        gDatabase.setDatabaseName(project);
        calls = std::make_unique<GuestCalls>(&model);
        calls->setClock([this] { return clock; });
        calls->setRetryInterval(tick);
    } else {
        // Answered into the transit journal, and not handed on yet when the project is taken up.
        calls->finishProject(QStringLiteral("the project is left"));
        calls->journalAnswered(answered);
    }
    QCOMPARE(CallJournal::read(base).size(), 2);

    // What the disk holds right after the project's journal was synced with the calls moved.
    const QStringList files{station, CallJournal::pathFor(project), project, project + "-journal", project + "-wal"};
    QHash<QString, QByteArray> atCrash;
    bool caught = false;
    calls->journal().setSyncDelay(60 * 60 * 1000);
    calls->journal().setFileTrace([&](CallJournal::FileStep step, const QString &path) {
        if (caught || step != CallJournal::FileStep::Sync || path != CallJournal::pathFor(project))
            return;
        caught = true;
        for (const QString &name : files) {
            QFile f(name);
            atCrash.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        QVERIFY(!atCrash.value(station).isEmpty());
    });
    calls->takeUpJournal();
    QVERIFY(caught);
    if (held)
        QTRY_COMPARE(logRows().size(), 2);
    QTRY_VERIFY(!QFile::exists(station));

    calls.reset();
    QCoreApplication::sendPostedEvents();
    gDatabase.close();
    // Written back in place: the database keeps its inode, as it does on a disk after a crash.
    for (const QString &name : files) {
        if (atCrash.value(name).isEmpty()) {
            QFile::remove(name);
            continue;
        }
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(atCrash.value(name)), qint64(atCrash.value(name).size()));
    }
    gDatabase.setDatabaseName(project);
    calls = restart();
    QTRY_COMPARE(logRows(), QStringList({"12|0|2026-12-10 12:00:00", "12|0|2026-12-10 12:00:01"}));
    QTRY_VERIFY(!QFile::exists(station));
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(project)));
    calls->takeUpJournal();
    QCOMPARE(logRows().size(), 2);
}

#include "tst_guestcalls.moc"
