// The network record, the gateway history, the server and domain lists and the database version as the settings
// pages read and write them, on a fresh project database.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/networkstore.h"
#include "core/queryhelpers.h"
#include "tests/support/projectfixture.h"

#include <QDateTime>
#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every row of a table as one text per row, so that a refused write can be shown to have changed nothing.
QStringList dump(const QString &table)
{
    QStringList rows;
    // Both tables dumped in this file have an id column to order by.
    QSqlQuery query = gDatabase.querySql("select * from " + table + " order by id");
    while (query.next()) {
        QStringList values;
        // Unlike moodTableRows in the mood test, the id column is kept, which is why the kept
        // history row below begins "1|".
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join('|');
    }
    return rows;
}

// tbl_network holds one row in these tests, and this reads the named column of it as text.
QString networkValue(const QString &column)
{
    return projectfixture::value("select * from tbl_network", {}, column).toString();
}

// Times are written as yyyyMMddhhmmss, the same format in which the save is checked to stamp rows.
bool addHistory(const QString &mac, const QString &password, const QString &time)
{
    return gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,password,update_time) values(?,?,?)",
                             {mac, password, time});
}

// Quotes, percent signs and "%s" in the text fields catch values pasted into SQL or passed through
// a format string. subnetId 7 and deviceId 101 are checked after the save as "7" and "101".
NetworkRecord sampleRecord(const QString &mac)
{
    NetworkRecord record;
    record.subnetId = 7;
    record.deviceId = 101;
    record.ipPortMac = mac;
    record.password = "a'b%";
    record.serverIp = "it's%s.zoduv.invalid";
    record.domainName = "o'router.zoduv.invalid";
    record.serverType = 2;
    record.staticServerIp = "192.0.2.5";
    record.staticDomain = "it's%s.zoduv.invalid";
    return record;
}

} // namespace

class TestNetworkStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsTheRecord();
    void readWithoutRowOrTable_data();
    void readWithoutRowOrTable();
    void saveStoresTheRecordAndHistory_data();
    void saveStoresTheRecordAndHistory();
    void refusedSaveChangesNothing_data();
    void refusedSaveChangesNothing();
    void historyNewestFirstWithPasswords();
    void serversAndDomains();
    void version();

private:
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestNetworkStore::init()
{
    // A new directory per test function, so every test starts from its own database file.
    // gAppDirPath is set before the database is opened.
    m_dir.reset(new QTemporaryDir);
    gAppDirPath = m_dir->path();
    projectfixture::openFreshDatabase(QDir(m_dir->path()).filePath("network.db3"));
}

void TestNetworkStore::cleanup()
{
    gDatabase.close();
    // The directory is removed only after the database is closed.
    m_dir.reset();
}

void TestNetworkStore::readsTheRecord()
{
    // The doubled quote in 'p''w' is SQL escaping, so the password reads back as p'w.
    QVERIFY(
        gDatabase.execSql("update tbl_network set subnet_id=3,device_id=250,ip_port_mac='01-02-03-04-05-06-07-08',"
                          "password='p''w',server_ip='198.51.100.10',domain_name='r.zoduv.invalid',host_ip='10.0.0.5',"
                          "server_type=1,static_server_ip='198.51.100.10',static_domain='d.zoduv.invalid'"));
    const std::optional<NetworkRecord> read = *NetworkStore::read();
    QVERIFY(read);
    const NetworkRecord record = *read;
    QCOMPARE(record.subnetId, 3);
    QCOMPARE(record.deviceId, 250);
    QCOMPARE(record.ipPortMac, QString("01-02-03-04-05-06-07-08"));
    QCOMPARE(record.password, QString("p'w"));
    QCOMPARE(record.serverIp, QString("198.51.100.10"));
    QCOMPARE(record.domainName, QString("r.zoduv.invalid"));
    QCOMPARE(record.serverType, 1);
    QCOMPARE(record.staticServerIp, QString("198.51.100.10"));
    QCOMPARE(record.staticDomain, QString("d.zoduv.invalid"));
}

void TestNetworkStore::readWithoutRowOrTable_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("failed");
    // An emptied table is a successful read with no record; a dropped table is a failure with a
    // message.
    QTest::newRow("no row") << "delete from tbl_network" << false;
    QTest::newRow("no table") << "drop table tbl_network" << true;
}

