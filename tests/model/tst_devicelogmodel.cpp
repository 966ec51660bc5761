// The device log page's list as an item model, under Qt's model tester in every case: rows are inserted at the end
// as the range is listed, newest first, reset by a new list (and kept, only unmarked, when it cannot be read),
// marked one or all; an entry deleted since it was listed keeps its place, empty.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/sqltransaction.h"
#include "model/devicelogmodel.h"
#include "tests/support/guestfixture.h"
#include "tests/support/otherprogram.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char timeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int entriesWritten = 260;

} // namespace

class TestDeviceLogModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsFollowTheRange_data();
    void rowsFollowTheRange();
    void entriesLoggedWhileListingStayOut();
    void deletedEntryKeepsItsPlaceEmpty();
    void unreadableListKeepsTheRows();

private:
    // What SQL lists for the range: newest first, among entries of one second the latest written first.
    static QList<int> expectedIds(const QString &from, const QString &to)
    {
        QList<int> ids;
        QSqlQuery q = gDatabase.querySql(
            "select id from tbl_log where log_time>=? and log_time<=? order by log_time desc, id desc", {from, to});
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }
    static int idOfRow(const DeviceLogModel &model, int row)
    {
        const QVariant record = model.data(model.index(row), DeviceLogModel::RecordRole);
        return record.isValid() ? record.value<logRecord>().id : 0;
    }
    QString at(qint64 secondsAgo) const { return now.addSecs(-secondsAgo).toString(timeFormat); }

    QTemporaryDir home;
    QDateTime now;
};

void TestDeviceLogModel::init()
{
    guestfixture::openFreshDatabase(home);
    now = QDateTime::currentDateTime();
    SqlTransaction transaction;
    QVERIFY(transaction.isOpen());
    // Two entries a second, written out of time order now and then.
    for (int i = 0; i < entriesWritten; ++i) {
        const qint64 ago = i % 7 == 3 ? 10 + i / 2 + 20 : 10 + i / 2;
        QVERIFY(gDatabase.execSql(
            "insert into tbl_log(log_type,log_address,log_device,log_event,log_time) values(?,?,?,?,?)",
            {i % 2, QString("East-Ground-101"), QString("light_Desk"), QString("event %1").arg(i), at(ago)}));
    }
    QVERIFY(transaction.commit());
}

void TestDeviceLogModel::cleanup()
{
    gDatabase.close();
}

void TestDeviceLogModel::rowsFollowTheRange_data()
{
    QTest::addColumn<int>("from"); // seconds ago
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("slice");
    QTest::newRow("everything, slices of 7") << 1000 << 0 << 7;
    QTest::newRow("everything, one slice") << 1000 << 0 << 5000;
    QTest::newRow("a minute") << 100 << 40 << 7;
    QTest::newRow("nothing") << 5 << 0 << 7;
}

void TestDeviceLogModel::rowsFollowTheRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, slice);
    DeviceLogModel model(slice);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);

    const QList<int> expected = expectedIds(at(from), at(to));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(model.begin(at(from), at(to)));
    QCOMPARE(reset.size(), 1);
    const int first = qMin(qMin(int(DeviceLogModel::windowRows), slice), expected.size());
    QCOMPARE(model.rowCount(), first);
    while (!model.isListed()) {
        QVERIFY(model.listMore(0));
        model.showListed();
    }
    model.showListed();
    QCOMPARE(model.rowCount(), expected.size());
    QCOMPARE(model.listedCount(), expected.size());
    QCOMPARE(inserted.isEmpty(), expected.size() == first);
    for (int row = 0; row < expected.size(); ++row) {
        QCOMPARE(idOfRow(model, row), expected.at(row));
        const logRecord record = model.data(model.index(row), DeviceLogModel::RecordRole).value<logRecord>();
        QCOMPARE(model.data(model.index(row), Qt::ToolTipRole).toString(),
                 QString("light_Desk ") + QString::fromUtf8(record.log_event));
        QCOMPARE(model.data(model.index(row), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }
    QCOMPARE(model.listedIds(), QVector<int>(expected.cbegin(), expected.cend()));
    if (expected.isEmpty())
        return;

    // Marks: all, then one taken off; each told to the view.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.markAll(true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.markedCount(), expected.size());
    const int last = expected.size() - 1;
    model.setMarked(last, false);
    QCOMPARE(model.data(model.index(last), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model.data(model.index(0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.markedCount(), expected.size() - 1);
    QCOMPARE(model.markedIds(), QVector<int>(expected.cbegin(), expected.cend() - 1));

    // Listed anew: the entries logged since are in, and the marks are gone.
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                              "values(0,'East-Ground-101','light_Desk','late',?)",
                              {at(to)}));
    QVERIFY(model.begin(at(from), at(to)));
    QVERIFY(model.finish());
    QCOMPARE(model.rowCount(), expected.size() + 1);
    QCOMPARE(model.markedCount(), 0);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void TestDeviceLogModel::entriesLoggedWhileListingStayOut()
{
    DeviceLogModel model(7);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<int> expected = expectedIds(at(1000), at(0));
    QVERIFY(model.begin(at(1000), at(0)));
    QVERIFY(!model.isListed());
    // Newer than every entry listed, and of the oldest second: neither comes into the list begun before.
    for (const int ago : {0, 10 + (entriesWritten - 1) / 2})
        QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                                  "values(0,'East-Ground-101','light_Desk','late',?)",
                                  {at(ago)}));
    QVERIFY(model.finish());
    QCOMPARE(model.listedIds(), QVector<int>(expected.cbegin(), expected.cend()));
}

void TestDeviceLogModel::deletedEntryKeepsItsPlaceEmpty()
{
    DeviceLogModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.begin(at(1000), at(0)));
    QVERIFY(model.finish());
    const QList<int> listed = expectedIds(at(1000), at(0));
    QCOMPARE(model.rowCount(), listed.size());
    // Far down the list, in a window not read yet.
    const int row = listed.size() - 5;
    QVERIFY(gDatabase.execSql("delete from tbl_log where id=?", {listed.at(row)}));
    QVERIFY(!model.record(row).has_value());
    QVERIFY(!model.data(model.index(row), DeviceLogModel::RecordRole).isValid());
    QVERIFY(!model.readFailed());
    QCOMPARE(idOfRow(model, row + 1), listed.at(row + 1));
    QCOMPARE(model.rowCount(), listed.size());
}

void TestDeviceLogModel::unreadableListKeepsTheRows()
{
    DeviceLogModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.begin(at(1000), at(0)));
    QVERIFY(model.finish());
    const QList<int> listed = expectedIds(at(1000), at(0));
    QCOMPARE(model.rowCount(), listed.size());
    model.markAll(true);

    QVERIFY(gDatabase.execSql("PRAGMA busy_timeout=0"));
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QVERIFY(!model.begin(at(100), at(0)));
    // The rows stay where they were, unmarked, and no reset reached the view.
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.rowCount(), listed.size());
    QCOMPARE(model.markedCount(), 0);
    QCOMPARE(model.idAt(0), listed.at(0));
    QVERIFY(other.release());
}

QTEST_MAIN(TestDeviceLogModel)
#include "tst_devicelogmodel.moc"
