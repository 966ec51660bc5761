// Guest requests without the window: the switch frame, finding panel and message, the debounce of service
// requests and the rows of the message log they write.

#include "core/calljournal.h"
#include "core/messagestore.h"
#include "core/queryhelpers.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestrequests.h"
#include "tests/support/guestfixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/queryreads.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/testenv.h"

#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace GuestRequests;

// Each test gets a fresh database and a fresh GuestCalls whose clock is the field below, so
// reception times are exact and tests can move them forward or back.
class TestGuestRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void switchFrame_data();
    void switchFrame();
    void identify_data();
    void identify();
    void alarmRowsGetTheirOwnIds();
    void queueDebouncesPerPanelSwitch();
    void dueAfterTwentySeconds();
    void storeServiceRequest_data();
    void storeServiceRequest();
    void storeUsesTheDayOfReception();
    void refusedWritesAreTold_data();
    void refusedWritesAreTold();
    void refusedAlarmIsStillAnnounced();
    void dueRequestsKeepOnlyWhatWasStored_data();
    void dueRequestsKeepOnlyWhatWasStored();
    void recordTextsAreCutWhole();
    void copyRecordText_data();
    void copyRecordText();

private:
    // Valid only between init and cleanup, since guestCalls is made afresh in init and reset in
    // cleanup.
    GuestCalls &calls() { return *guestCalls; }

    QTemporaryDir home;
    // The injected clock reads this field at every call, so assigning or advancing it changes the
    // reception time of everything identified afterwards.
    qint64 clock = 0;
    // Noon of the fixed test day in local time, so the expected recv_time texts read 12:00:00
    // whatever the machine's zone.
    qint64 noon = 0;
    // The guest calls of one test, made afresh for each.
    std::unique_ptr<GuestCalls> guestCalls;
};

void TestGuestRequests::initTestCase()
{
    testenv::useFreshHome(home);
    // The global application directory points into the temporary home as well, for the whole case.
    gAppDirPath = home.path();
    noon = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void TestGuestRequests::init()
{
    guestCalls = std::make_unique<GuestCalls>(&testmessages::model());
    // The lambda captures this and reads clock each time, so resetting clock on the next line
    // still takes effect.
    calls().setClock([this] { return clock; });
    clock = noon;
    guestfixture::openFreshDatabase(home);
    // Panel 7 sits at bus address 1.20 in room 3; identify below expects exactly these ids for
    // device 20.
    QVERIFY(guestfixture::addPanel(7, 1, 20, 3));
    // A second panel, 8 at 1.21 in room 4, gives the debounce tests a different panel with the
    // same switch number.
    QVERIFY(guestfixture::addPanel(8, 1, 21, 4));
    // Message 11 is type 0, a service request, on switch 5; message 12 below is type 1, an alarm,
    // on switch 6.
    QVERIFY(guestfixture::addMessage(11, 0, "Clean the room", "message_01", 5));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", 6));
}

void TestGuestRequests::cleanup()
{
    // Calls a test left unsaved belong to its database alone.
    calls().forgetUnsaved("the test ended");
    guestCalls.reset();
    // A connection of its own for the next test: the pragmas a test sets end with it.
    gDatabase.close();
}

void TestGuestRequests::cleanupTestCase()
{
    gDatabase.close();
}

void TestGuestRequests::switchFrame_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("state");

    // Payload bytes are switch number then state: switch 5 with 0x64 is read as state 1, so the
    // state is normalised rather than copied.
    QTest::newRow("on as 0x64") << makeDeviceFrame(1, 20, 0xE01C, 255, 255, QByteArray::fromHex("0564")) << true << 1;
    QTest::newRow("off") << makeDeviceFrame(1, 20, 0xE01C, 255, 255, QByteArray::fromHex("0500")) << true << 0;
    // Bytes after the state are ignored, and a target of 0.0 is accepted like 255.255.
    QTest::newRow("longer payload") << makeDeviceFrame(1, 20, 0xE01C, 0, 0, QByteArray::fromHex("050100ff")) << true
                                    << 1;
    // One payload byte: the "state" would be a CRC byte.
    QTest::newRow("no state byte") << makeDeviceFrame(1, 20, 0xE01C, 255, 255, QByteArray::fromHex("05")) << false << 0;
    QTest::newRow("no payload") << makeDeviceFrame(1, 20, 0xE01C, 255, 255, QByteArray()) << false << 0;
    // Same payload under opcode 0x0032: only 0xE01C is read as a switch frame.
    QTest::newRow("other opcode") << makeDeviceFrame(1, 20, 0x0032, 255, 255, QByteArray::fromHex("0564")) << false
                                  << 0;
    QByteArray cut = makeDeviceFrame(1, 20, 0xE01C, 255, 255, QByteArray::fromHex("0564"));
    // Dropping the last byte makes the frame shorter than it was built, and the reader refuses it.
    cut.chop(1);
    QTest::newRow("received short") << cut << false << 0;
}

