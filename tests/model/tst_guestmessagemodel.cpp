// The guest-message model: stored rows and their refresh by id, unsaved rows kept apart until stored, the hub's
// dealt, removed and project-switched entries, renames reaching the rows already shown, the day's open messages,
// names kept while the project cannot be read, and the filters the views read it through, all under the item
// model tester.

#include "core/databaseinit.h"
#include "core/devicestore.h"
#include "core/messagestore.h"
#include "core/roomstore.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestmessagefilter.h"
#include "model/guestmessagemodel.h"
#include "tests/support/guestfixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/otherprogram.h"
#include "tests/support/processmemory.h"
#include "tests/support/testenv.h"

#include <QAbstractItemModelTester>
#include <QDate>

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <cstring>

namespace {

constexpr int serviceMessage = 11;
constexpr int alarmMessage = 12;
constexpr int roomA = 3; // "East-Ground-101", panel 7
constexpr int roomB = 4; // "West-First-201", panel 8
constexpr int panelA = 7;
constexpr int panelB = 8;

} // namespace

class TestGuestMessageModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void storedCallsAreRowsRefreshedById();
    void unsavedCallsKeepRowsOfTheirOwnUntilStored();
    void dealtEntryReplacesItsRecord();
    void removal_data();
    void removal();
    void scatteredRemovalResetsTheModel();
    void projectSwitchClears();
    void callsNotSavedStayThroughASwitchWithTheirNames();
    void callsKeptForManyProjectsStayTheirs();
    void rowsShowTheirNames();
    void renameReachesRowsShown_data();
    void renameReachesRowsShown();
    void renameRolledBackChangesNothing();
    void modelAndFiltersStayConsistent_data();
    void modelAndFiltersStayConsistent();
    void roomFiltersHearOfTheirRoomOnly();
    void callKnownOnlyWhenStoredIsAnnouncedThen_data();
    void callKnownOnlyWhenStoredIsAnnouncedThen();
    void daysOpenMessagesJoinTheCalls();
    void namesStayWhileTheProjectCannotBeRead();
    void recordTextsAreCutAtACharacter_data();
    void recordTextsAreCutAtACharacter();
    void rowHoldsLittle();
    void rowsComeBackAsStored_data();
    void rowsComeBackAsStored();
    void idsOutOfOrderAreFound();
    void consecutiveIdsAreFoundThroughGapsAndReuse();
    void announcedCallsHoldLittle();

private:
    static messageRecord stored(int messageId, int type, int panelId, int roomId,
                                const QString &recvTime = "2026-12-10 12:00:00");
    // A call as its frame gives it, not stored yet.
    static messageRecord unsaved(int messageId, int type, int panelId, int roomId, const char *recvTime);
    static QList<int> ids();

    QTemporaryDir home;
};

void TestGuestMessageModel::initTestCase()
{
    testenv::useFreshHome(home);
    registerMessageRecordTypes();
}

void TestGuestMessageModel::init()
{
    guestfixture::openFreshDatabase(home);
    testmessages::model().setNameRetryInterval(1500);
    testmessages::model().clear();
    QVERIFY(guestfixture::addRoom(roomA, "East", "Ground", "101"));
    QVERIFY(guestfixture::addRoom(roomB, "West", "First", "201"));
    QVERIFY(guestfixture::addPanel(panelA, 1, 20, roomA));
    QVERIFY(guestfixture::addPanel(panelB, 1, 21, roomB));
    QVERIFY(guestfixture::addMessage(serviceMessage, 0, "Clean the room", "message_01", 5));
    QVERIFY(guestfixture::addMessage(alarmMessage, 1, "Emergency", "message_02", 6));
}

void TestGuestMessageModel::cleanupTestCase()
{
    gDatabase.close();
}

messageRecord TestGuestMessageModel::stored(int messageId, int type, int panelId, int roomId, const QString &recvTime)
{
    messageRecord record;
    std::memset(&record, 0, sizeof record);
    if (!guestfixture::addLogRow(messageId, type, 0, panelId, roomId, recvTime))
        return record;
    QSqlQuery q = gDatabase.querySql("select max(id) from tbl_message_log");
    if (q.next()) {
        const StoreRead<std::optional<messageRecord>> read = MessageStore::readLog(q.value(0).toInt());
        if (read.ok() && read->has_value())
            record = **read;
    }
    return record;
}

messageRecord TestGuestMessageModel::unsaved(int messageId, int type, int panelId, int roomId, const char *recvTime)
{
    messageRecord call;
    std::memset(&call, 0, sizeof call);
    call.message_id = messageId;
    call.message_type = type;
    call.panel_id = panelId;
    call.room_id = roomId;
    copyRecordText(call.recv_time, recvTime);
    return call;
}

QList<int> TestGuestMessageModel::ids()
{
    const GuestMessageModel &model = testmessages::model();
    QList<int> list;
    for (int i = 0; i < model.rowCount(); ++i)
        list << model.at(i).record().id;
    return list;
}

void TestGuestMessageModel::storedCallsAreRowsRefreshedById()
{
    GuestMessageModel &model = testmessages::model();
    QSignalSpy announced(&model, &GuestMessageModel::announced);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    messageRecord a = stored(serviceMessage, 0, panelA, roomA);
    const messageRecord b = stored(alarmMessage, 1, panelB, roomB);
    QCOMPARE(model.announceStored(a), 0);
    QCOMPARE(model.announceStored(b), 1);
    QCOMPARE(ids(), QList<int>({a.id, b.id}));
    QCOMPARE(model.rowOfId(b.id), 1);
    QVERIFY(model.at(0).saved);
    QVERIFY(model.at(0).key != model.at(1).key);
    QCOMPARE(model.rowOfKey(model.at(1).key), 1);

    // Announced again (a request re-opened): the same row takes the record.
    a.message_status = 1;
    QCOMPARE(model.announceStored(a), 0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.at(0).record().message_status, 1);
    QCOMPARE(model.data(model.index(0), GuestMessageModel::RecordRole).value<messageRecord>().message_status, 1);
    QCOMPARE(announced.size(), 3);
    QCOMPARE(announced.at(0), QVariantList({0, true}));
    QCOMPARE(announced.at(1), QVariantList({1, true}));
    QCOMPARE(announced.at(2), QVariantList({0, false}));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
}

