// The statements on lights, wall panels, the occupancy sensor, the master switch and the refresh times, on a
// fresh project database.

#include "core/cppsqlite3db.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/sqltransaction.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using projectfixture::rowCount;
using projectfixture::value;

namespace {

// Makes every statement of kind ("insert", "update" or "delete") on table fail.
void refuse(const QString &kind, const QString &table)
{
    // The trigger name holds both the kind and the table, so several refusals can exist together,
    // as when both update and insert on tbl_last_update are refused.
    QVERIFY(gDatabase.execSql(QString("create trigger refuse_%1_%2 before %1 on %2 begin select raise(abort, "
                                      "'refused'); end")
                                  .arg(kind, table)));
}

// Fields not set here keep the fixture's own defaults.
projectfixture::LightRow lightRow(int lightId, int rgb, int subnet, int device, int channel)
{
    projectfixture::LightRow row;
    row.lightId = lightId;
    row.rgb = rgb;
    row.subnet = subnet;
    row.device = device;
    row.channel = channel;
    row.remark = QString("Light %1").arg(lightId);
    return row;
}

// The light ids of the rows read; {-1} when the read failed.
QList<int> lightIdsOf(const StoreRead<QVector<LightChannelRow>> &rows)
{
    if (!rows.ok())
        return {-1};
    QList<int> ids;
    for (const LightChannelRow &row : *rows)
        ids.append(row.lightId);
    return ids;
}

// Every row of the table as text, to compare a table before and after a refused write.
QStringList dump(const QString &table)
{
    QStringList rows;
    QSqlQuery query = gDatabase.querySql("select * from " + table + " order by id");
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i)
            columns << query.value(i).toString();
        rows << columns.join('|');
    }
    return rows;
}

} // namespace

class TestDeviceStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roomLightQueries();
    void lightPresence_data();
    void lightPresence();
    void readsALightAsTheEditorShowsIt();
    void savingALightReplacesItsRows();
    void refusedLightSaveKeepsTheOldRows();
    void deletingALight_data();
    void deletingALight();
    void levelsFromTheDevice();
    void refusedLevelIsReported();
    void deviceInfoFromTheDevice();
    void templateRowsAndUsedIds();

    void panelReads();
    void addingAPanel();
    void updatingAPanel_data();
    void updatingAPanel();
    void deletingAPanel_data();
    void deletingAPanel();
    void panelAtAddressFollowsEveryChange_data();
    void panelAtAddressFollowsEveryChange();
    void panelAtAddressAgreesWithSql_data();
    void panelAtAddressAgreesWithSql();

    void switchReadsTakeTheOldestRow();
    void savingASwitch_data();
    void savingASwitch();
    void refusedSwitchSave_data();
    void refusedSwitchSave();
    void statusGoesToEveryRowOfTheAddress();
    void refusedStatusIsReported();

    void refreshTimes();
    void refusedRefreshTimeKeepsTheOldOne();
    void keptRefreshTimesReadBackAndReachTheirFile();
    void refusedKeptRefreshTimeKeepsTheOldOne();

private:
    // One home directory for the whole test case; each init opens devices.db3 inside it.
    QTemporaryDir m_home;
    // The room ids made in init. Two rooms let each test check that a write in one room leaves the
    // other alone.
    int m_room = 0;
    int m_otherRoom = 0;
};

void TestDeviceStore::initTestCase()
{
    testenv::useFreshHome(m_home);
    // The kept refresh times go into their file before the connection leaves it, as the program has them.
    connect(&gDatabase, &CppSQLite3DB::leavingFile, &DeviceStore::storeKeptLastUpdateTimesOrLog);
}

void TestDeviceStore::init()
{
    projectfixture::openFreshDatabase(QDir(m_home.path()).filePath("devices.db3"));
    m_room = projectfixture::addPlace("North", "Ground", "101").roomId;
    m_otherRoom = projectfixture::addPlace("South", "First", "201").roomId;
    QVERIFY(m_room > 0 && m_otherRoom > 0);
}

void TestDeviceStore::cleanup()
{
    // Closing the connection also stores any refresh times still kept, through the connection made
    // in initTestCase.
    gDatabase.close();
}

void TestDeviceStore::roomLightQueries()
{
    // Light 3 is an RGB light with channel rows; light 2 has no address yet; light 1 is in another room.
    QVERIFY(projectfixture::addLight(m_room, lightRow(3, 1, 1, 30, 1)));
    QVERIFY(projectfixture::addLight(m_room, lightRow(3, 2, 1, 30, 2)));
    QVERIFY(projectfixture::addLight(m_room, lightRow(3, 3, 1, 31, 3)));
    QVERIFY(projectfixture::addLight(m_room, lightRow(2, 0, 0, 0, 0)));
    QVERIFY(projectfixture::addLight(m_room, lightRow(5, 0, 1, 50, 4)));
    QVERIFY(projectfixture::addLight(m_otherRoom, lightRow(1, 0, 1, 10, 1)));

    // Each light is listed once, in ascending light id. Light 3's rgb 2 and 3 rows add no entries,
    // and the addressed list leaves out light 2 with its zero subnet and device.
    QCOMPARE(lightIdsOf(DeviceStore::addressedRoomLightRows(m_room)), QList<int>({3, 5}));
    QCOMPARE(lightIdsOf(DeviceStore::roomLightRows(m_room)), QList<int>({2, 3, 5}));
    QCOMPARE(lightIdsOf(DeviceStore::roomLightRows(m_otherRoom)), QList<int>({1}));

    // The light's own row with every column the panels load.
    const StoreRead<QVector<LightChannelRow>> own = DeviceStore::roomLightRows(m_room);
    QVERIFY(own.ok());
    // The second entry is light 3, read from its rgb 1 row (device 30, channel 1). The icons are
    // what the fixture stores, since lightRow sets none.
    const LightChannelRow &rgbLight = own->at(1);
    QCOMPARE(rgbLight.rgb, 1);
    QCOMPARE(rgbLight.remark, QString("Light 3"));
    QCOMPARE(rgbLight.subnetId, 1);
    QCOMPARE(rgbLight.deviceId, 30);
    QCOMPARE(rgbLight.channel, 1);
    QCOMPARE(rgbLight.iconOn, QString("light_01_on"));
    QCOMPARE(rgbLight.iconOff, QString("light_01_off"));
    QCOMPARE(rgbLight.roomId, m_room);

    // A channel row is chosen by its rgb value: rgb 3 is the row on device 31. Light 3 has no rgb
    // 4 row, which is a successful read with no value.
    const StoreRead<std::optional<LightChannelRow>> channel = DeviceStore::lightChannelRow(m_room, 3, 3);
    QVERIFY(channel.ok() && channel->has_value());
    QCOMPARE((*channel)->deviceId, 31);
    QCOMPARE((*channel)->channel, 3);
    QCOMPARE((*channel)->rgb, 3);
    const StoreRead<std::optional<LightChannelRow>> noChannel = DeviceStore::lightChannelRow(m_room, 3, 4);
    QVERIFY(noChannel.ok() && !noChannel->has_value());

    // A failing read is told apart from a room without lights.
    QVERIFY(gDatabase.execSql("alter table tbl_light rename to tbl_light_gone"));
    QCOMPARE(lightIdsOf(DeviceStore::addressedRoomLightRows(m_room)), QList<int>({-1}));
    QCOMPARE(lightIdsOf(DeviceStore::roomLightRows(m_room)), QList<int>({-1}));
    const StoreRead<std::optional<LightChannelRow>> failed = DeviceStore::lightChannelRow(m_room, 3, 3);
    QVERIFY(!failed.ok());
    QVERIFY(!failed.error().isEmpty());
}

