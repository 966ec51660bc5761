// The bus traffic of a mood's playback, recorded whole: every frame as the bytes that leave the station (lead-in,
// addresses, payload, CRC), in the order a device on loopback hears them, with the pauses between them. The
// golden sequences are the traffic playback has always sent; a change to any byte, to the order or to a pause
// fails here.

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/devicerecords.h"
#include "model/moodplayback.h"
#include "model/sessionpace.h"
#include "tests/support/busprobe.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <cstring>

using namespace projectfixture;

namespace {

constexpr quint16 udpPort = 16320;
const QString pauseMark = QStringLiteral("pause 50");

bool openBus()
{
    gNetworkType = LocalNetwork;
    gHostIp = QStringLiteral("127.0.0.2");
    gBroadcastSocket.setPorts(udpPort, udpPort + 10);
    gBroadcastSocket.setKeepAliveInterval(3600 * 1000);
    gBroadcastSocket.setLocalAddress(1, 254);
    return gBroadcastSocket.connectNetwork();
}

bool addLight(int moodId, int roomId, int lightId, int type, int subnet, int device, int channel, int brightness,
              int rgb = 0, int usId = 0)
{
    return insertRow("tbl_mood_light_status", {{"mood_id", moodId},
                                               {"light_id", lightId},
                                               {"light_type", type},
                                               {"light_remark", "Lamp"},
                                               {"subnet_id", subnet},
                                               {"device_id", device},
                                               {"channel", channel},
                                               {"icon_name_of_light_on", "light_01_on"},
                                               {"icon_name_of_light_off", "light_01_off"},
                                               {"brightness", brightness},
                                               {"us_id", usId},
                                               {"fade", 0},
                                               {"rgb", rgb},
                                               {"original_type", 0x0260},
                                               {"room_id", roomId}});
}

// number, type, subnet, device, channel, status, mode, speed, temperature, cool, heat, auto, dry
bool addClimate(int moodId, int roomId, QList<int> v)
{
    return insertRow("tbl_mood_air_conditioner_status", {{"mood_id", moodId},
                                                         {"air_conditioner_no", v.value(0)},
                                                         {"air_conditioner_type", v.value(1)},
                                                         {"remark", "Unit"},
                                                         {"subnet_id", v.value(2)},
                                                         {"device_id", v.value(3)},
                                                         {"channel", v.value(4)},
                                                         {"status", v.value(5)},
                                                         {"mode", v.value(6)},
                                                         {"speed", v.value(7)},
                                                         {"current_temperature", v.value(8)},
                                                         {"current_cool_temperature", v.value(9)},
                                                         {"current_heat_temperature", v.value(10)},
                                                         {"current_auto_temperature", v.value(11)},
                                                         {"current_dry_temperature", v.value(12)},
                                                         {"temperature_unit", 0},
                                                         {"original_type", 0},
                                                         {"room_id", roomId}});
}

} // namespace

class TestMoodPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordedTraffic_data();
    void recordedTraffic();

private:
    // Station frames the recorder has heard (probes left out) as hex, with a pause mark wherever playback paused.
    QStringList trace;
    int heardUpTo = 0;
    void takeHeardFrames();

    // The pace the moods play at: its pauses are taken by the test.
    SessionPace pace;
    QTemporaryDir home;
    SimulatedDevice *recorder = nullptr;
    int roomId = 0;
};

void TestMoodPlayback::takeHeardFrames()
{
    for (; heardUpTo < recorder->received.size(); ++heardUpTo) {
        const QByteArray &frame = recorder->received.at(heardUpTo).data;
        if (!busprobe::isProbe(frame))
            trace << QString::fromLatin1(frame.toHex());
    }
}

void TestMoodPlayback::initTestCase()
{
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
}

