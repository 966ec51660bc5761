// The message log page's list read a window at a time: whatever order its rows are asked for in, they are the rows
// of the filter in the list's order (newest first, then by id); calls logged after the listing stay out of it; the
// marks cover rows never read; a read that fails leaves the list as it was; a row another program damaged (a time
// that is not UTF-8 or longer than a record holds, an id a call cannot carry) neither holds the list nor empties it.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/sqltransaction.h"
#include "model/messageloglist.h"
#include "tests/support/guestfixture.h"
#include "tests/support/otherprogram.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

const char timeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int rowsWritten = 537;

} // namespace

class TestMessageLogList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsComeInTheListsOrder_data();
    void rowsComeInTheListsOrder();
    void callsLoggedAfterTheListingStayOut();
    void marksCoverRowsNeverRead();
    void failedReadKeepsTheList();
    void damagedRowsNeitherHoldNorEmptyTheList_data();
    void damagedRowsNeitherHoldNorEmptyTheList();
    void untypedIdsAreLeftOutAndNoted_data();
    void untypedIdsAreLeftOutAndNoted();
    void rowsKeepTheirPlaceWhenRaisedAgain();

private:
    MessageLogFilter everything() const
    {
        MessageLogFilter filter;
        filter.from = now.addDays(-7).toString(timeFormat);
        filter.to = now.toString(timeFormat);
        return filter;
    }
    // The ids of the filter's rows in the list's order, read whole.
    static QList<int> expectedIds(const MessageLogFilter &filter)
    {
        QString sql = "select id from tbl_message_log where recv_time>=? and recv_time<=?";
        QVariantList values{filter.from, filter.to};
        if (filter.type >= 0) {
            sql += " and message_type=?";
            values << filter.type;
        }
        if (filter.status >= 0) {
            sql += " and message_status=?";
            values << filter.status;
        }
        if (filter.roomId >= 0) {
            sql += " and room_id=?";
            values << filter.roomId;
        }
        QList<int> ids;
        QSqlQuery q = gDatabase.querySql(sql + " order by recv_time desc, id desc", values);
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    QTemporaryDir home;
    QDateTime now;
};

void TestMessageLogList::init()
{
    guestfixture::openFreshDatabase(home);
    now = QDateTime::currentDateTime();
    // Three calls a second, so that many share their time; types, statuses and rooms in turns of their own. One
    // call lies before the range.
    SqlTransaction transaction;
    QVERIFY(transaction.isOpen());
    for (int i = 0; i < rowsWritten; ++i)
        QVERIFY(guestfixture::addLogRow(11 + i % 2, i % 2, i % 5 == 0 ? 3 : 0, 1 + i % 4, 1 + i % 3,
                                        now.addSecs(-10 - (i * 7 % rowsWritten) / 3).toString(timeFormat)));
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 1, 1, now.addDays(-8).toString(timeFormat)));
    QVERIFY(transaction.commit());
}

void TestMessageLogList::cleanup()
{
    gDatabase.close();
}

void TestMessageLogList::rowsComeInTheListsOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("asked"); // positions, in the order asked for; -1: every position from the top
    const QList<int> down = {-1};
    const QList<int> up = {536, 500, 450, 449, 400, 350, 300, 250, 200, 150, 100, 99, 50, 49, 0};
    const QList<int> jumps = {400, 10, 536, 199, 200, 0, 351, 350, 120};
    QTest::newRow("everything, down") << -1 << -1 << -1 << down;
    QTest::newRow("everything, up") << -1 << -1 << -1 << up;
    QTest::newRow("everything, jumps") << -1 << -1 << -1 << jumps;
    QTest::newRow("room, jumps") << -1 << -1 << 2 << QList<int>({170, 3, 100, 50, 178});
    QTest::newRow("type, up") << 1 << -1 << -1 << QList<int>({267, 200, 150, 100, 49, 0});
    QTest::newRow("status, down") << -1 << 0 << -1 << down;
    QTest::newRow("all three, jumps") << 0 << 0 << 3 << QList<int>({60, 5, 71, 0, 30});
    QTest::newRow("none") << 1 << 3 << 2 << QList<int>({0});
}

