// The message log page's list as an item model, under Qt's model tester in every case: rows are inserted at the end
// as the list is listed, reset by a new list (and kept, only unmarked, when it cannot be read), marked one or all,
// and show a row dealt with elsewhere.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/sqltransaction.h"
#include "model/messagelogmodel.h"
#include "model/projectreadwatch.h"
#include "tests/support/guestfixture.h"
#include "tests/support/otherprogram.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the message log model under Qt's model tester against a fresh database of 260 logged calls.
// A listing starts with begin, which resets the model to the first window. The rest then comes
// either from repeated listMore and showListed calls until the list reports itself listed, or from
// finish. The tests check the model's rows against the ids read straight from the database in the
// list's order, then check marks, a record updated in place and a clear. A second test blocks the
// database from another program and checks that a refused begin leaves the rows where they were.
const char timeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int rowsWritten = 260;

} // namespace

class TestMessageLogModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsFollowTheList_data();
    void rowsFollowTheList();
    void unreadableListKeepsTheRows();

private:
    MessageLogFilter everything() const
    {
        MessageLogFilter filter;
        filter.from = now.addDays(-7).toString(timeFormat);
        filter.to = now.toString(timeFormat);
        return filter;
    }
    // Builds the same query the list is expected to run, newest first and then by id. It leaves
    // out status because neither test here filters on it.
    static QList<int> expectedIds(const MessageLogFilter &filter)
    {
        QString sql = "select id from tbl_message_log where recv_time>=? and recv_time<=?";
        QVariantList values{filter.from, filter.to};
        if (filter.type >= 0) {
            sql += " and message_type=?";
            values << filter.type;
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
    // Gives 0 when the record role answers with an invalid value, so a row without a record fails
    // the id comparison instead of crashing.
    static int idOfRow(const MessageLogModel &model, int row)
    {
        const QVariant record = model.data(model.index(row), GuestMessageModel::RecordRole);
        return record.isValid() ? record.value<messageRecord>().id : 0;
    }

    QTemporaryDir home;
    QDateTime now;
};

void TestMessageLogModel::init()
{
    guestfixture::openFreshDatabase(home);
    QVERIFY(guestfixture::addRoom(1, "East", "Ground", "101"));
    QVERIFY(guestfixture::addRoom(2, "West", "First", "201"));
    QVERIFY(guestfixture::addPanel(1, 1, 20, 1));
    QVERIFY(guestfixture::addPanel(2, 1, 21, 2));
    QVERIFY(guestfixture::addMessage(11, 0, "Clean the room", "message_01", 5));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", 6));
    now = QDateTime::currentDateTime();
    SqlTransaction transaction;
    QVERIFY(transaction.isOpen());
    // Odd i is message 12 with type 1 and even i is message 11 with type 0, so the alarms filter
    // takes every other row. Times fall two to a second: i=0 and i=1 are both at now-10s, so their
    // order rests on the id tiebreak. Rooms switch every three rows: i=0..2 are room 1 and i=3..5
    // are room 2.
    for (int i = 0; i < rowsWritten; ++i)
        QVERIFY(guestfixture::addLogRow(11 + i % 2, i % 2, 0, 1 + i % 2, 1 + (i / 3) % 2,
                                        now.addSecs(-10 - i / 2).toString(timeFormat)));
    QVERIFY(transaction.commit());
}

void TestMessageLogModel::cleanup()
{
    gDatabase.close();
}

void TestMessageLogModel::rowsFollowTheList_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("room");
    // Room 9 has no rows, so the model stays empty and the test stops before the marks.
    QTest::newRow("everything") << -1 << -1;
    QTest::newRow("a room") << -1 << 2;
    QTest::newRow("alarms") << 1 << -1;
    QTest::newRow("nothing") << 1 << 9;
}

void TestMessageLogModel::rowsFollowTheList()
{
    QFETCH(int, type);
    QFETCH(int, room);
    ProjectReadWatch watch;
    // A few rows a slice: the rows come in several insertions.
    MessageLogModel model(watch, 7);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);

    MessageLogFilter filter = everything();
    filter.type = type;
    filter.roomId = room;
    const QList<int> expected = expectedIds(filter);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(model.begin(filter));
    QCOMPARE(reset.size(), 1);
    // begin reads the first window at once and reports it with a single reset, so the count is
    // capped by windowRows.
    QCOMPARE(model.rowCount(), qMin(int(MessageLogList::windowRows), expected.size()));
    while (!model.list().isListed()) {
        QVERIFY(model.listMore(0));
        // showListed hands the rows that listMore read to the view as one insertion at the end,
        // which the tester checks against rowCount.
        model.showListed();
    }
    QCOMPARE(model.rowCount(), expected.size());
    // When the first window already held every row, nothing is inserted afterwards.
    QCOMPARE(inserted.isEmpty(), expected.size() <= MessageLogList::windowRows);
    for (int row = 0; row < expected.size(); ++row) {
        QCOMPARE(idOfRow(model, row), expected.at(row));
        QCOMPARE(model.data(model.index(row), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }
    if (expected.isEmpty())
        return;

    // Marks: all, then one taken off; each told to the view.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.markAll(true);
    // Marking all sends one dataChanged for the whole range rather than one per row.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.markedCount(), expected.size());
    const int last = expected.size() - 1;
    model.setMarked(last, false);
    QCOMPARE(model.data(model.index(last), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model.data(model.index(0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.markedCount(), expected.size() - 1);

    // A row dealt with elsewhere shows its new status.
    messageRecord dealt = model.data(model.index(0), GuestMessageModel::RecordRole).value<messageRecord>();
    dealt.message_status = 3;
    model.updateRecord(dealt);
    QCOMPARE(model.data(model.index(0), GuestMessageModel::RecordRole).value<messageRecord>().message_status, 3);

    // Listed anew, and cleared.
    QVERIFY(model.begin(filter));
    // finish reads whatever begin left unread, and the fresh listing drops the marks set above.
    QVERIFY(model.finish());
    QCOMPARE(model.rowCount(), expected.size());
    QCOMPARE(model.markedCount(), 0);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void TestMessageLogModel::unreadableListKeepsTheRows()
{
    ProjectReadWatch watch;
    MessageLogModel model(watch);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.begin(everything()));
    QVERIFY(model.finish());
    const QList<int> listed = expectedIds(everything());
    QCOMPARE(model.rowCount(), listed.size());
    model.markAll(true);

    // With no busy timeout, the read blocked by the exclusive hold fails at once instead of
    // waiting.
    QVERIFY(gDatabase.execSql("PRAGMA busy_timeout=0"));
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    MessageLogFilter alarms = everything();
    alarms.type = 1;
    QVERIFY(!model.begin(alarms));
    // The rows stay where they were, unmarked, and no reset reached the view.
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.rowCount(), listed.size());
    // The failed begin clears the marks while keeping the rows, so nothing stays marked that the
    // view no longer vouches for.
    QCOMPARE(model.markedCount(), 0);
    QCOMPARE(idOfRow(model, 0), listed.at(0));
    QVERIFY(other.release());
}

QTEST_MAIN(TestMessageLogModel)
#include "tst_messagelogmodel.moc"
