// The air-conditioner and floor-heating marker views, as widgets of their own (no page shows them yet): which
// devices they load with which corrections, their default position rows, the state line of a marker, the
// colours, the panels opened by a press and a refresh pass that ends although the devices stay silent.
// Device ticks are driven by hand.

#include "pages/view3d/ac3dviewitem.h"
#include "pages/view3d/climatemarker.h"
#include "pages/view3d/floorheat3dviewitem.h"
#include "pages/view3d/roompicture.h"

#include "core/globals.h"
#include "resources/stationresources.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

#include <cstring>

using namespace projectfixture;

namespace {

// One hour in milliseconds. Init sets it as the dispatcher's tick interval, so no device tick
// fires on its own while a test runs, and silentDevicesStillEndThePass calls slotsGetStatus
// itself.
constexpr int manualTick = 3600 * 1000;
// The views start their devices 10 ms apart and check every 10 ms whether all are done.
constexpr MarkerPace shortPace{10, 10};

// Sets only number, device and remark. Every other field keeps AirConditionerRow's default until a
// test overrides it, such as type, status, temperatures or limits.
AirConditionerRow unit(int number, int device, const QString &remark = "Unit")
{
    AirConditionerRow row;
    row.number = number;
    row.device = device;
    row.remark = remark;
    return row;
}

// The press is delivered synchronously through sendEvent, so the view has handled it by the time
// the call returns. Only a press is sent, never a release.
void pressAt(QWidget *widget, const QPoint &at)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// QtTest runs init before each slot and cleanup after it, so every test gets a new database, room
// and view.
class TestClimateViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void airConditionerCorrections();
    void floorHeatingDefaults();
    void eachViewTakesItsKind();
    void positionsAndDefaultRows();
    void stateText_data();
    void stateText();
    void longTextsAreCutAtCharacterBoundaries();
    void markerColours();
    void pressOpensThePanelCentred();
    void silentDevicesStillEndThePass();

private:
    // A second call within one test replaces the view that widget holds, which deletes the earlier
    // one.
    template <class View> View *view();

    // One temporary home for the whole run. initTestCase points the environment at it, and each
    // init opens a new database file inside it.
    QTemporaryDir home;
    QScopedPointer<QWidget> widget;
    // The room added in init. Every air-conditioner row and position row a test adds belongs to
    // it.
    int roomId = 0;
};

void TestClimateViews::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
}

void TestClimateViews::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // This is set before each test because init runs per test and the dispatcher is shared.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    // Each test starts from an empty database, so row counts and stored positions never carry over
    // between tests.
    openFreshDatabase(QDir(home.path()).filePath("climate.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    // This picture row gives the room its icon name, which airConditionerCorrections reads back
    // through iconName.
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", "3d_view_03"}, {"room_id", roomId}}));
}

void TestClimateViews::cleanup()
{
    // The view is deleted first. The flush then deletes objects queued with deleteLater, such as
    // closed panels, before the next test opens its own database.
    widget.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class View> View *TestClimateViews::view()
{
    // With shortPace the refresh pass starts and checks devices every 10 ms, so the QTRY waits
    // below end within their default timeout.
    auto *v = new View(testframes::dispatcher(), nullptr, shortPace);
    widget.reset(v);
    v->setFixedSize(800, 600);
    v->show();
    return v;
}

void TestClimateViews::airConditionerCorrections()
{
    // Infrared unit, given cool 35, heat 16, auto 30. The load is expected to turn cool and heat
    // into 26, keep auto at 30, and set the limits "30-30-30" and "17-17-17".
    AirConditionerRow infrared = unit(0, 30);
    infrared.type = AirConditionerInfrared;
    infrared.coolTemperature = 35;
    infrared.heatTemperature = 16;
    infrared.autoTemperature = 30;
    // A unit of the default type keeps its cool 35 and gets the wide limits "60-60-60" and
    // "0-0-0", as the checks below show.
    AirConditionerRow twoWay = unit(1, 31);
    twoWay.coolTemperature = 35;
    QVERIFY(addAirConditioner(roomId, infrared));
    QVERIFY(addAirConditioner(roomId, twoWay));
    auto *v = view<AC3DViewItem>();
    v->loadRoom(roomId);
    const auto entries = v->entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).record.current_cool_temperature, 26);
    QCOMPARE(entries.at(0).record.current_heat_temperature, 26);
    QCOMPARE(entries.at(0).record.current_auto_temperature, 30);
    QCOMPARE(QByteArray(entries.at(0).record.high_limit), QByteArray("30-30-30"));
    QCOMPARE(QByteArray(entries.at(0).record.low_limit), QByteArray("17-17-17"));
    QCOMPARE(entries.at(1).record.current_cool_temperature, 35);
    QCOMPARE(QByteArray(entries.at(1).record.high_limit), QByteArray("60-60-60"));
    QCOMPARE(QByteArray(entries.at(1).record.low_limit), QByteArray("0-0-0"));
    QCOMPARE(v->iconName(), QString("3d_view_03"));
}

