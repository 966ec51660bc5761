// The statements on the air conditioners and floor heatings of the rooms.

#include "core/climatestore.h"
#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "tests/support/queryreads.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using Write = std::function<bool(QString &error)>;

// Counts rows of tbl_air_conditioner, appending the given condition verbatim after " where "; an
// empty condition counts every row, and rows("room_id=1") runs "select count(*) as n from
// tbl_air_conditioner where room_id=1".
int rows(const QString &where = QString())
{
    return queryIntValue("select count(*) as n from tbl_air_conditioner" + (where.isEmpty() ? "" : " where " + where),
                         "n");
}

// Fixes subnet 1, device 2, channel 3 and status 1 for every device, so two devices added here
// differ only in number, remark and room, and any other changed column in a later snapshot comes
// from the store call under test.
void addDevice(int roomId, int number, const QString &remark = QStringLiteral("dev"))
{
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,remark,subnet_id,device_id,channel,"
                              "status,room_id) values(?,?,1,2,3,1,?)",
                              {number, remark, roomId}));
}

// The placements of the climate devices as "number|room", in table order.
QStringList placements()
{
    QStringList list;
    // Ordering by id keeps the list in insertion order, so a QStringList comparison also checks
    // which placements survive and in what sequence.
    QSqlQuery query = gDatabase.querySql("select air_conditioner_no,room_id from tbl_3d_air_conditioner order by id");
    while (query.next())
        list << query.value(0).toString() + "|" + query.value(1).toString();
    return list;
}

// Keeps the store's order, so comparing against a literal list checks both which devices were
// returned and the order they came back in.
QList<int> numbersOf(const QList<ClimateRow> &list)
{
    QList<int> numbers;
    for (const ClimateRow &row : list)
        numbers.append(row.number);
    return numbers;
}

// Every column of every row, to tell that a refused write left the table as it was.
QStringList snapshot()
{
    QStringList all;
    QSqlQuery query = gDatabase.querySql("select * from tbl_air_conditioner order by id");
    while (query.next()) {
        QStringList values;
        // Reads the first 24 values of each row and joins them with '|', so comparing two
        // snapshots covers the row id as well as the stored values.
        for (int i = 0; i < 24; ++i)
            values.append(query.value(i).toString());
        all.append(values.join('|'));
    }
    return all;
}

} // namespace

// QTest::addColumn and QFETCH accept only registered meta types; registering Write, a
// std::function, lets lambdas be used as data rows.
Q_DECLARE_METATYPE(ClimateKind)
Q_DECLARE_METATYPE(ClimateColumn)
Q_DECLARE_METATYPE(Write)

class TestClimateStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function and each data row, so every
    // case gets its own database.
    void init();
    void cleanup();

    void kindsSelectTheirNumbers_data();
    void kindsSelectTheirNumbers();
    void rowReadsEveryColumn();
    void missingDeviceIsNoError();
    void saveInsertsThenResetsTheState();
    void panelWritesTouchOnlyTheirDevice_data();
    void panelWritesTouchOnlyTheirDevice();
    void singleColumns_data();
    void singleColumns();
    void deleteRemovesOnlyThatDevice();
    void refusedPlacementDeleteKeepsTheDevice();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void failedReadsTellThemselvesFromNoRows();

private:
    // Owns the temporary directory holding the database file; resetting it in init replaces, and
    // so deletes, the previous test's directory.
    QScopedPointer<QTemporaryDir> m_dir;
};

// Points the application directory at a fresh temporary directory and creates all tables in
// climate.db3 there, so every test starts from empty tables; both globals are set before
// createDatabaseTables runs.
void TestClimateStore::init()
{
    m_dir.reset(new QTemporaryDir);
    gAppDirPath = m_dir->path();
    gRetainDays = "30";
    createDatabaseTables(QDir(m_dir->path()).filePath("climate.db3"));
}

void TestClimateStore::cleanup()
{
    // Closes the shared connection so the next init opens the new file rather than reusing the
    // previous one.
    gDatabase.close();
}