void TestMoodPlayback::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(openBus());
    openFreshDatabase(QDir(home.path()).filePath("moods.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    recorder = new SimulatedDevice(1, 99, udpPort);
    recorder->answers = false;
    trace.clear();
    heardUpTo = 0;
    // In place of each sleep: everything sent before the pause is heard first (a probe travels behind it), so
    // the mark stands exactly where playback paused.
    pace.setPauseFunction([this](int milliseconds) {
        QVERIFY(busprobe::reaches(*recorder));
        takeHeardFrames();
        trace << QStringLiteral("pause %1").arg(milliseconds);
    });
}

void TestMoodPlayback::cleanup()
{
    pace.setPauseFunction({});
    delete recorder;
    recorder = nullptr;
}

void TestMoodPlayback::recordedTraffic_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringList>("golden");

    const QString p = pauseMark;
    QTest::newRow("every part of the mood")
        << QList<int>({1, 0, 1, 1, 0, 1, 1, 1})
        << QStringList({
               // lights: on/off; RGB red and green, a blue row without subnet and no white row (a pause in its
               // place); HSB RGB; a scene light at level 0; DALI DT8 level, then colour temperature on channel + 100;
               // an unassigned type (a pause only)
               "7f000002564f56555a4156495a45aaaa0f01feccc20031013203640000c46f",
               p,
               "7f000002564f56555a4156495a45aaaa0f01feccc200310133010a0000033c",
               p,
               "7f000002564f56555a4156495a45aaaa0f01feccc20031013302140000c082",
               p,
               "7f000002564f56555a4156495a45aaaa0f01feccc2003100000000000015d5",
               p,
               p,
               "7f000002564f56555a4156495a45aaaa1001feccc22034013402325000f080d3",
               p,
               "7f000002564f56555a4156495a45aaaa0d01feccc2000201350400ff6d",
               p,
               "7f000002564f56555a4156495a45aaaa0f01feccc200310136013200004c6f",
               p,
               "7f000002564f56555a4156495a45aaaa0f01feccc20031013665140000eb2a",
               p,
               p,
               // air conditioners: two-way on channel 1; infra-red on channel 2 power, mode, fan, set point 26
               "7f000002564f56555a4156495a45aaaa1301feccc2e0ee013c011f12011617180066bb",
               p,
               "7f000002564f56555a4156495a45aaaa0d01feccc2e01c013d6fffdf26",
               p,
               "7f000002564f56555a4156495a45aaaa0d01feccc2e01c013d70ffcc6b",
               p,
               "7f000002564f56555a4156495a45aaaa0d01feccc2e01c013d71ffff5a",
               p,
               "7f000002564f56555a4156495a45aaaa0d01feccc2e01c013d7effef64",
               p,
               // floor heatings: power and set point of channel 1, then of channel 2
               "7f000002564f56555a4156495a45aaaa1001feccc2e3d8013e1401000001756a",
               p,
               "7f000002564f56555a4156495a45aaaa1001feccc2e3d8013e181c000001dc60",
               p,
               "7f000002564f56555a4156495a45aaaa0e01feccc2e3d8013e2314004646",
               p,
               "7f000002564f56555a4156495a45aaaa0e01feccc2e3d8013e2318198033",
               p,
               // free commands by command_id: UPB channel, a type without a frame (a pause only), Modbus coil,
               // scene, universal switch
               "7f000002564f56555a4156495a45aaaa1001feccc2201a0146010102030438f7",
               p,
               p,
               "7f000002564f56555a4156495a45aaaa1001feccc2202a01470506070800942e",
               p,
               "7f000002564f56555a4156495a45aaaa0f01feccc200020148090a0b0cebff",
               p,
               "7f000002564f56555a4156495a45aaaa0f01feccc2e01c014ac8ff00000a72",
               p,
           });
    QTest::newRow("nothing flagged") << QList<int>({0, 0, 0, 0, 0, 1, 1, 0}) << QStringList();
}

void TestMoodPlayback::recordedTraffic()
{
    QFETCH(QList<int>, flags);
    QFETCH(QStringList, golden);

    QVERIFY(addLight(3, roomId, 1, 0, 1, 50, 3, 100));
    QVERIFY(addLight(3, roomId, 2, 2, 1, 51, 1, 10, 1));
    QVERIFY(addLight(3, roomId, 2, 2, 1, 51, 2, 20, 2));
    QVERIFY(addLight(3, roomId, 2, 2, 0, 51, 4, 40, 4));
    QVERIFY(addLight(3, roomId, 3, 6, 1, 52, 2, (50 << 16) | (80 << 8) | 240));
    QVERIFY(addLight(3, roomId, 4, 7, 1, 53, 4, 0, 0, 7));
    QVERIFY(addLight(3, roomId, 5, 8, 1, 54, 1, 50 * 256 + 20));
    QVERIFY(addLight(3, roomId, 6, 3, 1, 55, 1, 100));
    // A two-way unit on channel 1 heating; an infra-red unit on channel 2 cooling at 16 (plays as 26).
    QVERIFY(addClimate(3, roomId, {0, 0, 1, 60, 1, 1, 1, 2, 0, 31, 22, 23, 24}));
    QVERIFY(addClimate(3, roomId, {1, 1, 1, 61, 2, 1, 0, 3, 0, 16, 24, 24, 24}));
    // Floor heatings on channels 1 (on, 28) and 2 (off, 25).
    QVERIFY(addClimate(3, roomId, {2, 0, 1, 62, 1, 1, 0, 0, 28, 24, 24, 24, 24}));
    QVERIFY(addClimate(3, roomId, {3, 0, 1, 62, 2, 0, 0, 0, 25, 24, 24, 24, 24}));
    // Free commands, stored out of order, one of a type without a frame.
    QVERIFY(addMoodCommand(3, roomId, 3, 1, 71, 115, {5, 6, 7, 8}));
    QVERIFY(addMoodCommand(3, roomId, 1, 1, 70, 112, {1, 2, 3, 4}));
    QVERIFY(addMoodCommand(3, roomId, 4, 1, 72, 85, {9, 10, 11, 12}));
    QVERIFY(addMoodCommand(3, roomId, 2, 1, 73, 94, {1, 1, 1, 1}));
    QVERIFY(addMoodCommand(3, roomId, 5, 1, 74, 88, {200, 255, 0, 0}));
    // Rows of another mood and of another room stay silent.
    QVERIFY(addLight(4, roomId, 1, 0, 1, 50, 1, 100));
    QVERIFY(addMoodCommand(3, roomId + 1, 1, 1, 70, 85, {1, 1, 1, 1}));

    playMood(moodWith(3, roomId, flags), pace);
    QVERIFY(busprobe::reaches(*recorder));
    takeHeardFrames();
    QCOMPARE(trace, golden);
}

QTEST_MAIN(TestMoodPlayback)
#include "tst_moodplayback.moc"