void TestGuestRequests::switchFrame()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, read);
    QFETCH(int, state);
    SwitchFrame f;
    QCOMPARE(readSwitchFrame(reinterpret_cast<const quint8 *>(frame.constData()), frame.size(), f), read);
    // The fields of f are checked only when reading succeeded; on failure the test makes no claim
    // about them.
    if (read) {
        QCOMPARE(int(f.subnet), 1);
        QCOMPARE(int(f.device), 20);
        QCOMPARE(f.switchNo, 5);
        QCOMPARE(f.state, state);
    }
}

void TestGuestRequests::identify_data()
{
    QTest::addColumn<int>("subnet");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("switchNo");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("type");

    QTest::newRow("service on") << 1 << 20 << 5 << 1 << true << 0 << 0;
    // Switching a service request off gives status 1, a cancellation, while an alarm keeps status
    // 0 in either state.
    QTest::newRow("service off") << 1 << 20 << 5 << 0 << true << 1 << 0;
    QTest::newRow("alarm on") << 1 << 20 << 6 << 1 << true << 0 << 1;
    QTest::newRow("alarm off") << 1 << 20 << 6 << 0 << true << 0 << 1;
    // No panel at device 99, and no message on switch 9 below: identify returns false in both
    // cases.
    QTest::newRow("unknown panel") << 1 << 99 << 5 << 1 << false << 0 << 0;
    QTest::newRow("unknown switch") << 1 << 20 << 9 << 1 << false << 0 << 0;
}

void TestGuestRequests::identify()
{
    QFETCH(int, subnet);
    QFETCH(int, device);
    QFETCH(int, switchNo);
    QFETCH(int, state);
    QFETCH(bool, found);
    QFETCH(int, status);
    QFETCH(int, type);

    universalSwitchMessage msg;
    QCOMPARE(calls().identify(quint8(subnet), quint8(device), switchNo, state, msg), found);
    if (!found)
        return;
    // identify fills the message but writes no row, so the id is still 0.
    QCOMPARE(msg.id, 0);
    QCOMPARE(msg.subnet_id, subnet);
    QCOMPARE(msg.device_id, device);
    QCOMPARE(msg.universal_switch_no, switchNo);
    QCOMPARE(msg.switch_state, state);
    QCOMPARE(msg.panel_id, 7);
    QCOMPARE(msg.room_id, 3);
    QCOMPARE(msg.message_id, type == 1 ? 12 : 11);
    QCOMPARE(msg.message_type, type);
    QCOMPARE(msg.message_status, status);
    // The reception time comes from the injected clock, not the system time.
    QCOMPARE(qint64(msg.recv_seconds), noon);
    QCOMPARE(isAlarm(msg), type == 1);
}

