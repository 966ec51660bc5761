// The names of every room, panel and message definition read ahead for the rows of calls kept during another
// program's lock: what it knows after a read, that a read refused by a lock keeps what it knew, when it reads again
// (stale after a rename, a room or panel added since), and that it forgets with the project. The model's rows of a
// call never shown before take their names from it while the project cannot be read.

#include "core/cppsqlite3db.h"
#include "model/guestmessagemodel.h"
#include "model/messagenamebook.h"
#include "tests/support/guestfixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <cstring>

namespace {

constexpr int serviceMessage = 11;
constexpr int alarmMessage = 12;
constexpr int roomA = 3; // "East-Ground-101", panel 7
constexpr int roomB = 4; // "West-First-201", panel 8
constexpr int panelA = 7;
constexpr int panelB = 8;

messageRecord call(int messageId, int type, int status, int panelId, int roomId)
{
    messageRecord record;
    std::memset(&record, 0, sizeof record);
    record.message_id = messageId;
    record.message_type = type;
    record.message_status = status;
    record.panel_id = panelId;
    record.room_id = roomId;
    std::strcpy(record.recv_time, "2026-12-10 12:00:00");
    return record;
}

GuestMessageNames namesIn(const MessageNameBook &book, const messageRecord &record)
{
    GuestMessageNames names;
    book.fill(record, names);
    return names;
}

} // namespace

class TestMessageNameBook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void knowsEveryNameOnceRead_data();
    void knowsEveryNameOnceRead();
    void unknownDefinitionLeavesTheRowWithoutNames();
    void readRefusedByALockKeepsWhatItKnew();
    void readsAgainWhenStaleOrMissingARoom();
    void forgetsWithTheProject();
    void modelRowNeverShownTakesItsNamesDuringALock();

private:
    QTemporaryDir home;
};

void TestMessageNameBook::initTestCase()
{
    testenv::useFreshHome(home);
    registerMessageRecordTypes();
}

void TestMessageNameBook::init()
{
    guestfixture::openFreshDatabase(home);
    testmessages::model().clear();
    QVERIFY(guestfixture::addRoom(roomA, "East", "Ground", "101"));
    QVERIFY(guestfixture::addRoom(roomB, "West", "First", "201"));
    QVERIFY(guestfixture::addPanel(panelA, 1, 20, roomA));
    QVERIFY(guestfixture::addPanel(panelB, 1, 21, roomB));
    QVERIFY(guestfixture::addMessage(serviceMessage, 0, "Clean the room", "message_01", 5));
    QVERIFY(guestfixture::addMessage(alarmMessage, 1, "Emergency", "message_02.png", 6));
}

void TestMessageNameBook::cleanupTestCase()
{
    gDatabase.close();
}

void TestMessageNameBook::knowsEveryNameOnceRead_data()
{
    QTest::addColumn<int>("messageId");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("panelId");
    QTest::addColumn<int>("roomId");
    QTest::addColumn<QStringList>("expected"); // room, panel, message, picture, type, status
    QTest::addColumn<int>("ownNameAt");

    QTest::newRow("alarm of room B") << alarmMessage << 1 << 0 << panelB << roomB
                                     << QStringList{"West-First-201", "panel 8",
                                                    "Emergency",      ":/myImages/png/message/message_02.png",
                                                    "alarm message",  "suspend"}
                                     << 11;
    QTest::newRow("cancelled service of room A")
        << serviceMessage << 0 << 1 << panelA << roomA
        << QStringList{"East-Ground-101", "panel 7",    "Clean the room", ":/myImages/png/message/message_01.png",
                       "service message", "user cancel"}
        << 12;
    // A room or panel without its row leaves its name empty; the definition still names the row.
    QTest::newRow("room and panel gone")
        << alarmMessage << 1 << 0 << 99 << 98
        << QStringList{"", "", "Emergency", ":/myImages/png/message/message_02.png", "alarm message", "suspend"} << 0;
}

void TestMessageNameBook::knowsEveryNameOnceRead()
{
    QFETCH(int, messageId);
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, panelId);
    QFETCH(int, roomId);
    QFETCH(QStringList, expected);
    QFETCH(int, ownNameAt);

    MessageNameBook book;
    QVERIFY(!book.isRead());
    QVERIFY(book.read());
    QVERIFY(book.isRead());
    const GuestMessageNames names = namesIn(book, call(messageId, type, status, panelId, roomId));
    QVERIFY(names.hasDefinition);
    // What was known, not what was read for the row now.
    QVERIFY(names.readFailed);
    QCOMPARE(QStringList(
                 {names.roomName, names.panelName, names.messageName, names.picture, names.typeName, names.statusName}),
             expected);
    QCOMPARE(names.roomOwnNameAt, ownNameAt);
}

void TestMessageNameBook::unknownDefinitionLeavesTheRowWithoutNames()
{
    MessageNameBook book;
    QVERIFY(book.read());
    const GuestMessageNames names = namesIn(book, call(77, 1, 0, panelA, roomA));
    QVERIFY(!names.hasDefinition);
    QVERIFY(names.messageName.isEmpty());
    QVERIFY(names.roomName.isEmpty());
    // The room alone is known all the same.
    GuestMessageNames room;
    QVERIFY(book.fillRoom(roomA, room));
    QCOMPARE(room.roomName, QString("East-Ground-101"));
    QVERIFY(!book.fillRoom(99, room));
}