void TestClimateStore::kindsSelectTheirNumbers_data()
{
    QTest::addColumn<ClimateKind>("kind");
    QTest::addColumn<QList<int>>("numbered");
    QTest::addColumn<QList<int>>("listed");

    // The panels take exactly the two numbers of a kind; the editor counts everything on its side of 1.
    QTest::newRow("air conditioners") << ClimateKind::AirConditioners << QList<int>{0, 1} << QList<int>{-1, 0, 1};
    // Room 1 gets the numbers 5, 3, 1, -1, 2 and 0: for floor heatings loadRows keeps only 2 and
    // 3, while listDevices also takes 5, so countDevices must be 3.
    QTest::newRow("floor heatings") << ClimateKind::FloorHeatings << QList<int>{2, 3} << QList<int>{2, 3, 5};
}

// The devices are added out of order, yet the expected lists are ascending, so the store must
// return them sorted by number; room 2's devices 0 and 2 must not appear in room 1's results.
void TestClimateStore::kindsSelectTheirNumbers()
{
    QFETCH(ClimateKind, kind);
    QFETCH(QList<int>, numbered);
    QFETCH(QList<int>, listed);
    for (int number : {5, 3, 1, -1, 2, 0})
        addDevice(1, number);
    addDevice(2, 0);
    addDevice(2, 2);
    // A room whose only devices lie outside both kinds' numbers.
    addDevice(3, 5);
    addDevice(3, -1);

    // Dereferencing the StoreRead takes its value directly; these reads are expected to succeed.
    QCOMPARE(numbersOf(*ClimateStore::loadRows(1, kind)), numbered);
    QCOMPARE(numbersOf(*ClimateStore::listDevices(1, kind)), listed);
    QCOMPARE(*ClimateStore::countDevices(1, kind), listed.size());
    QCOMPARE(*ClimateStore::hasRows(1, kind), true);
    QCOMPARE(*ClimateStore::hasDevices(1, kind), true);

    // Room 3 holds only 5 and -1: each kind sees one of them as a device, yet neither is one of
    // the kind's two panel numbers, so hasRows is false while hasDevices is true.
    QCOMPARE(*ClimateStore::hasRows(3, kind), false);
    QCOMPARE(*ClimateStore::hasDevices(3, kind), true);
    QCOMPARE(*ClimateStore::countDevices(3, kind), 1);
    // An empty room is a successful read that yields an empty list, false and 0, not a failure.
    QVERIFY(ClimateStore::loadRows(4, kind)->isEmpty());
    QCOMPARE(*ClimateStore::hasDevices(4, kind), false);
    QCOMPARE(*ClimateStore::countDevices(4, kind), 0);
}

