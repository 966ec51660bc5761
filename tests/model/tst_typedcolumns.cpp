// A project made by another program, whose panel and message columns are declared with other types than the
// station's (TEXT, REAL, none): a guest's call from one of its panels is found and stored as in a project of the
// station's own schema.

#include "core/messagestore.h"
#include "model/guestrequests.h"
#include "tests/support/guestfixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <memory>

class TestTypedColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void alarmIsStoredAsWithTheOwnSchema_data();
    void alarmIsStoredAsWithTheOwnSchema();

private:
    // The message log row that an alarm of switch 6 from the panel at 1.20 leaves in a project whose tbl_panel and
    // tbl_message columns are declared type (empty: the station's own schema); an empty list when none was stored.
    QVariantList storedAlarm(const QString &type);

    QTemporaryDir home;
    qint64 clock = 0;
    // The guest calls of one test, made afresh for each.
    std::unique_ptr<GuestCalls> calls;
};

void TestTypedColumns::initTestCase()
{
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    clock = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void TestTypedColumns::init()
{
    calls = std::make_unique<GuestCalls>(&testmessages::model());
    calls->setClock([this] { return clock; });
}

void TestTypedColumns::cleanup()
{
    calls->forgetUnsaved("the test ended");
    calls.reset();
    gDatabase.close();
}

void TestTypedColumns::cleanupTestCase()
{
    gDatabase.close();
}

QVariantList TestTypedColumns::storedAlarm(const QString &type)
{
    const QString file = QDir(home.path()).filePath(QString("typed-%1.db3").arg(type.isEmpty() ? "own" : type));
    gDatabase.close();
    QFile::remove(file);
    if (!type.isEmpty()) {
        // The other program's tables, made before the station ever opened the file.
        gDatabase.setDatabaseName(file);
        const QString columns = QString("create table tbl_panel(id integer primary key,panel_id %1,panel_remark %1,"
                                        "subnet_id %1,device_id %1,room_id %1)")
                                    .arg(type);
        const QString messages = QString("create table tbl_message(id integer primary key,message_id %1,"
                                         "message_type %1,message_remark %1,icon_name %1,universal_switch_no %1)")
                                     .arg(type);
        if (!gDatabase.execSql(columns) || !gDatabase.execSql(messages))
            return {};
        gDatabase.close();
    }
    createDatabaseTables(file);
    // Another panel and message ahead of them, so that a lookup that misses cannot find the wrong one by chance.
    if (!guestfixture::addPanel(6, 1, 19, 2) || !guestfixture::addPanel(7, 1, 20, 3) ||
        !guestfixture::addMessage(11, 0, "Clean the room", "message_01", 5) ||
        !guestfixture::addMessage(12, 1, "Emergency", "message_02", 6))
        return {};
    universalSwitchMessage alarm;
    if (!calls->identify(1, 20, 6, 1, alarm) || !GuestRequests::isAlarm(alarm))
        return {};
    QString why;
    if (!GuestRequests::insertOpenRow(alarm, &why) || alarm.id <= 0)
        return {};
    QSqlQuery row = gDatabase.querySql("select message_id,message_type,message_status,panel_id,room_id,recv_time from "
                                       "tbl_message_log where id=?",
                                       {alarm.id});
    if (!row.next())
        return {};
    QVariantList values;
    for (int column = 0; column < 6; ++column)
        values.append(row.value(column).toString());
    return values;
}

void TestTypedColumns::alarmIsStoredAsWithTheOwnSchema_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("text") << "text";
    QTest::newRow("varchar") << "varchar(10)";
    QTest::newRow("text without case") << "text collate nocase";
    QTest::newRow("real") << "real";
    QTest::newRow("numeric") << "numeric";
    QTest::newRow("blob") << "blob";
}

void TestTypedColumns::alarmIsStoredAsWithTheOwnSchema()
{
    QFETCH(QString, type);
    const QVariantList own = storedAlarm(QString());
    QCOMPARE(own, QVariantList({"12", "1", "0", "7", "3", "2026-12-10 12:00:00"}));
    QCOMPARE(storedAlarm(type), own);
}

QTEST_GUILESS_MAIN(TestTypedColumns)
#include "tst_typedcolumns.moc"
