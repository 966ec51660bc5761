// The lights of a room on its 3D picture, against simulated light controllers on loopback: what a load reads and
// inserts, the staggered refresh pass and its end, the panels opened and closed by presses, and the markers'
// colours. Device ticks are driven by hand (an hour apart) unless a test says otherwise.

#include "pages/view3d/light3dviewitem.h"
#include "pages/view3d/roompicture.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "resources/stationresources.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace projectfixture;
using panelbus::LightController;

namespace {

// One hour in milliseconds. As the tick interval, no device tick fires unaided; as staggerMs in
// refreshStartsPanelsApart, it keeps the second start pending.
constexpr int manualTick = 3600 * 1000;
// The view's fixed size. The expected centred position of a panel is worked out from it.
constexpr int viewWidth = 800;
constexpr int viewHeight = 600;

// Subnet 1 and channel 1 give the light an address, so the view loads it. brightness is stored as
// it stands; for HSB and DALI lights it carries packed bytes.
LightRow dimmer(int id, int device, int brightness = 0, const QString &remark = "Lamp")
{
    LightRow row;
    row.lightId = id;
    row.type = LightDimmer;
    row.subnet = 1;
    row.device = device;
    row.channel = 1;
    row.brightness = brightness;
    row.remark = remark;
    return row;
}

// Synchronous press with any button. pressOpensThePanelCentred shows that a right-button press
// opens a panel too.
void pressAt(QWidget *widget, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Keeps the first four characters of each frame sent to the device, in sending order, so tests
// compare whole sequences of opcodes.
QStringList frameOpcodes(const SimulatedDevice &device)
{
    QStringList opcodes;
    for (const QString &frame : panelbus::framesTo(device))
        opcodes << frame.left(4);
    return opcodes;
}

} // namespace

class TestLightView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadReadsAddressedLightsAndPositions();
    void loadAgainReplacesThePanels();
    void refusedDefaultRowIsTold();
    void longTextsAreCutAtCharacterBoundaries();
    void refreshStartsPanelsApart();
    void refreshPassCopiesRecordsBack();
    void unansweredLightStillEndsThePass();
    void hiddenViewAbandonsThePass();
    void pressOpensThePanelCentred();
    void overlappingMarkersShowBothPanels();
    void operatedLightShowsOnWhenItsPanelCloses();
    void panelOpenedLaterShowsTheSession();
    void sessionsWithoutPanelShowFirstOnce();
    void markerColours_data();
    void markerColours();

private:
    Light3DViewItem *view();
    SimulatedDevice *device(quint8 deviceId, const QByteArray &levels);
    QPoint storedPosition(int lightId) const;
    void place(int lightId, int x, int y);

    QTemporaryDir home;
    // Owns the view. cleanup resets it before the devices are deleted.
    QScopedPointer<Light3DViewItem> item;
    // The pace of the view that view() makes: the station's unless the test changes it first.
    MarkerPace pace;
    // Simulated devices and their controller states are created per test and deleted in cleanup,
    // after the view and any deferred deletes.
    QList<SimulatedDevice *> devices;
    QList<LightController *> controllers;
    int roomId = 0;
};

void TestLightView::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
}

void TestLightView::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    testframes::dispatcher().pace().setTickInterval(manualTick);
    // Reset per test, because several tests shorten staggerMs or checkMs.
    pace = MarkerPace();
    gAppDirPath = home.path();
    openFreshDatabase(QDir(home.path()).filePath("view.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", "3d_view_04"}, {"room_id", roomId}}));
}

void TestLightView::cleanup()
{
    item.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
}

Light3DViewItem *TestLightView::view()
{
    item.reset(new Light3DViewItem(testframes::dispatcher(), nullptr, pace));
    item->setFixedSize(viewWidth, viewHeight);
    item->show();
    return item.data();
}

SimulatedDevice *TestLightView::device(quint8 deviceId, const QByteArray &levels)
{
    // The state holds the levels the simulated controller reports. It is kept in controllers so
    // that cleanup deletes it.
    auto *state = new LightController;
    state->levels = levels;
    controllers << state;
    SimulatedDevice *d = panelbus::addDevice(1, deviceId, nullptr);
    devices << d;
    panelbus::actAsLightController(*d, state);
    return d;
}