void TestGuestMessageModel::unsavedCallsKeepRowsOfTheirOwnUntilStored()
{
    GuestMessageModel &model = testmessages::model();
    const messageRecord call = unsaved(alarmMessage, 1, panelA, roomA, "2026-12-10 12:00:05");
    const messageRecord before = stored(serviceMessage, 0, panelB, roomB);
    model.announceStored(before);

    QSignalSpy announced(&model, &GuestMessageModel::announced);
    const quint64 first = model.announceUnsaved(call);
    const quint64 second = model.announceUnsaved(call);
    QVERIFY(first != second);
    QCOMPARE(ids(), QList<int>({before.id, 0, 0}));
    QCOMPARE(model.rowOfKey(first), 1);
    QCOMPARE(model.rowOfKey(second), 2);
    QCOMPARE(model.rowOfId(0), -1);
    QVERIFY(!model.at(1).saved);
    QVERIFY(!model.data(model.index(2), GuestMessageModel::SavedRole).toBool());
    QCOMPARE(model.data(model.index(2), GuestMessageModel::KeyRole).value<quint64>(), second);
    QCOMPARE(announced.size(), 2);

    // The first is stored later: an ordinary row with its real id, found by it, not announced again.
    const messageRecord later = stored(alarmMessage, 1, panelA, roomA);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.markStored(first, later);
    QVERIFY(model.at(1).saved);
    QCOMPARE(model.rowOfId(later.id), 1);
    QCOMPARE(model.rowOfKey(first), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    // The second needed no row after all.
    model.dropUnsaved(second);
    QCOMPARE(ids(), QList<int>({before.id, later.id}));
    QCOMPARE(model.rowOfKey(second), -1);
    // A stored row is not dropped as if unsaved.
    model.dropUnsaved(first);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(announced.size(), 2);
    // Announced again by its id, the stored call keeps its row.
    QCOMPARE(model.announceStored(later), 1);
}

void TestGuestMessageModel::dealtEntryReplacesItsRecord()
{
    GuestMessageModel &model = testmessages::model();
    const messageRecord a = stored(alarmMessage, 1, panelA, roomA);
    model.announceStored(a);
    model.announceUnsaved(a);
    messageRecord dealt = a;
    dealt.message_status = 3;
    copyRecordText(dealt.message_log_remark, "done");
    emit gBroadcastSocket.signalsUpdateMessage(dealt);
    QCOMPARE(model.at(0).record().message_status, 3);
    QCOMPARE(QByteArray(model.at(0).record().message_log_remark), QByteArray("done"));
    // The unsaved call is no row of that id.
    QCOMPARE(model.at(1).record().message_status, 0);
}

void TestGuestMessageModel::removal_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("left"); // indexes into the rows announced
    QTest::newRow("by id") << 0 << -2 << QList<int>({0, 2, 3});
    QTest::newRow("by room") << 1 << roomA << QList<int>({1});
    QTest::newRow("by panel") << 2 << panelB << QList<int>({0, 2, 3});
    QTest::newRow("by message") << 3 << alarmMessage << QList<int>({0, 2});
    QTest::newRow("unknown id") << 0 << 999 << QList<int>({0, 1, 2, 3});
}

void TestGuestMessageModel::removal()
{
    QFETCH(int, type);
    QFETCH(int, value);
    QFETCH(QList<int>, left);
    GuestMessageModel &model = testmessages::model();
    const QList<messageRecord> records = {
        stored(serviceMessage, 0, panelA, roomA), stored(alarmMessage, 1, panelB, roomB),
        stored(serviceMessage, 0, panelA, roomA), stored(alarmMessage, 1, panelA, roomA)};
    for (const messageRecord &record : records)
        model.announceStored(record);
    // A negative value names the row of that index by its id.
    emit gBroadcastSocket.signalsRemoveMessage(value < 0 ? records.at(-value - 1).id : value, type);
    QList<int> expected;
    for (int i : left)
        expected << records.at(i).id;
    QCOMPARE(ids(), expected);
    for (int i = 0; i < model.rowCount(); ++i)
        QCOMPARE(model.rowOfId(model.at(i).record().id), i);
}

void TestGuestMessageModel::scatteredRemovalResetsTheModel()
{
    // Every other row of a burst: one reset rather than a notice per row, and the rows left still found.
    GuestMessageModel &model = testmessages::model();
    QList<int> kept;
    for (int i = 0; i < 40; ++i) {
        const messageRecord record = stored(i % 2 ? alarmMessage : serviceMessage, i % 2, panelA, roomA);
        model.announceStored(record);
        if (i % 2 == 0)
            kept << record.id;
    }
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    emit gBroadcastSocket.signalsRemoveMessage(alarmMessage, 3);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(removed.size(), 0);
    QCOMPARE(ids(), kept);
    QCOMPARE(model.rowOfId(kept.last()), kept.size() - 1);
}

void TestGuestMessageModel::projectSwitchClears()
{
    GuestMessageModel &model = testmessages::model();
    model.announceStored(stored(serviceMessage, 0, panelA, roomA));
    model.announceUnsaved(stored(alarmMessage, 1, panelA, roomA));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    emit gBroadcastSocket.signalsProjectStateChanged("Other");
    QCOMPARE(reset.size(), 1);
    // The call not saved stays until it is stored in its project.
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(!model.at(0).saved);
    QCOMPARE(model.rowOfId(1), -1);
}

