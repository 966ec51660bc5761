// The statements of guest messages: message definitions, the type and status names, and the message log that guest
// calls open and staff deal with, with the outcome of every write.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/queryhelpers.h"
#include "core/sqltransaction.h"
#include "tests/support/guestfixture.h"
#include "tests/support/queryreads.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every row of a table as text, to show that a refused write changed nothing.
QStringList dump(const QString &table)
{
    QStringList rows;
    // Ordering by id lets two dumps of the same rows compare equal whatever order SQLite returns
    // them in; the table must have an id column, and its name is pasted into the statement as
    // given.
    QSqlQuery q = gDatabase.querySql("select * from " + table + " order by id");
    while (q.next()) {
        QStringList fields;
        // Every column of the row is taken as text and the fields are joined with '|' below, so a
        // changed value in any column shows up as a different string.
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        rows << fields.join('|');
    }
    return rows;
}

int lastLogId()
{
    // The tests call this right after the fixture adds a row, to get that row's id as the highest
    // one in the log.
    return queryIntValue("select max(id) as id from tbl_message_log", "id");
}

// The rows a filter lets through, newest first, as the message log page lists them: their ids a slice at a time,
// then the rows of those ids.
StoreRead<QVector<messageRecord>> listedRows(const MessageLogFilter &filter)
{
    // Ids of every slice, in the order the slices hand them, which is the list order the filter
    // gives.
    QVector<int> ids;
    std::optional<LogKey> after;
    // Two ids a slice, so even a handful of rows takes several slices and every boundary between
    // slices gets crossed; the key of the last row handed is where the next slice starts, and an
    // empty key ends the loop.
    do {
        const StoreRead<LogSlice> slice = MessageLogSlices::sliceAfter(filter, after, 2);
        // A failure of any slice ends the listing with that slice's error, so no partial list is
        // returned.
        if (!slice.ok())
            return StoreFailure{slice.error()};
        for (const qint64 id : slice->ids)
            ids << int(id);
        after = slice->last;
    } while (after);
    // The rows are read only after every id is known, in one call for all of them.
    return MessageStore::logRows(ids);
}

// Adds a trigger named refuse that aborts every statement of the given kind on the table with the
// message 'refused'; because the name is fixed, a test can add only one such trigger.
void refuse(const QString &when, const QString &table)
{
    QVERIFY(gDatabase.execSql(
        QString("create trigger refuse before %1 on %2 begin select raise(abort,'refused'); end").arg(when, table)));
}

} // namespace

// Each private slot is a test function, run in declaration order by QtTest with init before it and
// cleanup after it, once for each row its _data slot adds.
class TestMessageStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void definitionsAreListedAndRead();
    void definitionsAreSavedAsTyped();
    void renumberingDropsTheOccurrencesOnlyWhenAsked();
    void deletingADefinitionTakesItsOccurrences();
    void switchLookupFollowsEveryChange_data();
    void switchLookupFollowsEveryChange();
    void switchLookupAgreesWithSql_data();
    void switchLookupAgreesWithSql();
    void refusedDefinitionWritesChangeNothing_data();
    void refusedDefinitionWritesChangeNothing();
    void vocabularies();
    void guestCallsOpenAndChangeTheirRow();
    void refusedGuestCallWritesSayWhy_data();
    void refusedGuestCallWritesSayWhy();
    void dueServiceRequestsAreStoredTogether();
    void dueServiceRequestsAreRolledBackWhole_data();
    void dueServiceRequestsAreRolledBackWhole();
    void rowsAreReadWholeOrCut();
    void pendingOfTheDay();
    void filters_data();
    void filters();
    void filterSlicesReadTheirIndex_data();
    void filterSlicesReadTheirIndex();
    void filtersListWhatSqlGives_data();
    void filtersListWhatSqlGives();
    void dealingAndDeleting();
    void refusedLogWritesChangeNothing_data();
    void refusedLogWritesChangeNothing();
    void rowNamesInOneRead();
    void logRowReferencesAreTheProjects_data();
    void logRowReferencesAreTheProjects();
    void failedReadsAreToldFromNoRows();

private:
    // Holds the database file for every test; init opens a fresh database in it each time, and the
    // directory is removed when the test object goes away.
    QTemporaryDir m_dir;
};

void TestMessageStore::init()
{
    gAppDirPath = m_dir.path();
    gRetainDays = "30";
    guestfixture::openFreshDatabase(m_dir);
    // Rooms 3 and 4; panel 7 sits in room 3 and panel 8 in room 4, as the reference checks further
    // down show.
    QVERIFY(guestfixture::addRoom(3, "East", "Ground", "101"));
    QVERIFY(guestfixture::addRoom(4, "West", "First", "201"));
    QVERIFY(guestfixture::addPanel(7, 1, 20, 3));
    QVERIFY(guestfixture::addPanel(8, 1, 21, 4));
    // Message 12 (type 1, switch 6) is added before message 11 (type 0, switch 5); the listing
    // test expects 11 first, so the list does not follow the order of adding.
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", 6));
    QVERIFY(guestfixture::addMessage(11, 0, "Clean the room", "message_01", 5));
}

void TestMessageStore::cleanup()
{
    // Closing the global connection lets the next init open a fresh database.
    gDatabase.close();
}

void TestMessageStore::definitionsAreListedAndRead()
{
    // The two definitions from init, listed by message id, with every field read back.
    const StoreRead<QVector<MessageDefinition>> definitions = MessageStore::definitions();
    QVERIFY(definitions.ok());
    const QVector<MessageDefinition> &all = *definitions;
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0).messageId, 11);
    QCOMPARE(all.at(0).remark, QString("Clean the room"));
    QCOMPARE(all.at(0).iconName, QString("message_01"));
    QCOMPARE(all.at(0).switchNo, 5);
    QCOMPARE(all.at(1).messageId, 12);
    QCOMPARE(all.at(1).type, 1);

    const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(12);
    QVERIFY(read.ok() && read->has_value());
    QCOMPARE((*read)->remark, QString("Emergency"));
    QCOMPARE((*read)->switchNo, 6);
    // A message id with no definition is a successful read with no value, not a failure.
    const StoreRead<std::optional<MessageDefinition>> none = MessageStore::readDefinition(99);
    QVERIFY(none.ok());
    QVERIFY(!none->has_value());

    // forSwitch finds the definition whose switch number is 6 and gives its message id and type;
    // switch 7 belongs to none.
    const StoreRead<std::optional<SwitchMessage>> raised = MessageStore::forSwitch(6);
    QVERIFY(raised.ok() && raised->has_value());
    QCOMPARE((*raised)->messageId, 12);
    QCOMPARE((*raised)->messageType, 1);
    const StoreRead<std::optional<SwitchMessage>> unraised = MessageStore::forSwitch(7);
    QVERIFY(unraised.ok());
    QVERIFY(!unraised->has_value());
    // isSwitchNumberUsed answers from the same switch numbers: 5 is message 11's, 9 belongs to no
    // definition.
    const StoreRead<bool> used = MessageStore::isSwitchNumberUsed(5);
    QVERIFY(used.ok() && *used);
    const StoreRead<bool> unused = MessageStore::isSwitchNumberUsed(9);
    QVERIFY(unused.ok() && !*unused);
}