void TestGuestRequests::alarmRowsGetTheirOwnIds()
{
    universalSwitchMessage first;
    universalSwitchMessage second;
    QVERIFY(calls().identify(1, 20, 6, 1, first));
    QVERIFY(calls().identify(1, 20, 6, 0, second));
    // insertOpenRow writes a row and gives the message the id it received.
    insertOpenRow(first);
    insertOpenRow(second);
    QVERIFY(first.id > 0);
    QVERIFY(second.id > 0);
    // Same message, panel and second: each announcement must still name its own row.
    QVERIFY(first.id != second.id);
    QCOMPARE(guestfixture::logRowCount(), 2);

    // Reads the second row back to check what was written, not only the returned id.
    QSqlQuery q = gDatabase.querySql("select * from tbl_message_log where id=?", {second.id});
    QVERIFY(q.next());
    const messageRecord r = MessageStore::recordFromRow(q);
    QCOMPARE(r.message_id, 12);
    QCOMPARE(r.message_type, 1);
    QCOMPARE(r.message_status, 0);
    QCOMPARE(r.panel_id, 7);
    QCOMPARE(r.room_id, 3);
    // recv_time is stored as local date and time text taken from recv_seconds; remark and
    // deal_time start empty.
    QCOMPARE(QString(r.recv_time), QString("2026-12-10 12:00:00"));
    QCOMPARE(QString(r.message_log_remark), QString());
    QCOMPARE(QString(r.deal_time), QString());
}

void TestGuestRequests::queueDebouncesPerPanelSwitch()
{
    QList<universalSwitchMessage> pending;
    universalSwitchMessage on;
    QVERIFY(calls().identify(1, 20, 5, 1, on));
    // The first service request for panel 7, switch 5, received at noon.
    queue(pending, on);

    clock += 5;
    universalSwitchMessage repeat;
    QVERIFY(calls().identify(1, 20, 5, 1, repeat));
    queue(pending, repeat);
    QCOMPARE(pending.size(), 1);
    QCOMPARE(qint64(pending.at(0).recv_seconds), noon); // a repeat does not put the debounce off

    clock += 3;
    universalSwitchMessage off;
    QVERIFY(calls().identify(1, 20, 5, 0, off));
    // A different state for the same panel and switch replaces the entry: state, status and
    // reception time all come from the new one (noon + 8), so the debounce starts again.
    queue(pending, off);
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.at(0).switch_state, 0);
    QCOMPARE(pending.at(0).message_status, 1);
    QCOMPARE(qint64(pending.at(0).recv_seconds), noon + 8);

    universalSwitchMessage otherPanel;
    QVERIFY(calls().identify(1, 21, 5, 1, otherPanel));
    // Another panel with the same switch is a separate entry, appended after the first.
    queue(pending, otherPanel);
    QCOMPARE(pending.size(), 2);
    QCOMPARE(pending.at(1).panel_id, 8);
}

void TestGuestRequests::dueAfterTwentySeconds()
{
    QList<universalSwitchMessage> pending;
    universalSwitchMessage a;
    QVERIFY(calls().identify(1, 20, 5, 1, a));
    clock += 4;
    universalSwitchMessage b;
    QVERIFY(calls().identify(1, 21, 5, 1, b));
    // a was received at noon and b at noon + 4; queue order is kept in what takeDue returns.
    queue(pending, a);
    queue(pending, b);

    // At noon + 19, a is 19 seconds old: nothing is due yet.
    QVERIFY(takeDue(pending, noon + 19).isEmpty());
    // At noon + 20, a is exactly 20 seconds old and is taken; b, at 16 seconds, stays pending.
    QList<universalSwitchMessage> due = takeDue(pending, noon + 20);
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.at(0).device_id, 20);
    QCOMPARE(pending.size(), 1);
    // b is 19 seconds old at noon + 23, so it still waits.
    QVERIFY(takeDue(pending, noon + 23).isEmpty());
    due = takeDue(pending, noon + 60);
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.at(0).device_id, 21);
    QVERIFY(pending.isEmpty());

    // A clock set back makes the age negative: the entry waits.
    queue(pending, a);
    QVERIFY(takeDue(pending, noon - 100).isEmpty());
}