void TestClimateViews::floorHeatingDefaults()
{
    // Without stored limits the floor-heating view fills in single values, "60" and "0", not the
    // three-part form of the air-conditioner view. Limits given in the row ("40", "5") are kept.
    AirConditionerRow heating = unit(2, 32);
    heating.temperature = 45;
    AirConditionerRow limited = unit(3, 33);
    limited.highLimit = "40";
    limited.lowLimit = "5";
    QVERIFY(addAirConditioner(roomId, heating));
    QVERIFY(addAirConditioner(roomId, limited));
    auto *v = view<FloorHeat3DViewItem>();
    v->loadRoom(roomId);
    const auto entries = v->entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).record.current_temperature, 45);
    QCOMPARE(QByteArray(entries.at(0).record.high_limit), QByteArray("60"));
    QCOMPARE(QByteArray(entries.at(0).record.low_limit), QByteArray("0"));
    QCOMPARE(QByteArray(entries.at(1).record.high_limit), QByteArray("40"));
    QCOMPARE(QByteArray(entries.at(1).record.low_limit), QByteArray("5"));
}

void TestClimateViews::eachViewTakesItsKind()
{
    // This one row, number 3 on device 33, is loaded by the floor-heating view but not by the
    // air-conditioner view.
    QVERIFY(addAirConditioner(roomId, unit(3, 33)));
    auto *airConditioners = view<AC3DViewItem>();
    airConditioners->loadRoom(roomId);
    QCOMPARE(airConditioners->markerCount(), 0);
    // A second view lives on the stack, outside widget, so both views exist at once. The position
    // row count of 1 shows that only the floor-heating view stored a default row.
    FloorHeat3DViewItem heatings(testframes::dispatcher(), nullptr, shortPace);
    heatings.loadRoom(roomId);
    QCOMPARE(heatings.markerCount(), 1);
    QCOMPARE(heatings.entries().at(0).record.air_conditioner_no, 3);
    QCOMPARE(rowCount("tbl_3d_air_conditioner"), 1);
}

void TestClimateViews::positionsAndDefaultRows()
{
    // Unit 0 has no position row; unit 1 has one at (300, 200).
    QVERIFY(addAirConditioner(roomId, unit(0, 30)));
    QVERIFY(addAirConditioner(roomId, unit(1, 31)));
    QVERIFY(insertRow("tbl_3d_air_conditioner",
                      {{"air_conditioner_no", 1}, {"xp1", 300}, {"yp1", 200}, {"room_id", roomId}}));
    auto *v = view<AC3DViewItem>();
    v->loadRoom(roomId);
    // The unit new to the picture is stored where it is shown: under the room's name, as new lights are.
    const QPoint placed = newMarkerPlaces(v->width()).origin;
    QCOMPARE(v->markerPosition(0), placed);
    QCOMPARE(v->markerPosition(1), QPoint(300, 200));
    QCOMPARE(value("select xp1 from tbl_3d_air_conditioner where air_conditioner_no=0 and room_id=?", {roomId}, "xp1"),
             QVariant(placed.x()));
    QCOMPARE(rowCount("tbl_3d_air_conditioner"), 2);
    // The second load finds both rows and inserts nothing, so default rows are not duplicated.
    v->loadRoom(roomId);
    QCOMPARE(rowCount("tbl_3d_air_conditioner"), 2);
}