void TestGuestMessageModel::callsNotSavedStayThroughASwitchWithTheirNames()
{
    GuestMessageModel &model = testmessages::model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    GuestMessageFilter card(&model, GuestMessageFilter::pendingOfRoom(&model, roomA));
    const QString first = gDatabase.databaseName();
    const messageRecord dealt = stored(serviceMessage, 0, panelA, roomA);
    model.announceStored(dealt);
    const quint64 kept = model.announceUnsaved(unsaved(alarmMessage, 1, panelA, roomA, "2026-12-10 12:05:00"));
    QCOMPARE(card.rowCount(), 1);

    // Another project, with a room, panel and message of the same numbers named otherwise, and an entry of the
    // same id. The names of the call kept are read as its project is left.
    const QString second = QDir(home.path()).filePath("second.db3");
    QFile::remove(second);
    createDatabaseTables(second);
    QVERIFY(guestfixture::addRoom(roomA, "North", "Top", "900"));
    QVERIFY(guestfixture::addPanel(panelA, 1, 20, roomA));
    QVERIFY(guestfixture::addMessage(alarmMessage, 1, "Smoke", "message_03", 6));
    QVERIFY(guestfixture::addLogRow(serviceMessage, 0, 0, panelA, roomA, "2026-12-10 12:00:00"));
    emit gBroadcastSocket.signalsProjectStateChanged("second");

    QCOMPARE(model.rowCount(), 1);
    GuestMessage shown = model.at(0);
    QCOMPARE(shown.key, kept);
    QVERIFY(!shown.saved);
    QVERIFY(shown.elsewhere);
    QCOMPARE(QByteArray(shown.record().recv_time), QByteArray("2026-12-10 12:05:00"));
    QVERIFY(shown.isAlarm());
    GuestMessageNames names = model.names(0);
    QCOMPARE(names.roomName, QString("East-Ground-101"));
    QCOMPARE(names.panelName, QString("panel 7"));
    QCOMPARE(names.messageName, QString("Emergency"));
    QCOMPARE(names.picture, QString(":/myImages/png/message/message_02.png"));
    // Nothing of the project open is it: not a room's pending message, not an entry by id, not a room deleted.
    QCOMPARE(card.rowCount(), 0);
    QCOMPARE(model.rowOfId(dealt.id), -1);
    messageRecord other = dealt;
    other.message_status = 3;
    emit gBroadcastSocket.signalsUpdateMessage(other);
    emit gBroadcastSocket.signalsRemoveMessage(roomA, 1);
    emit gBroadcastSocket.signalsRemoveMessage(alarmMessage, 3);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.at(0).record().message_status, 0);

    // Back in its project it is that project's pending call again, its names read there, until it is stored.
    gDatabase.close();
    gDatabase.setDatabaseName(first);
    emit gBroadcastSocket.signalsProjectStateChanged("guest");
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(!model.at(0).elsewhere);
    QCOMPARE(card.rowCount(), 1);
    QCOMPARE(model.names(0).messageName, QString("Emergency"));
    const messageRecord written = stored(alarmMessage, 1, panelA, roomA, "2026-12-10 12:05:00");
    model.markStored(kept, written);
    QCOMPARE(model.rowOfId(written.id), 0);
    QVERIFY(model.at(0).saved);
}

void TestGuestMessageModel::callsKeptForManyProjectsStayTheirs()
{
    // A long run keeps calls for more projects than a row can number at once, some of which are stored or dropped
    // on the way: whatever the count before it, a call kept for a project not open is never the open project's.
    GuestMessageModel &model = testmessages::model();
    GuestMessageFilter card(&model, GuestMessageFilter::pendingOfRoom(&model, roomA));
    const auto projectFile = [this](int n) { return QDir(home.path()).filePath(QString("kept%1.db3").arg(n)); };
    const messageRecord call = unsaved(alarmMessage, 1, panelA, roomA, "2026-12-10 12:05:00");
    constexpr int projects = 5000;
    QVector<quint64> keys;
    QSet<quint64> keptKeys;
    for (int n = 0; n < projects; ++n) {
        keys.append(model.announceUnsaved(call, projectFile(n)));
        // Every other one of the first 3000 turns out to need no row.
        if (n < 3000 && n % 2 == 1)
            model.dropUnsaved(keys.last());
        else
            keptKeys.insert(keys.last());
    }
    QCOMPARE(card.rowCount(), 0);

    const auto rowsAtHome = [&model] {
        QList<quint64> keysAtHome;
        for (int i = 0; i < model.rowCount(); ++i)
            if (!model.at(i).elsewhere)
                keysAtHome << model.at(i).key;
        return keysAtHome;
    };
    emit gBroadcastSocket.signalsProjectStateChanged("guest");
    QCOMPARE(model.rowCount(), keptKeys.size());
    QCOMPARE(rowsAtHome(), QList<quint64>());
    QCOMPARE(card.rowCount(), 0);

    // In its own project each is that project's call, and only there: the first, and the last, which came after
    // every number had been given once.
    for (int n : {projects - 1, 0, 256}) {
        createDatabaseTables(projectFile(n));
        emit gBroadcastSocket.signalsProjectStateChanged(QString("kept%1").arg(n));
        QCOMPARE(model.rowCount(), keptKeys.size());
        QCOMPARE(rowsAtHome(), QList<quint64>({keys.at(n)}));
    }
}

void TestGuestMessageModel::rowsShowTheirNames()
{
    GuestMessageModel &model = testmessages::model();
    model.announceStored(stored(alarmMessage, 1, panelB, roomB));
    model.announceStored(stored(99, 0, panelA, roomA)); // a definition that is gone
    const QModelIndex row = model.index(0);
    QCOMPARE(model.data(row, GuestMessageModel::RoomNameRole).toString(), QString("West-First-201"));
    QCOMPARE(model.data(row, GuestMessageModel::PanelNameRole).toString(), QString("panel 8"));
    QCOMPARE(model.data(row, GuestMessageModel::MessageNameRole).toString(), QString("Emergency"));
    QCOMPARE(model.data(row, Qt::DisplayRole).toString(), QString("Emergency"));
    QCOMPARE(model.data(row, GuestMessageModel::PictureRole).toString(),
             QString(":/myImages/png/message/message_02.png"));
    QCOMPARE(model.data(row, GuestMessageModel::TypeNameRole).toString(), *MessageStore::typeName(1));
    QCOMPARE(model.data(row, GuestMessageModel::StatusNameRole).toString(), *MessageStore::statusName(0));
    QVERIFY(model.data(row, GuestMessageModel::HasDefinitionRole).toBool());
    const GuestMessageNames orphan = model.names(1);
    QVERIFY(!orphan.hasDefinition);
    QVERIFY(orphan.roomName.isEmpty() && orphan.messageName.isEmpty() && orphan.picture.isEmpty());
}

void TestGuestMessageModel::renameReachesRowsShown_data()
{
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("shown");
    QTest::newRow("room") << "room" << int(GuestMessageModel::RoomNameRole) << "East-Ground-Suite";
    QTest::newRow("panel") << "panel" << int(GuestMessageModel::PanelNameRole) << "Bedside";
    QTest::newRow("message definition") << "message" << int(GuestMessageModel::MessageNameRole) << "Fire";
    QTest::newRow("floor given its row") << "floor" << int(GuestMessageModel::RoomNameRole) << "East-Upper-101";
}