// Gives every column a distinct value, so a field read from the wrong column fails one comparison;
// the remark and version are bound through placeholders and contain a quote, a percent sign and
// non-ASCII text, which must come back unchanged.
void TestClimateStore::rowReadsEveryColumn()
{
    QVERIFY(gDatabase.execSql(
        "insert into tbl_air_conditioner(air_conditioner_no,air_conditioner_type,remark,subnet_id,device_id,channel,"
        "status,mode,speed,current_temperature,current_cool_temperature,current_heat_temperature,"
        "current_auto_temperature,current_dry_temperature,temperature_unit,function,high_limit,low_limit,"
        "room_temperature,room_temperature_type,original_type,version,room_id) "
        "values(1,1,?,11,12,13,1,3,2,21,22,23,24,25,1,'f','30-31-32','17-18-19',26,1,700,?,7)",
        {QString("It's 100% 客房"), QString("v'1")}));
    // findDevice takes the room first and then the number: here room 7, device 1.
    std::optional<ClimateRow> found = *ClimateStore::findDevice(7, 1);
    QVERIFY(found);
    ClimateRow row = *found;
    QCOMPARE(row.number, 1);
    QCOMPARE(row.type, 1);
    QCOMPARE(row.remark, QString("It's 100% 客房"));
    QCOMPARE(row.subnet, 11);
    QCOMPARE(row.device, 12);
    QCOMPARE(row.channel, 13);
    QCOMPARE(row.status, 1);
    QCOMPARE(row.mode, 3);
    QCOMPARE(row.speed, 2);
    QCOMPARE(row.setPoint, 21);
    QCOMPARE(row.coolSetPoint, 22);
    QCOMPARE(row.heatSetPoint, 23);
    QCOMPARE(row.autoSetPoint, 24);
    QCOMPARE(row.drySetPoint, 25);
    QCOMPARE(row.temperatureUnit, 1);
    QCOMPARE(row.function, QString("f"));
    QCOMPARE(row.highLimit, QString("30-31-32"));
    QCOMPARE(row.lowLimit, QString("17-18-19"));
    QCOMPARE(row.roomTemperature, 26);
    QCOMPARE(row.roomTemperatureType, 1);
    QCOMPARE(row.originalType, 700);
    QCOMPARE(row.version, QString("v'1"));
    QCOMPARE(row.roomId, 7);
    QVERIFY(row.id > 0);
    QCOMPARE(*ClimateStore::hasDevice(7, 1), true);

    // Unset columns and numbers stored as other text read as zero and empty.
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,subnet_id,room_id) "
                              "values(2,'abc',7)"));
    // This row stores 'abc' in the integer subnet column and leaves the other columns unset; the
    // reader must turn both cases into 0 or an empty QString.
    found = *ClimateStore::findDevice(7, 2);
    QVERIFY(found);
    row = *found;
    QCOMPARE(row.subnet, 0);
    QCOMPARE(row.status, 0);
    QCOMPARE(row.remark, QString());
    QCOMPARE(row.highLimit, QString());

    // A mood's snapshot of a row reads the same way; the columns it lacks stay zero.
    QVERIFY(gDatabase.execSql("insert into tbl_mood_air_conditioner_status(mood_id,air_conditioner_no,remark,status,"
                              "room_id) values(4,3,'snap',1,7)"));
    QSqlQuery snapshotRow = gDatabase.querySql("select * from tbl_mood_air_conditioner_status");
    QVERIFY(snapshotRow.next());
    // rowFromQuery works on any query positioned on a row, including one from the mood table,
    // which has fewer columns than tbl_air_conditioner.
    const ClimateRow snap = ClimateStore::rowFromQuery(snapshotRow);
    QCOMPARE(snap.number, 3);
    QCOMPARE(snap.remark, QString("snap"));
    QCOMPARE(snap.status, 1);
    QCOMPARE(snap.highLimit, QString());
    QCOMPARE(snap.roomTemperatureType, 0);
}

// A missing device is a successful read with an empty optional, and hasDevice is ok and false;
// failedReadsTellThemselvesFromNoRows checks the opposite case, where the read itself fails.
void TestClimateStore::missingDeviceIsNoError()
{
    addDevice(1, 0);
    const StoreRead<std::optional<ClimateRow>> otherNumber = ClimateStore::findDevice(1, 1);
    const StoreRead<std::optional<ClimateRow>> otherRoom = ClimateStore::findDevice(2, 0);
    const StoreRead<bool> has = ClimateStore::hasDevice(1, 1);
    QVERIFY(otherNumber.ok() && !otherNumber->has_value());
    QVERIFY(otherRoom.ok() && !otherRoom->has_value());
    QVERIFY(has.ok() && !*has);
}