// Reads x and y with two queries. (-1, -1) means the light has no position row, which
// loadReadsAddressedLightsAndPositions relies on.
QPoint TestLightView::storedPosition(int lightId) const
{
    const QString sql = "select xp1,yp1 from tbl_3d_view_light where light_id=? and room_id=?";
    const QVariant x = value(sql, {lightId, roomId}, "xp1");
    return x.isValid() ? QPoint(x.toInt(), value(sql, {lightId, roomId}, "yp1").toInt()) : QPoint(-1, -1);
}

// A stored row inserted before the load, so the view uses this position instead of placing the
// light itself.
void TestLightView::place(int lightId, int x, int y)
{
    QVERIFY(insertRow("tbl_3d_view_light", {{"light_id", lightId}, {"xp1", x}, {"yp1", y}, {"room_id", roomId}}));
}

void TestLightView::loadReadsAddressedLightsAndPositions()
{
    QVERIFY(addLight(roomId, dimmer(3, 20, 40)));
    // Subnet 0 and device 0 leave light 2 without an address, so the load skips it and stores no
    // row for it.
    LightRow unaddressed = dimmer(2, 0);
    unaddressed.subnet = 0;
    QVERIFY(addLight(roomId, unaddressed));
    // 50<<16 | 30<<8 | 20 = 3284500. The view splits this into brightness[0..2] = 50, 30, 20, high
    // byte first, and the nonzero first byte makes isOn true.
    LightRow hsb = dimmer(5, 21, (50 << 16) | (30 << 8) | 20);
    hsb.type = LightHsbRgb;
    QVERIFY(addLight(roomId, hsb));
    place(5, 300, 200);

    Light3DViewItem *v = view();
    QVERIFY(!v->isRefreshFinished());
    QCOMPARE(v->iconName(), QString());
    v->loadRoom(roomId);
    QCOMPARE(v->iconName(), QString("3d_view_04"));
    const auto entries = v->entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).record.light_id, 3);
    QCOMPARE(entries.at(1).record.light_id, 5);
    // The light new to the picture is placed as the placement tabs place it: under the room's name.
    const QPoint placed = newMarkerPlaces(v->width()).origin;
    QCOMPARE(QPoint(entries.at(0).xp1, entries.at(0).yp1), placed);
    QCOMPARE(QPoint(entries.at(1).xp1, entries.at(1).yp1), QPoint(300, 200));
    QCOMPARE(entries.at(1).record.brightness[0], 50);
    QCOMPARE(entries.at(1).record.brightness[1], 30);
    QCOMPARE(entries.at(1).record.brightness[2], 20);
    QVERIFY(Light3DViewItem::isOn(entries.at(1).record));
    // A default row for the light without one, none for the light without an address.
    QCOMPARE(storedPosition(3), placed);
    QCOMPARE(storedPosition(2), QPoint(-1, -1));
    // Two rows: the default one stored for light 3 and the placed one for light 5.
    QCOMPARE(rowCount("tbl_3d_view_light"), 2);
    // Each light's session hears it whatever is shown; no panel is made before a press.
    for (int i = 0; i < entries.size(); ++i) {
        QVERIFY(entries.at(i).session);
        QCOMPARE(entries.at(i).session->parent(), v);
        QVERIFY(entries.at(i).session->alwaysListens());
        QVERIFY(!entries.at(i).panel);
        QVERIFY(!v->markerPanel(i));
    }
    // No LightItem exists anywhere under the view until a marker is pressed.
    QVERIFY(v->findChildren<LightItem *>().isEmpty());
    // No refresh is started by a load.
    QVERIFY(!v->isRefreshRunning());
}