void TestMessageStore::definitionsAreSavedAsTyped()
{
    // The remark carries an apostrophe, double quotes, a percent sign and non-Latin letters; it
    // must read back unchanged, which fails if the text is pasted into the statement or its
    // percent sign is taken as an argument marker.
    MessageDefinition definition;
    definition.messageId = 13;
    definition.type = 0;
    definition.remark = QString::fromUtf8("It's \"100%\" 客房");
    definition.iconName = "message_05";
    definition.switchNo = 9;
    QString error;
    QVERIFY(MessageStore::addDefinition(definition, error));
    QVERIFY(error.isEmpty());
    const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(13);
    QVERIFY(read.ok() && read->has_value());
    QCOMPARE((*read)->remark, definition.remark);
    QCOMPARE((*read)->iconName, QString("message_05"));
    QCOMPARE((*read)->switchNo, 9);
}

void TestMessageStore::renumberingDropsTheOccurrencesOnlyWhenAsked()
{
    // One occurrence each of messages 11 and 12, so a delete that reaches past message 11 shows in
    // the count.
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    QVERIFY(guestfixture::addLogRow(12, 1, 0, 7, 3, "2026-12-10 08:00:00"));
    const StoreRead<std::optional<MessageDefinition>> stored = MessageStore::readDefinition(11);
    QVERIFY(stored.ok() && stored->has_value());
    MessageDefinition definition = **stored;
    definition.remark = "Towels";
    definition.type = 1;
    QString error;
    // With the flag false the type and remark change but message 11's occurrence stays, leaving
    // two rows.
    QVERIFY(MessageStore::updateDefinition(definition, false, error));
    QCOMPARE(guestfixture::logRowCount(), 2);
    definition.switchNo = 8;
    // With the flag true and the switch moved from 5 to 8, the occurrences of message 11 go and
    // message 12's remains; the definition keeps the type and remark from the earlier update.
    QVERIFY(MessageStore::updateDefinition(definition, true, error));
    QCOMPARE(guestfixture::logRowCount(), 1);
    QVERIFY(!queryHasRecord("select * from tbl_message_log where message_id=11"));
    const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(11);
    QVERIFY(read.ok() && read->has_value());
    QCOMPARE((*read)->remark, QString("Towels"));
    QCOMPARE((*read)->type, 1);
    QCOMPARE((*read)->switchNo, 8);
}

namespace {

// The message id switch switchNo raises; 0 for none, -1 when the read failed.
int messageIdFor(int switchNo)
{
    // Folds the two-level result into one number for QCOMPARE: a failed read is -1 and a read with
    // no definition is 0, so neither can be taken for a message id.
    const StoreRead<std::optional<SwitchMessage>> found = MessageStore::forSwitch(switchNo);
    if (!found.ok())
        return -1;
    return found->has_value() ? (*found)->messageId : 0;
}

} // namespace

void TestMessageStore::switchLookupAgreesWithSql_data()
{
    // Each row declares every column of a rebuilt definitions table with one type; by SQLite's
    // rules integer, text, varchar, real and numeric give their columns different affinities, and
    // blob or no type gives none, so the same inserted literal is stored as integer, real, text or
    // blob depending on the row.
    QTest::addColumn<QString>("type");
    // The empty type gets the row name "no type".
    for (const char *type : {"integer", "text", "varchar(8)", "text collate nocase", "real", "numeric", "blob", ""})
        QTest::newRow(*type ? type : "no type") << QString(type);
}

// The definitions kept in memory answer what the plain statement finds, however the column is declared and whatever
// other programs stored in it.
void TestMessageStore::switchLookupAgreesWithSql()
{
    QFETCH(QString, type);
    // The definitions table from init is replaced, and its two rows go with it.
    QVERIFY(gDatabase.execSql("drop table tbl_message"));
    QVERIFY(gDatabase.execSql(QString("create table tbl_message(id integer primary key,message_id %1,message_type %1,"
                                      "message_remark %1,icon_name %1,universal_switch_no %1)")
                                  .arg(type)));
    // Switch numbers written as integers, quoted text, leading zeros, decimals, surrounding
    // spaces, exponent and hex-looking text, a blob literal, a negative, zero and a large value;
    // under some affinities only some of them match an integer switch.
    const QStringList switches = {"5",    "'6'",  "'07'", "8.0",   "'9.0'", "' 10'", "x'3131'", "12.5",
                                  "'13'", "'-1'", "0",    "'1e1'", "300",   "'14 '", "'0x0f'",  "16"};
    // Message ids run from 1 to 16 and types alternate between 0 and 1, so a wrong match shows as
    // a wrong message id.
    for (int i = 0; i < switches.size(); ++i) {
        QVERIFY(gDatabase.execSql(QString("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                                          "universal_switch_no) values(%1,%2,'m','message_01',%3)")
                                      .arg(i + 1)
                                      .arg(i % 2)
                                      .arg(switches.at(i))));
    }
    int found = 0;
    // Every switch from -2 to 301, which covers -1, 0 and 300 among the stored values as well as
    // numbers that match nothing.
    for (int switchNo = -2; switchNo <= 301; ++switchNo) {
        // The integer is bound, so SQLite compares it with each stored value under the column's
        // affinity; order by id picks the first-added row when several match, and the cached
        // lookup must give that same row.
        QSqlQuery plain = gDatabase.querySql("select message_id,message_type from tbl_message where "
                                             "universal_switch_no=? order by id",
                                             {switchNo});
        const bool expected = plain.next();
        const StoreRead<std::optional<SwitchMessage>> cached = MessageStore::forSwitch(switchNo);
        QVERIFY(cached.ok());
        QCOMPARE(cached->has_value(), expected);
        if (expected) {
            ++found;
            QCOMPARE((*cached)->messageId, plain.value(0).toInt());
            QCOMPARE((*cached)->messageType, plain.value(1).toInt());
        }
    }
    // Guards against a table in which no value matches, which would make every comparison above
    // pass without checking anything.
    QVERIFY(found > 0);
}