void TestClimateViews::stateText_data()
{
    QTest::addColumn<bool>("floorHeating");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    // c and f are the Celsius and Fahrenheit suffixes appended to the expected set points.
    const QString c = QString::fromUtf8("\xc2\xb0"
                                        "C");
    const QString f = QString::fromUtf8("\xc2\xb0"
                                        "F");
    // Each mode picks one set point from the record stateText fills in: cool shows 21, heat 22,
    // auto 23. Dry shows the cool value 21, not the dry value 24. Fan shows a word. Status 0 shows
    // OFF whatever the mode is.
    QTest::newRow("off") << false << 0 << int(ModeHeat) << 0 << "OFF";
    QTest::newRow("cool") << false << 1 << int(ModeCool) << 0 << "21" + c;
    QTest::newRow("heat") << false << 1 << int(ModeHeat) << 0 << "22" + c;
    QTest::newRow("fan") << false << 1 << int(ModeFan) << 0 << "FAN";
    QTest::newRow("auto, Fahrenheit") << false << 1 << int(ModeAuto) << 1 << "23" + f;
    QTest::newRow("dry shows the cool set point") << false << 1 << int(ModeDry) << 0 << "21" + c;
    // Floor heating ignores mode and shows current_temperature, 25. Status 2 counts as on, like 1,
    // and unit 3 gives Fahrenheit, like 1.
    QTest::newRow("floor heating on") << true << 1 << int(ModeFan) << 0 << "25" + c;
    QTest::newRow("floor heating on, Fahrenheit") << true << 2 << 0 << 3 << "25" + f;
    QTest::newRow("floor heating off") << true << 0 << 0 << 0 << "OFF";
}

void TestClimateViews::stateText()
{
    QFETCH(bool, floorHeating);
    QFETCH(int, status);
    QFETCH(int, mode);
    QFETCH(int, unit);
    QFETCH(QString, text);
    airConditionerRecord record;
    // Every field, including the text arrays, starts at zero, so only the fields set below matter.
    std::memset(&record, 0, sizeof record);
    record.status = status;
    record.mode = mode;
    record.temperature_unit = unit;
    record.current_cool_temperature = 21;
    record.current_heat_temperature = 22;
    record.current_auto_temperature = 23;
    record.current_dry_temperature = 24;
    record.current_temperature = 25;
    QCOMPARE(climateStateText(record, floorHeating), text);
}

void TestClimateViews::longTextsAreCutAtCharacterBoundaries()
{
    // The stored remark is "x" plus 63 of these two-byte characters, 127 bytes in all. The cut
    // falls between characters, never inside one.
    const QString longText = QString(100, QChar(0x00E9)); // 200 bytes of UTF-8
    QVERIFY(addAirConditioner(roomId, unit(2, 32, "x" + longText)));
    auto *v = view<FloorHeat3DViewItem>();
    v->loadRoom(roomId);
    QCOMPARE(QByteArray(v->entries().at(0).record.remark), ("x" + longText.left(63)).toUtf8());
}