void TestMessageLogList::rowsComeInTheListsOrder()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, room);
    QFETCH(QList<int>, asked);
    MessageLogFilter filter = everything();
    filter.type = type;
    filter.status = status;
    filter.roomId = room;
    const QList<int> expected = expectedIds(filter);
    MessageLogList list;
    QVERIFY(list.list(filter));
    QCOMPARE(list.count(), expected.size());
    if (asked == QList<int>{-1}) {
        asked.clear();
        for (int i = 0; i < expected.size(); ++i)
            asked << i;
    }
    for (int index : asked) {
        const std::optional<messageRecord> record = list.at(index);
        if (index >= expected.size()) {
            QVERIFY(!record);
            continue;
        }
        QVERIFY2(record, qPrintable(QString::number(index)));
        QCOMPARE(record->id, expected.at(index));
    }
    QVERIFY(!list.at(expected.size()));
    QVERIFY(!list.readFailed());

    // Read over from the top a slice at a time, as delete and export do.
    QList<int> walked;
    QVERIFY(list.forEachRow(37, [&walked](const QVector<messageRecord> &records) {
        for (const messageRecord &record : records)
            walked << record.id;
        return true;
    }));
    QCOMPARE(walked, expected);
}

void TestMessageLogList::callsLoggedAfterTheListingStayOut()
{
    MessageLogList list;
    QVERIFY(list.list(everything()));
    const QList<int> listed = expectedIds(everything());
    // Logged within the range, and newer than every row listed.
    QVERIFY(guestfixture::addLogRow(12, 1, 0, 1, 1, now.toString(timeFormat)));
    QCOMPARE(list.count(), listed.size());
    for (int i = 0; i < listed.size(); i += 49)
        QCOMPARE(list.at(i)->id, listed.at(i));
    QList<int> walked;
    QVERIFY(list.forEachRow(100, [&walked](const QVector<messageRecord> &records) {
        for (const messageRecord &record : records)
            walked << record.id;
        return true;
    }));
    QCOMPARE(walked, listed);

    // Listed again, it is there.
    QVERIFY(list.list(everything()));
    QCOMPARE(list.count(), listed.size() + 1);
    QCOMPARE(list.at(0)->message_type, 1);
}

void TestMessageLogList::marksCoverRowsNeverRead()
{
    MessageLogFilter filter = everything();
    filter.roomId = 1;
    const QList<int> listed = expectedIds(filter);
    MessageLogList list;
    QVERIFY(list.list(filter));
    // Every row but one, though only the first was read.
    list.markAll(true);
    const messageRecord second = *list.at(1);
    list.setMarked(second, false);
    QVERIFY(list.isMarked(*list.at(0)));
    QVERIFY(!list.isMarked(second));
    QCOMPARE(list.markedCount(), listed.size() - 1);
    QList<int> marked;
    QVERIFY(list.forMarked(7, [&marked](const QVector<int> &ids) {
        if (ids.size() > 7)
            return false;
        marked += QList<int>(ids.cbegin(), ids.cend());
        return true;
    }));
    QList<int> expected = listed;
    expected.removeAt(1);
    QCOMPARE(marked, expected);

    // Only some rows, marked in any order: list order.
    list.markAll(false);
    const messageRecord last = *list.at(listed.size() - 1);
    list.setMarked(last, true);
    list.setMarked(second, true);
    QCOMPARE(list.markedCount(), 2);
    marked.clear();
    QVERIFY(list.forMarked(7, [&marked](const QVector<int> &ids) {
        marked += QList<int>(ids.cbegin(), ids.cend());
        return true;
    }));
    QCOMPARE(marked, QList<int>({second.id, last.id}));

    // A new listing starts unmarked.
    QVERIFY(list.list(filter));
    QCOMPARE(list.markedCount(), 0);
}

void TestMessageLogList::failedReadKeepsTheList()
{
    MessageLogList list;
    QVERIFY(list.list(everything()));
    const QList<int> listed = expectedIds(everything());
    QCOMPARE(list.at(0)->id, listed.at(0));
    // A refused read answers at once.
    QVERIFY(gDatabase.execSql("PRAGMA busy_timeout=0"));
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    MessageLogFilter alarms = everything();
    alarms.type = 1;
    QVERIFY(!list.list(alarms));
    QCOMPARE(list.count(), listed.size());
    QCOMPARE(list.filter().type, -1);
    // The window held is still there; one not read yet cannot be had.
    QCOMPARE(list.at(1)->id, listed.at(1));
    QVERIFY(!list.at(300));
    QVERIFY(list.readFailed());

    QVERIFY(other.release());
    QCOMPARE(list.at(300)->id, listed.at(300));
    QVERIFY(!list.readFailed());
}