void TestMessageStore::switchLookupFollowsEveryChange_data()
{
    QTest::addColumn<QString>("change");
    // at5 and at8 are the message ids that switches 5 and 8 must give after the change, with 0
    // meaning none.
    QTest::addColumn<int>("at5");
    QTest::addColumn<int>("at8");
    QTest::newRow("renumbered") << "renumbered" << 0 << 11;
    QTest::newRow("deleted") << "deleted" << 0 << 0;
    QTest::newRow("added and rolled back") << "rolled back" << 11 << 0;
    QTest::newRow("renumbered by another connection") << "other connection" << 0 << 11;
}

// The definitions are kept in memory for the intake: whatever changes the table, the next lookup finds what is
// stored.
void TestMessageStore::switchLookupFollowsEveryChange()
{
    QFETCH(QString, change);
    QFETCH(int, at5);
    QFETCH(int, at8);

    // Both lookups run first, so the kept definitions are loaded before the table changes.
    QCOMPARE(messageIdFor(5), 11);
    QCOMPARE(messageIdFor(8), 0);
    QString error;
    if (change == "renumbered") {
        // This assumes the read succeeds and finds message 11; only the switch moves from 5 to 8,
        // and occurrences are not dropped.
        MessageDefinition definition = **MessageStore::readDefinition(11);
        definition.switchNo = 8;
        QVERIFY(MessageStore::updateDefinition(definition, false, error));
    } else if (change == "deleted") {
        QVERIFY(MessageStore::deleteDefinition(11, error));
    } else if (change == "rolled back") {
        // Inside an open transaction the added message 13 on switch 8 must be seen at once; after
        // the rollback the lookup must forget it and find no message on switch 8 again.
        QVERIFY(gDatabase.beginTransaction());
        QVERIFY(guestfixture::addMessage(13, 0, "Towels", "message_03", 8));
        QCOMPARE(messageIdFor(8), 13);
        QVERIFY(gDatabase.rollbackTransaction());
    } else if (change == "other connection") {
        {
            // A second connection to the same file changes the table without going through the
            // store; the lookups afterwards must still see switch 8 as message 11's.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(gDatabase.databaseName());
            QVERIFY(other.open());
            QSqlQuery update(other);
            QVERIFY(update.exec("update tbl_message set universal_switch_no=8 where message_id=11"));
        }
        // The inner block destroys the query and the connection handle first, since Qt warns when
        // a connection is removed while it is still in use.
        QSqlDatabase::removeDatabase("other");
    }
    QCOMPARE(messageIdFor(5), at5);
    QCOMPARE(messageIdFor(8), at8);
}

void TestMessageStore::deletingADefinitionTakesItsOccurrences()
{
    // Occurrences of both messages, so the check can show that the delete takes only message 11's.
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    QVERIFY(guestfixture::addLogRow(12, 1, 0, 7, 3, "2026-12-10 08:00:00"));
    QString error;
    QVERIFY(MessageStore::deleteDefinition(11, error));
    const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(11);
    QVERIFY(read.ok());
    QVERIFY(!read->has_value());
    QCOMPARE(guestfixture::logRowCount(), 1);
    QVERIFY(queryHasRecord("select * from tbl_message_log where message_id=12"));
}

void TestMessageStore::refusedDefinitionWritesChangeNothing_data()
{
    QTest::addColumn<QString>("refusedWhen");
    QTest::addColumn<QString>("refusedTable");
    QTest::addColumn<int>("write"); // 0 add, 1 update and renumber, 2 delete
    // The renumber and delete writes each touch both tables; refusing the statement on either
    // table must leave both as they were.
    QTest::newRow("add") << "insert"
                         << "tbl_message" << 0;
    QTest::newRow("renumber: the update") << "update"
                                          << "tbl_message" << 1;
    QTest::newRow("renumber: the occurrences") << "delete"
                                               << "tbl_message_log" << 1;
    QTest::newRow("delete: the occurrences") << "delete"
                                             << "tbl_message_log" << 2;
    QTest::newRow("delete: the definition") << "delete"
                                            << "tbl_message" << 2;
}

