// Every reply opcode the panels read, cut short: a frame whose length byte ends it before the last field its
// handler reads is dropped whole, so neither the CRC bytes that close it nor the bytes a datagram may carry after
// it are read as values, and for the cycle it is no answer. The same reply carrying its fields is taken.
// Frames are handed to the panels as the transport hands them; nothing goes on the bus.

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/devicerecordloaders.h"
#include "panels/acitem.h"
#include "panels/climatepanel.h"
#include "panels/floorheatitem.h"
#include "panels/lightitem.h"
#include "panels/occupationmasteritem.h"
#include "resources/stationresources.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QLabel>
#include <QtTest>

#include <cstring>

using namespace projectfixture;
using panelbus::bytes;

namespace {

constexpr quint8 deviceSubnet = 1;
constexpr quint8 deviceId = 30;

// What a reply can change in a panel: its record, whether its cycle ended, the texts it shows, the device log.
struct Seen
{
    QByteArray record;
    bool finished = false;
    QStringList texts;
    int logRows = 0;

    bool operator==(const Seen &other) const
    {
        return record == other.record && finished == other.finished && texts == other.texts && logRows == other.logRows;
    }
};

template <class Record> QByteArray recordBytes(const Record &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

} // namespace

class TestShortReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cutShortIsNoAnswer_data();
    void cutShortIsNoAnswer();

private:
    QWidget *panel(const QString &kind);
    Seen seen() const;

    QTemporaryDir home;
    QScopedPointer<QWidget> host;
    QWidget *current = nullptr;
    int roomId = 0;
};

void TestShortReplies::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    gBroadcastSocket.setLocalAddress(panelbus::stationSubnet, panelbus::stationDevice);
}

void TestShortReplies::init()
{
    gAppDirPath = home.path();
    QVERIFY(QDir(home.path()).mkpath("database"));
    openFreshDatabase(QDir(home.path()).filePath("short.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    host.reset(new QWidget);
    host->resize(600, 400);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.data()));
}

void TestShortReplies::cleanup()
{
    current = nullptr;
    host.reset();
}

// The panel of kind, of the device deviceSubnet/deviceId, shown and repainted once.
QWidget *TestShortReplies::panel(const QString &kind)
{
    const QStringList lightKinds = {"dimmer", "scene", "hsb"};
    if (lightKinds.contains(kind)) {
        LightRow row;
        row.type = kind == "dimmer" ? LightDimmer : kind == "scene" ? LightScene : LightHsbRgb;
        row.subnet = deviceSubnet;
        row.device = deviceId;
        row.channel = kind == "dimmer" ? 2 : 1;
        row.usId = 5;
        if (!addLight(roomId, row))
            return nullptr;
        auto *item = new LightItem(loadLightRecords(roomId).value(0), false, testframes::dispatcher(), host.data());
        item->show();
        item->updateStatus();
        return item;
    }
    if (kind.startsWith("ac") || kind.startsWith("fh")) {
        AirConditionerRow row;
        row.number = kind.startsWith("ac") ? 0 : 2;
        row.type = kind == "ac-ir" ? AirConditionerInfrared : AirConditionerTwoWay;
        row.subnet = deviceSubnet;
        row.device = deviceId;
        row.channel = kind.endsWith("3") ? 3 : kind.endsWith("2") ? 2 : 1;
        if (!addAirConditioner(roomId, row))
            return nullptr;
        DevicePanel *item = nullptr;
        if (row.number == 0)
            item = new ACItem(loadAirConditionerRecords(roomId).value(0), false, testframes::dispatcher(), host.data());
        else
            item = new FloorHeatItem(loadFloorHeatingRecords(roomId).value(0), false, testframes::dispatcher(),
                                     host.data());
        item->show();
        item->updateStatus();
        return item;
    }
    // The occupancy and master strip: a universal-switch sensor or a relay on channel 2, and a master on
    // channel 2, each alone on the device.
    if (kind == "occupancy switch" && !addOccupation(roomId, OccupationUniversalSwitch, deviceSubnet, deviceId, 1))
        return nullptr;
    if (kind == "occupancy relay" && !addOccupation(roomId, OccupationRelayChannel, deviceSubnet, deviceId, 2))
        return nullptr;
    if (kind == "master" && !addMaster(roomId, deviceSubnet, deviceId, 2))
        return nullptr;
    auto *strip = new OccupationMasterItem(36, 36, testframes::dispatcher(), host.data());
    strip->setDevices(loadOccupationMasterRecord(roomId));
    strip->show();
    return strip;
}

Seen TestShortReplies::seen() const
{
    Seen s;
    s.logRows = rowCount("tbl_log");
    if (auto *light = qobject_cast<LightItem *>(current)) {
        s.record = recordBytes(light->deviceInfo());
        s.finished = light->isRefreshFinished();
    } else if (auto *climate = qobject_cast<ClimatePanel *>(current)) {
        s.record = recordBytes(climate->deviceInfo());
        s.finished = climate->isRefreshFinished();
    } else if (auto *strip = qobject_cast<OccupationMasterItem *>(current)) {
        s.finished = strip->isRefreshFinished();
        for (const char *name : {"occupationText", "masterText"})
            s.texts << current->findChild<QLabel *>(name)->text();
    }
    return s;
}