void TestLightView::refusedDefaultRowIsTold()
{
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    QVERIFY(addLight(roomId, dimmer(2, 21)));
    place(2, 120, 60);
    // The trigger aborts every insert into tbl_3d_view_light, so storing light 1's default row
    // fails with the SQLite error text "refused".
    QVERIFY(gDatabase.execSql(
        "create trigger refuse before insert on tbl_3d_view_light begin select raise(abort, 'refused'); end"));
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    // Told once for the load; the light without a row shows at its new place, the placed one where it is stored.
    QCOMPARE(told.count(), 1);
    const QString text = told.first().at(0).toString();
    QVERIFY2(text.startsWith("The 3D positions of this room could not be read or stored: ") && text.contains("refused"),
             qPrintable(text));
    QCOMPARE(v->markerCount(), 2);
    const QPoint placed = newMarkerPlaces(v->width()).origin;
    // This checks that the new place and the stored box do not overlap, so the two marker
    // positions below cannot be confused.
    QVERIFY(!QRect(placed, QSize(80, 80)).intersects(QRect(120, 60, 80, 80)));
    QCOMPARE(v->markerPosition(0), placed);
    QCOMPARE(v->markerPosition(1), QPoint(120, 60));
    // Only the row placed before the trigger was created exists.
    QCOMPARE(rowCount("tbl_3d_view_light"), 1);

    // A load that stores everything tells nothing.
    QVERIFY(gDatabase.execSql("drop trigger refuse"));
    v->loadRoom(roomId);
    QCOMPARE(told.count(), 1);
    // Once the trigger is gone, the reload stores light 1's default row at the same new place.
    QCOMPARE(storedPosition(1), placed);
}

void TestLightView::loadAgainReplacesThePanels()
{
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    // (40, 40) is the middle of the 80-pixel marker box.
    pressAt(v, v->markerPosition(0) + QPoint(40, 40));
    QPointer<LightItem> old = v->entries().at(0).panel;
    QPointer<LightSession> oldSession = v->entries().at(0).session;
    QVERIFY(old);
    // A second room with its own picture row and two lights. Loading it replaces all entries.
    const int other = addRoom(1, 1, "102");
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", "3d_view_06"}, {"room_id", other}}));
    QVERIFY(addLight(other, dimmer(1, 30)));
    QVERIFY(addLight(other, dimmer(2, 31)));
    v->loadRoom(other);
    QCOMPARE(v->iconName(), QString("3d_view_06"));
    QCOMPARE(v->entries().size(), 2);
    // The old panel and session are queued with deleteLater, so they become null only after this
    // flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);
    QVERIFY(!oldSession);
    // A room without a picture row keeps the name held so far.
    v->loadRoom(addRoom(1, 1, "103"));
    QCOMPARE(v->iconName(), QString("3d_view_06"));
    QCOMPARE(v->entries().size(), 0);
}

void TestLightView::longTextsAreCutAtCharacterBoundaries()
{
    // The remark keeps "x" plus 63 characters (127 bytes). The icon name keeps "y" plus 31
    // characters (63 bytes). Each cut falls on a character boundary.
    const QString longText = QString(100, QChar(0x00E9)); // 200 bytes of UTF-8
    LightRow row = dimmer(1, 20, 0, "x" + longText);
    row.iconOff = "y" + longText;
    QVERIFY(addLight(roomId, row));
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    const lightRecord record = v->entries().at(0).record;
    QCOMPARE(QByteArray(record.light_remark), ("x" + longText.left(63)).toUtf8());
    QCOMPARE(QByteArray(record.icon_name_of_light_off), ("y" + longText.left(31)).toUtf8());
}

void TestLightView::refreshStartsPanelsApart()
{
    SimulatedDevice *first = device(20, QByteArray("\x10", 1));
    SimulatedDevice *second = device(21, QByteArray("\x20", 1));
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    QVERIFY(addLight(roomId, dimmer(2, 21)));
    // The gap between two starts is made an hour long: only the first light is read.
    pace.staggerMs = manualTick;
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    v->refresh();
    QVERIFY(v->isRefreshRunning());
    QTRY_VERIFY(v->entries().at(0).session->isRefreshFinished());
    // settle lets queued frames reach the devices before their frames are read.
    QVERIFY(panelbus::settle(*first));
    QVERIFY(panelbus::settle(*second));
    // The first light received the two frames of one read. The second received none because its
    // start is still pending.
    QCOMPARE(frameOpcodes(*first), (QStringList{"EFFD", "0033"}));
    QVERIFY(frameOpcodes(*second).isEmpty());
    QVERIFY(v->entries().at(1).session->hasPendingTick());
    // Entries before the first unfinished panel are copied on every check already.
    QTRY_COMPARE(v->entries().at(0).record.brightness[0], 0x10);
    QVERIFY(!v->isRefreshFinished());
    QVERIFY(v->isRefreshRunning());
}