void TestMessageLogList::damagedRowsNeitherHoldNorEmptyTheList_data()
{
    QTest::addColumn<QStringList>("rows"); // the id and the time of reception of each damaged row, as SQL values
    QTest::addColumn<int>("leftOut");
    // Within the range, among the fixture's rows; the text is cut after the seconds' tens.
    const QByteArray time = QDateTime::currentDateTime().addSecs(-90).toString(timeFormat).left(18).toUtf8();
    const QString notUtf8 = "cast(x'" + (time + "\xff").toHex() + "' as text)";
    const QString withNul = "cast(x'" + (time + QByteArray("5\0zz", 4)).toHex() + "' as text)";
    const QString long300 = "'" + QString::fromUtf8(time) + "5" + QString(281, 'x') + "'";
    const QString sound = "'" + QString::fromUtf8(time) + "4'";
    QTest::newRow("time not UTF-8") << QStringList({"null", notUtf8}) << 0;
    QTest::newRow("several times not UTF-8") << QStringList({"null", notUtf8, "null", notUtf8, "null", notUtf8}) << 0;
    QTest::newRow("time of 300 bytes") << QStringList({"null", long300, "null", long300}) << 0;
    QTest::newRow("time with a NUL byte") << QStringList({"null", withNul}) << 0;
    QTest::newRow("id 2^31") << QStringList({"2147483648", sound}) << 1;
    QTest::newRow("id 2^63 - 1") << QStringList({"9223372036854775807", sound}) << 1;
    QTest::newRow("id 0 and a negative id") << QStringList({"0", sound, "-5", sound}) << 2;
    // Ids given by the log come before the large ones, which would take the log's ids past them.
    QTest::newRow("all of them") << QStringList({"null", notUtf8, "null", long300, "null", withNul, "2147483648",
                                                 notUtf8, "4294967297", long300})
                                 << 2;
}

void TestMessageLogList::damagedRowsNeitherHoldNorEmptyTheList()
{
    QFETCH(QStringList, rows);
    QFETCH(int, leftOut);
    for (int i = 0; i < rows.size(); i += 2)
        QVERIFY(gDatabase.execSql(QString("insert into tbl_message_log(id,message_id,message_type,message_status,"
                                          "panel_id,room_id,message_log_remark,recv_time,deal_time) "
                                          "values(%1,11,0,0,1,1,'',%2,'')")
                                      .arg(rows.at(i), rows.at(i + 1))));
    // The rows a call can carry, in the list's order, as SQLite orders them.
    const MessageLogFilter filter = everything();
    QList<int> expected;
    int outOfRange = 0;
    QSqlQuery q = gDatabase.querySql(
        "select id from tbl_message_log where recv_time>=? and recv_time<=? order by recv_time desc, id desc",
        {filter.from, filter.to});
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (id >= 1 && id <= std::numeric_limits<qint32>::max())
            expected << int(id);
        else
            ++outOfRange;
    }
    QCOMPARE(outOfRange, leftOut);
    QCOMPARE(expected.size(), rowsWritten + rows.size() / 2 - leftOut);

    // Listed a few rows a slice, so that slices begin and end at the damaged rows.
    MessageLogList list(3);
    QVERIFY(list.list(filter));
    QVERIFY(list.isListed());
    QCOMPARE(list.count(), expected.size());
    QCOMPARE(list.leftOut(), leftOut);
    for (int i = 0; i < expected.size(); ++i) {
        const std::optional<messageRecord> record = list.at(i);
        QVERIFY2(record, qPrintable(QString::number(i)));
        QCOMPARE(record->id, expected.at(i));
    }
    QList<int> walked;
    QVERIFY(list.forEachRow(7, [&walked](const QVector<messageRecord> &records) {
        for (const messageRecord &record : records)
            walked << record.id;
        return true;
    }));
    QCOMPARE(walked, expected);
    // What a delete of every row takes is exactly the rows listed.
    list.markAll(true);
    QCOMPARE(list.markedCount(), expected.size());
    QList<int> marked;
    QVERIFY(list.forMarked(11, [&marked](const QVector<int> &ids) {
        marked += QList<int>(ids.cbegin(), ids.cend());
        return true;
    }));
    QCOMPARE(marked, expected);

    // Begun, the list shows its first rows; the rest follows a slice at a time and ends.
    QVERIFY(list.begin(filter));
    QVERIFY(!list.isListed());
    QCOMPARE(list.at(0)->id, expected.at(0));
    int slices = 0;
    while (!list.isListed()) {
        QVERIFY(list.listMore(0));
        QVERIFY(++slices <= expected.size());
    }
    QCOMPARE(list.count(), expected.size());
    QCOMPARE(list.at(expected.size() - 1)->id, expected.last());
}

void TestMessageLogList::untypedIdsAreLeftOutAndNoted_data()
{
    QTest::addColumn<QString>("id"); // as an SQL value
    QTest::addColumn<int>("leftOut");
    QTest::newRow("text") << "'abc'" << 1;
    QTest::newRow("numeric text") << "'35'" << 1;
    QTest::newRow("numeric text of a listed id") << "'7'" << 1;
    QTest::newRow("blob") << "x'0102'" << 1;
    QTest::newRow("0.5") << "0.5" << 1;
    QTest::newRow("7.0") << "7.0" << 1;
    QTest::newRow("huge") << "9223372036854775807" << 1;
    QTest::newRow("negative") << "-5" << 1;
    QTest::newRow("NULL") << "null" << 1;
    QTest::newRow("an integer after them") << "100000" << 0;
}