void TestClimateViews::markerColours()
{
    AirConditionerRow on = unit(0, 30);
    on.status = 1;
    QVERIFY(addAirConditioner(roomId, on));
    QVERIFY(addAirConditioner(roomId, unit(1, 31)));
    // Both markers sit on row 100, 200 pixels apart, so the pixels sampled below each lie inside
    // only one marker.
    QVERIFY(insertRow("tbl_3d_air_conditioner",
                      {{"air_conditioner_no", 0}, {"xp1", 100}, {"yp1", 100}, {"room_id", roomId}}));
    QVERIFY(insertRow("tbl_3d_air_conditioner",
                      {{"air_conditioner_no", 1}, {"xp1", 300}, {"yp1", 100}, {"room_id", roomId}}));
    auto *v = view<AC3DViewItem>();
    v->loadRoom(roomId);
    const QImage shot = v->grab().toImage();
    // (8, 40) inside each marker: the unit with status 1 is drawn in the on colour, the default
    // unit in the off colour.
    QCOMPARE(shot.pixelColor(100 + 8, 100 + 40), QColor(0x1f, 0x29, 0x33));
    QCOMPARE(shot.pixelColor(300 + 8, 100 + 40), QColor(0x3d, 0x53, 0x66));
}

void TestClimateViews::pressOpensThePanelCentred()
{
    AirConditionerRow zone = unit(2, 32);
    zone.status = 1;
    zone.temperature = 23;
    QVERIFY(addAirConditioner(roomId, zone));
    QVERIFY(insertRow("tbl_3d_air_conditioner",
                      {{"air_conditioner_no", 2}, {"xp1", 100}, {"yp1", 100}, {"room_id", roomId}}));
    auto *v = view<FloorHeat3DViewItem>();
    v->loadRoom(roomId);
    QVERIFY(!v->markerPanel(0));
    // (179, 179) is the last pixel of the 80-pixel box of the marker at (100, 100), so this press
    // still hits it.
    pressAt(v, QPoint(179, 179));
    QPointer<DevicePanel> panel = v->markerPanel(0);
    QVERIFY(panel);
    // The entry holds both the open panel and the session the panel reads, so the view and the
    // panel share one session.
    QCOMPARE(panel.data(), v->entries().at(0).panel);
    QCOMPARE(&panel->session(), v->entries().at(0).session);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->pos(), QPoint((800 - panel->width()) / 2, (600 - panel->height()) / 2));
    // Drawn at once from the session: the set point of the stored row.
    QCOMPARE(panel->findChild<QLabel *>("setPointText")->text(), QString::fromUtf8("23\xc2\xb0"
                                                                                   "C"));
    // (180, 100) lies just right of the box. The press closes the panel and drops it from the
    // entry.
    pressAt(v, QPoint(180, 100));
    QVERIFY(!panel->isVisible());
    QVERIFY(!v->markerPanel(0));
    // The closed panel is removed with deleteLater, so the QPointer turns null only after deferred
    // deletes are flushed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!panel);
}

void TestClimateViews::silentDevicesStillEndThePass()
{
    // No simulated devices are added, so nothing ever answers these units.
    QVERIFY(addAirConditioner(roomId, unit(0, 30)));
    QVERIFY(addAirConditioner(roomId, unit(1, 31)));
    auto *v = view<AC3DViewItem>();
    v->loadRoom(roomId);
    v->refresh();
    QVERIFY(v->isRefreshRunning());
    // Waiting for the second session's read shows that the staggered starts reached both devices.
    QTRY_VERIFY(v->entries().at(1).session->readRuns());
    for (int i = 0; i < 2; ++i) {
        AirConditionerSession *session = v->entries().at(i).session;
        // At most ten hand-given ticks. The loop stops as soon as the session reports it has given
        // up.
        for (int tick = 0; tick < 10 && !session->isRefreshFinished(); ++tick)
            session->slotsGetStatus();
    }
    // The pass ends even though no device answered, and it no longer counts as running.
    QTRY_VERIFY(v->isRefreshFinished());
    QVERIFY(!v->isRefreshRunning());
}

QTEST_MAIN(TestClimateViews)
#include "tst_climateviews.moc"