void TestMessageStore::refusedDefinitionWritesChangeNothing()
{
    QFETCH(QString, refusedWhen);
    QFETCH(QString, refusedTable);
    QFETCH(int, write);
    // One occurrence of message 11, so the writes that drop occurrences have a log row to take.
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    refuse(refusedWhen, refusedTable);
    // Snapshots taken after the trigger is added and before the write, and compared whole
    // afterwards.
    const QStringList definitions = dump("tbl_message");
    const QStringList log = dump("tbl_message_log");

    MessageDefinition definition;
    // Message 13 is new for the add; the other writes act on message 11, and switch 9 differs from
    // its stored 5, so the update is a renumbering.
    definition.messageId = write == 0 ? 13 : 11;
    definition.remark = "Towels";
    definition.iconName = "message_03";
    definition.switchNo = 9;
    QString error;
    bool stored = true;
    if (write == 0)
        stored = MessageStore::addDefinition(definition, error);
    else if (write == 1)
        stored = MessageStore::updateDefinition(definition, true, error);
    else
        stored = MessageStore::deleteDefinition(11, error);
    QVERIFY(!stored);
    // The error passed back carries the trigger's text.
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(dump("tbl_message"), definitions);
    QCOMPARE(dump("tbl_message_log"), log);
    // A failed write leaves no transaction open on the shared connection.
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestMessageStore::vocabularies()
{
    // Types and statuses are named by their position in these lists: type 1 is the alarm message,
    // and status 3 is processed.
    QCOMPARE(*MessageStore::typeNames(), QStringList({"service message", "alarm message"}));
    QCOMPARE(*MessageStore::statusNames(),
             QStringList({"suspend", "user cancel", "processing", "processed", "secured"}));
    QCOMPARE(*MessageStore::typeName(1), QString("alarm message"));
    // A number outside a list gives an empty name rather than a failure.
    QCOMPARE(*MessageStore::typeName(7), QString());
    QCOMPARE(*MessageStore::statusName(3), QString("processed"));
    QCOMPARE(*MessageStore::statusName(-1), QString());
    QCOMPARE(*MessageStore::statusByName("secured"), 4);
    // An unknown status name gives 0, which is also the number of the first status in the list.
    QCOMPARE(*MessageStore::statusByName("no such status"), 0);
}

void TestMessageStore::guestCallsOpenAndChangeTheirRow()
{
    QString error;
    // Two opens with the same message, panel, room and time make two rows with consecutive ids;
    // nothing merges them.
    const int first = MessageStore::insertOpenLog(11, 0, 7, 3, "2026-12-10 08:00:00", error);
    const int second = MessageStore::insertOpenLog(11, 0, 7, 3, "2026-12-10 08:00:00", error);
    QVERIFY(first > 0);
    QCOMPARE(second, first + 1);
    const StoreRead<std::optional<messageRecord>> opened = MessageStore::readLog(first);
    QVERIFY(opened.ok() && opened->has_value());
    messageRecord row = **opened;
    QCOMPARE(row.message_id, 11);
    // An opened row starts with status 0, no remark and no deal time; the record's text fields are
    // byte buffers and are compared as bytes.
    QCOMPARE(row.message_status, 0);
    QCOMPARE(row.panel_id, 7);
    QCOMPARE(row.room_id, 3);
    QCOMPARE(QByteArray(row.recv_time), QByteArray("2026-12-10 08:00:00"));
    QCOMPARE(QByteArray(row.message_log_remark), QByteArray());
    QCOMPARE(QByteArray(row.deal_time), QByteArray());

    // The first row of the day decides; another day, panel or message has its own.
    QVERIFY(guestfixture::addLogRow(11, 0, 3, 7, 3, "2026-12-09 23:59:59"));
    // The room is fixed at 3, and a failed read is turned into no row.
    const auto dayRow = [](int messageId, int type, int panelId, const QString &day) {
        const StoreRead<std::optional<MessageLogDayRow>> read =
            MessageStore::firstLogOfDay(messageId, type, panelId, 3, day);
        return read.ok() ? *read : std::optional<MessageLogDayRow>();
    };
    QVERIFY(dayRow(11, 0, 7, "2026-12-10"));
    // Of the two rows opened at the same time on this day, the first one opened is the day's row.
    QCOMPARE(dayRow(11, 0, 7, "2026-12-10")->id, first);
    QCOMPARE(dayRow(11, 0, 7, "2026-12-10")->status, 0);
    QVERIFY(dayRow(11, 0, 7, "2026-12-09"));
    // The row one second before midnight belongs to the previous day and keeps its own status 3.
    QCOMPARE(dayRow(11, 0, 7, "2026-12-09")->status, 3);
    // A different panel, message or day finds nothing, even though a row of message 11 on panel 7
    // exists.
    QVERIFY(!dayRow(11, 0, 8, "2026-12-10"));
    QVERIFY(!dayRow(12, 1, 7, "2026-12-10"));
    QVERIFY(!dayRow(11, 0, 7, "2026-12-11"));

    // setLogState sets the status and replaces the receive time with the one given.
    QVERIFY(MessageStore::setLogState(first, 1, "2026-12-10 09:30:00", error));
    const StoreRead<std::optional<messageRecord>> changed = MessageStore::readLog(first);
    QVERIFY(changed.ok() && changed->has_value());
    row = **changed;
    QCOMPARE(row.message_status, 1);
    QCOMPARE(QByteArray(row.recv_time), QByteArray("2026-12-10 09:30:00"));
    // An id with no row is a successful read with no value.
    const StoreRead<std::optional<messageRecord>> missing = MessageStore::readLog(9999);
    QVERIFY(missing.ok());
    QVERIFY(!missing->has_value());
}

void TestMessageStore::refusedGuestCallWritesSayWhy_data()
{
    QTest::addColumn<QString>("refusedWhen");
    // Open refuses the insert of a new row; re-open refuses the update of the existing row through
    // setLogState.
    QTest::newRow("open") << "insert";
    QTest::newRow("re-open") << "update";
}

void TestMessageStore::refusedGuestCallWritesSayWhy()
{
    QFETCH(QString, refusedWhen);
    // An existing row with status 1, which the re-open tries to set back to 0.
    QVERIFY(guestfixture::addLogRow(11, 0, 1, 7, 3, "2026-12-10 08:00:00"));
    const int existing = lastLogId();
    refuse(refusedWhen, "tbl_message_log");
    const QStringList before = dump("tbl_message_log");
    // insertOpenLog reports a refusal by returning 0 instead of an id, and setLogState by
    // returning false; both fill in the reason.
    QString why;
    if (refusedWhen == "insert")
        QCOMPARE(MessageStore::insertOpenLog(11, 0, 7, 3, "2026-12-10 09:00:00", why), 0);
    else
        QVERIFY(!MessageStore::setLogState(existing, 0, "2026-12-10 09:00:00", why));
    // What the database said, as staff are told it.
    QCOMPARE(why, QString("refused"));
    // The refused write leaves the log as it was.
    QCOMPARE(dump("tbl_message_log"), before);
}

namespace {

// Builds a service request of type 0 that has status 0 when the switch is on and status 1 when it
// is off.
ServiceRequest request(int messageId, int panelId, int roomId, bool on, const QString &recvTime)
{
    ServiceRequest r;
    r.messageId = messageId;
    r.messageType = 0;
    r.panelId = panelId;
    r.roomId = roomId;
    r.status = on ? 0 : 1;
    r.switchedOn = on;
    r.recvTime = recvTime;
    return r;
}

} // namespace

void TestMessageStore::dueServiceRequestsAreStoredTogether()
{
    // Panel 7's row of the day is open and gets cancelled, the row of the day before stays; panel 8 opens one;
    // a switch left off without an open row changes nothing; a request after one staff took over opens another.
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-09 10:00:00"));
    // The row of the day before, with status 0, which the cancel must leave alone.
    const int yesterday = lastLogId();
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    // Panel 7's open row of the day, which request 0 cancels.
    const int open = lastLogId();
    // Message 13 is put on switch 7, with a processed row (status 3) on panel 8 earlier in the
    // day: the row staff took over.
    QVERIFY(guestfixture::addMessage(13, 0, "Towels", "message_03", 7));
    QVERIFY(guestfixture::addLogRow(13, 0, 3, 8, 4, "2026-12-10 07:00:00"));
    const int taken = lastLogId();

    // In order: request 0 cancels panel 7's row; 1 opens message 11 on panel 8; 2 switches message
    // 13 off on panel 7, which has no row; 3 opens message 13 on panel 8 next to the taken row; 4
    // cancels the row that request 1 opened.
    const QVector<ServiceRequest> due = {
        request(11, 7, 3, false, "2026-12-10 09:00:00"), request(11, 8, 4, true, "2026-12-10 09:00:01"),
        request(13, 7, 3, false, "2026-12-10 09:00:02"), request(13, 8, 4, true, "2026-12-10 09:00:03"),
        // The row panel 8 opened just before in the group is the day's row.
        request(11, 8, 4, false, "2026-12-10 09:00:04")};
    QVector<ServiceRequestOutcome> outcomes;
    QString error;
    // The group is written as one, and no transaction is left open when the call returns.
    QVERIFY(MessageStore::storeServiceRequests(due, outcomes, error));
    QCOMPARE(gDatabase.transactionDepth(), 0);
    // There is one outcome for each request, in the order of the requests.
    QCOMPARE(outcomes.size(), due.size());
    QCOMPARE(outcomes.at(0).kind, ServiceRequestOutcome::Changed);
    QCOMPARE(outcomes.at(0).id, open);
    QCOMPARE(outcomes.at(1).kind, ServiceRequestOutcome::Opened);
    QVERIFY(outcomes.at(1).id > taken);
    QCOMPARE(outcomes.at(2).kind, ServiceRequestOutcome::Nothing);
    QCOMPARE(outcomes.at(3).kind, ServiceRequestOutcome::Opened);
    // The two new rows get consecutive ids, in the order of the requests that opened them.
    QCOMPARE(outcomes.at(3).id, outcomes.at(1).id + 1);
    QCOMPARE(outcomes.at(4).kind, ServiceRequestOutcome::Changed);
    QCOMPARE(outcomes.at(4).id, outcomes.at(1).id);

    const auto state = [](int id) {
        const StoreRead<std::optional<messageRecord>> read = MessageStore::readLog(id);
        return read.ok() && read->has_value()
                   ? QString("%1 %2").arg((*read)->message_status).arg(QString::fromUtf8((*read)->recv_time))
                   : QString();
    };
    QCOMPARE(state(yesterday), QString("0 2026-12-09 10:00:00"));
    // A cancel sets status 1 and the receive time of the cancelling request: 09:00:00 for request
    // 0 here, and 09:00:04 for request 4 below.
    QCOMPARE(state(open), QString("1 2026-12-10 09:00:00"));
    // The taken row keeps status 3 and its own time.
    QCOMPARE(state(taken), QString("3 2026-12-10 07:00:00"));
    QCOMPARE(state(outcomes.at(1).id), QString("1 2026-12-10 09:00:04"));
    QCOMPARE(state(outcomes.at(3).id), QString("0 2026-12-10 09:00:03"));
    // Three rows from before, plus the two that were opened.
    QCOMPARE(guestfixture::logRowCount(), 5);

    // A group of none stores nothing and succeeds.
    QVERIFY(MessageStore::storeServiceRequests({}, outcomes, error));
    // The outcomes left by the first call are cleared.
    QVERIFY(outcomes.isEmpty());
}

void TestMessageStore::dueServiceRequestsAreRolledBackWhole_data()
{
    // refused names the kind of write that fails, and reason is the exact error the group must
    // report.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the new row") << "insert"
                                 << "refused";
    QTest::newRow("the change") << "update"
                                << "refused";
    // A deferred foreign key is checked when the group commits.
    QTest::newRow("the commit") << "commit"
                                << "FOREIGN KEY constraint failed";
}

void TestMessageStore::dueServiceRequestsAreRolledBackWhole()
{
    QFETCH(QString, refused);
    QFETCH(QString, reason);
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    if (refused == "commit") {
        // Foreign keys are enabled on this connection and the child's reference is deferred, so
        // the row the trigger adds with no parent fails only at the commit.
        QVERIFY(gDatabase.execSql("PRAGMA foreign_keys=ON"));
        QVERIFY(gDatabase.execSql("create table tbl_test_parent(id integer primary key)"));
        QVERIFY(gDatabase.execSql("create table tbl_test_child(ref integer references tbl_test_parent(id) "
                                  "deferrable initially deferred)"));
        // The trigger fires on the insert of panel 8's row, which only the third request opens.
        QVERIFY(gDatabase.execSql("create trigger late after insert on tbl_message_log when new.panel_id=8 begin "
                                  "insert into tbl_test_child(ref) values(999); end"));
    } else if (refused == "insert") {
        // Only panel 8's insert is refused, so the first two requests have already written when
        // the third fails.
        QVERIFY(gDatabase.execSql("create trigger refuse before insert on tbl_message_log when new.panel_id=8 begin "
                                  "select raise(abort,'refused'); end"));
    } else {
        // Every update is refused, so request 1's cancel fails after request 0 has opened a row.
        refuse("update", "tbl_message_log");
    }
    const QStringList before = dump("tbl_message_log");

    // Panel 7 opens a row, then cancels its open one; panel 8 opens a row. What the group wrote before the
    // refused write goes with it.
    const QVector<ServiceRequest> due = {request(12, 7, 3, true, "2026-12-10 09:00:00"),
                                         request(11, 7, 3, false, "2026-12-10 09:00:01"),
                                         request(11, 8, 4, true, "2026-12-10 09:00:02")};
    QVector<ServiceRequestOutcome> outcomes;
    QString error;
    // On failure the outcomes stay empty and the error is the database's own text, with no
    // transaction left open.
    QVERIFY(!MessageStore::storeServiceRequests(due, outcomes, error));
    QVERIFY(outcomes.isEmpty());
    QCOMPARE(error, reason);
    QCOMPARE(gDatabase.transactionDepth(), 0);
    // The row opened by request 0 is gone along with the rest.
    QCOMPARE(dump("tbl_message_log"), before);
}

void TestMessageStore::rowsAreReadWholeOrCut()
{
    // 200 two-byte letters: 400 bytes, so the record's 255 bytes end inside one.
    const QString remark(200, QChar(0x00E9));
    QVERIFY(guestfixture::addLogRow(11, 0, 3, 7, 3, "2026-12-10 08:00:00", remark));
    const int id = lastLogId();
    const StoreRead<std::optional<messageRecord>> record = MessageStore::readLog(id);
    QVERIFY(record.ok() && record->has_value());
    // 127 letters take 254 bytes, and a 128th would end at byte 256, so the copy stops at 127
    // whole letters instead of keeping half of one.
    QCOMPARE(QString::fromUtf8((*record)->message_log_remark), QString(127, QChar(0x00E9)));

    // readLogTexts gives the same row's texts as strings, and here the full 200 letters come back.
    const StoreRead<std::optional<MessageLogTexts>> texts = MessageStore::readLogTexts(id);
    QVERIFY(texts.ok() && texts->has_value());
    QCOMPARE((*texts)->remark, remark);
    QCOMPARE((*texts)->recvTime, QString("2026-12-10 08:00:00"));
    // An empty deal time reads as an empty string.
    QCOMPARE((*texts)->dealTime, QString());
    const StoreRead<std::optional<MessageLogTexts>> none = MessageStore::readLogTexts(id + 1);
    QVERIFY(none.ok());
    QVERIFY(!none->has_value());
}

void TestMessageStore::pendingOfTheDay()
{
    // Status 0 rows of the day in rooms 3 and 4, a status 2 row of the day, and a status 0 row of
    // the day before.
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    QVERIFY(guestfixture::addLogRow(12, 1, 0, 8, 4, "2026-12-10 09:00:00"));
    QVERIFY(guestfixture::addLogRow(11, 0, 2, 7, 3, "2026-12-10 10:00:00"));
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-09 10:00:00"));
    // With 0 as the second argument, both status 0 rows of the day are listed, from rooms 3 and 4,
    // without the status 2 row or the earlier day's row.
    QCOMPARE(MessageStore::pendingOfDay("2026-12-10", 0)->size(), 2);
    // 4 keeps only message 12's row, which is in room 4 on panel 8.
    const StoreRead<QVector<messageRecord>> roomB = MessageStore::pendingOfDay("2026-12-10", 4);
    QVERIFY(roomB.ok());
    QCOMPARE(roomB->size(), 1);
    QCOMPARE(roomB->at(0).message_id, 12);
    QCOMPARE(MessageStore::pendingOfDay("2026-12-11", 0)->size(), 0);
}

void TestMessageStore::filters_data()
{
    // -1 leaves a field unfiltered; times lists the receive times expected, newest first.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("times"); // newest first
    const QString from = "2026-12-10 00:00:00";
    // Both bounds are inclusive: the rows at the start and at the end of the range are listed,
    // while the row one second after the end and the one before the start are not.
    QTest::newRow("everything in range") << -1 << -1 << -1 << from
                                         << QStringList({"2026-12-10 12:00:00", "2026-12-10 11:00:00",
                                                         "2026-12-10 10:00:00", "2026-12-10 00:00:00"});
    QTest::newRow("type") << 1 << -1 << -1 << from << QStringList({"2026-12-10 11:00:00"});
    QTest::newRow("status") << -1 << 3 << -1 << from << QStringList({"2026-12-10 12:00:00", "2026-12-10 10:00:00"});
    QTest::newRow("room") << -1 << -1 << 4 << from << QStringList({"2026-12-10 12:00:00", "2026-12-10 11:00:00"});
    QTest::newRow("all three") << 0 << 3 << 4 << from << QStringList({"2026-12-10 12:00:00"});
    // Unlike the -1 of no filter, 0 is taken as a room id, and no row is in room 0.
    QTest::newRow("room 0 is a room") << -1 << -1 << 0 << from << QStringList();
    // A start later than the end lists nothing rather than failing.
    QTest::newRow("start after end") << -1 << -1 << -1 << "2026-12-11 00:00:00" << QStringList();
}

void TestMessageStore::filters()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, room);
    QFETCH(QString, from);
    QFETCH(QStringList, times);
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 00:00:00"));
    QVERIFY(guestfixture::addLogRow(11, 0, 3, 7, 3, "2026-12-10 10:00:00"));
    QVERIFY(guestfixture::addLogRow(12, 1, 0, 8, 4, "2026-12-10 11:00:00"));
    QVERIFY(guestfixture::addLogRow(11, 0, 3, 8, 4, "2026-12-10 12:00:00"));
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 12:00:01"));
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-09 23:59:59"));
    MessageLogFilter filter;
    filter.type = type;
    filter.status = status;
    filter.roomId = room;
    filter.from = from;
    filter.to = "2026-12-10 12:00:00";
    const StoreRead<QVector<messageRecord>> entries = listedRows(filter);
    QVERIFY2(entries.ok(), qPrintable(entries.error()));
    QStringList listed;
    for (const messageRecord &record : *entries)
        listed << QString::fromUtf8(record.recv_time);
    QCOMPARE(listed, times);
}