void TestLightView::refreshPassCopiesRecordsBack()
{
    SimulatedDevice *a = device(20, QByteArray("\x10", 1));
    // Device b reports level 0, so light 2's stored 60 is replaced by the level that was read.
    SimulatedDevice *b = device(21, QByteArray("\x00", 1));
    SimulatedDevice *c = device(22, QByteArray("\x30", 1));
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    QVERIFY(addLight(roomId, dimmer(2, 21, 60)));
    QVERIFY(addLight(roomId, dimmer(3, 22)));
    pace.staggerMs = 10;
    pace.checkMs = 10;
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    v->refresh();
    QTRY_VERIFY(v->isRefreshFinished());
    QVERIFY(!v->isRefreshRunning());
    const auto entries = v->entries();
    QCOMPARE(entries.at(0).record.brightness[0], 0x10);
    QCOMPARE(entries.at(1).record.brightness[0], 0);
    QCOMPARE(entries.at(2).record.brightness[0], 0x30);
    for (SimulatedDevice *d : {a, b, c}) {
        QVERIFY(panelbus::settle(*d));
        QCOMPARE(frameOpcodes(*d), (QStringList{"EFFD", "0033"}));
    }
    // A new pass starts the reads again.
    v->refresh();
    QVERIFY(!v->isRefreshFinished());
    QTRY_VERIFY(v->isRefreshFinished());
    QVERIFY(panelbus::settle(*c));
    // Frames accumulate per device, so c now holds the two frames of each pass.
    QCOMPARE(frameOpcodes(*c).size(), 4);
}

void TestLightView::unansweredLightStillEndsThePass()
{
    SimulatedDevice *silent = device(20, QByteArray("\x10", 1));
    // The device never answers, so the session gives up after its unanswered ticks.
    silent->answers = false;
    QVERIFY(addLight(roomId, dimmer(1, 20, 33)));
    pace.checkMs = 10;
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    v->refresh();
    LightSession *session = v->entries().at(0).session;
    // Ten unanswered frames, the ticks given by hand.
    for (int i = 0; i < 10 && !session->isRefreshFinished(); ++i)
        session->slotsGetStatus();
    QVERIFY(session->isRefreshFinished());
    QTRY_VERIFY(v->isRefreshFinished());
    // Nothing was read, so the stored level 33 stays in the record.
    QCOMPARE(v->entries().at(0).record.brightness[0], 33);
}

void TestLightView::hiddenViewAbandonsThePass()
{
    device(20, QByteArray("\x10", 1));
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    pace.checkMs = 10;
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    // Hidden before the pass starts.
    v->hide();
    v->refresh();
    QVERIFY(v->isRefreshRunning());
    // The hidden view stops the pass without marking it finished.
    QTRY_VERIFY(!v->isRefreshRunning());
    QVERIFY(!v->isRefreshFinished());
}

void TestLightView::pressOpensThePanelCentred()
{
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    QVERIFY(addLight(roomId, dimmer(2, 21)));
    place(1, 100, 100);
    place(2, 600, 400);
    Light3DViewItem *v = view();
    v->loadRoom(roomId);

    // The light at (100, 100) covers x and y 100 to 179, so (180, 180) misses it and opens
    // nothing.
    pressAt(v, QPoint(180, 180)); // the box's bottom-right pixel is (179, 179)
    QVERIFY(!v->markerPanel(0));
    pressAt(v, QPoint(179, 100), Qt::RightButton);
    QPointer<LightItem> one = v->entries().at(0).panel;
    QVERIFY(one);
    QCOMPARE(v->markerPanel(0), one.data());
    QCOMPARE(one->parentWidget(), v);
    QCOMPARE(one->size(), QSize(500, 320));
    QVERIFY(one->isVisible());
    QVERIFY(!v->markerPanel(1));
    // With a 500×320 panel in an 800×600 view this is (150, 140).
    const QPoint centred((viewWidth - 500) / 2, (viewHeight - 320) / 2);
    QCOMPARE(one->pos(), centred);
    // The same press again keeps the panel.
    pressAt(v, QPoint(150, 150));
    QCOMPARE(v->markerPanel(0), one.data());
    QVERIFY(one->isVisible());

    // A press on light 2's marker closes light 1's panel and opens light 2's at the same centred
    // place.
    pressAt(v, QPoint(640, 440));
    QVERIFY(!one->isVisible());
    QVERIFY(!v->markerPanel(0));
    QPointer<LightItem> two = v->entries().at(1).panel;
    QVERIFY(two);
    QVERIFY(two->isVisible());
    QCOMPARE(two->pos(), centred);
    // (5, 5) hits no marker, so the press only closes the open panel.
    pressAt(v, QPoint(5, 5));
    QVERIFY(!two->isVisible());
    QVERIFY(!v->markerPanel(1));
    // A closed panel is not kept; the sessions stay.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!one);
    QVERIFY(!two);
    QVERIFY(v->findChildren<LightItem *>().isEmpty());
    // Both LightSessions outlive their panels.
    QCOMPARE(v->findChildren<LightSession *>().size(), 2);
}