void TestGuestRequests::storeServiceRequest_data()
{
    QTest::addColumn<int>("existingStatus"); // -1: no row today
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("sameRow");
    QTest::addColumn<int>("status");

    // Rows: no row today, or an existing row of today with status 0 (open), 1 (cancelled), 3
    // (processed) or 4 (secured). Switching on reuses an open or cancelled row and opens a new one
    // after a processed or secured row; switching off only changes an open row.
    QTest::newRow("on, no row") << -1 << 1 << true << 1 << false << 0;
    QTest::newRow("off, no row") << -1 << 0 << false << 0 << false << 0;
    QTest::newRow("on, open row") << 0 << 1 << true << 1 << true << 0;
    QTest::newRow("off, open row") << 0 << 0 << true << 1 << true << 1;
    QTest::newRow("on, cancelled row") << 1 << 1 << true << 1 << true << 0;
    QTest::newRow("on, processed row") << 3 << 1 << true << 2 << false << 0;
    QTest::newRow("off, processed row") << 3 << 0 << false << 1 << false << 0;
    QTest::newRow("on, secured row") << 4 << 1 << true << 2 << false << 0;
}

void TestGuestRequests::storeServiceRequest()
{
    QFETCH(int, existingStatus);
    QFETCH(int, state);
    QFETCH(bool, written);
    QFETCH(int, rows);
    QFETCH(bool, sameRow);
    QFETCH(int, status);

    // A row of yesterday never counts.
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-09 12:00:00"));
    // The id of yesterday's row, so the test can show that a written message never reuses it.
    const int yesterday = queryIntValue("select max(id) as id from tbl_message_log", "id");
    int existing = 0;
    if (existingStatus >= 0) {
        // The remark's quote and percent sign must come back unchanged when this row is reused.
        QVERIFY(guestfixture::addLogRow(11, 0, existingStatus, 7, 3, "2026-12-10 08:00:00", "it's 100% done"));
        existing = queryIntValue("select max(id) as id from tbl_message_log", "id");
    }

    // Received 30 seconds past noon, so a reused row must show that new reception time.
    clock = noon + 30;
    universalSwitchMessage msg;
    QVERIFY(calls().identify(1, 20, 5, state, msg));
    QVERIFY(store(msg) == (written ? Stored::Written : Stored::Nothing));
    // Minus one for yesterday's row, which is always there.
    QCOMPARE(guestfixture::logRowCount() - 1, rows);
    if (!written)
        return;
    QVERIFY(msg.id > 0);
    QVERIFY(msg.id != yesterday);
    QCOMPARE(msg.id == existing, sameRow);
    QSqlQuery q = gDatabase.querySql("select * from tbl_message_log where id=?", {msg.id});
    QVERIFY(q.next());
    const messageRecord r = MessageStore::recordFromRow(q);
    QCOMPARE(r.message_status, status);
    // A reused row takes the new reception time too, not its 08:00 one.
    QCOMPARE(QString(r.recv_time), QString("2026-12-10 12:00:30"));
    if (sameRow)
        QCOMPARE(QString(r.message_log_remark), QString("it's 100% done"));
}

void TestGuestRequests::storeUsesTheDayOfReception()
{
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-09 20:00:00"));
    const int evening = queryIntValue("select max(id) as id from tbl_message_log", "id");
    clock = QDateTime(QDate(2026, 12, 9), QTime(23, 59, 50), Qt::LocalTime).toSecsSinceEpoch();
    universalSwitchMessage msg;
    QVERIFY(calls().identify(1, 20, 5, 0, msg));
    clock += 20; // stored after midnight
    QVERIFY(store(msg) == Stored::Written);
    // Received before midnight and stored after it, the cancel still finds the evening row: the
    // day comes from the reception time, not from when store runs.
    QCOMPARE(msg.id, evening);
    QCOMPARE(queryIntValue("select message_status from tbl_message_log where id=?", {evening}, "message_status"), 1);
}