void TestMessageStore::filterSlicesReadTheirIndex_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("index");
    // Any room filter uses the room index whatever else is set, and type and status together use
    // their joined index.
    QTest::newRow("time") << -1 << -1 << -1 << "idx_message_log_list";
    QTest::newRow("room") << -1 << -1 << 4 << "idx_message_log_room";
    QTest::newRow("type") << 1 << -1 << -1 << "idx_message_log_type";
    QTest::newRow("status") << -1 << 0 << -1 << "idx_message_log_status";
    QTest::newRow("type and status") << 0 << 3 << -1 << "idx_message_log_type_status";
    QTest::newRow("room and type") << 1 << -1 << 4 << "idx_message_log_room";
    QTest::newRow("room and status") << -1 << 0 << 4 << "idx_message_log_room";
    QTest::newRow("all three") << 0 << 3 << 4 << "idx_message_log_room";
}

void TestMessageStore::filterSlicesReadTheirIndex()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, room);
    QFETCH(QString, index);
    MessageLogFilter filter;
    filter.type = type;
    filter.status = status;
    filter.roomId = room;
    filter.from = "2026-12-10 00:00:00";
    filter.to = "2026-12-10 12:00:00";
    filter.lastKey = 1000;
    // The first slice and one that goes on after a key: each a search of the filter's index, in the list's order,
    // so that it stops after the rows it hands instead of sorting or walking every call of the range.
    const QVector<std::optional<LogKey>> keys = {std::nullopt, LogKey{"2026-12-10 11:00:00", 40}};
    for (const std::optional<LogKey> &after : keys) {
        QVariantList values;
        // sliceStatement gives the statement a slice runs and fills values with what it binds, so
        // the plan is asked for exactly that statement.
        const QString sql = MessageLogSlices::sliceStatement(filter, after, 50, values);
        // EXPLAIN QUERY PLAN returns one row per step, with the step's text in the detail column.
        QSqlQuery plan = gDatabase.querySql("explain query plan " + sql, values);
        QVERIFY2(plan.isActive(), qPrintable(plan.lastError().text()));
        QStringList steps;
        while (plan.next())
            steps << plan.value("detail").toString();
        const QString shown = steps.join(" | ");
        // A single step means the index search alone gives the list order, with no sorting step
        // added.
        QCOMPARE(steps.size(), 1);
        QVERIFY2(steps.first().startsWith("SEARCH tbl_message_log USING") &&
                     steps.first().contains(" INDEX " + index + " ("),
                 qPrintable(shown));
        // The time range is part of the index search itself, not a test applied to every row the
        // index yields.
        QVERIFY2(steps.first().contains("recv_time>? AND recv_time<?"), qPrintable(shown));
    }
}