void TestShortReplies::cutShortIsNoAnswer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QByteArray>("payload"); // the whole reply's payload
    QTest::addColumn<int>("needed");         // payload bytes up to the last field the panel reads
    QTest::addColumn<bool>("padded");        // the datagram keeps the whole reply's length after the cut frame

    struct Row
    {
        const char *name;
        const char *kind;
        int opcode;
        QByteArray payload;
        int needed;
    };
    const QList<Row> rows = {
        // Lights: channel levels (count, then a level per channel), a channel acknowledgement, a scene, a colour.
        {"light 0034 channel 2", "dimmer", 0x0034, bytes({4, 10, 55, 70, 90}), 3},
        {"light 0032 channel 2", "dimmer", 0x0032, bytes({2, 0xF8, 66}), 3},
        {"light 0003 scene", "scene", 0x0003, bytes({1, 5}), 2},
        {"light 2035 colour", "hsb", 0x2035, bytes({0xF8, 1, 0, 0, 0, 50, 120, 200}), 8},
        {"light 2037 colour", "hsb", 0x2037, bytes({0xF8, 1, 0, 0, 0, 50, 120, 200}), 8},
        // Air conditioners: unit, supported modes, limits, status, acknowledgement, infra-red room temperature.
        {"ac E121 unit", "ac1", 0xE121, bytes({1}), 1},
        {"ac E125 modes", "ac1", 0xE125, bytes({2, 0, 1, 0, 0, 2, 1, 2, 0, 0, 0}), 11},
        {"ac 1901 limits", "ac1", 0x1901, bytes({16, 30, 17, 31, 18, 32, 0, 0, 0}), 6},
        {"ac E0ED status", "ac1", 0xE0ED, bytes({1, 22, 0x11, 0, 25, 0, 26, 27, 28, 0}), 9},
        {"ac E0ED status, channel 3", "ac3", 0xE0ED, bytes({0xF8, 2, 1, 22, 0x11, 0, 25, 0, 26, 27, 28, 0}), 11},
        {"ac E0EF acknowledgement", "ac1", 0xE0EF, bytes({0xF8, 1, 22, 0x11, 0, 25, 0, 26, 27, 28, 0}), 10},
        {"ac E3E8 room temperature", "ac-ir", 0xE3E8, bytes({0, 21}), 2},
        // Floor heatings: limits, status, acknowledgement.
        {"fh A13F limits", "fh1", 0xA13F, bytes({0xF8, 6, 33, 0, 0}), 3},
        {"fh 1945 status", "fh1", 0x1945, bytes({0, 21, 1, 2, 20, 23, 24, 25}), 8},
        {"fh 1945 status, channel 2", "fh2", 0x1945, bytes({1, 0, 21, 1, 2, 20, 23, 24, 25}), 9},
        {"fh E3D9 acknowledgement", "fh1", 0xE3D9, bytes({0x14, 1}), 2},
        {"fh E3D9 acknowledgement, channel 2", "fh2", 0xE3D9, bytes({0x23, 0x14, 1}), 3},
        // Occupancy and master: a universal switch's states, a relay's or master's levels, an acknowledgement.
        {"occupancy 012D switch", "occupancy switch", 0x012D, bytes({0xF8, 2, 7, 8, 0, 255}), 5},
        {"occupancy 0034 relay", "occupancy relay", 0x0034, bytes({3, 0, 100, 0}), 3},
        {"occupancy 0032 relay", "occupancy relay", 0x0032, bytes({2, 0xF8, 100}), 3},
        {"master 0034", "master", 0x0034, bytes({3, 0, 100, 0}), 3},
        {"master 0032", "master", 0x0032, bytes({2, 0xF8, 100}), 3},
    };
    for (const Row &row : rows) {
        for (const bool padded : {false, true})
            QTest::newRow(qPrintable(QString(row.name) + (padded ? ", padded" : "")))
                << QString(row.kind) << row.opcode << row.payload << row.needed << padded;
    }
}

void TestShortReplies::cutShortIsNoAnswer()
{
    QFETCH(QString, kind);
    QFETCH(int, opcode);
    QFETCH(QByteArray, payload);
    QFETCH(int, needed);
    QFETCH(bool, padded);
    current = panel(kind);
    QVERIFY(current);
    const QByteArray whole = panelbus::replyFrom(deviceSubnet, deviceId, quint16(opcode), payload);
    const Seen before = seen();

    for (int kept = 0; kept < needed; ++kept) {
        QByteArray cut = panelbus::replyFrom(deviceSubnet, deviceId, quint16(opcode), payload.left(kept));
        // The bytes after the frame's CRC are those a device would have sent in the fields.
        if (padded)
            cut += whole.mid(cut.size());
        panelbus::deliver(cut);
        QVERIFY2(seen() == before, qPrintable(QString("taken with %1 of %2 payload bytes").arg(kept).arg(needed)));
    }

    // Carrying its fields, the same reply is an answer.
    panelbus::deliver(whole);
    QVERIFY(!(seen() == before));
}

QTEST_MAIN(TestShortReplies)
#include "tst_shortreplies.moc"