void TestClimateStore::saveInsertsThenResetsTheState()
{
    const QString name = "It's 100% 地暖";
    QString error;
    // The arguments map as the checks below show: false inserts, then room 4, number 2, type 0,
    // the remark, subnet 1, device 20, channel 3 and room temperature type 1.
    QVERIFY(ClimateStore::saveDevice(false, 4, 2, 0, name, 1, 20, 3, 1, error));
    QVERIFY(error.isEmpty());
    QCOMPARE(rows(), 1);
    std::optional<ClimateRow> found = *ClimateStore::findDevice(4, 2);
    QVERIFY(found);
    ClimateRow row = *found;
    QCOMPARE(row.remark, name);
    QCOMPARE(row.type, 0);
    QCOMPARE(row.subnet, 1);
    QCOMPARE(row.device, 20);
    QCOMPARE(row.channel, 3);
    QCOMPARE(row.roomTemperatureType, 1);
    // A new row must store empty strings in its text columns and 0 in status and original_type, so
    // this count over all of those conditions must be 1.
    QCOMPARE(queryIntValue("select count(*) as n from tbl_air_conditioner where function='' and high_limit='' and "
                           "low_limit='' and version='' and status=0 and original_type=0",
                           "n"),
             1);

    // The panels' state, then a second save of the form: the state goes, the row stays one.
    QVERIFY(ClimateStore::storeDeviceInfo(4, 2, 123, "1.0", error));
    // storeLimits takes the low limit before the high one, as the panel test's expected columns
    // show.
    QVERIFY(ClimateStore::storeLimits(4, 2, "5", "35", error));
    // Following the floor heating data row's mapping, this stores temperature unit 1, room
    // temperature 22, status 1 and set point 28.
    QVERIFY(ClimateStore::storeFloorHeatingState(4, 2, 1, 22, 1, 28, error));
    // Saving with true updates the existing row in place; the checks that follow require it to
    // clear the state written by the three calls above, not just rewrite the form's fields.
    QVERIFY(ClimateStore::saveDevice(true, 4, 2, 1, "renamed", 2, 21, 4, 0, error));
    QCOMPARE(rows(), 1);
    found = *ClimateStore::findDevice(4, 2);
    QVERIFY(found);
    row = *found;
    QCOMPARE(row.remark, QString("renamed"));
    QCOMPARE(row.type, 1);
    QCOMPARE(row.subnet, 2);
    QCOMPARE(row.device, 21);
    QCOMPARE(row.channel, 4);
    QCOMPARE(row.roomTemperatureType, 0);
    QCOMPARE(row.originalType, 0);
    QCOMPARE(row.version, QString());
    QCOMPARE(row.lowLimit, QString());
    QCOMPARE(row.highLimit, QString());
    QCOMPARE(row.status, 0);
    QCOMPARE(row.setPoint, 0);
    QCOMPARE(row.roomTemperature, 0);
    QCOMPARE(row.temperatureUnit, 0);
}

// Each row pairs a write to room 1, number 2 with a condition that matches the values it must
// store; 0x1234 is 4660, and 'V''2' is the SQL spelling of V'2.
void TestClimateStore::panelWritesTouchOnlyTheirDevice_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("stored");

    QTest::newRow("device info") << Write([](QString &e) {
        return ClimateStore::storeDeviceInfo(1, 2, 0x1234, "V'2", e);
    }) << "original_type=4660 and version='V''2'";
    QTest::newRow("limits") << Write([](QString &e) {
        return ClimateStore::storeLimits(1, 2, "16-17-18", "30-31-32", e);
    }) << "low_limit='16-17-18' and high_limit='30-31-32'";
    AirConditionerState state;
    state.status = 1;
    state.coolSetPoint = 22;
    state.mode = 3;
    state.speed = 2;
    state.roomTemperature = 27;
    state.heatSetPoint = 28;
    state.autoSetPoint = 24;
    state.drySetPoint = 25;
    QTest::newRow("air conditioner state")
        << Write([state](QString &e) { return ClimateStore::storeAirConditionerState(1, 2, state, e); })
        << "status=1 and current_cool_temperature=22 and mode=3 and speed=2 and room_temperature=27 and "
           "current_heat_temperature=28 and current_auto_temperature=24 and current_dry_temperature=25";
    QTest::newRow("floor heating state") << Write([](QString &e) {
        return ClimateStore::storeFloorHeatingState(1, 2, 1, 19, 1, 26, e);
    }) << "temperature_unit=1 and room_temperature=19 and status=1 and current_temperature=26";
}