void TestDeviceStore::lightPresence_data()
{
    QTest::addColumn<int>("rgb");
    QTest::addColumn<int>("subnet");
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("addressed");
    QTest::addColumn<bool>("any");

    // A light counts as addressed only when both subnet and device are non-zero. An rgb 2 row
    // alone is a channel row and counts for neither check.
    QTest::newRow("addressed single") << 0 << 1 << 20 << true << true;
    QTest::newRow("addressed rgb") << 1 << 1 << 20 << true << true;
    QTest::newRow("no subnet") << 0 << 0 << 20 << false << true;
    QTest::newRow("no device") << 1 << 1 << 0 << false << true;
    QTest::newRow("channel row only") << 2 << 1 << 20 << false << false;
}

void TestDeviceStore::lightPresence()
{
    QFETCH(int, rgb);
    QFETCH(int, subnet);
    QFETCH(int, device);
    QFETCH(bool, addressed);
    QFETCH(bool, any);

    // Every row starts on an empty room, since init opens a fresh database for each row.
    QCOMPARE(*DeviceStore::roomHasLights(m_room), false);
    QVERIFY(projectfixture::addLight(m_room, lightRow(1, rgb, subnet, device, 1)));
    const StoreRead<bool> hasAddressed = DeviceStore::roomHasAddressedLights(m_room);
    const StoreRead<bool> hasAny = DeviceStore::roomHasLights(m_room);
    QVERIFY(hasAddressed.ok() && hasAny.ok());
    QCOMPARE(*hasAddressed, addressed);
    QCOMPARE(*hasAny, any);
    QCOMPARE(*DeviceStore::roomHasLights(m_otherRoom), false);
}

void TestDeviceStore::readsALightAsTheEditorShowsIt()
{
    // The light's own row, with a quote and a percent sign in the remark to show they come back
    // unchanged.
    projectfixture::LightRow scene = lightRow(4, 0, 2, 40, 7);
    scene.type = 0;
    scene.usId = 9;
    scene.remark = "It's 100% lit";
    scene.iconOn = "light_05_on";
    QVERIFY(projectfixture::addLight(m_room, scene));
    // An rgb 2 row of the same light on another address, which readLight must not return.
    QVERIFY(projectfixture::addLight(m_room, lightRow(4, 2, 3, 41, 8)));

    // Dereferencing assumes the read succeeded. The values are those of the rgb 0 row at 2.40
    // channel 7.
    const std::optional<StoredLightRow> light = *DeviceStore::readLight(m_room, 4);
    QVERIFY(light);
    QCOMPARE(light->type, 0);
    QCOMPARE(light->remark, QString("It's 100% lit"));
    QCOMPARE(light->iconOn, QString("light_05_on"));
    QCOMPARE(light->subnet, 2);
    QCOMPARE(light->device, 40);
    QCOMPARE(light->channel, 7);
    QCOMPARE(light->usId, 9);

    // readLightRow picks the row by rgb, here the one at device 41 channel 8.
    const std::optional<StoredLightRow> channel = *DeviceStore::readLightRow(m_room, 4, 2);
    QVERIFY(channel);
    QCOMPARE(channel->device, 41);
    QCOMPARE(channel->channel, 8);

    const StoreRead<std::optional<StoredLightRow>> noChannel = DeviceStore::readLightRow(m_room, 4, 3);
    // Light 4 exists only in m_room, so reading it in the other room succeeds with no value.
    const StoreRead<std::optional<StoredLightRow>> elsewhere = DeviceStore::readLight(m_otherRoom, 4);
    QVERIFY(noChannel.ok() && !noChannel->has_value());
    QVERIFY(elsewhere.ok() && !elsewhere->has_value());

    // A failing read is told apart from a missing light.
    QVERIFY(gDatabase.execSql("alter table tbl_light rename to tbl_light_gone"));
    const StoreRead<std::optional<StoredLightRow>> failed = DeviceStore::readLight(m_room, 4);
    QVERIFY(!failed.ok());
    QVERIFY(!failed.error().isEmpty());
}

void TestDeviceStore::savingALightReplacesItsRows()
{
    // Light 6 has four rgb rows; light 7 is a single light that must survive the save.
    for (int rgb = 1; rgb <= 4; ++rgb)
        QVERIFY(projectfixture::addLight(m_room, lightRow(6, rgb, 1, 60, rgb)));
    QVERIFY(projectfixture::addLight(m_room, lightRow(7, 0, 1, 70, 1)));

    QString error;
    // The four rows of light 6 are replaced by the single row given. The row holds light type 3,
    // the remark with its quotes, subnet 5, device 61 and us_id 12.
    QVERIFY(
        DeviceStore::saveLight(m_room, 6, 3, "Desk 'lamp'", "light_02_on", "light_02_off", {{5, 61, 0, 12, 0}}, error));
    QVERIFY(error.isEmpty());
    QCOMPARE(rowCount("tbl_light", "room_id=? and light_id=6", {m_room}), 1);
    QCOMPARE(value("select * from tbl_light where light_id=6", {}, "light_type").toInt(), 3);
    QCOMPARE(value("select * from tbl_light where light_id=6", {}, "light_remark").toString(), QString("Desk 'lamp'"));
    QCOMPARE(value("select * from tbl_light where light_id=6", {}, "icon_name_of_light_off").toString(),
             QString("light_02_off"));
    QCOMPARE(value("select * from tbl_light where light_id=6", {}, "subnet_id").toInt(), 5);
    QCOMPARE(value("select * from tbl_light where light_id=6", {}, "device_id").toInt(), 61);
    QCOMPARE(value("select * from tbl_light where light_id=6", {}, "us_id").toInt(), 12);
    // The new row starts with brightness 0 and an empty version.
    QCOMPARE(value("select * from tbl_light where light_id=6", {}, "brightness").toInt(), 0);
    QCOMPARE(value("select * from tbl_light where light_id=6", {}, "version").toString(), QString(""));

    // Back to an RGB light: one row per colour, in order.
    QVERIFY(DeviceStore::saveLight(m_room, 6, 2, "Strip", "light_03_on", "light_03_off",
                                   {{1, 60, 1, 0, 1}, {1, 60, 2, 0, 2}, {1, 60, 3, 0, 3}}, error));
    QCOMPARE(rowCount("tbl_light", "light_id=6"), 3);
    QCOMPARE(value("select channel from tbl_light where light_id=6 and rgb=3", {}, "channel").toInt(), 3);
    QCOMPARE(rowCount("tbl_light", "light_id=7"), 1);
}