void TestNetworkStore::readWithoutRowOrTable()
{
    QFETCH(QString, statement);
    QFETCH(bool, failed);
    QVERIFY(gDatabase.execSql(statement));
    const StoreRead<std::optional<NetworkRecord>> record = NetworkStore::read();
    QCOMPARE(!record.ok(), failed);
    QCOMPARE(!record.error().isEmpty(), failed);
    if (record.ok())
        QVERIFY(!record->has_value());
}

void TestNetworkStore::saveStoresTheRecordAndHistory_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("historyRows");
    // No mac leaves the history alone, so only the seeded row remains. A new mac adds a second
    // row. A known mac updates its row, so the count stays 1.
    QTest::newRow("no mac") << "" << false << 1;
    QTest::newRow("new mac") << "0A-0B-0C-0D-0E-0F-10-11" << false << 2;
    QTest::newRow("known mac") << "01-02-03-04-05-06-07-08" << true << 1;
}

void TestNetworkStore::saveStoresTheRecordAndHistory()
{
    QFETCH(QString, mac);
    QFETCH(bool, known);
    QFETCH(int, historyRows);
    QVERIFY(addHistory("01-02-03-04-05-06-07-08", "old", "20000101000000"));
    // A value the record does not carry; the save must leave it as it is.
    QVERIFY(gDatabase.execSql("update tbl_network set host_ip='10.0.0.5'"));
    // Fixed-width yyyyMMddhhmmss strings sort like the times they stand for, so the string
    // comparison below checks the stamp is not older than this moment.
    const QString before = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");

    // Preset so the test can show that a successful save leaves the error text untouched.
    QString error = "untouched";
    QVERIFY(NetworkStore::save(sampleRecord(mac), error));
    QCOMPARE(error, QString("untouched"));

    QCOMPARE(projectfixture::rowCount("tbl_network"), 1);
    QCOMPARE(networkValue("subnet_id"), QString("7"));
    QCOMPARE(networkValue("device_id"), QString("101"));
    QCOMPARE(networkValue("ip_port_mac"), mac);
    QCOMPARE(networkValue("password"), QString("a'b%"));
    QCOMPARE(networkValue("server_ip"), QString("it's%s.zoduv.invalid"));
    QCOMPARE(networkValue("domain_name"), QString("o'router.zoduv.invalid"));
    QCOMPARE(networkValue("server_type"), QString("2"));
    QCOMPARE(networkValue("static_server_ip"), QString("192.0.2.5"));
    QCOMPARE(networkValue("static_domain"), QString("it's%s.zoduv.invalid"));
    // The station's own address is no part of the record.
    QCOMPARE(networkValue("host_ip"), QString("10.0.0.5"));

    QCOMPARE(projectfixture::rowCount("tbl_ip_port_mac"), historyRows);
    if (mac.isEmpty()) {
        // The seeded row, including its password and time, must stay exactly as it was.
        QCOMPARE(dump("tbl_ip_port_mac"), QStringList({"1|01-02-03-04-05-06-07-08|old|20000101000000"}));
        return;
    }
    const QString time =
        projectfixture::value("select update_time from tbl_ip_port_mac where ip_port_mac=?", {mac}, "update_time")
            .toString();
    QVERIFY(QDateTime::fromString(time, "yyyyMMddhhmmss").isValid());
    QVERIFY(time >= before);
    QCOMPARE(*NetworkStore::gatewayPassword(mac), std::optional<QString>("a'b%"));
    // One row per mac: a known mac is updated in place, not added again.
    QCOMPARE(projectfixture::rowCount("tbl_ip_port_mac", "ip_port_mac=?", {mac}), 1);
    // A new mac leaves the seeded row with its old password next to the new one.
    if (!known)
        QCOMPARE(projectfixture::rowCount("tbl_ip_port_mac", "password='old'"), 1);
}

void TestNetworkStore::refusedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("mac");
    // Each row refuses either the record update or the history write, with a mac that makes the
    // save take the insert or the update path in the history table.
    QTest::newRow("record refused, new mac")
        << "create trigger refuse before update on tbl_network begin select raise(abort, 'refused'); end"
        << "0A-0B-0C-0D-0E-0F-10-11";
    QTest::newRow("record refused, known mac")
        << "create trigger refuse before update on tbl_network begin select raise(abort, 'refused'); end"
        << "01-02-03-04-05-06-07-08";
    QTest::newRow("history insert refused")
        << "create trigger refuse before insert on tbl_ip_port_mac begin select raise(abort, 'refused'); end"
        << "0A-0B-0C-0D-0E-0F-10-11";
    QTest::newRow("history update refused")
        << "create trigger refuse before update on tbl_ip_port_mac begin select raise(abort, 'refused'); end"
        << "01-02-03-04-05-06-07-08";
}