void TestMessageNameBook::readRefusedByALockKeepsWhatItKnew()
{
    MessageNameBook book;
    OtherProgram other(gDatabase.databaseName());
    // Never read: a read under the lock leaves it knowing nothing.
    QVERIFY(other.holdExclusive());
    QVERIFY(!book.read());
    QVERIFY(!book.isRead());
    QVERIFY(!namesIn(book, call(alarmMessage, 1, 0, panelB, roomB)).hasDefinition);
    QVERIFY(other.release());

    // Read once: a read under the lock keeps the names it had, though the room has been renamed since.
    QVERIFY(book.read());
    QVERIFY(gDatabase.execSql("update tbl_room set room_name='202' where room_id=?", {roomB}));
    QVERIFY(other.holdExclusive());
    QVERIFY(!book.read());
    QVERIFY(book.isRead());
    QCOMPARE(namesIn(book, call(alarmMessage, 1, 0, panelB, roomB)).roomName, QString("West-First-201"));
    QVERIFY(other.release());
    QVERIFY(book.read());
    QCOMPARE(namesIn(book, call(alarmMessage, 1, 0, panelB, roomB)).roomName, QString("West-First-202"));
}

void TestMessageNameBook::readsAgainWhenStaleOrMissingARoom()
{
    MessageNameBook book;
    const messageRecord ofRoomB = call(alarmMessage, 1, 0, panelB, roomB);
    book.readSoon(ofRoomB);
    QVERIFY(!book.isRead());
    QTRY_VERIFY(book.isRead());
    QCOMPARE(namesIn(book, ofRoomB).panelName, QString("panel 8"));

    // Read and current: asking again reads nothing.
    QVERIFY(gDatabase.execSql("update tbl_panel set panel_remark='Door' where panel_id=?", {panelB}));
    book.readSoon(ofRoomB);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(namesIn(book, ofRoomB).panelName, QString("panel 8"));

    // A name stored anew: the book reads again when next asked, and answers what it knew until then.
    book.markStale();
    QCOMPARE(namesIn(book, ofRoomB).panelName, QString("panel 8"));
    book.readSoon(ofRoomB);
    QTRY_COMPARE(namesIn(book, ofRoomB).panelName, QString("Door"));

    // A room and panel added since the book was read: asked for a call of theirs, it reads again.
    QVERIFY(guestfixture::addRoom(5, "North", "Top", "301"));
    QVERIFY(guestfixture::addPanel(9, 1, 22, 5));
    const messageRecord ofNewRoom = call(alarmMessage, 1, 0, 9, 5);
    QVERIFY(namesIn(book, ofNewRoom).roomName.isEmpty());
    book.readSoon(ofNewRoom);
    QTRY_COMPARE(namesIn(book, ofNewRoom).roomName, QString("North-Top-301"));
    QCOMPARE(namesIn(book, ofNewRoom).panelName, QString("panel 9"));
}

void TestMessageNameBook::forgetsWithTheProject()
{
    MessageNameBook book;
    QVERIFY(book.read());
    book.forget();
    QVERIFY(!book.isRead());
    QVERIFY(!namesIn(book, call(alarmMessage, 1, 0, panelB, roomB)).hasDefinition);
    GuestMessageNames room;
    QVERIFY(!book.fillRoom(roomA, room));
}

void TestMessageNameBook::modelRowNeverShownTakesItsNamesDuringALock()
{
    // A row of room A shown while the project answers; the model reads its book then.
    GuestMessageModel &model = testmessages::model();
    messageRecord first = call(serviceMessage, 0, 0, panelA, roomA);
    first.id = 1;
    model.announceStored(first);
    QCOMPARE(model.data(model.index(0), GuestMessageModel::RoomNameRole).toString(), QString("East-Ground-101"));
    QCoreApplication::sendPostedEvents();

    // During another program's lock, a call of room B's panel is kept: not a name of its panel, message, type or
    // room was read before, and none can be read now.
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    model.announceUnsaved(call(alarmMessage, 1, 0, panelB, roomB));
    const QModelIndex kept = model.index(1);
    QVERIFY(kept.data(GuestMessageModel::HasDefinitionRole).toBool());
    QCOMPARE(kept.data(GuestMessageModel::RoomNameRole).toString(), QString("West-First-201"));
    QCOMPARE(kept.data(GuestMessageModel::PanelNameRole).toString(), QString("panel 8"));
    QCOMPARE(kept.data(GuestMessageModel::MessageNameRole).toString(), QString("Emergency"));
    QCOMPARE(kept.data(GuestMessageModel::TypeNameRole).toString(), QString("alarm message"));
    QVERIFY(model.names(1).readFailed);
    QVERIFY(other.release());
}

QTEST_GUILESS_MAIN(TestMessageNameBook)
#include "tst_messagenamebook.moc"