void TestMessageStore::filtersListWhatSqlGives_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("room");
    // Every combination of no filter and two values for each of the three fields: 27 rows.
    for (const int type : {-1, 0, 1}) {
        for (const int status : {-1, 0, 3}) {
            for (const int room : {-1, 3, 4}) {
                QTest::addRow("type %d status %d room %d", type, status, room) << type << status << room;
            }
        }
    }
}

void TestMessageStore::filtersListWhatSqlGives()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, room);
    // Many calls sharing their seconds, of both rooms, types and statuses in no order, some out of the range.
    SqlTransaction transaction;
    QVERIFY(transaction.isOpen());
    for (int i = 0; i < 120; ++i) {
        // The hour is 8 plus 7i mod 6, which gives 8 to 13, padded to two digits, and the second
        // is i mod 3; i = 7 gives 09:00:01. Only 18 times exist, so several rows share each.
        const QString time = QString("2026-12-10 %1:00:0%2").arg(8 + (i * 7) % 6, 2, 10, QChar('0')).arg(i % 3);
        // Every fifth row is message 12 of type 1; the status is 3 when i is a multiple of 4,
        // otherwise 0 for multiples of 3, otherwise 1; odd rows are panel 7 in room 3 and even
        // ones panel 8 in room 4.
        QVERIFY(guestfixture::addLogRow(i % 5 == 0 ? 12 : 11, i % 5 == 0 ? 1 : 0,
                                        (i % 4 == 0)   ? 3
                                        : (i % 3 == 0) ? 0
                                                       : 1,
                                        i % 2 ? 7 : 8, i % 2 ? 3 : 4, time));
    }
    QVERIFY(transaction.commit());
    MessageLogFilter filter;
    filter.type = type;
    filter.status = status;
    filter.roomId = room;
    // The range drops hours 8 and 13 and the 12:00:02 rows, while keeping 12:00:00 and 12:00:01.
    filter.from = "2026-12-10 09:00:00";
    filter.to = "2026-12-10 12:00:01";
    // The same filter written as plain SQL with inclusive bounds, with each field added only when
    // it is not -1.
    QString sql = "select id from tbl_message_log where recv_time>=? and recv_time<=?";
    QVariantList values = {filter.from, filter.to};
    if (type >= 0) {
        sql += " and message_type=?";
        values << type;
    }
    if (status >= 0) {
        sql += " and message_status=?";
        values << status;
    }
    if (room >= 0) {
        sql += " and room_id=?";
        values << room;
    }
    QList<int> expected;
    // Rows that share a receive time are ordered by id, highest first, and the slices must keep
    // that order across their boundaries.
    QSqlQuery plain = gDatabase.querySql(sql + " order by recv_time desc,id desc", values);
    while (plain.next())
        expected << plain.value(0).toInt();
    // The plain query is finished, so it is done with before the slices read.
    plain.finish();

    // Two rows a slice: slices end inside a second's rows.
    const StoreRead<QVector<messageRecord>> entries = listedRows(filter);
    QVERIFY2(entries.ok(), qPrintable(entries.error()));
    QList<int> listed;
    for (const messageRecord &record : *entries)
        listed << record.id;
    QCOMPARE(listed, expected);
}