void TestNetworkStore::refusedSaveChangesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QString, mac);
    QVERIFY(addHistory("01-02-03-04-05-06-07-08", "old", "20000101000000"));
    QVERIFY(gDatabase.execSql(trigger));
    const QStringList network = dump("tbl_network");
    const QStringList history = dump("tbl_ip_port_mac");

    QString error;
    // The save must fail, and whichever step was refused, neither table may keep any part of the
    // write.
    QVERIFY(!NetworkStore::save(sampleRecord(mac), error));
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(dump("tbl_network"), network);
    QCOMPARE(dump("tbl_ip_port_mac"), history);
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestNetworkStore::historyNewestFirstWithPasswords()
{
    // Rows are added out of time order; gatewayMacs must return them newest first by update_time.
    QVERIFY(addHistory("01-01-01-01-01-01-01-01", "one", "20240101000000"));
    QVERIFY(addHistory("03-03-03-03-03-03-03-03", "three", "20260101000000"));
    QVERIFY(addHistory("02-02-02-02-02-02-02-02", "it's", "20250101000000"));
    QCOMPARE(*NetworkStore::gatewayMacs(),
             QStringList({"03-03-03-03-03-03-03-03", "02-02-02-02-02-02-02-02", "01-01-01-01-01-01-01-01"}));

    QCOMPARE(*NetworkStore::gatewayPassword("02-02-02-02-02-02-02-02"), std::optional<QString>("it's"));
    // An unknown mac is a successful read with no password, not a failure.
    QCOMPARE(*NetworkStore::gatewayPassword("04-04-04-04-04-04-04-04"), std::optional<QString>());

    QVERIFY(gDatabase.execSql("drop table tbl_ip_port_mac"));
    const StoreRead<QStringList> macs = NetworkStore::gatewayMacs();
    QVERIFY(!macs.ok());
    QVERIFY(!macs.error().isEmpty());
}

void TestNetworkStore::serversAndDomains()
{
    // One server added to those a fresh database already holds; the alias has a quote and "%s" to
    // check quoting. The alias list keeps the stored rows in the order they were added.
    QVERIFY(gDatabase.execSql("insert into tbl_server_ip(alias,ip) values(?,?)", {"O'Brien's %s", "192.0.2.99"}));
    QCOMPARE(*NetworkStore::serverAliases(),
             QStringList({"ORV Server AUS", "ORV Server ASIA", "ORV Server USA", "ORV Server Europe", "O'Brien's %s"}));
    QCOMPARE(*NetworkStore::serverDomains(),
             QStringList({"au.cloud.zoduv.invalid", "us.cloud.zoduv.invalid", "asia.cloud.zoduv.invalid"}));

    QCOMPARE(*NetworkStore::serverAliasOfAddress("192.0.2.99"), QString("O'Brien's %s"));
    // An unknown address reads as an empty string; an unknown alias reads as no value.
    QCOMPARE(*NetworkStore::serverAliasOfAddress("192.0.2.250"), QString());
    QCOMPARE(*NetworkStore::serverAddressOfAlias("O'Brien's %s"), std::optional<QString>("192.0.2.99"));
    QCOMPARE(*NetworkStore::serverAddressOfAlias("Unknown"), std::optional<QString>());
}

void TestNetworkStore::version()
{
    QVERIFY(gDatabase.execSql("update tbl_version set version='1.23'"));
    QCOMPARE(*NetworkStore::databaseVersion(), QString("1.23"));
    // With no version row, the read still succeeds and gives an empty string.
    QVERIFY(gDatabase.execSql("delete from tbl_version"));
    const StoreRead<QString> none = NetworkStore::databaseVersion();
    QVERIFY(none.ok());
    QCOMPARE(*none, QString());
}

// The test runs without creating a GUI application object.
QTEST_GUILESS_MAIN(TestNetworkStore)
#include "tst_networkstore.moc"
