// Loading a room's device records: statements, order, corrections of stored rows and unpacking of packed levels.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/sqltransaction.h"
#include "model/devicerecordloaders.h"
#include "tests/support/projectfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <functional>

using namespace projectfixture;

namespace {

using Setup = std::function<void(int roomId)>;
using Describe = std::function<QString(int roomId)>;

// One line of text per record joined by " | " lets a whole list be checked in one QCOMPARE, with
// every field shown when it fails.
QString describeAirConditioners(const QList<airConditionerRecord> &records)
{
    QStringList parts;
    for (const airConditionerRecord &ac : records)
        parts << QString::asprintf("no=%d cool=%d heat=%d auto=%d dry=%d high=%s low=%s", ac.air_conditioner_no,
                                   ac.current_cool_temperature, ac.current_heat_temperature,
                                   ac.current_auto_temperature, ac.current_dry_temperature, ac.high_limit,
                                   ac.low_limit);
    return parts.join(" | ");
}

// Each light shows all LightRecordRows channel rows as [rgb:subnet/device/channel bBrightness
// vVersion], so rows that are left empty show up as zeros.
QString describeLights(const QList<lightRecord> &records)
{
    QStringList parts;
    for (const lightRecord &l : records) {
        QString text = QString::asprintf("id=%d type=%d", l.light_id, l.light_type);
        for (int i = 0; i < LightRecordRows; ++i)
            text += QString::asprintf(" [%d:%d/%d/%d b%d v%s]", l.rgb[i], l.subnet_id[i], l.device_id[i], l.channel[i],
                                      l.brightness[i], l.version[i]);
        parts << text;
    }
    return parts.join(" | ");
}

QString describeOccupationMaster(const occupationMasterRecord &r)
{
    return QString::asprintf("room=%d occ=%d:%d/%d/%d s%d master=%d/%d/%d s%d", r.room_id, r.occupation_type,
                             r.occupation_subnet_id, r.occupation_device_id, r.occupation_channel, r.occupation_status,
                             r.master_subnet_id, r.master_device_id, r.master_channel, r.master_status);
}

// All four set points get one value, and the limits are three numbers joined by '-', so a
// correction of either shows up in the text.
AirConditionerRow acRow(int number, int type, int setPoint)
{
    AirConditionerRow row;
    row.number = number;
    row.type = type;
    row.coolTemperature = row.heatTemperature = row.autoTemperature = row.dryTemperature = setPoint;
    row.highLimit = "28-29-30";
    row.lowLimit = "18-19-20";
    return row;
}

LightRow lightRow(int lightId, int type, int rgb, int subnet, int device, int channel, const QVariant &brightness)
{
    LightRow row;
    row.lightId = lightId;
    row.type = type;
    row.rgb = rgb;
    row.subnet = subnet;
    row.device = device;
    row.channel = channel;
    row.brightness = brightness;
    return row;
}

// The loaders are wrapped in Describe so each data row picks what is loaded; floor heatings use
// the air-conditioner text because they load as airConditionerRecord.
const Describe airConditioners = [](int roomId) { return describeAirConditioners(loadAirConditionerRecords(roomId)); };
const Describe floorHeatings = [](int roomId) { return describeAirConditioners(loadFloorHeatingRecords(roomId)); };
const Describe lights = [](int roomId) { return describeLights(loadLightRecords(roomId)); };
const Describe occupationMaster = [](int roomId) {
    return describeOccupationMaster(loadOccupationMasterRecord(roomId));
};

} // namespace

// The std::function types need metatypes to be used as QTest data columns.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Describe)

class TestDeviceRecordLoaders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loads_data();
    void loads();
    void manyRoomsLoadAsEachAlone_data();
    void manyRoomsLoadAsEachAlone();
    void airConditionerFieldsAndRoom();
    void moodsInOrderWithEveryField();
    void textsCutAtACharacterBoundary();
    void packedFormsRoundTrip();