void TestMessageStore::dealingAndDeleting()
{
    // Three rows at the same time, two on panel 7 and one on panel 8, then an older panel 7 row;
    // with consecutive ids, last - 3 is the first panel 7 row and last - 2 the second.
    for (int panel : {7, 7, 8})
        QVERIFY(guestfixture::addLogRow(11, 0, 0, panel, 3, "2026-12-10 08:00:00"));
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-01 08:00:00"));
    const int last = lastLogId();
    const StoreRead<std::optional<messageRecord>> stored = MessageStore::readLog(last - 3);
    QVERIFY(stored.ok() && stored->has_value());
    messageRecord record = **stored;
    record.message_status = 2;
    // copyRecordText fills the record's fixed text buffers from strings.
    copyRecordText(record.message_log_remark, QString("it's on the way"));
    copyRecordText(record.deal_time, QString("2026-12-10 08:05:00"));
    QString error;
    // dealLog writes the record's status, remark and deal time to its row.
    QVERIFY(MessageStore::dealLog(record, error));
    const StoreRead<std::optional<messageRecord>> dealt = MessageStore::readLog(last - 3);
    QVERIFY(dealt.ok() && dealt->has_value());
    const messageRecord &read = **dealt;
    QCOMPARE(read.message_status, 2);
    QCOMPARE(QByteArray(read.message_log_remark), QByteArray("it's on the way"));
    QCOMPARE(QByteArray(read.deal_time), QByteArray("2026-12-10 08:05:00"));

    // The older row's time equals the bound and that row is removed, leaving three.
    QVERIFY(MessageStore::purgeLogBefore("2026-12-01 08:00:00", error));
    QCOMPARE(guestfixture::logRowCount(), 3);
    // Of the three rows left, the panel 8 row goes.
    QVERIFY(MessageStore::deleteLogOfPanel(8, error));
    QCOMPARE(guestfixture::logRowCount(), 2);
    // An empty list of ids succeeds and deletes nothing.
    QVERIFY(MessageStore::deleteLogEntries({}, error));
    // The id 9999 has no row, and that does not stop the two present rows from being deleted.
    QVERIFY(MessageStore::deleteLogEntries({last - 3, last - 2, 9999}, error));
    QCOMPARE(guestfixture::logRowCount(), 0);
}

void TestMessageStore::refusedLogWritesChangeNothing_data()
{
    QTest::addColumn<QString>("refusedWhen");
    QTest::addColumn<int>("write"); // 0 deal, 1 delete entries, 2 delete of a panel, 3 purge
    QTest::newRow("deal") << "update" << 0;
    QTest::newRow("delete entries") << "delete" << 1;
    QTest::newRow("delete of a panel") << "delete" << 2;
    QTest::newRow("purge") << "delete" << 3;
}