void TestGuestRequests::recordTextsAreCutWhole()
{
    // 127 two-byte letters and one more: 256 bytes do not fit, and byte 255 would be half a letter.
    const QString remark = QString(128, QChar(0x00E9));
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00", remark));
    QSqlQuery q = gDatabase.querySql("select * from tbl_message_log");
    QVERIFY(q.next());
    const messageRecord r = MessageStore::recordFromRow(q);
    // 127 letters of two bytes each make 254 bytes; the 128th letter would end past the limit and
    // is dropped whole.
    QCOMPARE(int(qstrnlen(r.message_log_remark, 256)), 254);
    QCOMPARE(QString::fromUtf8(r.message_log_remark), QString(127, QChar(0x00E9)));
}

void TestGuestRequests::copyRecordText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("fits") << "abc" << QByteArray("abc");
    QTest::newRow("exactly 7") << "abcdefg" << QByteArray("abcdefg");
    QTest::newRow("ascii cut") << "abcdefgh" << QByteArray("abcdefg");
    // 6 letters plus a two-byte letter make 8 bytes: the letter is left out, not split.
    QTest::newRow("two-byte letter across the end") << "abcdef\u00e9" << QByteArray("abcdef");
    QTest::newRow("three-byte sign across the end") << "abcde\u20ac" << QByteArray("abcde");
    // 3 letters plus a four-byte sign are exactly 7 bytes and fit.
    QTest::newRow("four-byte sign fits") << "abc\U0001F600" << QByteArray("abc\xF0\x9F\x98\x80");
    // 4 plus 4 make 8 bytes, one too many, so the whole sign is dropped.
    QTest::newRow("four-byte sign across the end") << "abcd\U0001F600" << QByteArray("abcd");
    QTest::newRow("empty") << "" << QByteArray();
}

void TestGuestRequests::copyRecordText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    // An 8-byte field holds at most 7 bytes of text plus the terminator.
    char field[8];
    // Filled with 'x' first, so any byte the copy leaves unwritten would show up.
    std::memset(field, 'x', sizeof field);
    ::copyRecordText(field, text);
    QCOMPARE(QByteArray(field), stored);
    // Every byte after the text up to the end of the field must be zero, not just one terminator.
    for (int i = stored.size(); i < 8; ++i)
        QCOMPARE(field[i], '\0');
}

// Makes every write of kind ("insert" or "update") to the message log fail with reason, as a full disk would.
static bool refuse(const QString &kind, const QString &reason, const QString &when = QString())
{
    // The trigger is named refuse_ plus the kind, so each kind can be refused only once per
    // database; the optional when clause limits the refusal to matching rows, and raise(abort)
    // fails the statement with reason as its message.
    return gDatabase.execSql(QString("create trigger refuse_%1 before %1 on tbl_message_log %2 begin "
                                     "select raise(abort, '%3'); end")
                                 .arg(kind, when, reason));
}

void TestGuestRequests::refusedWritesAreTold_data()
{
    QTest::addColumn<int>("existingStatus"); // -1: no row today
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("outcome");
    // With no row today switching on must insert, so a refused insert loses a new row.
    QTest::newRow("new row") << -1 << 1 << "insert" << int(Stored::NewRowLost);
    QTest::newRow("new row after a processed one") << 3 << 1 << "insert" << int(Stored::NewRowLost);
    // A cancelled row is re-opened by an update, so a refused update loses a change to an existing
    // row.
    QTest::newRow("re-open") << 1 << 1 << "update" << int(Stored::ChangeLost);
    QTest::newRow("cancel") << 0 << 0 << "update" << int(Stored::ChangeLost);
}