void TestGuestMessageModel::renameReachesRowsShown()
{
    QFETCH(QString, renamed);
    QFETCH(int, role);
    QFETCH(QString, shown);
    GuestMessageModel &model = testmessages::model();
    if (renamed == "floor")
        QVERIFY(gDatabase.execSql("delete from tbl_floor where floor_id=?", {roomA}));
    model.announceStored(stored(alarmMessage, 1, panelB, roomB));
    model.announceStored(stored(alarmMessage, 1, panelA, roomA));
    model.announceStored(stored(alarmMessage, 1, panelA, roomA));
    const QString other = model.data(model.index(0), role).toString();
    const QString before = model.data(model.index(1), role).toString();
    QVERIFY(before != shown);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QString error;
    if (renamed == "room") {
        QVERIFY(RoomStore::saveNameAndPicture(roomA, "Suite", "room_3", error));
    } else if (renamed == "panel") {
        QVERIFY(DeviceStore::updatePanel(roomA, panelA, "Bedside", 1, 20, false, error));
    } else if (renamed == "message") {
        const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(alarmMessage);
        QVERIFY(read.ok() && read->has_value());
        MessageDefinition definition = **read;
        definition.remark = "Fire";
        QVERIFY(MessageStore::updateDefinition(definition, false, error));
    } else {
        QVERIFY(RoomStore::addFloor("Upper", roomA, roomA, error));
    }
    QCOMPARE(model.data(model.index(1), role).toString(), shown);
    QCOMPARE(model.data(model.index(2), role).toString(), shown);
    QCOMPARE(changed.size(), 1);
    const int first = changed.at(0).at(0).toModelIndex().row();
    const int last = changed.at(0).at(1).toModelIndex().row();
    QVERIFY(first <= 1 && last >= 2);
    if (renamed != "message") {
        // The row of the other room and panel is neither told nor changed.
        QCOMPARE(first, 1);
        QCOMPARE(model.data(model.index(0), role).toString(), other);
    }
}