void TestLightView::overlappingMarkersShowBothPanels()
{
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    QVERIFY(addLight(roomId, dimmer(2, 21)));
    // The boxes cover 100–179 and 140–219, so (160, 160) lies in both and (200, 200) only in the
    // second.
    place(1, 100, 100);
    place(2, 140, 140);
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    pressAt(v, QPoint(160, 160));
    LightItem *one = v->entries().at(0).panel;
    LightItem *two = v->entries().at(1).panel;
    QVERIFY(one && one->isVisible());
    QVERIFY(two && two->isVisible());
    // The later light lies on top: later siblings are stacked above earlier ones.
    QVERIFY(v->children().indexOf(two) > v->children().indexOf(one));

    // Also when the later light's panel was open before the earlier one's.
    pressAt(v, QPoint(200, 200));
    QVERIFY(!v->markerPanel(0));
    two = v->entries().at(1).panel;
    QVERIFY(two && two->isVisible());
    // Reopening light 1's panel keeps the same panel for light 2, and the view still stacks light
    // 2's panel above it.
    pressAt(v, QPoint(160, 160));
    QCOMPARE(v->markerPanel(1), two);
    one = v->entries().at(0).panel;
    QVERIFY(one && one->isVisible());
    QVERIFY(v->children().indexOf(two) > v->children().indexOf(one));
}

void TestLightView::operatedLightShowsOnWhenItsPanelCloses()
{
    SimulatedDevice *d = device(20, QByteArray("\x00", 1));
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    place(1, 100, 100);
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    pressAt(v, QPoint(120, 120));
    QPointer<LightItem> panel = v->entries().at(0).panel;
    QVERIFY(panel && panel->isVisible());
    // The panel sends a frame to the device at once, but the entry's record keeps level 0 while
    // the panel is open.
    panel->slotsLightStatus(100); // what "all on" does to a visible panel
    QVERIFY(panelbus::settle(*d));
    QVERIFY(panelbus::framesTo(*d).contains("0031:01640000"));
    QCOMPARE(v->entries().at(0).record.brightness[0], 0);
    // Closing the panel copies the operated level 100 back into the record, and the marker is
    // drawn in the on colour.
    pressAt(v, QPoint(500, 500));
    QVERIFY(!panel || !panel->isVisible());
    QVERIFY(!v->markerPanel(0));
    QCOMPARE(v->entries().at(0).record.brightness[0], 100);
    QVERIFY(Light3DViewItem::isOn(v->entries().at(0).record));
    const QImage shot = v->grab().toImage();
    QCOMPARE(shot.pixelColor(100 + 8, 100 + 40), QColor(0x1f, 0x29, 0x33));
}

void TestLightView::panelOpenedLaterShowsTheSession()
{
    // A silent device, so repeated ticks end with the session marked offline.
    device(20, QByteArray("\x00", 1))->answers = false;
    QVERIFY(addLight(roomId, dimmer(1, 20, 60)));
    place(1, 100, 100);
    pace.checkMs = 10;
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    v->refresh();
    LightSession *session = v->entries().at(0).session;
    // Eleven ticks at most. The loop stops as soon as the session is offline.
    for (int i = 0; i < 11 && !session->isOffline(); ++i)
        session->slotsGetStatus();
    QVERIFY(session->isOffline());
    QTRY_VERIFY(v->isRefreshFinished());

    // The panel made now shows the light given up.
    pressAt(v, QPoint(120, 120));
    LightItem *panel = v->entries().at(0).panel;
    QVERIFY(panel);
    QVERIFY(panel->findChild<QWidget *>("offlineText")->isVisible());
    QVERIFY(panel->findChild<QWidget *>("offlineIcon")->isVisible());
    QCOMPARE(&panel->lightSession(), session);
    // Its session's later changes reach it.
    session->startRefreshDelayed(0);
    QVERIFY(!panel->findChild<QWidget *>("offlineText")->isVisible());
}