void TestDeviceStore::refusedLightSaveKeepsTheOldRows()
{
    for (int rgb = 1; rgb <= 3; ++rgb)
        QVERIFY(projectfixture::addLight(m_room, lightRow(6, rgb, 1, 60, rgb)));
    const QStringList before = dump("tbl_light");
    // Every insert is refused, so the save cannot write the new row.
    refuse("insert", "tbl_light");

    QString error;
    QVERIFY(!DeviceStore::saveLight(m_room, 6, 1, "Dimmer", "light_01_on", "light_01_off", {{1, 60, 1, 0, 0}}, error));
    QVERIFY(error.contains("refused"));
    // The table is row for row as before, so the delete of the three old rows was undone with the
    // failed insert.
    QCOMPARE(dump("tbl_light"), before);
}

void TestDeviceStore::deletingALight_data()
{
    QTest::addColumn<QString>("refusedTable");
    // An empty name runs the delete with nothing refused. Otherwise the delete on that table is
    // refused.
    QTest::newRow("stored") << QString();
    QTest::newRow("light refused") << QString("tbl_light");
    QTest::newRow("placement refused") << QString("tbl_3d_view_light");
}

void TestDeviceStore::deletingALight()
{
    QFETCH(QString, refusedTable);
    const bool refused = !refusedTable.isEmpty();

    QVERIFY(projectfixture::addLight(m_room, lightRow(8, 1, 1, 80, 1)));
    QVERIFY(projectfixture::addLight(m_room, lightRow(8, 2, 1, 80, 2)));
    QVERIFY(projectfixture::addLight(m_room, lightRow(9, 0, 1, 90, 1)));
    QVERIFY(projectfixture::addLight(m_otherRoom, lightRow(8, 0, 1, 81, 1)));
    // Placements exist for light 8 and light 9 in m_room and for light 8 in the other room.
    QVERIFY(gDatabase.execSql("insert into tbl_3d_view_light(light_id,xp1,yp1,room_id) values(8,10,20,?),(9,0,0,?),"
                              "(8,30,40,?)",
                              {m_room, m_room, m_otherRoom}));
    if (refused)
        refuse("delete", refusedTable);

    // The light goes with its placement, or neither goes.
    QString error;
    // deleteLight returns true only when nothing is refused. Light 8's two rows and its placement
    // in m_room go together or all stay, light 9 and the other room's light 8 are untouched, and
    // no transaction is left open.
    QCOMPARE(DeviceStore::deleteLight(m_room, 8, error), !refused);
    QCOMPARE(error.contains("refused"), refused);
    QCOMPARE(rowCount("tbl_light", "light_id=8 and room_id=?", {m_room}), refused ? 2 : 0);
    QCOMPARE(rowCount("tbl_3d_view_light", "light_id=8 and room_id=?", {m_room}), refused ? 1 : 0);
    QCOMPARE(rowCount("tbl_light", "light_id=9"), 1);
    QCOMPARE(rowCount("tbl_3d_view_light", "light_id=9"), 1);
    QCOMPARE(rowCount("tbl_light", "light_id=8 and room_id=?", {m_otherRoom}), 1);
    QCOMPARE(rowCount("tbl_3d_view_light", "light_id=8 and room_id=?", {m_otherRoom}), 1);
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestDeviceStore::levelsFromTheDevice()
{
    for (int rgb = 1; rgb <= 3; ++rgb)
        QVERIFY(projectfixture::addLight(m_room, lightRow(6, rgb, 1, 60, rgb)));
    QVERIFY(projectfixture::addLight(m_otherRoom, lightRow(6, 1, 1, 60, 1)));

    QString error;
    // The arguments are room, light, level and rgb. rgb 2 sets only that row to 80, and the count
    // shows no other row changed.
    QVERIFY(DeviceStore::storeLightBrightness(m_room, 6, 80, 2, error));
    QCOMPARE(value("select brightness from tbl_light where light_id=6 and rgb=2 and room_id=?", {m_room}, "brightness")
                 .toInt(),
             80);
    QCOMPARE(rowCount("tbl_light", "brightness=80"), 1);

    // rgb -1 sets every row of light 6 in m_room, three rows at 45. The same light id in the other
    // room stays at 0.
    QVERIFY(DeviceStore::storeLightBrightness(m_room, 6, 45, -1, error));
    QCOMPARE(rowCount("tbl_light", "brightness=45 and room_id=?", {m_room}), 3);
    QCOMPARE(rowCount("tbl_light", "room_id=? and brightness=0", {m_otherRoom}), 1);
}

void TestDeviceStore::refusedLevelIsReported()
{
    QVERIFY(projectfixture::addLight(m_room, lightRow(6, 0, 1, 60, 1)));
    QString error;
    // The first level is stored before the trigger exists.
    QVERIFY(DeviceStore::storeLightBrightness(m_room, 6, 30, -1, error));
    refuse("update", "tbl_light");

    // The same level again matches no row, so nothing is written and nothing can be refused.
    QVERIFY(DeviceStore::storeLightBrightness(m_room, 6, 30, -1, error));
    QVERIFY(error.isEmpty());
    // A new level does reach the update and is refused, and the stored level stays 30.
    QVERIFY(!DeviceStore::storeLightBrightness(m_room, 6, 31, -1, error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(value("select brightness from tbl_light where light_id=6", {}, "brightness").toInt(), 30);

    error.clear();
    // The arguments are room, light, original type, version and rgb. The device-info write goes
    // through the refused update as well.
    QVERIFY(!DeviceStore::storeLightDeviceInfo(m_room, 6, 400, "v1", -1, error));
    QVERIFY(error.contains("refused"));
}

void TestDeviceStore::deviceInfoFromTheDevice()
{
    for (int rgb = 1; rgb <= 2; ++rgb)
        QVERIFY(projectfixture::addLight(m_room, lightRow(6, rgb, 1, 60, rgb)));

    QString error;
    // Only the rgb 2 row gets the type and the version, the quote and %s kept as given; the rgb 1
    // row keeps original_type 0.
    QVERIFY(DeviceStore::storeLightDeviceInfo(m_room, 6, 612, "V1.0'%s", 2, error));
    QCOMPARE(value("select * from tbl_light where light_id=6 and rgb=2", {}, "version").toString(), QString("V1.0'%s"));
    QCOMPARE(value("select * from tbl_light where light_id=6 and rgb=2", {}, "original_type").toInt(), 612);
    QCOMPARE(value("select * from tbl_light where light_id=6 and rgb=1", {}, "original_type").toInt(), 0);

    // rgb -1 writes both rows of light 6.
    QVERIFY(DeviceStore::storeLightDeviceInfo(m_room, 6, 700, "V2", -1, error));
    QCOMPARE(rowCount("tbl_light", "original_type=700 and version='V2'"), 2);
}

void TestDeviceStore::templateRowsAndUsedIds()
{
    QVERIFY(projectfixture::addLight(m_otherRoom, lightRow(4, 0, 1, 40, 1)));
    QVERIFY(projectfixture::addLight(m_otherRoom, lightRow(9, 2, 1, 90, 2)));
    QString error;
    // The last argument becomes the row's rgb, here 1 and then 2. Subnet, device and channel are
    // all 0.
    QVERIFY(DeviceStore::addUnaddressedLightRow(m_room, 2, 2, "Strip", "light_03_on", "light_03_off", 1, error));
    QVERIFY(DeviceStore::addUnaddressedLightRow(m_room, 2, 2, "Strip", "light_03_on", "light_03_off", 2, error));
    QCOMPARE(rowCount("tbl_light", "light_id=2 and subnet_id=0 and device_id=0 and channel=0"), 2);
    QCOMPARE(value("select * from tbl_light where light_id=2 and rgb=2", {}, "icon_name_of_light_off").toString(),
             QString("light_03_off"));

    // Light 9 in the other room has only an rgb 2 row and is not listed. The ids come in the order
    // they were written, 4 before 2, not sorted.
    QCOMPARE(*DeviceStore::usedLightIds(), QVector<int>({4, 2}));
    // The arguments are room, panel id, remark, subnet and device. Used panel ids likewise come in
    // the order written, 3 then 1.
    QVERIFY(DeviceStore::addPanel(m_room, 3, "Door", 0, 0, error));
    QVERIFY(DeviceStore::addPanel(m_otherRoom, 1, "Bed", 1, 2, error));
    QCOMPARE(*DeviceStore::usedPanelIds(), QVector<int>({3, 1}));

    refuse("insert", "tbl_light");
    // With inserts refused, the new row is not written and the error carries the trigger's text.
    QVERIFY(!DeviceStore::addUnaddressedLightRow(m_room, 5, 1, "Lamp", "a", "b", 0, error));
    QVERIFY(error.contains("refused"));
}

void TestDeviceStore::panelReads()
{
    QString error;
    // Panel 2 in m_room at 1.100 and panel 5 in the other room at 1.101. The remark holds a quote.
    QVERIFY(DeviceStore::addPanel(m_room, 2, "Door's panel", 1, 100, error));
    QVERIFY(DeviceStore::addPanel(m_otherRoom, 5, "Bed", 1, 101, error));

    const std::optional<StoredPanel> panel = *DeviceStore::readPanel(m_room, 2);
    QVERIFY(panel);
    QCOMPARE(panel->panelId, 2);
    QCOMPARE(panel->remark, QString("Door's panel"));
    QCOMPARE(panel->subnet, 1);
    QCOMPARE(panel->device, 100);
    QCOMPARE(panel->roomId, m_room);
    // readPanel looks in one room only, so panel 5 is not found in m_room.
    QVERIFY(!DeviceStore::readPanel(m_room, 5)->has_value());

    // panelAddress looks up the panel id in any room.
    const std::optional<StoredPanel> address = *DeviceStore::panelAddress(5);
    QVERIFY(address);
    QCOMPARE(address->subnet, 1);
    QCOMPARE(address->device, 101);
    QVERIFY(!DeviceStore::panelAddress(9)->has_value());

    QCOMPARE(*DeviceStore::readPanelRemark(5), QString("Bed"));
    // An unknown panel gives an empty remark, not a failed read.
    QCOMPARE(*DeviceStore::readPanelRemark(9), QString());

    // The intake runs its statement for every frame; each run finds its own panel.
    for (int round = 0; round < 2; ++round) {
        const StoreRead<std::optional<StoredPanel>> found = DeviceStore::panelAtAddress(1, 101);
        QVERIFY2(found.ok(), qPrintable(found.error()));
        QVERIFY(found->has_value());
        QCOMPARE((*found)->panelId, 5);
        QCOMPARE((*found)->roomId, m_otherRoom);
        const StoreRead<std::optional<StoredPanel>> none = DeviceStore::panelAtAddress(1, 102);
        QVERIFY2(none.ok(), qPrintable(none.error()));
        QVERIFY(!none->has_value());
    }
    // The arguments are subnet, then device: 1.100 is taken, 100.1 is not.
    QCOMPARE(*DeviceStore::panelAddressUsed(1, 100), true);
    QCOMPARE(*DeviceStore::panelAddressUsed(100, 1), false);

    // The room's panels by panel id.
    QVERIFY(DeviceStore::addPanel(m_room, 1, "Bed side", 0, 0, error));
    const StoreRead<QVector<StoredPanel>> listed = DeviceStore::roomPanels(m_room);
    QVERIFY2(listed.ok(), qPrintable(listed.error()));
    QCOMPARE(listed->size(), 2);
    QCOMPARE(listed->at(0).panelId, 1);
    QCOMPARE(listed->at(0).remark, QString("Bed side"));
    QCOMPARE(listed->at(1).panelId, 2);
    QCOMPARE(listed->at(1).remark, QString("Door's panel"));
    QCOMPARE(listed->at(1).device, 100);
    QCOMPARE(listed->at(1).roomId, m_room);
    // The sum of both ids plus one cannot be either room, so the read succeeds with an empty list.
    const StoreRead<QVector<StoredPanel>> none = DeviceStore::roomPanels(m_room + m_otherRoom + 1);
    QVERIFY(none.ok() && none->isEmpty());

    // A failing read is told apart from a room without panels.
    QVERIFY(gDatabase.execSql("alter table tbl_panel rename to tbl_panel_gone"));
    const StoreRead<QVector<StoredPanel>> failed = DeviceStore::roomPanels(m_room);
    QVERIFY(!failed.ok());
    QVERIFY(!failed.error().isEmpty());
}

void TestDeviceStore::addingAPanel()
{
    // With inserts on tbl_panel refused, addPanel fails and the table stays empty.
    refuse("insert", "tbl_panel");
    QString error;
    QVERIFY(!DeviceStore::addPanel(m_room, 1, "Door", 1, 100, error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(rowCount("tbl_panel"), 0);
}

void TestDeviceStore::updatingAPanel_data()
{
    // dropHistory moves the panel from device 100 to 120 and deletes panel 2's message rows. "name
    // only" keeps the address and the history. The two refusal rows block one of the two writes.
    QTest::addColumn<bool>("dropHistory");
    QTest::addColumn<QString>("refusedTable");

    QTest::newRow("name only") << false << QString();
    QTest::newRow("new address") << true << QString();
    QTest::newRow("panel refused") << true << QString("tbl_panel");
    QTest::newRow("history refused") << true << QString("tbl_message_log");
}

void TestDeviceStore::updatingAPanel()
{
    QFETCH(bool, dropHistory);
    QFETCH(QString, refusedTable);

    QString error;
    QVERIFY(DeviceStore::addPanel(m_room, 2, "Door", 1, 100, error));
    QVERIFY(projectfixture::insertRow("tbl_message_log", {{"panel_id", 2}, {"room_id", m_room}}));
    QVERIFY(projectfixture::insertRow("tbl_message_log", {{"panel_id", 3}, {"room_id", m_room}}));
    const QStringList panels = dump("tbl_panel");
    const QStringList history = dump("tbl_message_log");
    if (!refusedTable.isEmpty())
        refuse(refusedTable == "tbl_panel" ? "update" : "delete", refusedTable);

    const bool stored = DeviceStore::updatePanel(m_room, 2, "Door 2", 1, dropHistory ? 120 : 100, dropHistory, error);
    QCOMPARE(stored, refusedTable.isEmpty());
    // Either refusal leaves both tables as they were, so the panel change and the history delete
    // are stored together or not at all.
    if (!stored) {
        QVERIFY(error.contains("refused"));
        QCOMPARE(dump("tbl_panel"), panels);
        QCOMPARE(dump("tbl_message_log"), history);
        return;
    }
    QVERIFY(error.isEmpty());
    const std::optional<StoredPanel> panel = *DeviceStore::readPanel(m_room, 2);
    QVERIFY(panel);
    QCOMPARE(panel->remark, QString("Door 2"));
    QCOMPARE(panel->device, dropHistory ? 120 : 100);
    // Only panel 2's message rows go with the new address; panel 3's row stays.
    QCOMPARE(rowCount("tbl_message_log", "panel_id=2"), dropHistory ? 0 : 1);
    QCOMPARE(rowCount("tbl_message_log", "panel_id=3"), 1);
}

void TestDeviceStore::deletingAPanel_data()
{
    QTest::addColumn<QString>("refusedTable");
    QTest::newRow("stored") << QString();
    QTest::newRow("panel refused") << QString("tbl_panel");
    QTest::newRow("history refused") << QString("tbl_message_log");
}

void TestDeviceStore::deletingAPanel()
{
    QFETCH(QString, refusedTable);

    QString error;
    QVERIFY(DeviceStore::addPanel(m_room, 2, "Door", 1, 100, error));
    QVERIFY(DeviceStore::addPanel(m_room, 3, "Bed", 1, 101, error));
    QVERIFY(projectfixture::insertRow("tbl_message_log", {{"panel_id", 2}, {"room_id", m_room}}));
    QVERIFY(projectfixture::insertRow("tbl_message_log", {{"panel_id", 3}, {"room_id", m_room}}));
    if (!refusedTable.isEmpty())
        refuse("delete", refusedTable);

    // Deleting panel 2 also removes its message rows. A refusal on either table keeps both, and
    // panel 3 with its row is untouched.
    const bool deleted = DeviceStore::deletePanel(m_room, 2, error);
    QCOMPARE(deleted, refusedTable.isEmpty());
    QCOMPARE(error.contains("refused"), !deleted);
    QCOMPARE(rowCount("tbl_panel", "panel_id=2"), deleted ? 0 : 1);
    QCOMPARE(rowCount("tbl_message_log", "panel_id=2"), deleted ? 0 : 1);
    QCOMPARE(rowCount("tbl_panel", "panel_id=3"), 1);
    QCOMPARE(rowCount("tbl_message_log", "panel_id=3"), 1);
}

namespace {

// The panel id found at the address 1.device; 0 for none, -1 when the read failed.
int panelIdAt(int device)
{
    const StoreRead<std::optional<StoredPanel>> found = DeviceStore::panelAtAddress(1, device);
    if (!found.ok())
        return -1;
    return found->has_value() ? (*found)->panelId : 0;
}

} // namespace

void TestDeviceStore::panelAtAddressAgreesWithSql_data()
{
    QTest::addColumn<QString>("type");
    // Each row declares every column with one type: the integer, text, real, numeric and blob
    // kinds, a varchar and a nocase collation. The empty name declares no type at all.
    for (const char *type : {"integer", "text", "varchar(8)", "text collate nocase", "real", "numeric", "blob", ""})
        QTest::newRow(*type ? type : "no type") << QString(type);
}

// The panels kept in memory answer what the plain statement finds, however the columns are declared and whatever
// other programs stored in them: numbers, their texts with and without leading zeros or blanks, fractions, blobs.
void TestDeviceStore::panelAtAddressAgreesWithSql()
{
    QFETCH(QString, type);
    // The table is rebuilt with that type on every column. id stays an integer primary key, so
    // ordering by id is the order of insertion.
    QVERIFY(gDatabase.execSql("drop table tbl_panel"));
    QVERIFY(gDatabase.execSql(QString("create table tbl_panel(id integer primary key,panel_id %1,panel_remark %1,"
                                      "subnet_id %1,device_id %1,room_id %1)")
                                  .arg(type)));
    // Each entry gives a subnet and a device literal in one of many forms: integers, texts with
    // and without leading zeros or blanks, reals, fractions, exponent and hex-looking texts, blob
    // literals, and values outside 0 to 255.
    const QStringList addresses = {"1,10",       "'1','11'", "'01','12'", "1.0,13.0", "'1.0','14'",  "' 1','15'",
                                   "x'31','16'", "'1',17.5", "12,'255'",  "'12',255", "1,'0'",       "1,'-0'",
                                   "'1','1e1'",  "1,'0x12'", "256,1",     "-1,'1'",   "'12','255 '", "12,x'3230'"};
    for (int i = 0; i < addresses.size(); ++i) {
        // %2 takes a whole "subnet,device" pair and fills two columns. The first entry gives
        // values(1,'panel',1,10,room).
        QVERIFY(gDatabase.execSql(QString("insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id) "
                                          "values(%1,'panel',%2,%3)")
                                      .arg(i + 1)
                                      .arg(addresses.at(i))
                                      .arg(m_room)));
    }
    int found = 0;
    // Four subnets times all 256 devices: 1024 lookups per declared type, each compared with the
    // plain statement run on bound integers and taking the oldest match.
    for (const int subnet : {0, 1, 12, 255}) {
        for (int device = 0; device < 256; ++device) {
            QSqlQuery plain = gDatabase.querySql("select panel_id from tbl_panel where subnet_id=? and device_id=? "
                                                 "order by id",
                                                 {subnet, device});
            // 0 stands for no matching row, the same as panelIdAt's no-panel answer.
            const int expected = plain.next() ? plain.value(0).toInt() : 0;
            const StoreRead<std::optional<StoredPanel>> cached = DeviceStore::panelAtAddress(subnet, device);
            QVERIFY(cached.ok());
            QCOMPARE(cached->has_value() ? (*cached)->panelId : 0, expected);
            if (expected != 0) {
                ++found;
                QCOMPARE((*cached)->roomId, m_room);
            }
        }
    }
    // Every declared type finds some of them, text or number.
    QVERIFY(found > 0);
}

void TestDeviceStore::panelAtAddressFollowsEveryChange_data()
{
    QTest::addColumn<QString>("change");
    // The panel id expected at 1.100 and at 1.101 after the change; 0 means none.
    QTest::addColumn<int>("at100");
    QTest::addColumn<int>("at101");
    QTest::newRow("moved by the editor") << "moved" << 0 << 2;
    QTest::newRow("second panel at the address") << "second" << 2 << 0;
    QTest::newRow("every panel deleted") << "emptied" << 0 << 0;
    QTest::newRow("added and rolled back") << "rolled back" << 2 << 0;
    QTest::newRow("moved by another connection") << "other connection" << 0 << 2;
    QTest::newRow("another project opened") << "other project" << 7 << 0;
}

// The panels are kept in memory for the intake: whatever changes the table, the next lookup finds what is stored.
void TestDeviceStore::panelAtAddressFollowsEveryChange()
{
    QFETCH(QString, change);
    QFETCH(int, at100);
    QFETCH(int, at101);

    QString error;
    // The lookups run before the change, so the panels in memory are already filled when the table
    // changes.
    QVERIFY(DeviceStore::addPanel(m_room, 2, "Door", 1, 100, error));
    QCOMPARE(panelIdAt(100), 2);
    QCOMPARE(panelIdAt(101), 0);

    // The file's path, which the second connection opens.
    const QString path = gDatabase.databaseName();
    if (change == "moved") {
        // The editor moves panel 2 to 1.101 and keeps its message history.
        QVERIFY(DeviceStore::updatePanel(m_room, 2, "Door", 1, 101, false, error));
    } else if (change == "second") {
        // The older row keeps the address.
        QVERIFY(DeviceStore::addPanel(m_otherRoom, 3, "Hall", 1, 100, error));
    } else if (change == "emptied") {
        // Rows deleted by plain SQL, without going through DeviceStore.
        QVERIFY(gDatabase.execSql("delete from tbl_panel"));
    } else if (change == "rolled back") {
        // Panel 3 at 1.101 is found inside the transaction. After the rollback it is gone, and the
        // lookup must answer 0 again.
        SqlTransaction transaction;
        QVERIFY(transaction.isOpen());
        QVERIFY(DeviceStore::addPanel(m_otherRoom, 3, "Hall", 1, 101, error));
        QCOMPARE(panelIdAt(101), 3);
        transaction.rollback();
    } else if (change == "other connection") {
        {
            // A second QSqlDatabase connection to the same file changes the row behind gDatabase's
            // back, and the lookup must still find panel 2 at 1.101.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery update(other);
            QVERIFY(update.exec("update tbl_panel set device_id=101 where panel_id=2"));
        }
        // The braces end the connection and its query first, since Qt warns when a connection
        // still in use is removed.
        QSqlDatabase::removeDatabase("other");
    } else if (change == "other project") {
        // A new file with panel 7 at 1.100. Panel 2 from the first file must no longer be found.
        projectfixture::openFreshDatabase(QDir(m_home.path()).filePath("other.db3"));
        const int room = projectfixture::addPlace("East", "Ground", "301").roomId;
        QVERIFY(DeviceStore::addPanel(room, 7, "Desk", 1, 100, error));
    }

    QCOMPARE(panelIdAt(100), at100);
    QCOMPARE(panelIdAt(101), at101);
}

void TestDeviceStore::switchReadsTakeTheOldestRow()
{
    // No rows yet: both reads succeed with no value.
    const StoreRead<std::optional<StoredSwitch>> noOccupation = DeviceStore::readOccupation(m_room);
    const StoreRead<std::optional<StoredSwitch>> noMaster = DeviceStore::readMaster(m_room);
    QVERIFY(noOccupation.ok() && !noOccupation->has_value());
    QVERIFY(noMaster.ok() && !noMaster->has_value());

    // The occupation arguments are room, type, subnet, device, channel and status; the master has
    // no type. Each room gets two rows, and the reads must return the first one written.
    QVERIFY(projectfixture::addOccupation(m_room, 1, 2, 20, 5, 2));
    QVERIFY(projectfixture::addOccupation(m_room, 0, 3, 30, 6, 1));
    QVERIFY(projectfixture::addMaster(m_room, 4, 40, 7, 1));
    QVERIFY(projectfixture::addMaster(m_room, 5, 50, 8, 2));

    const std::optional<StoredSwitch> occupation = *DeviceStore::readOccupation(m_room);
    QVERIFY(occupation);
    QCOMPARE(occupation->type, 1);
    QCOMPARE(occupation->subnet, 2);
    QCOMPARE(occupation->device, 20);
    QCOMPARE(occupation->channel, 5);
    QCOMPARE(occupation->status, 2);

    const std::optional<StoredSwitch> master = *DeviceStore::readMaster(m_room);
    QVERIFY(master);
    QCOMPARE(master->subnet, 4);
    QCOMPARE(master->device, 40);
    QCOMPARE(master->channel, 7);
    QCOMPARE(master->status, 1);
    // The other room has no master row.
    QVERIFY(!DeviceStore::readMaster(m_otherRoom)->has_value());
}

void TestDeviceStore::savingASwitch_data()
{
    QTest::addColumn<bool>("occupation");
    QTest::newRow("occupancy sensor") << true;
    QTest::newRow("master switch") << false;
}

void TestDeviceStore::savingASwitch()
{
    QFETCH(bool, occupation);
    const QString table = occupation ? "tbl_occupation" : "tbl_master";
    QString error;
    // The occupancy sensor is always saved with type 1 here, which the read checks later.
    auto save = [&](int subnet, int device, int channel) {
        return occupation ? DeviceStore::saveOccupation(m_room, 1, subnet, device, channel, error)
                          : DeviceStore::saveMaster(m_room, subnet, device, channel, error);
    };
    // The read dereferences its result, so it assumes the read succeeded.
    auto read = [&] { return *(occupation ? DeviceStore::readOccupation(m_room) : DeviceStore::readMaster(m_room)); };

    // The first save inserts the room's only row.
    QVERIFY(save(1, 10, 3));
    QCOMPARE(rowCount(table), 1);
    QCOMPARE(read()->device, 10);

    // A status the device reported goes back to "not known" with a new address.
    QVERIFY(gDatabase.execSql(QString("update %1 set status=2").arg(table)));
    // The second save rewrites the same row with the new address instead of adding one.
    QVERIFY(save(2, 20, 4));
    QCOMPARE(rowCount(table), 1);
    const std::optional<StoredSwitch> stored = read();
    QVERIFY(stored);
    QCOMPARE(stored->type, occupation ? 1 : 0);
    QCOMPARE(stored->subnet, 2);
    QCOMPARE(stored->device, 20);
    QCOMPARE(stored->channel, 4);
    QCOMPARE(stored->status, 0);
    QCOMPARE(rowCount(table, "room_id=?", {m_room}), 1);

    // Removing deletes the room's row.
    QVERIFY(occupation ? DeviceStore::removeOccupation(m_room, error) : DeviceStore::removeMaster(m_room, error));
    QCOMPARE(rowCount(table), 0);
    // Removing what is not there is no failure.
    QVERIFY(occupation ? DeviceStore::removeOccupation(m_room, error) : DeviceStore::removeMaster(m_room, error));
}

void TestDeviceStore::refusedSwitchSave_data()
{
    QTest::addColumn<bool>("occupation");
    QTest::addColumn<QString>("kind");
    // existing makes the save update a row that is there, or leaves the table empty so it must
    // insert. The delete rows test removal of an existing row.
    QTest::addColumn<bool>("existing");

    QTest::newRow("sensor insert") << true << QString("insert") << false;
    QTest::newRow("sensor update") << true << QString("update") << true;
    QTest::newRow("sensor delete") << true << QString("delete") << true;
    QTest::newRow("master insert") << false << QString("insert") << false;
    QTest::newRow("master update") << false << QString("update") << true;
    QTest::newRow("master delete") << false << QString("delete") << true;
}

void TestDeviceStore::refusedSwitchSave()
{
    QFETCH(bool, occupation);
    QFETCH(QString, kind);
    QFETCH(bool, existing);
    const QString table = occupation ? "tbl_occupation" : "tbl_master";

    if (existing)
        QVERIFY(occupation ? projectfixture::addOccupation(m_room, 0, 1, 10, 5, 2)
                           : projectfixture::addMaster(m_room, 1, 10, 5, 2));
    const QStringList before = dump(table);
    // Only the kind of write the save needs is refused.
    refuse(kind, table);

    QString error;
    bool stored = false;
    if (kind == "delete")
        stored = occupation ? DeviceStore::removeOccupation(m_room, error) : DeviceStore::removeMaster(m_room, error);
    else
        stored = occupation ? DeviceStore::saveOccupation(m_room, 1, 2, 20, 6, error)
                            : DeviceStore::saveMaster(m_room, 2, 20, 6, error);
    QVERIFY(!stored);
    QVERIFY(error.contains("refused"));
    // The failed write leaves the table row for row as it was.
    QCOMPARE(dump(table), before);
}

void TestDeviceStore::statusGoesToEveryRowOfTheAddress()
{
    // Occupancy rows at 2.20 channel 5 in both rooms, one of them type 0. Master rows at 3.30 on
    // channel 1 in m_room and channel 2 in the other room, both with status 0.
    QVERIFY(projectfixture::addOccupation(m_room, 1, 2, 20, 5));
    QVERIFY(projectfixture::addOccupation(m_otherRoom, 1, 2, 20, 5));
    QVERIFY(projectfixture::addOccupation(m_otherRoom, 0, 2, 20, 5));
    QVERIFY(projectfixture::addMaster(m_room, 3, 30, 1));
    QVERIFY(projectfixture::addMaster(m_otherRoom, 3, 30, 2));

    QString error;
    // Status 2 for type 1 at 2.20 channel 5 reaches both type 1 rows, whatever their room, and not
    // the type 0 row.
    QVERIFY(DeviceStore::storeOccupationStatus(2, 2, 20, 5, 1, error));
    QCOMPARE(rowCount("tbl_occupation", "status=2"), 2);
    QCOMPARE(rowCount("tbl_occupation", "status=2 and occupation_type=0"), 0);

    // Status 1 at 3.30 channel 2 reaches only the other room's master; m_room's row on channel 1
    // keeps status 0.
    QVERIFY(DeviceStore::storeMasterStatus(1, 3, 30, 2, error));
    QCOMPARE(rowCount("tbl_master", "status=1"), 1);
    QCOMPARE((*DeviceStore::readMaster(m_otherRoom))->status, 1);
    QCOMPARE((*DeviceStore::readMaster(m_room))->status, 0);
}

void TestDeviceStore::refusedStatusIsReported()
{
    QVERIFY(projectfixture::addOccupation(m_room, 1, 2, 20, 5));
    QVERIFY(projectfixture::addMaster(m_room, 3, 30, 1));
    refuse("update", "tbl_occupation");
    refuse("update", "tbl_master");

    QString error;
    // With updates refused, both status writes fail with the trigger's text and every status stays
    // 0.
    QVERIFY(!DeviceStore::storeOccupationStatus(2, 2, 20, 5, 1, error));
    QVERIFY(error.contains("refused"));
    error.clear();
    QVERIFY(!DeviceStore::storeMasterStatus(2, 3, 30, 1, error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(rowCount("tbl_occupation", "status=0"), 1);
    QCOMPARE(rowCount("tbl_master", "status=0"), 1);
}

void TestDeviceStore::refreshTimes()
{
    // A key never stored succeeds with no value.
    const StoreRead<std::optional<QString>> none = DeviceStore::readLastUpdateTime("all_lightings");
    QVERIFY(none.ok());
    QVERIFY(!none->has_value());

    QString error;
    // Storing a key again replaces its time, so three stores on two keys leave two rows.
    QVERIFY(DeviceStore::storeLastUpdateTime("all_lightings", "Mon Dec 7 10:00:00 2026", error));
    QVERIFY(DeviceStore::storeLastUpdateTime("3_lighting", "Mon Dec 7 10:01:00 2026", error));
    QVERIFY(DeviceStore::storeLastUpdateTime("all_lightings", "Mon Dec 7 10:02:00 2026", error));
    QVERIFY(error.isEmpty());
    QCOMPARE(rowCount("tbl_last_update"), 2);
    QCOMPARE(*DeviceStore::readLastUpdateTime("all_lightings"), std::optional<QString>("Mon Dec 7 10:02:00 2026"));
    QCOMPARE(*DeviceStore::readLastUpdateTime("3_lighting"), std::optional<QString>("Mon Dec 7 10:01:00 2026"));

    // A key is text, taken as given.
    QVERIFY(DeviceStore::storeLastUpdateTime("it's 100%", "t", error));
    QCOMPARE(*DeviceStore::readLastUpdateTime("it's 100%"), std::optional<QString>("t"));
}

void TestDeviceStore::refusedRefreshTimeKeepsTheOldOne()
{
    QString error;
    QVERIFY(DeviceStore::storeLastUpdateTime("all_lightings", "before", error));
    // Both kinds are refused, so neither an existing key (update) nor a new key (insert) can be
    // written.
    refuse("update", "tbl_last_update");
    refuse("insert", "tbl_last_update");

    QVERIFY(!DeviceStore::storeLastUpdateTime("all_lightings", "after", error));
    QVERIFY(error.contains("refused"));
    error.clear();
    QVERIFY(!DeviceStore::storeLastUpdateTime("3_lighting", "after", error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(*DeviceStore::readLastUpdateTime("all_lightings"), std::optional<QString>("before"));
    // The table keeps only the first key with its old time.
    QCOMPARE(rowCount("tbl_last_update"), 1);
}

void TestDeviceStore::keptRefreshTimesReadBackAndReachTheirFile()
{
    // Counts rows holding exactly this key and this time.
    const auto stored = [](const QString &key, const QString &time) {
        return rowCount("tbl_last_update", "last_update_id=? and last_update_time=?", {key, time});
    };
    QString error;
    QVERIFY(DeviceStore::storeLastUpdateTime("all_lightings", "before", error));
    // Kept times stay in memory. Reads return them at once, while the file still holds "before"
    // and has no row for all_airConditioners.
    DeviceStore::keepLastUpdateTime("all_lightings", "kept 1");
    DeviceStore::keepLastUpdateTime("all_airConditioners", "kept 2");
    QVERIFY(DeviceStore::hasKeptLastUpdateTimes());
    // Read back at once, before they are in the file.
    QCOMPARE(*DeviceStore::readLastUpdateTime("all_lightings"), std::optional<QString>("kept 1"));
    QCOMPARE(*DeviceStore::readLastUpdateTime("all_airConditioners"), std::optional<QString>("kept 2"));
    QCOMPARE(stored("all_lightings", "before"), 1);
    QCOMPARE(rowCount("tbl_last_update"), 1);

    // Storing writes every kept time and empties the kept set, leaving two rows.
    QVERIFY(DeviceStore::storeKeptLastUpdateTimes(error));
    QVERIFY(error.isEmpty());
    QVERIFY(!DeviceStore::hasKeptLastUpdateTimes());
    QCOMPARE(stored("all_lightings", "kept 1"), 1);
    QCOMPARE(stored("all_airConditioners", "kept 2"), 1);
    QCOMPARE(rowCount("tbl_last_update"), 2);

    // A time stored at once supersedes the one kept for its key.
    DeviceStore::keepLastUpdateTime("all_lightings", "kept 3");
    QVERIFY(DeviceStore::storeLastUpdateTime("all_lightings", "stored 4", error));
    QVERIFY(DeviceStore::storeKeptLastUpdateTimes(error));
    QCOMPARE(stored("all_lightings", "stored 4"), 1);
    QCOMPARE(*DeviceStore::readLastUpdateTime("all_lightings"), std::optional<QString>("stored 4"));

    // What is kept goes into its file before the connection closes, or moves to another project's file.
    const QString path = gDatabase.databaseName();
    // Closing writes "kept 5" into the file, giving a third key.
    DeviceStore::keepLastUpdateTime("all_floorHeatings", "kept 5");
    gDatabase.close();
    QVERIFY(!DeviceStore::hasKeptLastUpdateTimes());
    QCOMPARE(stored("all_floorHeatings", "kept 5"), 1);
    // Switching to other.db3 writes "kept 6" into the file being left. After reopening that file
    // it holds "kept 6" under the same key, still three rows.
    DeviceStore::keepLastUpdateTime("all_floorHeatings", "kept 6");
    gDatabase.setDatabaseName(QDir(m_home.path()).filePath("other.db3"));
    QVERIFY(!DeviceStore::hasKeptLastUpdateTimes());
    gDatabase.close();
    gDatabase.setDatabaseName(path);
    QCOMPARE(stored("all_floorHeatings", "kept 6"), 1);
    QCOMPARE(rowCount("tbl_last_update"), 3);
}

void TestDeviceStore::refusedKeptRefreshTimeKeepsTheOldOne()
{
    QString error;
    QVERIFY(DeviceStore::storeLastUpdateTime("all_lightings", "before", error));
    refuse("update", "tbl_last_update");
    refuse("insert", "tbl_last_update");

    DeviceStore::keepLastUpdateTime("all_lightings", "after");
    DeviceStore::keepLastUpdateTime("3_lighting", "after");
    // Both kept times fail under the refusals, and the error carries the trigger's text.
    QVERIFY(!DeviceStore::storeKeptLastUpdateTimes(error));
    QVERIFY(error.contains("refused"));
    // Given up, as a time stored at once would be: the old one stays, and nothing is tried again.
    QVERIFY(!DeviceStore::hasKeptLastUpdateTimes());
    QCOMPARE(*DeviceStore::readLastUpdateTime("all_lightings"), std::optional<QString>("before"));
    // The new key 3_lighting was never written, so reading it succeeds with no value.
    QVERIFY(!DeviceStore::readLastUpdateTime("3_lighting")->has_value());
    QCOMPARE(rowCount("tbl_last_update"), 1);
}

QTEST_GUILESS_MAIN(TestDeviceStore)
#include "tst_devicestore.moc"