void TestGuestRequests::refusedWritesAreTold()
{
    QFETCH(int, existingStatus);
    QFETCH(int, state);
    QFETCH(QString, refused);
    QFETCH(int, outcome);
    int existing = 0;
    if (existingStatus >= 0) {
        QVERIFY(guestfixture::addLogRow(11, 0, existingStatus, 7, 3, "2026-12-10 08:00:00"));
        existing = queryIntValue("select max(id) as id from tbl_message_log", "id");
    }
    QVERIFY(refuse(refused, "database or disk is full"));
    // The rows before the store, so the test can show a refused write changed nothing.
    const QStringList before = [] {
        QStringList rows;
        QSqlQuery q = gDatabase.querySql("select * from tbl_message_log order by id");
        while (q.next())
            rows << q.value("id").toString() + "|" + q.value("message_status").toString() + "|" +
                        q.value("recv_time").toString();
        return rows;
    }();

    clock = noon + 30;
    universalSwitchMessage msg;
    QVERIFY(calls().identify(1, 20, 5, state, msg));
    QString why;
    QCOMPARE(int(store(msg, &why)), outcome);
    // The reason given to the caller is the trigger's message, passed through unchanged.
    QCOMPARE(why, QString("database or disk is full"));
    // A lost change still names the row it was meant for; a lost new row has no id.
    QCOMPARE(msg.id, outcome == int(Stored::ChangeLost) ? existing : 0);
    QStringList after;
    QSqlQuery q = gDatabase.querySql("select * from tbl_message_log order by id");
    while (q.next())
        after << q.value("id").toString() + "|" + q.value("message_status").toString() + "|" +
                     q.value("recv_time").toString();
    QCOMPARE(after, before);
}

void TestGuestRequests::refusedAlarmIsStillAnnounced()
{
    // Every insert into the log fails, as a read-only database would.
    QVERIFY(refuse("insert", "attempt to write a readonly database"));
    QSignalSpy appended(&gBroadcastSocket, &BroadcastSocket::signalsAppendMessage);
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    universalSwitchMessage msg;
    QVERIFY(calls().identify(1, 20, 6, 1, msg));
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("guest call not stored in project guest: alarm of panel 1\\.20, switch 6 on,"
                                         " message 12, room 3, received 2026-12-10 12:00:00: attempt to write a "
                                         "readonly database"));
    // An alarm is stored at reception, without the debounce, through receive.
    calls().receive(1, 20, 6, 1);

    QCOMPARE(appended.size(), 1);
    const universalSwitchMessage sent = appended.at(0).at(0).value<universalSwitchMessage>();
    // The alarm is announced even though no row exists, with id 0 to show it was not stored.
    QCOMPARE(sent.id, 0);
    QCOMPARE(sent.message_type, 1);
    QCOMPARE(sent.message_status, 0);
    QCOMPARE(sent.panel_id, 7);
    QCOMPARE(sent.room_id, 3);
    // One information message names the reason and the journal file beside the database where the
    // call is kept.
    QCOMPARE(told.size(), 1);
    QCOMPARE(
        told.at(0).at(0).toString(),
        QString("Project guest cannot be written (attempt to write a readonly database): guest calls are not saved "
                "yet. They are kept in %1 and stored when the project can be written.")
            .arg(QDir::toNativeSeparators(CallJournal::pathFor(gDatabase.databaseName()))));
    QCOMPARE(guestfixture::logRowCount(), 0);

    // unsavedRecord gives the unstored alarm a record to show, with its reception time and empty
    // remark and deal time.
    const messageRecord shown = unsavedRecord(sent);
    QCOMPARE(shown.id, 0);
    QCOMPARE(shown.message_id, 12);
    QCOMPARE(shown.message_type, 1);
    QCOMPARE(shown.panel_id, 7);
    QCOMPARE(shown.room_id, 3);
    QCOMPARE(QString(shown.recv_time), QString("2026-12-10 12:00:00"));
    QCOMPARE(QString(shown.message_log_remark), QString());
    QCOMPARE(QString(shown.deal_time), QString());
}

void TestGuestRequests::dueRequestsKeepOnlyWhatWasStored_data()
{
    QTest::addColumn<bool>("atCommit");
    // The refused write fails at once, or only when the group is committed (as a full disk may).
    QTest::newRow("a write refused") << false;
    QTest::newRow("the commit refused") << true;
}