void TestLightView::sessionsWithoutPanelShowFirstOnce()
{
    QVERIFY(addLight(roomId, dimmer(1, 20)));
    QVERIFY(addLight(roomId, dimmer(2, 21)));
    place(1, 100, 100);
    place(2, 300, 100);
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    QCOMPARE(v->markerCount(), 2);
    // No panel repaints these sessions: their first showing is the one repaint that ends the first-showing timer.
    QList<QSharedPointer<QSignalSpy>> shown;
    for (const auto &entry : v->entries()) {
        QVERIFY(!entry.panel);
        QVERIFY(entry.session->isFirstShowingDue());
        // Spies are attached right after the load. A signal may already have arrived, so the check
        // below accepts an earlier emission before waiting.
        shown << QSharedPointer<QSignalSpy>::create(entry.session, &DeviceSession::stateChanged);
    }
    for (int i = 0; i < shown.size(); ++i) {
        // Either stateChanged came already or wait() blocks until it arrives or the spy's default
        // timeout runs out. After that the first showing is no longer due.
        QVERIFY(!shown.at(i)->isEmpty() || shown.at(i)->wait());
        QVERIFY(!v->entries().at(i).session->isFirstShowingDue());
    }
}

void TestLightView::markerColours_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("levels"); // own row, then the channel rows of an RGB light
    QTest::addColumn<bool>("on");
    QTest::newRow("dimmer off") << int(LightDimmer) << QList<int>{0} << false;
    // A negative level counts as off, like 0.
    QTest::newRow("dimmer below zero") << int(LightDimmer) << QList<int>{-5} << false;
    QTest::newRow("dimmer on") << int(LightDimmer) << QList<int>{1} << true;
    // The own row is 0, channel 2 is 0 and channel 3 is 50. One lit channel makes the RGB light
    // on.
    QTest::newRow("RGB, only blue on") << int(LightRgb) << QList<int>{0, 0, 50} << true;
    QTest::newRow("RGB, all off") << int(LightRgb) << QList<int>{0, 0, 0, 0} << false;
    // Hue and saturation bytes are set but the level byte is 0, so the light is off.
    QTest::newRow("HSB, level 0 with hue") << int(LightHsbRgb) << QList<int>{(0 << 16) | (30 << 8) | 20} << false;
    // (40<<8) | 7 = 10247, which counts as on.
    QTest::newRow("DALI DT8 on") << int(LightDaliDt8) << QList<int>{(40 << 8) | 7} << true;
}

void TestLightView::markerColours()
{
    QFETCH(int, type);
    QFETCH(QList<int>, levels);
    QFETCH(bool, on);
    LightRow own = dimmer(1, 20, levels.at(0));
    own.type = type;
    // rgb is 1 only on the own row of an RGB light. Channel rows get rgb and channel 2, 3, 4 by
    // their place in levels.
    own.rgb = type == LightRgb ? 1 : 0;
    own.iconOn = "light_02_on";
    own.iconOff = "light_02_off";
    QVERIFY(addLight(roomId, own));
    for (int i = 1; i < levels.size(); ++i) {
        LightRow channel = dimmer(1, 20, levels.at(i));
        channel.rgb = i + 1;
        channel.channel = i + 1;
        QVERIFY(addLight(roomId, channel));
    }
    place(1, 200, 100);
    Light3DViewItem *v = view();
    v->loadRoom(roomId);
    QCOMPARE(Light3DViewItem::isOn(v->entries().at(0).record), on);
    const QImage shot = v->grab().toImage();
    // The pixel at (8, 40) inside the marker at (200, 100) takes the on or off colour expected for
    // the case.
    QCOMPARE(shot.pixelColor(200 + 8, 100 + 40), on ? QColor(0x1f, 0x29, 0x33) : QColor(0x3d, 0x53, 0x66));
}

QTEST_MAIN(TestLightView)
#include "tst_lightview.moc"