void TestMessageStore::refusedLogWritesChangeNothing()
{
    QFETCH(QString, refusedWhen);
    QFETCH(int, write);
    // An older row and a newer one, both on panel 7; last is the newer one.
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-01 08:00:00"));
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    const int last = lastLogId();
    // The delete of several entries fails at its second: the first stays too.
    QVERIFY(gDatabase.execSql(QString("create trigger refuse before %1 on tbl_message_log when old.id=%2 begin "
                                      "select raise(abort,'refused'); end")
                                  .arg(refusedWhen)
                                  .arg(write == 1 ? last : last - 1)));
    const QStringList before = dump("tbl_message_log");
    const StoreRead<std::optional<messageRecord>> read = MessageStore::readLog(last - 1);
    QVERIFY(read.ok() && read->has_value());
    // The record is the older row, with its status changed to 3 for the deal.
    messageRecord record = **read;
    record.message_status = 3;
    QString error;
    bool stored = true;
    if (write == 0)
        stored = MessageStore::dealLog(record, error);
    else if (write == 1)
        stored = MessageStore::deleteLogEntries({last - 1, last}, error);
    else if (write == 2)
        stored = MessageStore::deleteLogOfPanel(7, error);
    else
        stored = MessageStore::purgeLogBefore("2026-12-05 00:00:00", error);
    QVERIFY(!stored);
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(dump("tbl_message_log"), before);
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestMessageStore::rowNamesInOneRead()
{
    // A row of message 12, type 1, status 3, on panel 8.
    QVERIFY(guestfixture::addLogRow(12, 1, 3, 8, 4, "2026-12-10 08:00:00"));
    const StoreRead<std::optional<messageRecord>> read = MessageStore::readLog(lastLogId());
    QVERIFY(read.ok() && read->has_value());
    messageRecord record = **read;
    const auto namesOf = [](const messageRecord &of) {
        const StoreRead<std::optional<MessageRowNames>> names = MessageStore::readRowNames(of);
        return names.ok() ? *names : std::optional<MessageRowNames>();
    };
    QVERIFY(namesOf(record));
    const MessageRowNames names = *namesOf(record);
    // The message name is the definition's remark, its icon comes with it, and the type and status
    // names come from the vocabularies.
    QCOMPARE(names.messageName, QString("Emergency"));
    QCOMPARE(names.iconName, QString("message_02"));
    QCOMPARE(names.panelName, QString("panel 8"));
    QCOMPARE(names.typeName, QString("alarm message"));
    QCOMPARE(names.statusName, QString("processed"));

    // A lookup without its row leaves its name empty; without the definition there is nothing to show.
    record.panel_id = 99;
    // Panel 99 has no row and status 9 lies outside the status list, yet the names are still read.
    record.message_status = 9;
    QVERIFY(namesOf(record));
    QCOMPARE(namesOf(record)->panelName, QString());
    QCOMPARE(namesOf(record)->statusName, QString());
    // With no definition for message 99, the read succeeds with no value.
    record.message_id = 99;
    const StoreRead<std::optional<MessageRowNames>> gone = MessageStore::readRowNames(record);
    QVERIFY(gone.ok());
    QVERIFY(!gone->has_value());
}

void TestMessageStore::logRowReferencesAreTheProjects_data()
{
    // Each flag says whether the reference belongs to the project: a panel, a message definition,
    // a room row, and whether the panel sits in that room.
    QTest::addColumn<int>("panelId");
    QTest::addColumn<int>("roomId");
    QTest::addColumn<int>("messageId");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("room");
    QTest::addColumn<bool>("panelInRoom");
    QTest::newRow("all the project's") << 7 << 3 << 12 << true << true << true << true;
    QTest::newRow("no such panel") << 99 << 3 << 12 << false << true << true << false;
    QTest::newRow("no such message") << 7 << 3 << 99 << true << false << true << true;
    QTest::newRow("another panel's room") << 7 << 4 << 11 << true << true << true << false;
    // Panel 9 is added in room 5, which has no room row, so the room check fails while the panel
    // is still in its room.
    QTest::newRow("the panel's room without its row") << 9 << 5 << 12 << true << true << false << true;
    QTest::newRow("none of them") << 99 << 98 << 97 << false << false << false << false;
}

void TestMessageStore::logRowReferencesAreTheProjects()
{
    QFETCH(int, panelId);
    QFETCH(int, roomId);
    QFETCH(int, messageId);
    QVERIFY(guestfixture::addPanel(9, 1, 22, 5));
    const StoreRead<LogRowReferences> read = MessageStore::readLogRowReferences(panelId, roomId, messageId);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // QTEST compares each value with the column of the same name in the current data row.
    QTEST(read->panel, "panel");
    QTEST(read->message, "message");
    QTEST(read->room, "room");
    QTEST(read->panelInRoom, "panelInRoom");

    // A project that cannot be read is never taken for one that lacks them.
    QVERIFY(gDatabase.execSql("drop table tbl_panel"));
    // The error is SQLite's own text for the dropped table.
    const StoreRead<LogRowReferences> failed = MessageStore::readLogRowReferences(panelId, roomId, messageId);
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error().contains("no such table"), qPrintable(failed.error()));
}

void TestMessageStore::failedReadsAreToldFromNoRows()
{
    // With the tables present, an absent log row or definition is a successful read with no value.
    const StoreRead<std::optional<MessageLogTexts>> noTexts = MessageStore::readLogTexts(1);
    QVERIFY(noTexts.ok());
    QVERIFY(!noTexts->has_value());
    const StoreRead<std::optional<MessageDefinition>> noDefinition = MessageStore::readDefinition(99);
    QVERIFY(noDefinition.ok());
    QVERIFY(!noDefinition->has_value());

    // With both tables gone, each read below must fail and say why, unlike the empty reads above.
    QVERIFY(gDatabase.execSql("drop table tbl_message_log"));
    QVERIFY(gDatabase.execSql("drop table tbl_message"));
    // Each failing read must log a warning that matches this pattern; QtTest fails the test if an
    // expected message does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to exec sql"));
    const StoreRead<std::optional<MessageLogTexts>> texts = MessageStore::readLogTexts(1);
    QVERIFY(!texts.ok());
    QVERIFY2(texts.error().contains("no such table"), qPrintable(texts.error()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to exec sql"));
    // A default filter already fails at its first slice, and listedRows passes that slice's error
    // on.
    const StoreRead<QVector<messageRecord>> entries = listedRows(MessageLogFilter());
    QVERIFY(!entries.ok());
    QVERIFY2(entries.error().contains("no such table"), qPrintable(entries.error()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to exec sql"));
    const StoreRead<std::optional<MessageDefinition>> definition = MessageStore::readDefinition(11);
    QVERIFY(!definition.ok());
    QVERIFY2(definition.error().contains("no such table"), qPrintable(definition.error()));
}

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestMessageStore)
#include "tst_messagestore.moc"