void TestGuestMessageModel::renameRolledBackChangesNothing()
{
    GuestMessageModel &model = testmessages::model();
    model.announceStored(stored(alarmMessage, 1, panelA, roomA));
    QCOMPARE(model.data(model.index(0), GuestMessageModel::RoomNameRole).toString(), QString("East-Ground-101"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(gDatabase.beginTransaction());
    QString error;
    QVERIFY(RoomStore::saveNameAndPicture(roomA, "Suite", "room_3", error));
    QCOMPARE(changed.size(), 0);
    gDatabase.rollbackTransaction();
    QCOMPARE(changed.size(), 0);
    QCOMPARE(model.data(model.index(0), GuestMessageModel::RoomNameRole).toString(), QString("East-Ground-101"));
}

// A row takes the texts of its record as they would be stored: whole characters, at most 255 bytes, ending within
// their field even when the record's own text does not.
void TestGuestMessageModel::recordTextsAreCutAtACharacter_data()
{
    QTest::addColumn<QByteArray>("remark");
    QTest::addColumn<QByteArray>("recvTime");
    QTest::addColumn<QString>("expectedRemark");
    QTest::addColumn<qint64>("expectedStamp");
    QTest::addColumn<QString>("expectedOddTime");

    const QByteArray time = "2026-12-13 03:04:05";
    QTest::newRow("plain") << QByteArray() << time << QString() << qint64(20261213030405) << QString();
    const QByteArray letters = "Zimmer gr\xc3\xb6\xc3\x9f"
                               "er";
    QTest::newRow("remark of other letters")
        << letters << time << QString::fromUtf8(letters) << qint64(20261213030405) << QString();
    QTest::newRow("remark filling its field")
        << QByteArray(256, 'a') << time << QString(255, 'a') << qint64(20261213030405) << QString();
    QTest::newRow("remark cut inside a letter")
        << QByteArray(254, 'a') + "\xc3\xa9" << time << QString(254, 'a') << qint64(20261213030405) << QString();
    QTest::newRow("time filling its field")
        << QByteArray() << QByteArray(256, '1') << QString() << qint64(-1) << QString(255, '1');
    QTest::newRow("time of another layout")
        << QByteArray() << QByteArray("13.12.2026") << QString() << qint64(-1) << QString("13.12.2026");
}

void TestGuestMessageModel::recordTextsAreCutAtACharacter()
{
    QFETCH(QByteArray, remark);
    QFETCH(QByteArray, recvTime);
    messageRecord record;
    std::memset(&record, 0, sizeof record);
    record.id = 7;
    std::memcpy(record.message_log_remark, remark.constData(), size_t(qMin(remark.size(), 256)));
    std::memcpy(record.recv_time, recvTime.constData(), size_t(qMin(recvTime.size(), 256)));
    GuestMessage message;
    message.setRecord(record);
    QCOMPARE(message.id, 7);
    QTEST(message.remark, "expectedRemark");
    QTEST(message.recvStamp, "expectedStamp");
    QTEST(message.oddRecvTime, "expectedOddTime");
    QCOMPARE(message.dealStamp, qint64(0));
}

QTEST_MAIN(TestGuestMessageModel)
namespace {

// What a filter should hold: the keys of the model's rows it accepts, placed by order.
QList<quint64> expectedKeys(const GuestMessageModel &model, const GuestMessageFilter::Accepts &accepts,
                            const GuestMessageFilter::Order &order)
{
    QList<QPair<quint64, quint64>> accepted;
    for (int row = 0; row < model.rowCount(); ++row) {
        const GuestMessage &message = model.at(row);
        if (accepts(message))
            accepted.append({order ? order(message) : message.key, message.key});
    }
    std::stable_sort(
        accepted.begin(), accepted.end(),
        [](const QPair<quint64, quint64> &a, const QPair<quint64, quint64> &b) { return a.first < b.first; });
    QList<quint64> keys;
    for (const auto &entry : accepted)
        keys << entry.second;
    return keys;
}

QList<quint64> keysOf(const GuestMessageFilter &filter)
{
    QList<quint64> keys;
    for (int row = 0; row < filter.rowCount(); ++row)
        keys << filter.keyAt(row);
    return keys;
}

} // namespace

void TestGuestMessageModel::modelAndFiltersStayConsistent_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("insert stored") << "insert stored";
    QTest::newRow("insert unsaved") << "insert unsaved";
    QTest::newRow("insert the day's open messages") << "load day";
    QTest::newRow("update dealt") << "dealt";
    QTest::newRow("update stored later") << "stored later";
    QTest::newRow("update announced again") << "announced again";
    QTest::newRow("update a stored row of the day announced") << "day row announced";
    QTest::newRow("update rename") << "rename";
    QTest::newRow("update another day shown") << "another day";
    QTest::newRow("remove by id") << "remove id";
    QTest::newRow("remove by room") << "remove room";
    QTest::newRow("remove unsaved") << "drop unsaved";
    QTest::newRow("remove scattered") << "remove scattered";
    QTest::newRow("reset by another project") << "project";
}

void TestGuestMessageModel::modelAndFiltersStayConsistent()
{
    QFETCH(QString, change);
    GuestMessageModel &model = testmessages::model();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Rows before: two stored calls, one not saved, and two open rows of today stored before this run.
    messageRecord a = stored(serviceMessage, 0, panelA, roomA, today + " 08:00:00");
    const messageRecord b = stored(alarmMessage, 1, panelB, roomB, today + " 08:01:00");
    const messageRecord dayA = stored(alarmMessage, 1, panelA, roomA, today + " 07:00:00");
    stored(serviceMessage, 0, panelB, roomB, today + " 07:30:00");
    if (change != "load day")
        QVERIFY(model.loadDay());
    model.announceStored(a);
    model.announceStored(b);
    messageRecord call = b;
    call.id = 0;
    call.room_id = roomA;
    const quint64 unsaved = model.announceUnsaved(call);

    QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const GuestMessageFilter::Accepts strip = GuestMessageFilter::announcedCalls();
    const GuestMessageFilter::Accepts roomCard = GuestMessageFilter::pendingOfRoom(&model, roomA);
    QSet<quint64> queued{model.at(model.rowOfId(b.id)).key, unsaved};
    const GuestMessageFilter::Accepts queue = [&queued](const GuestMessage &m) { return queued.contains(m.key); };
    GuestMessageFilter stripRows(&model, strip, nullptr, GuestMessageFilter::announcementOrder());
    GuestMessageFilter cardRows(&model, roomCard);
    GuestMessageFilter queueRows(&model, queue);
    QAbstractItemModelTester stripTester(&stripRows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester cardTester(&cardRows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester queueTester(&queueRows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int rowsBefore = model.rowCount();
    const QList<quint64> cardBefore = keysOf(cardRows);

    if (change == "insert stored") {
        model.announceStored(stored(alarmMessage, 1, panelA, roomA, today + " 09:00:00"));
        QCOMPARE(model.rowCount(), rowsBefore + 1);
        QCOMPARE(cardRows.rowCount(), cardBefore.size() + 1);
    } else if (change == "insert unsaved") {
        model.announceUnsaved(call);
        QCOMPARE(cardRows.rowCount(), cardBefore.size() + 1);
    } else if (change == "load day") {
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(model.loadDay());
        QCOMPARE(model.rowCount(), 5);
    } else if (change == "dealt") {
        a.message_status = 3;
        emit gBroadcastSocket.signalsUpdateMessage(a);
        QCOMPARE(cardRows.rowCount(), cardBefore.size() - 1);
    } else if (change == "stored later") {
        model.markStored(unsaved, stored(alarmMessage, 1, panelA, roomA, today + " 08:02:00"));
        QVERIFY(model.at(model.rowOfKey(unsaved)).saved);
    } else if (change == "announced again") {
        a.message_status = 1;
        model.announceStored(a);
        QCOMPARE(stripRows.rowCount(), 3);
    } else if (change == "day row announced") {
        // The day's row becomes a call of this run: last in the strip, in its place on the card.
        model.announceStored(dayA);
        QCOMPARE(stripRows.keyAt(stripRows.rowCount() - 1), model.at(model.rowOfId(dayA.id)).key);
        QCOMPARE(keysOf(cardRows), cardBefore);
    } else if (change == "rename") {
        QString error;
        QVERIFY(RoomStore::saveNameAndPicture(roomA, "Suite", "room_3", error));
        QCOMPARE(cardRows.data(cardRows.index(0), GuestMessageModel::RoomNameRole).toString(),
                 QString("East-Ground-Suite"));
    } else if (change == "another day") {
        QVERIFY(model.loadDay("2026-12-10"));
        QCOMPARE(cardRows.rowCount(), 1); // only the call not saved
    } else if (change == "remove id") {
        emit gBroadcastSocket.signalsRemoveMessage(b.id, 0);
        QCOMPARE(queueRows.rowCount(), 1);
    } else if (change == "remove room") {
        emit gBroadcastSocket.signalsRemoveMessage(roomA, 1);
        QCOMPARE(cardRows.rowCount(), 0);
    } else if (change == "drop unsaved") {
        model.dropUnsaved(unsaved);
        QCOMPARE(queueRows.rowCount(), 1);
    } else if (change == "remove scattered") {
        for (int i = 0; i < 20; ++i)
            model.announceStored(stored(i % 2 ? alarmMessage : serviceMessage, i % 2, panelA, roomA,
                                        today + QString::asprintf(" 10:%02d:00", i)));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        emit gBroadcastSocket.signalsRemoveMessage(alarmMessage, 3);
        QCOMPARE(reset.size(), 1);
    } else if (change == "project") {
        emit gBroadcastSocket.signalsProjectStateChanged("Other");
        // The same file, read again: its open rows of today are the cards' again, the stored calls of the run are
        // gone; the call not saved stays until it is stored.
        QCOMPARE(stripRows.rowCount(), 1);
        QCOMPARE(stripRows.keyAt(0), unsaved);
        QCOMPARE(model.rowCount(), 5);
    }
    QCOMPARE(keysOf(stripRows), expectedKeys(model, strip, GuestMessageFilter::announcementOrder()));
    QCOMPARE(keysOf(cardRows), expectedKeys(model, roomCard, {}));
    QCOMPARE(keysOf(queueRows), expectedKeys(model, queue, {}));
    for (const GuestMessageFilter *filter : {&stripRows, &cardRows, &queueRows}) {
        for (int row = 0; row < filter->rowCount(); ++row) {
            QCOMPARE(filter->rowOfKey(filter->keyAt(row)), row);
            QCOMPARE(filter->data(filter->index(row), GuestMessageModel::KeyRole).value<quint64>(), filter->keyAt(row));
        }
    }
}

namespace {

// The model, with how many listen to its signals in view.
class WatchedModel : public GuestMessageModel
{
public:
    WatchedModel() : GuestMessageModel(testmessages::readWatch()) {}
    using QObject::receivers;
    int listeners() const
    {
        return receivers(SIGNAL(rowsInserted(QModelIndex, int, int))) +
               receivers(SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>))) +
               receivers(SIGNAL(announced(int, bool)));
    }
};

} // namespace

void TestGuestMessageModel::roomFiltersHearOfTheirRoomOnly()
{
    // A page of cards holds a filter per room: a call reaches its room's filters alone, not every card of the hotel,
    // and each card still holds exactly its room's pending rows through new, changed and moved rows.
    WatchedModel model;
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const messageRecord dayA = stored(alarmMessage, 1, panelA, roomA, today + " 07:00:00");
    stored(serviceMessage, 0, panelB, roomB, today + " 07:30:00");
    const int listenersBefore = model.listeners();
    std::vector<std::unique_ptr<GuestMessageFilter>> cards;
    QVector<GuestMessageFilter::Accepts> accepts;
    for (int room = 1; room <= 300; ++room) {
        accepts.append(GuestMessageFilter::pendingOfRoom(&model, room));
        cards.push_back(std::make_unique<GuestMessageFilter>(&model, accepts.last()));
    }
    QCOMPARE(model.listeners(), listenersBefore);
    // Any other filter still hears of every row.
    GuestMessageFilter strip(&model, GuestMessageFilter::announcedCalls(), nullptr,
                             GuestMessageFilter::announcementOrder());
    QVERIFY(model.listeners() > listenersBefore);
    QAbstractItemModelTester cardTester(cards.at(roomA - 1).get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy announcedA(cards.at(roomA - 1).get(), &GuestMessageFilter::announced);
    QSignalSpy announcedB(cards.at(roomB - 1).get(), &GuestMessageFilter::announced);
    const auto allCardsHold = [&] {
        for (int i = 0; i < int(cards.size()); ++i) {
            if (keysOf(*cards.at(i)) != expectedKeys(model, accepts.at(i), {}))
                return false;
        }
        return true;
    };

    // The day's open rows come in at once.
    QVERIFY(model.loadDay());
    QCOMPARE(cards.at(roomA - 1)->rowCount(), 1);
    QCOMPARE(cards.at(roomB - 1)->rowCount(), 1);
    QVERIFY(allCardsHold());

    // A new call of room A: its card alone has it and announces it.
    model.announceStored(stored(alarmMessage, 1, panelA, roomA, today + " 09:00:00"));
    QCOMPARE(cards.at(roomA - 1)->rowCount(), 2);
    QCOMPARE(announcedA.size(), 1);
    QCOMPARE(announcedB.size(), 0);
    QVERIFY(allCardsHold());

    // A call shown from its frame alone belongs to no room's card until it is stored as room B's.
    messageRecord frameOnly;
    std::memset(&frameOnly, 0, sizeof frameOnly);
    copyRecordText(frameOnly.recv_time, qPrintable(today + " 09:01:00"));
    const quint64 key = model.announceUnsaved(frameOnly);
    QVERIFY(allCardsHold());
    const messageRecord nowStored = stored(alarmMessage, 1, panelB, roomB, today + " 09:01:00");
    model.markStored(key, nowStored);
    QCOMPARE(cards.at(roomB - 1)->rowCount(), 2);
    QCOMPARE(announcedB.size(), 1);
    QVERIFY(allCardsHold());

    // A record that comes back in another room leaves the first room's card for the other's.
    messageRecord moved = nowStored;
    moved.room_id = roomA;
    emit gBroadcastSocket.signalsUpdateMessage(moved);
    QCOMPARE(cards.at(roomA - 1)->rowCount(), 3);
    QCOMPARE(cards.at(roomB - 1)->rowCount(), 1);
    QVERIFY(allCardsHold());

    // Dealt with: it leaves its card; a stored row of the day announced again stays where it is.
    messageRecord dealt = dayA;
    dealt.message_status = 3;
    emit gBroadcastSocket.signalsUpdateMessage(dealt);
    QCOMPARE(cards.at(roomA - 1)->rowCount(), 2);
    QVERIFY(allCardsHold());

    // Another day shown on the cards: only the calls not stored stay (none here).
    QVERIFY(model.loadDay("2026-12-10"));
    QVERIFY(allCardsHold());

    // A card closed is told nothing more; the others go on.
    cards.at(roomA - 1).reset();
    const int stripBefore = strip.rowCount();
    model.announceStored(stored(alarmMessage, 1, panelB, roomB, today + " 09:02:00"));
    model.announceStored(stored(alarmMessage, 1, panelA, roomA, today + " 09:03:00"));
    QCOMPARE(strip.rowCount(), stripBefore + 2);
    QCOMPARE(keysOf(*cards.at(roomB - 1)), expectedKeys(model, accepts.at(roomB - 1), {}));
}

void TestGuestMessageModel::callKnownOnlyWhenStoredIsAnnouncedThen_data()
{
    QTest::addColumn<int>("shownMessage"); // 0: shown from its frame alone
    QTest::addColumn<int>("shownType");
    QTest::addColumn<bool>("announcedWhenStored");
    QTest::newRow("frame alone, an alarm") << 0 << 0 << true;
    QTest::newRow("known as an alarm at once") << alarmMessage << 1 << false;
    QTest::newRow("known as a service, stored as an alarm") << serviceMessage << 0 << true;
}

void TestGuestMessageModel::callKnownOnlyWhenStoredIsAnnouncedThen()
{
    QFETCH(int, shownMessage);
    QFETCH(int, shownType);
    QFETCH(bool, announcedWhenStored);
    GuestMessageModel &model = testmessages::model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const messageRecord call = shownMessage ? unsaved(shownMessage, shownType, panelA, roomA, "2026-12-10 12:00:05")
                                            : unsaved(0, 0, 0, 0, "2026-12-10 12:00:05");
    const quint64 key = model.announceUnsaved(call);
    QCOMPARE(model.at(0).identified(), shownMessage != 0);
    QCOMPARE(model.data(model.index(0), GuestMessageModel::IdentifiedRole).toBool(), shownMessage != 0);
    QSignalSpy announced(&model, &GuestMessageModel::announced);
    model.markStored(key, stored(alarmMessage, 1, panelA, roomA));
    QVERIFY(model.at(0).isAlarm());
    QCOMPARE(announced.size(), announcedWhenStored ? 1 : 0);
    if (announcedWhenStored)
        QCOMPARE(announced.at(0), QVariantList({0, true}));
}

void TestGuestMessageModel::daysOpenMessagesJoinTheCalls()
{
    GuestMessageModel &model = testmessages::model();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const messageRecord open = stored(alarmMessage, 1, panelA, roomA, today + " 07:00:00");
    stored(serviceMessage, 0, panelA, roomA, "2026-01-01 07:00:00");                            // another day
    QVERIFY(guestfixture::addLogRow(serviceMessage, 0, 3, panelB, roomB, today + " 07:10:00")); // processed
    QVERIFY(model.loadDay());
    QCOMPARE(ids(), QList<int>({open.id}));
    QVERIFY(!model.at(0).announcedThisRun());
    QCOMPARE(model.at(0).recvDay(), today);
    // Read once a day: a second load reads nothing.
    const messageRecord later = stored(serviceMessage, 0, panelB, roomB, today + " 07:20:00");
    QVERIFY(model.loadDay());
    QCOMPARE(model.rowCount(), 1);

    // A load that cannot read the project keeps what the model holds and reads again next time.
    QVERIFY(model.loadDay("2026-01-01"));
    QCOMPARE(model.rowCount(), 1);
    {
        OtherProgram other(gDatabase.databaseName());
        QVERIFY(other.holdExclusive());
        QVERIFY(!model.loadDay(today));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.cardDay(), today);
        other.release();
    }
    QVERIFY(model.loadDay(today));
    QCOMPARE(ids(), QList<int>({open.id, later.id}));
}

void TestGuestMessageModel::namesStayWhileTheProjectCannotBeRead()
{
    GuestMessageModel &model = testmessages::model();
    model.setNameRetryInterval(20);
    model.announceStored(stored(alarmMessage, 1, panelB, roomB));
    QCOMPARE(model.data(model.index(0), GuestMessageModel::RoomNameRole).toString(), QString("West-First-201"));
    const messageRecord second = stored(alarmMessage, 1, panelB, roomA);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    // The row read before keeps its names; the new one shows those last read for its panel and message, and the
    // room not read yet stays empty.
    model.announceStored(second);
    QCOMPARE(model.data(model.index(0), GuestMessageModel::RoomNameRole).toString(), QString("West-First-201"));
    QCOMPARE(model.data(model.index(0), GuestMessageModel::MessageNameRole).toString(), QString("Emergency"));
    QCOMPARE(model.data(model.index(1), GuestMessageModel::MessageNameRole).toString(), QString("Emergency"));
    QCOMPARE(model.data(model.index(1), GuestMessageModel::PanelNameRole).toString(), QString("panel 8"));
    QVERIFY(model.names(1).readFailed);
    QCOMPARE(model.data(model.index(1), GuestMessageModel::RoomNameRole).toString(), QString());
    changed.clear();
    // Once the project can be read again, the views are told to ask again, and the rows read what they missed.
    other.release();
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.last().at(1).toModelIndex().row(), 1);
    QCOMPARE(model.data(model.index(1), GuestMessageModel::RoomNameRole).toString(), QString("East-Ground-101"));
    QVERIFY(!model.names(1).readFailed);
}

void TestGuestMessageModel::rowHoldsLittle()
{
    // A hotel keeps thousands of calls open: a row is its ids and shown fields, its texts shared while empty.
    QVERIFY(sizeof(GuestMessage) <= 96);
    GuestMessageModel &model = testmessages::model();
    messageRecord record = stored(alarmMessage, 1, panelA, roomA, "2026-12-10 12:34:56");
    model.announceStored(record);
    const GuestMessage &row = model.at(0);
    QVERIFY(row.remark.isNull());
    QVERIFY(row.oddRecvTime.isNull());
    QVERIFY(row.oddDealTime.isNull());
    const messageRecord back = row.record();
    QCOMPARE(QByteArray(back.recv_time), QByteArray("2026-12-10 12:34:56"));
    QCOMPARE(QByteArray(back.deal_time), QByteArray());
    // Texts of another layout come back as they were.
    copyRecordText(record.recv_time, "yesterday");
    copyRecordText(record.deal_time, "2026-12-10 13:00:00");
    copyRecordText(record.message_log_remark, "on my way");
    emit gBroadcastSocket.signalsUpdateMessage(record);
    QCOMPARE(QByteArray(model.at(0).record().recv_time), QByteArray("yesterday"));
    QCOMPARE(QByteArray(model.at(0).record().deal_time), QByteArray("2026-12-10 13:00:00"));
    QCOMPARE(QByteArray(model.at(0).record().message_log_remark), QByteArray("on my way"));
    QVERIFY(model.at(0).oddDealTime.isNull());
}

void TestGuestMessageModel::rowsComeBackAsStored_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("remark");
    QTest::addColumn<QByteArray>("recvTime");
    QTest::addColumn<QByteArray>("dealTime");

    QTest::newRow("plain") << 1 << 0 << QByteArray() << QByteArray("2026-12-10 12:34:56") << QByteArray();
    QTest::newRow("dealt with a remark") << 0 << 2 << QByteArray("on my way") << QByteArray("2026-12-10 12:34:56")
                                         << QByteArray("2026-12-10 13:00:00");
    QTest::newRow("type past a byte") << 300 << 0 << QByteArray() << QByteArray("2026-12-10 12:34:56") << QByteArray();
    QTest::newRow("negative status") << 1 << -129 << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("byte's edges") << -128 << 127 << QByteArray() << QByteArray("9999-12-31 23:59:59") << QByteArray();
    QTest::newRow("times of another layout")
        << 0 << 1 << QByteArray("x") << QByteArray("yesterday") << QByteArray("13.12.2026 08:00");
}