void TestGuestRequests::dueRequestsKeepOnlyWhatWasStored()
{
    QFETCH(bool, atCommit);
    QString reason = "database or disk is full";
    // For the commit case the refusal comes from a deferred foreign key: the trigger's child row
    // refers to parent 999, which never exists.
    if (atCommit) {
        // A deferred foreign key is checked when the transaction commits, or at once for a statement by itself.
        QVERIFY(gDatabase.execSql("PRAGMA foreign_keys=ON"));
        QVERIFY(gDatabase.execSql("create table tbl_test_parent(id integer primary key)"));
        QVERIFY(gDatabase.execSql("create table tbl_test_child(ref integer references tbl_test_parent(id) "
                                  "deferrable initially deferred)"));
        // Only a row for panel 8 triggers the bad child row, so the other two writes of the group
        // are valid.
        QVERIFY(gDatabase.execSql("create trigger late after insert on tbl_message_log when new.panel_id=8 begin "
                                  "insert into tbl_test_child(ref) values(999); end"));
        reason = "FOREIGN KEY constraint failed";
    } else {
        // The same restriction to panel 8, but refused at once by the insert itself.
        QVERIFY(refuse("insert", reason, "when new.panel_id=8"));
    }
    // Panel 7 has an open row of the day that is cancelled; panels 7 (switch 6 is an alarm, so a second
    // service definition) and 8 each open a new one.
    QVERIFY(guestfixture::addMessage(13, 0, "Towels", "message_03", 7));
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    const int open = queryIntValue("select max(id) as id from tbl_message_log", "id");

    QList<universalSwitchMessage> due;
    universalSwitchMessage msg;
    // Panel 7, switch 5 off: cancels the open row. Panel 8, switch 5 on: a new row that is
    // refused. Panel 7, switch 7 on: a new row for message 13.
    QVERIFY(calls().identify(1, 20, 5, 0, msg));
    due << msg;
    QVERIFY(calls().identify(1, 21, 5, 1, msg));
    due << msg;
    QVERIFY(calls().identify(1, 20, 7, 1, msg));
    due << msg;

    QSignalSpy appended(&gBroadcastSocket, &BroadcastSocket::signalsAppendMessage);
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    // The grouped write fails as a whole, and then all three due requests are stored one by one.
    QTest::ignoreMessage(QtWarningMsg, "guest requests could not be stored together; storing each by itself: 3");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call not stored .*request of panel 1\\.21, switch 5 "
                                                          "on.*: " +
                                                          QRegularExpression::escape(reason)));
    calls().storeDue(due);

    // No transaction is left open, whether the failure came mid-group or at commit.
    QCOMPARE(gDatabase.transactionDepth(), 0);
    // All three are announced, the lost one included, in the order they were due.
    QCOMPARE(appended.size(), 3);
    QList<universalSwitchMessage> sent;
    for (const QList<QVariant> &args : appended)
        sent << args.at(0).value<universalSwitchMessage>();
    QCOMPARE(sent.at(0).id, open);
    QCOMPARE(sent.at(0).message_status, 1);
    // The refused request for panel 8 is announced with id 0.
    QCOMPARE(sent.at(1).id, 0);
    QCOMPARE(sent.at(1).panel_id, 8);
    QVERIFY(sent.at(2).id > open);
    QCOMPARE(sent.at(2).message_id, 13);
    QCOMPARE(told.size(), 1);
    QVERIFY(told.at(0).at(0).toString().contains(reason));

    // Exactly what was announced is in the log, once.
    QCOMPARE(guestfixture::logRowCount(), 2);
    QCOMPARE(queryIntValue("select message_status from tbl_message_log where id=?", {open}, "message_status"), 1);
    QCOMPARE(queryIntValue("select message_id from tbl_message_log where id=?", {sent.at(2).id}, "message_id"), 13);
    // No row for panel 8 remains from either the failed group or the single attempt.
    QVERIFY(!queryHasRecord("select * from tbl_message_log where panel_id=8"));
}

QTEST_MAIN(TestGuestRequests)
#include "tst_guestrequests.moc"