// The other devices share either the room or the number with the target, so a write keyed on only
// one of the two would match a second row; the final count shows that no row was added.
void TestClimateStore::panelWritesTouchOnlyTheirDevice()
{
    QFETCH(Write, write);
    QFETCH(QString, stored);
    addDevice(1, 2);
    addDevice(1, 3);
    addDevice(2, 2);
    QString error;
    QVERIFY(write(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(rows(stored), 1);
    QCOMPARE(rows(stored + " and room_id=1 and air_conditioner_no=2"), 1);
    QCOMPARE(rows(), 3);
}

// Maps each ClimateColumn to the table column it must write; singleColumns finds that column's
// position by this name.
void TestClimateStore::singleColumns_data()
{
    QTest::addColumn<ClimateColumn>("column");
    QTest::addColumn<QString>("name");

    QTest::newRow("status") << ClimateColumn::Status << "status";
    QTest::newRow("mode") << ClimateColumn::Mode << "mode";
    QTest::newRow("speed") << ClimateColumn::Speed << "speed";
    QTest::newRow("set point") << ClimateColumn::SetPoint << "current_temperature";
    QTest::newRow("cool") << ClimateColumn::CoolSetPoint << "current_cool_temperature";
    QTest::newRow("heat") << ClimateColumn::HeatSetPoint << "current_heat_temperature";
    QTest::newRow("auto") << ClimateColumn::AutoSetPoint << "current_auto_temperature";
    QTest::newRow("unit") << ClimateColumn::TemperatureUnit << "temperature_unit";
    QTest::newRow("room temperature") << ClimateColumn::RoomTemperature << "room_temperature";
}

void TestClimateStore::singleColumns()
{
    QFETCH(ClimateColumn, column);
    QFETCH(QString, name);
    addDevice(1, 0);
    addDevice(1, 1);
    const QStringList before = snapshot();
    QString error;
    // Writes 77 to the chosen column of room 1, device 1; the row for device 0, which comes first
    // by id, must be unchanged.
    QVERIFY(ClimateStore::storeValue(1, 1, column, 77, error));
    const QStringList after = snapshot();
    QCOMPARE(after.first(), before.first());

    // In the device's row that column alone changed.
    QSqlQuery query = gDatabase.querySql("select * from tbl_air_conditioner");
    QVERIFY(query.next());
    // Both the record and snapshot come from "select *", so the column index found by name is also
    // the position of that value in the '|'-split snapshot row.
    const int index = query.record().indexOf(name);
    query.finish();
    QVERIFY(index >= 0);
    const QStringList was = before.last().split('|');
    const QStringList is = after.last().split('|');
    for (int i = 0; i < was.size(); ++i)
        QCOMPARE(is.at(i), i == index ? QString("77") : was.at(i));
}

// Device 0 exists in both rooms and has a placement in each, so the delete must match on room and
// number together.
void TestClimateStore::deleteRemovesOnlyThatDevice()
{
    addDevice(1, 0);
    addDevice(1, 1);
    addDevice(2, 0);
    QVERIFY(gDatabase.execSql("insert into tbl_3d_air_conditioner(air_conditioner_no,xp1,yp1,room_id) values"
                              "(0,5,6,1),(1,0,0,1),(0,7,8,2)"));
    QString error;
    QVERIFY(ClimateStore::deleteDevice(1, 0, error));
    QVERIFY(error.isEmpty());
    QCOMPARE(rows(), 2);
    QCOMPARE(rows("room_id=1 and air_conditioner_no=0"), 0);
    // Its placement goes with it; the others stay.
    QCOMPARE(placements(), QStringList({"1|1", "0|2"}));
    // A device that is not there: nothing to remove, nothing failed.
    QVERIFY(ClimateStore::deleteDevice(1, 3, error));
    QCOMPARE(rows(), 2);
}

void TestClimateStore::refusedPlacementDeleteKeepsTheDevice()
{
    addDevice(1, 0);
    QVERIFY(gDatabase.execSql("insert into tbl_3d_air_conditioner(air_conditioner_no,xp1,yp1,room_id) values"
                              "(0,5,6,1)"));
    // The trigger aborts every delete from the placement table, so the second half of deleteDevice
    // fails after the device row may already have been deleted.
    QVERIFY(gDatabase.execSql("create trigger refuse before delete on tbl_3d_air_conditioner begin select "
                              "raise(abort, 'refused'); end"));
    const QStringList before = snapshot();
    QString error;
    QVERIFY(!ClimateStore::deleteDevice(1, 0, error));
    QVERIFY2(error.contains("refused"), qPrintable(error));
    // The device's row came back with the refused placement: the two go together or not at all.
    QCOMPARE(snapshot(), before);
    QCOMPARE(placements(), QStringList({"0|1"}));
    // A depth of 0 shows that the failed delete left no transaction open on the shared connection.
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

// Each row names the SQL operation that its write must issue on tbl_air_conditioner; the trigger
// blocks only that operation. "save new" targets number 1, which does not exist, so it inserts,
// and the rest target the existing device 0 in room 1.
void TestClimateStore::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Write>("write");

    QTest::newRow("save new") << "insert" << Write([](QString &e) {
        return ClimateStore::saveDevice(false, 1, 1, 0, "new", 1, 2, 3, 0, e);
    });
    QTest::newRow("save existing") << "update" << Write([](QString &e) {
        return ClimateStore::saveDevice(true, 1, 0, 1, "changed", 9, 9, 9, 1, e);
    });
    QTest::newRow("delete") << "delete" << Write([](QString &e) { return ClimateStore::deleteDevice(1, 0, e); });
    QTest::newRow("device info") << "update"
                                 << Write([](QString &e) { return ClimateStore::storeDeviceInfo(1, 0, 5, "x", e); });
    QTest::newRow("limits") << "update"
                            << Write([](QString &e) { return ClimateStore::storeLimits(1, 0, "1", "2", e); });
    QTest::newRow("column") << "update" << Write([](QString &e) {
        return ClimateStore::storeValue(1, 0, ClimateColumn::Status, 0, e);
    });
    QTest::newRow("air conditioner state")
        << "update"
        << Write([](QString &e) { return ClimateStore::storeAirConditionerState(1, 0, AirConditionerState(), e); });
    QTest::newRow("floor heating state") << "update" << Write([](QString &e) {
        return ClimateStore::storeFloorHeatingState(1, 0, 1, 2, 0, 4, e);
    });
}

void TestClimateStore::refusedWritesChangeNothing()
{
    QFETCH(QString, operation);
    QFETCH(Write, write);
    addDevice(1, 0);
    addDevice(2, 0);
    // The operation text becomes part of the trigger, for example "before update on
    // tbl_air_conditioner".
    QVERIFY(gDatabase.execSql(QString("create trigger refuse before %1 on tbl_air_conditioner begin select "
                                      "raise(abort, 'refused'); end")
                                  .arg(operation)));
    const QStringList before = snapshot();
    QString error;
    QVERIFY(!write(error));
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(snapshot(), before);
    // Asked again, the answer is the same.
    QString again;
    QVERIFY(!write(again));
    QCOMPARE(snapshot(), before);
}

void TestClimateStore::failedReadsTellThemselvesFromNoRows()
{
    addDevice(1, 0);
    // With the table gone, every read below must fail with an error rather than return an empty
    // result, unlike the empty room 4 in kindsSelectTheirNumbers.
    QVERIFY(gDatabase.execSql("drop table tbl_air_conditioner"));

    for (ClimateKind kind : {ClimateKind::AirConditioners, ClimateKind::FloorHeatings}) {
        const StoreRead<QList<ClimateRow>> loaded = ClimateStore::loadRows(1, kind);
        QVERIFY(!loaded.ok());
        QVERIFY(!loaded.error().isEmpty());
        const StoreRead<QList<ClimateRow>> listed = ClimateStore::listDevices(1, kind);
        QVERIFY(!listed.ok());
        QVERIFY(!listed.error().isEmpty());
        const StoreRead<int> count = ClimateStore::countDevices(1, kind);
        QVERIFY(!count.ok());
        QVERIFY(!count.error().isEmpty());
        const StoreRead<bool> hasRows = ClimateStore::hasRows(1, kind);
        QVERIFY(!hasRows.ok());
        QVERIFY(!hasRows.error().isEmpty());
        const StoreRead<bool> hasDevices = ClimateStore::hasDevices(1, kind);
        QVERIFY(!hasDevices.ok());
        QVERIFY(!hasDevices.error().isEmpty());
    }
    const StoreRead<std::optional<ClimateRow>> found = ClimateStore::findDevice(1, 0);
    QVERIFY(!found.ok());
    // The database's error names the missing table, and findDevice must pass that text through in
    // its error.
    QVERIFY(found.error().contains("tbl_air_conditioner"));
    const StoreRead<bool> has = ClimateStore::hasDevice(1, 0);
    QVERIFY(!has.ok());
    QVERIFY(!has.error().isEmpty());
}

// Creates a main that runs every private slot in declaration order; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestClimateStore)
#include "tst_climatestore.moc"