void TestGuestMessageModel::rowsComeBackAsStored()
{
    // Whatever a row holds aside of its packed form comes back with it, and goes once the row no longer needs it.
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(QByteArray, remark);
    QFETCH(QByteArray, recvTime);
    QFETCH(QByteArray, dealTime);
    GuestMessageModel &model = testmessages::model();
    messageRecord record = stored(alarmMessage, 1, panelA, roomA, "2026-12-10 12:34:56");
    model.announceStored(record);
    record.message_type = type;
    record.message_status = status;
    copyRecordText(record.message_log_remark, QString::fromUtf8(remark));
    copyRecordText(record.recv_time, QString::fromUtf8(recvTime));
    copyRecordText(record.deal_time, QString::fromUtf8(dealTime));
    emit gBroadcastSocket.signalsUpdateMessage(record);
    const messageRecord back = model.at(0).record();
    QCOMPARE(back.id, record.id);
    QCOMPARE(back.message_type, type);
    QCOMPARE(back.message_status, status);
    QCOMPARE(QByteArray(back.message_log_remark), remark);
    QCOMPARE(QByteArray(back.recv_time), recvTime);
    QCOMPARE(QByteArray(back.deal_time), dealTime);
    QCOMPARE(model.data(model.index(0), GuestMessageModel::TypeRole).toInt(), type);
    QCOMPARE(model.data(model.index(0), GuestMessageModel::StatusRole).toInt(), status);

    // Back to a plain row: nothing of the above stays.
    const messageRecord plain = stored(alarmMessage, 1, panelA, roomA, "2026-12-10 12:34:56");
    messageRecord again = plain;
    again.id = record.id;
    emit gBroadcastSocket.signalsUpdateMessage(again);
    const GuestMessage row = model.at(0);
    QCOMPARE(row.messageType, 1);
    QCOMPARE(row.messageStatus, 0);
    QVERIFY(row.remark.isNull());
    QVERIFY(row.oddRecvTime.isNull());
    QVERIFY(row.oddDealTime.isNull());
    QCOMPARE(QByteArray(row.record().recv_time), QByteArray("2026-12-10 12:34:56"));
}