private:
    QScopedPointer<QTemporaryDir> dir;
    int roomId = 0;
};

void TestDeviceRecordLoaders::init()
{
    dir.reset(new QTemporaryDir);
    gAppDirPath = dir->path();
    openFreshDatabase(QDir(dir->path()).filePath("loaders.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    QVERIFY(roomId > 0);
}

void TestDeviceRecordLoaders::loads_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Describe>("describe");
    QTest::addColumn<QString>("expected");

    // Type 1 is the infra-red kind and type 0 the two-way kind, as the row names use them.
    auto ac = [](int number, int type, int setPoint) {
        return Setup([=](int room) { QVERIFY(addAirConditioner(room, acRow(number, type, setPoint))); });
    };
    // For infra-red units, set points 17 and 30 are kept while 16, 31 and 0 all load as 26; a
    // two-way unit keeps even 0.
    QTest::newRow("infra-red set point 16 loads as 26")
        << ac(0, 1, 16) << airConditioners << "no=0 cool=26 heat=26 auto=26 dry=26 high=28-29-30 low=18-19-20";
    QTest::newRow("infra-red set point 17 kept")
        << ac(0, 1, 17) << airConditioners << "no=0 cool=17 heat=17 auto=17 dry=17 high=28-29-30 low=18-19-20";
    QTest::newRow("infra-red set point 30 kept")
        << ac(1, 1, 30) << airConditioners << "no=1 cool=30 heat=30 auto=30 dry=30 high=28-29-30 low=18-19-20";
    QTest::newRow("infra-red set point 31 loads as 26")
        << ac(0, 1, 31) << airConditioners << "no=0 cool=26 heat=26 auto=26 dry=26 high=28-29-30 low=18-19-20";
    QTest::newRow("infra-red set point 0 loads as 26")
        << ac(0, 1, 0) << airConditioners << "no=0 cool=26 heat=26 auto=26 dry=26 high=28-29-30 low=18-19-20";
    QTest::newRow("two-way set point 0 kept")
        << ac(0, 0, 0) << airConditioners << "no=0 cool=0 heat=0 auto=0 dry=0 high=28-29-30 low=18-19-20";

    auto emptyLimits = [](int number, int type) {
        return Setup([=](int room) {
            AirConditionerRow row = acRow(number, type, 24);
            row.highLimit.clear();
            row.lowLimit.clear();
            QVERIFY(addAirConditioner(room, row));
        });
    };
    // Empty limits are filled by kind: infra-red 30-30-30 and 17-17-17, two-way 60-60-60 and
    // 0-0-0, a floor heating a single 60 and 0.
    QTest::newRow("infra-red empty limits")
        << emptyLimits(0, 1) << airConditioners << "no=0 cool=24 heat=24 auto=24 dry=24 high=30-30-30 low=17-17-17";
    QTest::newRow("two-way empty limits")
        << emptyLimits(0, 0) << airConditioners << "no=0 cool=24 heat=24 auto=24 dry=24 high=60-60-60 low=0-0-0";
    QTest::newRow("floor heating empty limits")
        << emptyLimits(2, 1) << floorHeatings << "no=2 cool=24 heat=24 auto=24 dry=24 high=60 low=0";
    // Limits that are not empty stay as stored, even when they are not numbers.
    QTest::newRow("limit that does not parse is kept") << Setup([](int room) {
        AirConditionerRow row = acRow(0, 1, 24);
        row.highLimit = "hot";
        row.lowLimit = "-";
        QVERIFY(addAirConditioner(room, row));
    }) << airConditioners << "no=0 cool=24 heat=24 auto=24 dry=24 high=hot low=-";
    // Rows are written as 2, 1, 0 and still load as air conditioners 0 then 1; number 2 loads as
    // the floor heating, as the next row shows.
    QTest::newRow("three rows numbered 0, 1, 2: two air conditioners")
        << Setup([](int room) {
               for (int number : {2, 1, 0})
                   QVERIFY(addAirConditioner(room, acRow(number, 0, 20 + number)));
           })
        << airConditioners
        << "no=0 cool=20 heat=20 auto=20 dry=20 high=28-29-30 low=18-19-20 | "
           "no=1 cool=21 heat=21 auto=21 dry=21 high=28-29-30 low=18-19-20";
    QTest::newRow("three rows numbered 0, 1, 2: one floor heating") << Setup([](int room) {
        for (int number : {0, 1, 2})
            QVERIFY(addAirConditioner(room, acRow(number, 0, 20 + number)));
    }) << floorHeatings << "no=2 cool=22 heat=22 auto=22 dry=22 high=28-29-30 low=18-19-20";
    // An air conditioner with subnet and device 0 still loads, unlike the lights further down.
    QTest::newRow("air conditioner without an address still loads") << Setup([](int room) {
        AirConditionerRow row = acRow(0, 0, 24);
        row.subnet = 0;
        row.device = 0;
        QVERIFY(addAirConditioner(room, row));
    }) << airConditioners << "no=0 cool=24 heat=24 auto=24 dry=24 high=28-29-30 low=18-19-20";
    // Both devices belong to room+1, so the loaded text for the room is empty.
    QTest::newRow("other rooms are not loaded") << Setup([](int room) {
        QVERIFY(addAirConditioner(room + 1, acRow(0, 0, 24)));
        QVERIFY(addLight(room + 1, lightRow(1, 1, 0, 1, 10, 1, 50)));
    }) << Describe([](int room) { return airConditioners(room) + lights(room); })
                                                << "";

    // 30*65536 + 80*256 + 160 = 1986720 unpacks into brightness 30, 80 and 160 in the first three
    // channel rows; only the first row carries an address.
    QTest::newRow("HSB light unpacked") << Setup([](int room) {
        QVERIFY(addLight(room, lightRow(1, 6, 0, 1, 10, 2, 30 * 65536 + 80 * 256 + 160)));
    }) << lights << "id=1 type=6 [0:1/10/2 b30 v] [0:0/0/0 b80 v] [0:0/0/0 b160 v] [0:0/0/0 b0 v]";
    // 50*256 + 20 = 12820 unpacks into 50 and 20 in the first two rows.
    QTest::newRow("DALI DT8 light unpacked")
        << Setup([](int room) { QVERIFY(addLight(room, lightRow(1, 8, 0, 1, 10, 2, 50 * 256 + 20))); }) << lights
        << "id=1 type=8 [0:1/10/2 b50 v] [0:0/0/0 b20 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v]";
    // A light with subnet 0 or device 0 is left out; only light 3 remains.
    QTest::newRow("lights without subnet or device are not loaded") << Setup([](int room) {
        QVERIFY(addLight(room, lightRow(1, 1, 0, 0, 10, 1, 10)));
        QVERIFY(addLight(room, lightRow(2, 1, 0, 1, 0, 1, 20)));
        QVERIFY(addLight(room, lightRow(3, 1, 0, 1, 12, 1, 30)));
    }) << lights << "id=3 type=1 [0:1/12/1 b30 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v]";
    // Lights load by light_id (1 before 2). Light 2 is type 0, so its row with rgb 2 is neither a
    // light of its own nor a second channel row.
    QTest::newRow("lights by light_id, channel rows not on their own")
        << Setup([](int room) {
               QVERIFY(addLight(room, lightRow(2, 0, 0, 1, 11, 1, 100)));
               QVERIFY(addLight(room, lightRow(1, 7, 0, 1, 10, 1, 0)));
               QVERIFY(addLight(room, lightRow(2, 0, 2, 1, 11, 2, 5)));
           })
        << lights
        << "id=1 type=7 [0:1/10/1 b0 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v] | "
           "id=2 type=0 [0:1/11/1 b100 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v]";
    // Type 2 rows with rgb 1, 2 and 4 fill slots 0, 1 and 3 with their own address and version;
    // slot 2 stays empty.
    QTest::newRow("RGB light: missing blue row stays zero, white from its own row") << Setup([](int room) {
        LightRow red = lightRow(4, 2, 1, 1, 10, 1, 11);
        red.version = "R1";
        QVERIFY(addLight(room, red));
        LightRow green = lightRow(4, 2, 2, 1, 10, 2, 22);
        green.version = "G1";
        QVERIFY(addLight(room, green));
        LightRow white = lightRow(4, 2, 4, 2, 20, 7, 44);
        white.version = "W1";
        QVERIFY(addLight(room, white));
    }) << lights << "id=4 type=2 [1:1/10/1 b11 vR1] [2:1/10/2 b22 vG1] [0:0/0/0 b0 v] [4:2/20/7 b44 vW1]";
    // A NULL brightness and the text "bright" both load as 0.
    QTest::newRow("NULL and text that is not a number read as 0")
        << Setup([](int room) {
               QVERIFY(addLight(room, lightRow(1, 1, 0, 1, 10, 1, QVariant())));
               QVERIFY(addLight(room, lightRow(2, 1, 0, 1, 10, 2, "bright")));
           })
        << lights
        << "id=1 type=1 [0:1/10/1 b0 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v] | "
           "id=2 type=1 [0:1/10/2 b0 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v] [0:0/0/0 b0 v]";

    QTest::newRow("no occupancy or master row")
        << Setup([](int) {}) << occupationMaster << "room=%1 occ=0:0/0/0 s0 master=0/0/0 s0";
    // Subnet 257 and channel 261 load as 1 and 5, their low 8 bits; with no master row, the master
    // part stays zero.
    QTest::newRow("values cut to 8 bits, master missing")
        << Setup([](int room) { QVERIFY(addOccupation(room, 1, 257, 3, 261, 2)); }) << occupationMaster
        << "room=%1 occ=1:1/3/5 s2 master=0/0/0 s0";
    // Ids are given so that the rows with the lowest ids, occupation 4 and master 3, are written
    // second and must still be the ones chosen.
    QTest::newRow("the lowest id is the room's row") << Setup([](int room) {
        QVERIFY(insertRow("tbl_occupation",
                          {{"id", 9}, {"occupation_type", 0}, {"subnet_id", 9}, {"device_id", 9}, {"room_id", room}}));
        QVERIFY(insertRow("tbl_occupation",
                          {{"id", 4}, {"occupation_type", 1}, {"subnet_id", 4}, {"device_id", 4}, {"room_id", room}}));
        QVERIFY(insertRow("tbl_master", {{"id", 7}, {"subnet_id", 7}, {"device_id", 7}, {"room_id", room}}));
        QVERIFY(insertRow("tbl_master",
                          {{"id", 3}, {"subnet_id", 3}, {"device_id", 3}, {"channel", 1}, {"room_id", room}}));
    }) << occupationMaster << "room=%1 occ=1:4/4/0 s0 master=3/3/1 s0";
}

void TestDeviceRecordLoaders::loads()
{
    QFETCH(Setup, setup);
    QFETCH(Describe, describe);
    QFETCH(QString, expected);
    setup(roomId);
    // Rows about occupancy give the room id as %1 because it is only known once init() has run.
    if (expected.contains("%1"))
        expected = expected.arg(roomId);
    QCOMPARE(describe(roomId), expected);
}

// The expected column is filled but not read; each case is checked by comparing a read of many
// rooms with reads of each room alone.
void TestDeviceRecordLoaders::manyRoomsLoadAsEachAlone_data()
{
    // Every case above, read among other rooms; and reads that fail.
    loads_data();
    // With tables dropped, the many-rooms read and the single-room reads must fail the same way.
    QTest::newRow("occupancy and master tables missing") << Setup([](int room) {
        QVERIFY(addLight(room, lightRow(1, 1, 0, 1, 10, 1, 50)));
        QVERIFY(gDatabase.execSql("drop table tbl_occupation"));
        QVERIFY(gDatabase.execSql("drop table tbl_master"));
    }) << lights << QString();
    QTest::newRow("light and climate tables missing") << Setup([](int room) {
        QVERIFY(addOccupation(room, 1, 2, 3, 4, 2));
        QVERIFY(gDatabase.execSql("drop table tbl_light"));
        QVERIFY(gDatabase.execSql("drop table tbl_air_conditioner"));
    }) << lights << QString();
}

void TestDeviceRecordLoaders::manyRoomsLoadAsEachAlone()
{
    QFETCH(Setup, setup);
    // Rooms around the one of the case, each with devices of every kind, more of them than one statement asks for:
    // an RGB light with its channel rows (the white row stored twice: the first counts), a dimmer, an infra-red air
    // conditioner with empty limits, a floor heating, an occupancy sensor and a master switch.
    QVector<int> ids;
    SqlTransaction transaction;
    QVERIFY(transaction.isOpen());
    // Their rows after the ids a case gives its own (a row of no room holds the place).
    QVERIFY(insertRow("tbl_occupation", {{"id", 100}, {"room_id", -1}}));
    QVERIFY(insertRow("tbl_master", {{"id", 100}, {"room_id", -1}}));
    // 45 rooms with ids 1000 + 7*i, each holding every device kind.
    for (int i = 0; i < 45; ++i) {
        const int room = 1000 + 7 * i;
        LightRow red = lightRow(1, 2, 1, 2, i + 1, 1, i);
        red.remark = QString("RGB %1").arg(i);
        QVERIFY(addLight(room, red));
        QVERIFY(addLight(room, lightRow(1, 2, 2, 2, i + 1, 2, i + 1)));
        // Only even rooms have a blue row, so an empty slot 2 also turns up among the rooms
        // around.
        if (i % 2 == 0)
            QVERIFY(addLight(room, lightRow(1, 2, 3, 2, i + 1, 3, i + 2)));
        QVERIFY(addLight(room, lightRow(1, 2, 4, 2, i + 1, 4, i + 3)));
        // The second white row (channel 5, brightness i+4) must not replace the first; room 1000
        // shows [4:2/1/4 b3].
        QVERIFY(addLight(room, lightRow(1, 2, 4, 2, i + 1, 5, i + 4)));
        QVERIFY(addLight(room, lightRow(2, 1, 0, 3, i + 1, 1, 100 - i)));
        // The set point 10+i starts below 17, so room 1000 loads 26, and its empty high limit
        // loads as 30-30-30.
        AirConditionerRow ac = acRow(i % 2, 1, 10 + i);
        ac.highLimit.clear();
        QVERIFY(addAirConditioner(room, ac));
        QVERIFY(addAirConditioner(room, acRow(2 + i % 2, 0, 20 + i)));
        QVERIFY(addOccupation(room, i % 2, 4, i + 1, 1, i % 3));
        QVERIFY(addMaster(room, 5, i + 1, 2, (i + 1) % 3));
        ids.append(room);
    }
    QVERIFY(transaction.commit());
    // The case's room goes into the middle of the list and room+1 at the end, so the rows of the
    // case are read among others, including those for room+1.
    ids.insert(20, roomId);
    ids.append(roomId + 1);
    // The rooms around hold what they were given, so the comparisons below compare something.
    const RoomDeviceRecords first = loadRoomsDeviceRecords({ids.first()}, RoomItemLights).first();
    // Room 1000 (i = 0) expects occupancy type 0, 4/1/1 with status 0, and master 5/1/2 with
    // status (0+1)%3 = 1.
    QCOMPARE(describeOccupationMaster(first.occupancy), QString("room=1000 occ=0:4/1/1 s0 master=5/1/2 s1"));
    QCOMPARE(describeLights(first.lights), QString("id=1 type=2 [1:2/1/1 b0 v] [2:2/1/2 b1 v] [3:2/1/3 b2 v] "
                                                   "[4:2/1/4 b3 v] | id=2 type=1 [0:3/1/1 b100 v] [0:0/0/0 b0 v] "
                                                   "[0:0/0/0 b0 v] [0:0/0/0 b0 v]"));
    QCOMPARE(describeAirConditioners(loadRoomsDeviceRecords({ids.first()}, RoomItemAirConditioners).first().climate),
             QString("no=0 cool=26 heat=26 auto=26 dry=26 high=30-30-30 low=18-19-20"));
    // The case's own rows are written only after the rooms around are in place.
    setup(roomId);

    // Every mode reads the same rooms, and every room read among others must equal its read alone.
    for (const int mode : {RoomItemLights, RoomItemAirConditioners, RoomItemFloorHeatings, RoomItemMoods}) {
        const QVector<RoomDeviceRecords> read = loadRoomsDeviceRecords(ids, mode);
        QCOMPARE(read.size(), ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            const RoomDeviceRecords alone = loadRoomDeviceRecords(ids.at(i), mode);
            const RoomDeviceRecords &among = read.at(i);
            QCOMPARE(among.roomId, ids.at(i));
            QCOMPARE(describeOccupationMaster(among.occupancy), describeOccupationMaster(alone.occupancy));
            QCOMPARE(among.lights.size(), alone.lights.size());
            for (int k = 0; k < alone.lights.size(); ++k)
                QVERIFY(std::memcmp(&among.lights.at(k), &alone.lights.at(k), sizeof(lightRecord)) == 0);
            QCOMPARE(among.climate.size(), alone.climate.size());
            for (int k = 0; k < alone.climate.size(); ++k)
                QVERIFY(std::memcmp(&among.climate.at(k), &alone.climate.at(k), sizeof(airConditionerRecord)) == 0);
        }
    }
}

void TestDeviceRecordLoaders::airConditionerFieldsAndRoom()
{
    // Every stored field gets a value different from the defaults, so a field that is read from
    // the wrong column shows up.
    AirConditionerRow row = acRow(1, 0, 22);
    row.remark = "Bedroom AC";
    row.status = 1;
    row.mode = 3;
    row.speed = 2;
    row.temperature = 19;
    row.temperatureUnit = 1;
    row.function = "cool,heat";
    row.roomTemperature = 77;
    row.roomTemperatureType = 1;
    row.originalType = 0x1234;
    row.version = "v2.1";
    row.subnet = 3;
    row.device = 31;
    row.channel = 2;
    QVERIFY(addAirConditioner(roomId, row));
    const QList<airConditionerRecord> records = loadAirConditionerRecords(roomId);
    QCOMPARE(records.size(), 1);
    const airConditionerRecord &ac = records.first();
    QCOMPARE(QByteArray(ac.remark), QByteArray("Bedroom AC"));
    QCOMPARE(ac.status, 1);
    QCOMPARE(ac.mode, 3);
    QCOMPARE(ac.speed, 2);
    QCOMPARE(ac.current_temperature, 19);
    QCOMPARE(ac.temperature_unit, 1);
    QCOMPARE(QByteArray(ac.function), QByteArray("cool,heat"));
    QCOMPARE(ac.room_temperature, 77);
    QCOMPARE(ac.room_temperature_type, 1);
    QCOMPARE(ac.original_type, 0x1234);
    QCOMPARE(QByteArray(ac.version), QByteArray("v2.1"));
    QCOMPARE(ac.subnet_id, 3);
    QCOMPARE(ac.device_id, 31);
    QCOMPARE(ac.channel, 2);
    QCOMPARE(ac.room_id, roomId);
    // Runtime fields start at zero.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ac.modeSupported[i], 0);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(ac.speedSupported[i], 0);
}

void TestDeviceRecordLoaders::moodsInOrderWithEveryField()
{
    // Moods written as 2 then 1 must load as 1 then 2, with room+1's mood left out.
    QVERIFY(addMood(roomId, 2, "Evening", "mood_02", {0, 1, 0, 1, 0, 1, 0, 1}));
    QVERIFY(addMood(roomId, 1, "Morning", "mood_01", {1, 0, 1, 0, 1, 0, 1, 0}));
    QVERIFY(addMood(roomId + 1, 1, "Elsewhere"));
    const QList<moodRecord> moods = loadMoodRecords(roomId);
    QCOMPARE(moods.size(), 2);
    QCOMPARE(moods[0].mood_id, 1);
    QCOMPARE(QByteArray(moods[0].mood_name), QByteArray("Morning"));
    QCOMPARE(QByteArray(moods[0].mood_icon_name), QByteArray("mood_01"));
    const moodRecord &m = moods[1];
    QCOMPARE(m.mood_id, 2);
    QCOMPARE(m.room_id, roomId);
    // The eight flags alternate, so any two swapped fields change the list.
    const QList<int> flags = {m.light_bool,       m.ac1_bool,     m.ac2_bool,   m.floor_heat1_bool,
                              m.floor_heat2_bool, m.curtain_bool, m.audio_bool, m.diy_bool};
    QCOMPARE(flags, QList<int>({0, 1, 0, 1, 0, 1, 0, 1}));
}

void TestDeviceRecordLoaders::textsCutAtACharacterBoundary()
{
    // 126 bytes of ASCII then a two-byte character: the character does not fit in 127 bytes and is left out whole.
    const QString longRemark = QString(126, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9"
                                                                                  "bc");
    LightRow row = lightRow(1, 1, 0, 1, 10, 1, 0);
    row.remark = longRemark;
    // 62 bytes of 'x' plus a three-byte character make 65 bytes: the character is left out,
    // leaving 62 bytes.
    row.iconOn = QString(62, QLatin1Char('x')) + QString::fromUtf8("\xE2\x82\xAC"); // 65 bytes, field 63
    row.version = QString(70, QLatin1Char('v'));
    QVERIFY(addLight(roomId, row));
    const QList<lightRecord> records = loadLightRecords(roomId);
    QCOMPARE(records.size(), 1);
    const lightRecord &l = records.first();
    QCOMPARE(QByteArray(l.light_remark), QByteArray(126, 'a'));
    QCOMPARE(l.light_remark[126], '\0');
    QCOMPARE(QByteArray(l.icon_name_of_light_on), QByteArray(62, 'x'));
    // Plain ASCII is cut at 63 bytes with a terminator after it, whatever the length stored.
    QCOMPARE(QByteArray(l.version[0]), QByteArray(63, 'v'));
    QCOMPARE(l.version[0][63], '\0');

    QVERIFY(addMood(roomId, 1, QString(200, QChar(0x00E9))));
    const QList<moodRecord> moods = loadMoodRecords(roomId);
    QCOMPARE(moods.size(), 1);
    // 63 two-byte characters fill 126 bytes; the 64th would end past the capacity.
    QCOMPARE(QString::fromUtf8(moods.first().mood_name), QString(63, QChar(0x00E9)));
}

void TestDeviceRecordLoaders::packedFormsRoundTrip()
{
    // These packing functions give the same numbers that the HSB and DT8 rows above store and
    // unpack.
    QCOMPARE(packHsbBrightness(50, 80, 240), 50 * 65536 + 80 * 256 + 240);
    QCOMPARE(packDt8Brightness(50, 20), 50 * 256 + 20);
}

QTEST_MAIN(TestDeviceRecordLoaders)
#include "tst_devicerecordloaders.moc"