void TestMessageLogList::untypedIdsAreLeftOutAndNoted()
{
    QFETCH(QString, id);
    QFETCH(int, leftOut);
    // The log as another program made it again: its ids untyped, so that they hold what they are given.
    QVERIFY(gDatabase.execSql("alter table tbl_message_log rename to tbl_message_log_old"));
    QVERIFY(gDatabase.execSql("create table tbl_message_log(id,message_id integer,message_type integer,"
                              "message_status integer,panel_id integer,room_id integer,message_log_remark nvarchar,"
                              "recv_time nvarchar,deal_time nvarchar)"));
    QVERIFY(gDatabase.execSql("insert into tbl_message_log select * from tbl_message_log_old order by id"));
    QVERIFY(gDatabase.execSql("drop table tbl_message_log_old"));
    // Twice, among the listed rows: once where a slice begins, once in the first window.
    const QString time = now.addSecs(-12).toString(timeFormat);
    for (int i = 0; i < 2; ++i)
        QVERIFY(gDatabase.execSql(QString("insert into tbl_message_log(id,message_id,message_type,message_status,"
                                          "panel_id,room_id,message_log_remark,recv_time,deal_time) "
                                          "values(%1,11,0,0,1,1,'',?,'')")
                                      .arg(id),
                                  {time}));
    const MessageLogFilter filter = everything();
    QList<int> expected;
    QSqlQuery q = gDatabase.querySql("select id from tbl_message_log where recv_time>=? and recv_time<=? and "
                                     "typeof(id)='integer' and id between 1 and 2147483647 order by recv_time desc, "
                                     "rowid desc",
                                     {filter.from, filter.to});
    while (q.next())
        expected << q.value(0).toInt();
    q.finish();
    QCOMPARE(expected.size(), rowsWritten + 2 - 2 * leftOut);

    MessageLogList list(3);
    QVERIFY(list.list(filter));
    QCOMPARE(list.leftOut(), 2 * leftOut);
    QCOMPARE(list.count(), expected.size());
    // Every row under its own id, none under another's.
    for (int i = 0; i < expected.size(); ++i) {
        const std::optional<messageRecord> record = list.at(i);
        QVERIFY2(record, qPrintable(QString::number(i)));
        QCOMPARE(record->id, expected.at(i));
        QCOMPARE(list.idAt(i), expected.at(i));
    }
    QList<int> walked;
    QVERIFY(list.forEachRow(50, [&walked](const QVector<messageRecord> &records) {
        for (const messageRecord &record : records)
            walked << record.id;
        return true;
    }));
    QCOMPARE(walked, expected);
}

void TestMessageLogList::rowsKeepTheirPlaceWhenRaisedAgain()
{
    MessageLogList list;
    QVERIFY(list.list(everything()));
    const QList<int> listed = expectedIds(everything());
    // A guest raises a listed call again: it takes a new time of reception, past the list's end.
    const int raised = listed.at(300);
    QString error;
    QVERIFY(MessageStore::setLogState(raised, 0, now.addSecs(60).toString(timeFormat), error));
    QCOMPARE(list.count(), listed.size());
    QCOMPARE(list.at(300)->id, raised);
    QCOMPARE(QByteArray(list.at(300)->recv_time), now.addSecs(60).toString(timeFormat).toUtf8());
    QList<int> walked;
    QVERIFY(list.forEachRow(100, [&walked](const QVector<messageRecord> &records) {
        for (const messageRecord &record : records)
            walked << record.id;
        return true;
    }));
    QCOMPARE(walked, listed);
    list.markAll(true);
    QList<int> marked;
    QVERIFY(list.forMarked(100, [&marked](const QVector<int> &ids) {
        marked += QList<int>(ids.cbegin(), ids.cend());
        return true;
    }));
    QCOMPARE(marked, listed);

    // A row deleted since it was listed is missing from what is read, and counted.
    QVERIFY(MessageStore::deleteLogEntries({listed.at(10)}, error));
    int gone = -1;
    walked.clear();
    QVERIFY(list.forEachRow(
        100,
        [&walked](const QVector<messageRecord> &records) {
            for (const messageRecord &record : records)
                walked << record.id;
            return true;
        },
        &gone));
    QCOMPARE(gone, 1);
    QCOMPARE(walked.size(), listed.size() - 1);
    QVERIFY(!walked.contains(listed.at(10)));
}

QTEST_MAIN(TestMessageLogList)
#include "tst_messageloglist.moc"