void TestGuestMessageModel::idsOutOfOrderAreFound()
{
    // Rows come with ids in any order (a call stored late, the day's rows read after the run's calls); each is
    // found by its id, also once rows before and after it are gone.
    GuestMessageModel &model = testmessages::model();
    messageRecord record = stored(serviceMessage, 0, panelA, roomA, "2026-12-10 12:00:00");
    const QList<int> ids = {50, 10, 30, 20, 60, 40};
    for (const int id : ids) {
        record.id = id;
        model.announceStored(record);
    }
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(model.rowOfId(ids.at(i)), i);
    QCOMPARE(model.rowOfId(35), -1);
    emit gBroadcastSocket.signalsRemoveMessage(10, 0);
    emit gBroadcastSocket.signalsRemoveMessage(60, 0);
    QCOMPARE(model.rowOfId(10), -1);
    QCOMPARE(model.rowOfId(60), -1);
    const QList<int> left = {50, 30, 20, 40};
    for (int i = 0; i < left.size(); ++i)
        QCOMPARE(model.rowOfId(left.at(i)), i);
    // An unsaved call stored under an id below every other is found by it.
    record.id = 0;
    const quint64 key = model.announceUnsaved(record);
    QCOMPARE(model.rowOfId(5), -1);
    record.id = 5;
    model.markStored(key, record);
    QCOMPARE(model.rowOfId(5), left.size());
}

void TestGuestMessageModel::consecutiveIdsAreFoundThroughGapsAndReuse()
{
    // A run's calls are stored one after the other, consecutive ids for consecutive rows. Each stays found by its
    // id when rows among them go, when a call stored late takes an id in their midst, when an id is given again.
    GuestMessageModel &model = testmessages::model();
    const auto everyIdFound = [&model] {
        for (int row = 0; row < model.rowCount(); ++row) {
            const int id = model.at(row).id;
            if (id != 0 && model.rowOfId(id) != row)
                return false;
        }
        return true;
    };
    messageRecord record = stored(alarmMessage, 1, panelA, roomA, "2026-12-10 12:00:00");
    for (int id = 1; id <= 10; ++id) {
        record.id = id;
        model.announceStored(record);
    }
    record.id = 0;
    const quint64 kept = model.announceUnsaved(record);
    for (int id = 11; id <= 20; ++id) {
        record.id = id;
        model.announceStored(record);
    }
    QVERIFY(everyIdFound());
    QCOMPARE(model.rowOfId(11), 11);
    QCOMPARE(model.rowOfId(21), -1);

    emit gBroadcastSocket.signalsRemoveMessage(4, 0);
    emit gBroadcastSocket.signalsRemoveMessage(15, 0);
    QCOMPARE(model.rowOfId(4), -1);
    QCOMPARE(model.rowOfId(15), -1);
    QCOMPARE(model.rowOfId(5), 3);
    QCOMPARE(model.rowOfId(16), 14);
    QVERIFY(everyIdFound());

    // The call kept is stored under the id the deleted row had.
    record.id = 4;
    model.markStored(kept, record);
    QCOMPARE(model.rowOfId(4), model.rowOfKey(kept));
    QVERIFY(everyIdFound());

    // The last row goes and its id is given to the next call.
    emit gBroadcastSocket.signalsRemoveMessage(20, 0);
    QCOMPARE(model.rowOfId(20), -1);
    record.id = 20;
    const int row = model.announceStored(record);
    QCOMPARE(model.rowOfId(20), row);
    QCOMPARE(row, model.rowCount() - 1);
    QVERIFY(everyIdFound());

    // An id given to another row names that row from then on; its neighbours keep theirs.
    record.id = 0;
    const quint64 late = model.announceUnsaved(record);
    record.id = 7;
    model.markStored(late, record);
    QCOMPARE(model.rowOfId(7), model.rowOfKey(late));
    QCOMPARE(model.rowOfId(6), 4);
    QCOMPARE(model.rowOfId(8), 6);
    QCOMPARE(model.rowOfId(1), 0);
    QCOMPARE(model.rowOfId(10), 8);
}

void TestGuestMessageModel::announcedCallsHoldLittle()
{
    // What the model and the strip's filter hold for a long burst of calls, with a room card and the alarm queue
    // watching: the ids and fields shown, not whole records.
    GuestMessageModel &model = testmessages::model();
    GuestMessageFilter strip(&model, GuestMessageFilter::announcedCalls(), nullptr,
                             GuestMessageFilter::announcementOrder());
    GuestMessageFilter card(&model, GuestMessageFilter::pendingOfRoom(&model, roomA));
    GuestMessageFilter queue(&model, [](const GuestMessage &message) { return message.isAlarm(); });
    messageRecord record = unsaved(alarmMessage, 1, panelB, roomB, "2026-12-10 12:00:00");
    const int calls = 40000;
    const qint64 before = residentKb();
    QVERIFY(before > 0);
    for (int i = 1; i <= calls; ++i) {
        record.id = i;
        model.announceStored(record);
    }
    const qint64 after = residentKb();
    QCOMPARE(strip.rowCount(), calls);
    QCOMPARE(queue.rowCount(), calls);
    QCOMPARE(card.rowCount(), 0);
    const double perCall = double(after - before) * 1024.0 / calls;
    qInfo("resident bytes per announced call: %.0f", perCall);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator puts guard zones around every block.
    constexpr double bound = 4000;
#else
    constexpr double bound = 300;
#endif
    QVERIFY2(perCall <= bound, qPrintable(QString::number(perCall)));
}

#include "tst_guestmessagemodel.moc"
