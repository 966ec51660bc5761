// Placing a room's devices on its 3D picture: the three placement tabs with their default rows, the drag and the
// stored drop, and the "3D View Setting" page with its tabs per device kind and its picture change.

#include "pages/pickers/iconselectdlg.h"
#include "pages/pickers/iconstyledlg.h"
#include "pages/pickers/iconstyleitem.h"
#include "pages/pickers/picturechoice.h"
#include "pages/view3d/light3dviewitem.h"
#include "pages/view3d/pagesetting3dviewmanagerac.h"
#include "pages/view3d/pagesetting3dviewmanageredit.h"
#include "pages/view3d/pagesetting3dviewmanagerfloorheat.h"
#include "pages/view3d/pagesetting3dviewmanagerlighting.h"
#include "pages/view3d/roompicture.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "resources/stationresources.h"
#include "shell/manageritem.h"
#include "tests/support/chosenpictures.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/modalanswers.h"
#include "tests/support/projectfixture.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace projectfixture;

namespace {

constexpr int tabWidth = 400;
constexpr int tabHeight = 300;

// Builds the event from the local position alone and delivers it synchronously through sendEvent,
// so the widget has handled it, along with any database write it makes, before the next test line
// runs.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The pressed button is also passed as the only button held, as a real press reports it.
void press(QWidget *w, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, at, button, button);
}

// A move carries no changing button, only those held; rightPressStartsNoDrag passes
// Qt::RightButton here to move with the right button down.
void move(QWidget *w, const QPoint &at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, buttons);
}

// After a release no button is held any more.
void release(QWidget *w, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Where the k-th device new to a tab's picture is placed: in rows under the room's name, four to a row in a tab
// of tabWidth.
QPoint newPlace(int k)
{
    // The expected places come from the placement code's own layout at tabWidth rather than from
    // numbers repeated here; with four to a row, k = 5 gives column 1 and row 1, one row step
    // below k = 1.
    const PlacementStore::NewPlaces places = newMarkerPlaces(tabWidth);
    return places.origin + QPoint(k % places.perRow, k / places.perRow) * places.pitch;
}

// The stored position of a device, or (-1, -1) without a row.
QPoint storedLight(int lightId, int roomId)
{
    // Reads x and y with two queries on the same key; an invalid x means no row matched, and then
    // y is not used.
    const QVariant x =
        value("select xp1 from tbl_3d_view_light where light_id=? and room_id=?", {lightId, roomId}, "xp1");
    const QVariant y =
        value("select yp1 from tbl_3d_view_light where light_id=? and room_id=?", {lightId, roomId}, "yp1");
    return x.isValid() ? QPoint(x.toInt(), y.toInt()) : QPoint(-1, -1);
}

// Does the same as storedLight for the air-conditioner table, which holds both air conditioners
// and floor heatings under air_conditioner_no; y is queried only once a row is known.
QPoint storedClimate(int number, int roomId)
{
    const QString sql = "select xp1,yp1 from tbl_3d_air_conditioner where air_conditioner_no=? and room_id=?";
    const QVariant x = value(sql, {number, roomId}, "xp1");
    return x.isValid() ? QPoint(x.toInt(), value(sql, {number, roomId}, "yp1").toInt()) : QPoint(-1, -1);
}

// Only the id, channel and remark are set here; every other LightRow field keeps its default, and
// tests change fields such as type, iconOn or subnet on the returned copy.
LightRow light(int id, int rgb = 0, const QString &remark = "Lamp")
{
    LightRow row;
    row.lightId = id;
    row.rgb = rgb;
    row.remark = remark;
    return row;
}

// In these tests, numbers 0 and 1 appear on the AC tab and numbers 2 and 3 on the floor-heat tab,
// so the number alone picks the kind.
AirConditionerRow climate(int number, const QString &remark = "Unit")
{
    AirConditionerRow row;
    row.number = number;
    row.remark = remark;
    return row;
}

// Clicks every style row whose style matches, then returns the dialog's result for a ModalAnswers
// callback to hand back; if no row matches, nothing is clicked and the result is returned
// unchanged.
int pressStyle(IconStyleDlg &dialog, int style)
{
    for (IconStyleItem *row : dialog.findChildren<IconStyleItem *>()) {
        if (row->style() == style)
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    return dialog.result();
}

bool refuse(const QString &event, const QString &table)
{
    // Creates an SQLite trigger that aborts each matching statement with the message "refused",
    // which refusedDefaultRowIsTold looks for in the text shown; the trigger is named refuse, so
    // dropping it by that name lets writes through again.
    return gDatabase.execSql(
        QString("create trigger refuse before %1 on %2 begin select raise(abort, 'refused'); end").arg(event, table));
}

// Collects the first argument of each recorded emission as text, in emission order, so a test can
// compare every message shown in one step.
QStringList messages(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.at(0).toString();
    return texts;
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so a missing file
// compares equal to one that is still missing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists the tab captions in strip order, for comparison with the expected kinds.
QStringList tabTexts(QtMaterialTabs *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

} // namespace

// The tests come in two groups. The first builds one placement tab alone with tab() and calls
// loadRoom directly. The second builds the whole "3D View Setting" page with editor() and enters
// it through the broadcast signal.
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultRowsInLoadOrder();
    void newMarkersStandApart();
    void lightsPlacedApartShowApartOnTheRoomView();
    void storedPositionsAreRead();
    void dropStoresTheCorner_data();
    void dropStoresTheCorner();
    void refusedDropKeepsTheStoredPosition_data();
    void refusedDropKeepsTheStoredPosition();
    void refusedDefaultRowIsTold();
    void databaseChangesOnlyOnRelease();
    void rightPressStartsNoDrag();
    void firstMarkerUnderTheCursorIsTaken();
    void markersShowTheirKind();
    void longTextsAreCutAtCharacterBoundaries();
    void picturePaths();
    void pictureStretchedMarkersNotScaled();

    void editorTabsPerKind_data();
    void editorTabsPerKind();
    void editorTabChangeShowsItsWidget();
    void editorRoomWithoutDevices();
    void editorHiddenEntryDoesNothing();
    void editorBuiltInPicture_data();
    void editorBuiltInPicture();
    void editorGalleryPicture();
    void editorCancelledChoiceChangesNothing();
    void editorRefusedPictureKeepsTheStoredOne();
    void editorRefusesAFileThatIsNoPicture_data();
    void editorRefusesAFileThatIsNoPicture();

private:
    template <class Tab> Tab *tab();
    PageSetting3DViewManagerEdit *editor();
    void enterEditor(const QString &prm1);

    // Station home for the whole run; init() prepares each test's project inside it, and the
    // picture tests read and write its database/Home folder.
    QTemporaryDir home;
    // The room init() creates, named "101"; tests add their devices to it.
    int roomId = 0;
    // Owns the widget under test; tab() and editor() replace it, deleting the previous one, and
    // cleanup() drops it.
    QScopedPointer<QWidget> widget;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestPlacement::initTestCase()
{
    // Home and resources are set once, before any test; the per-test state comes from init().
    testenv::useFreshHome(home);
    initStationResources();
}

void TestPlacement::init()
{
    // Runs before each test function and before each data row.
    stationfixture::prepareProject(home.path(), LocalNetwork);
    roomId = addPlace("North", "Ground", "101").roomId;
    QVERIFY(roomId > 0);
    // The room starts with the built-in picture 3d_view_02, which the picture tests expect to find
    // unchanged whenever a change is cancelled or refused.
    QVERIFY(gDatabase.execSql("insert into tbl_3d_view_manager(icon_name,room_id) values('3d_view_02',?)", {roomId}));
}

void TestPlacement::cleanup()
{
    // Deleting the widget first and then flushing deferred deletes removes it, and anything it
    // scheduled with deleteLater, before the next test builds its own.
    widget.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Answers set by one test must not answer the dialogs of the next.
    modal.forget<IconStyleDlg>();
    modal.forget<IconSelectDlg>();
    modal.forget<QFileDialog>();
}

template <class Tab> Tab *TestPlacement::tab()
{
    // With no parent, widget is the only owner. The fixed size and show() make mouse positions and
    // grabs map straight to widget pixels, and make the clamps follow tabWidth and tabHeight.
    auto *t = new Tab(nullptr);
    widget.reset(t);
    t->setFixedSize(tabWidth, tabHeight);
    t->show();
    return t;
}

PageSetting3DViewManagerEdit *TestPlacement::editor()
{
    // The page is shown at 800 by 600. editorHiddenEntryDoesNothing builds the page without show()
    // and expects entering to do nothing, so showing it here is what lets entering load the room.
    auto *page = new PageSetting3DViewManagerEdit("3D View Setting", "3D View Setting", nullptr);
    widget.reset(page);
    page->resize(800, 600);
    page->show();
    return page;
}

void TestPlacement::enterEditor(const QString &prm1)
{
    // The page reacts to this broadcast, with the room id given as text; text that is no number
    // leaves roomId() at 0.
    emit gBroadcastSocket.signalsPageEnter(prm1, QString());
}

void TestPlacement::defaultRowsInLoadOrder()
{
    // Light 3 is added before light 1, yet the rows come out as 1 then 3, so the tab loads in
    // light-id order and not in the order the devices were added.
    QVERIFY(addLight(roomId, light(3)));
    QVERIFY(addLight(roomId, light(1)));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    lights->loadRoom(roomId);

    // Ordering by id gives the rows in the order they were inserted.
    QSqlQuery rows = gDatabase.querySql("select light_id,xp1,yp1,room_id from tbl_3d_view_light order by id");
    QStringList inserted;
    while (rows.next())
        inserted << QString("%1,%2,%3,%4")
                        .arg(rows.value(0).toInt())
                        .arg(rows.value(1).toInt())
                        .arg(rows.value(2).toInt())
                        .arg(rows.value(3).toInt());
    // Each where it is shown: side by side under the room's name, in load order.
    const QPoint first = newPlace(0);
    const QPoint second = newPlace(1);
    // Sanity bounds: the first place leaves a margin below y 20, and the second lies at least one
    // box width, 80, to the right.
    QVERIFY(first.x() >= 20 && first.y() > 20 && second.x() >= first.x() + 80);
    QCOMPARE(inserted, (QStringList{QString("1,%1,%2,%3").arg(first.x()).arg(first.y()).arg(roomId),
                                    QString("3,%1,%2,%3").arg(second.x()).arg(second.y()).arg(roomId)}));
    QCOMPARE(lights->markerCount(), 2);
    QCOMPARE(lights->markerPosition(0), first);
    QCOMPARE(lights->markerPosition(1), second);
    QCOMPARE(lights->markerShownAt(1), second);
    QCOMPARE(lights->iconName(), QString("3d_view_02"));
    QCOMPARE(lights->roomName(), QString("101"));

    // The press lands on the box's bottom-right pixel, offset 79, which is still inside it. The
    // drop then centres the box on the cursor whatever the grab point: 200 - 40 = 160, 150 - 40 =
    // 110.
    press(lights, first + QPoint(79, 79));
    release(lights, QPoint(200, 150));
    QCOMPARE(storedLight(1, roomId), QPoint(160, 110));
    QCOMPARE(storedLight(3, roomId), second);

    // A second load reads the rows and inserts none.
    lights->loadRoom(roomId);
    // No new row is added, and the dragged light reloads at its stored 160,110.
    QCOMPARE(rowCount("tbl_3d_view_light"), 2);
    QCOMPARE(lights->markerPosition(0), QPoint(160, 110));
    QCOMPARE(lights->markerPosition(1), second);
}

void TestPlacement::newMarkersStandApart()
{
    // Six lights new to the picture: each stored, drawn and taken at a place of its own, under the room's name, in
    // rows that wrap at the tab's right edge.
    for (int id = 1; id <= 6; ++id)
        QVERIFY(addLight(roomId, light(id)));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    lights->loadRoom(roomId);
    QCOMPARE(lights->markerCount(), 6);
    QList<QRect> boxes;
    // The band of the room's name starts at 20,20, is one line of the theme font at size 8 high,
    // and spans the tab; no marker box may touch it.
    const QRect name(20, 20, tabWidth - 20, QFontMetrics(QtMaterialStyle::instance().themeFont(8)).height());
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(lights->markerPosition(i), newPlace(i));
        QCOMPARE(lights->markerShownAt(i), lights->markerPosition(i));
        // Each box is 80 by 80 from the marker's shown top-left, and it must lie fully inside the
        // tab, clear of the name and of every earlier box.
        const QRect box(lights->markerShownAt(i), QSize(80, 80));
        QVERIFY2(!box.intersects(name), qPrintable(QString("marker %1").arg(i)));
        QVERIFY2(lights->rect().contains(box), qPrintable(QString("marker %1").arg(i)));
        for (const QRect &other : qAsConst(boxes))
            QVERIFY2(!box.intersects(other), qPrintable(QString("marker %1").arg(i)));
        boxes << box;
    }
    QCOMPARE(lights->markerShownAt(0), newPlace(0));
    // With four to a row, the fifth marker starts the second row.
    QVERIFY(newPlace(4).y() > newPlace(0).y());

    // Each is drawn where it stands: the marker's dark circle left of its icon.
    const QColor marker(0x1F, 0x29, 0x33);
    // The sample 8 right of each box's left edge and 40 down falls on the marker's dark circle.
    const QImage shot = lights->grab().toImage();
    for (const QRect &box : qAsConst(boxes))
        QCOMPARE(shot.pixelColor(box.left() + 8, box.top() + 40), marker);

    // The fifth, taken where it shows, is the one dropped and stored; the others stay where they were placed.
    press(lights, boxes.at(4).center());
    release(lights, QPoint(200, 150));
    QCOMPARE(storedLight(5, roomId), QPoint(160, 110));
    for (int id : {1, 2, 3, 4, 6})
        QCOMPARE(storedLight(id, roomId), newPlace(id - 1));
    QCOMPARE(lights->markerShownAt(4), QPoint(160, 110));
}

void TestPlacement::lightsPlacedApartShowApartOnTheRoomView()
{
    // A room's two lights without placements: "3D View Setting" stores them where it shows them, apart and under the
    // room's name, and the room's operation view shows both there.
    QVERIFY(addLight(roomId, light(1, 0, "Desk")));
    QVERIFY(addLight(roomId, light(2, 0, "Bed")));
    // The editor inserts the default rows on entry, so the stored values read next come from those
    // rows, not from rows the test wrote.
    PageSetting3DViewManagerEdit *page = editor();
    enterEditor(QString::number(roomId));
    auto *lights = page->findChild<PageSetting3DViewManagerLighting *>();
    QVERIFY(lights && lights->isVisible());
    QCOMPARE(lights->markerCount(), 2);
    const QList<QPoint> stored = {storedLight(1, roomId), storedLight(2, roomId)};
    // Here the band spans the page's width.
    const QRect name(20, 20, page->width(), QFontMetrics(QtMaterialStyle::instance().themeFont(8)).height());
    for (int i = 0; i < 2; ++i) {
        QVERIFY(stored.at(i) != QPoint(-1, -1));
        QCOMPARE(lights->markerShownAt(i), stored.at(i));
        QVERIFY2(!QRect(stored.at(i), QSize(80, 80)).intersects(name), qPrintable(QString("light %1").arg(i + 1)));
    }
    // The two boxes must not overlap each other either.
    QVERIFY(!QRect(stored.at(0), QSize(80, 80)).intersects(QRect(stored.at(1), QSize(80, 80))));

    // The room's operation view is built apart from the editor and reads the same rows.
    Light3DViewItem view(testframes::dispatcher(), nullptr);
    view.resize(page->size());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.loadRoom(roomId);
    QCOMPARE(view.markerCount(), 2);
    // Each marker's circle (a light that is off) shows at its place.
    const QImage shot = view.grab().toImage();
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(view.markerPosition(i), stored.at(i));
        // The circle of a light that is off has its own colour, different from the placement tab's
        // marker colour, and is sampled at the same offset 8,40.
        QCOMPARE(shot.pixelColor(stored.at(i) + QPoint(8, 40)), QColor(0x3D, 0x53, 0x66));
    }
    // The view only reads, so there are still two rows.
    QCOMPARE(rowCount("tbl_3d_view_light"), 2);
}

void TestPlacement::storedPositionsAreRead()
{
    // Numbers 1 and 0 go to the AC tab and number 2 to floor heating; only number 1 gets a stored
    // row, at 30,40.
    QVERIFY(addAirConditioner(roomId, climate(1)));
    QVERIFY(addAirConditioner(roomId, climate(0)));
    QVERIFY(addAirConditioner(roomId, climate(2)));
    QVERIFY(insertRow("tbl_3d_air_conditioner",
                      {{"air_conditioner_no", 1}, {"xp1", 30}, {"yp1", 40}, {"room_id", roomId}}));
    auto *acs = tab<PageSetting3DViewManagerAC>();
    acs->loadRoom(roomId);
    // Markers are ordered by number: 0 first, then 1 with its stored place.
    QCOMPARE(acs->markerCount(), 2);
    QCOMPARE(acs->markerKey(0), 0);
    QCOMPARE(acs->markerKey(1), 1);
    QCOMPARE(acs->markerPosition(1), QPoint(30, 40));
    // The new one is placed clear of the one stored.
    QVERIFY(!QRect(storedClimate(0, roomId), QSize(80, 80)).intersects(QRect(30, 40, 80, 80)));
    // The unplaced unit 0 lands at the second new place, newPlace(1), clear of the stored box at
    // 30,40.
    QCOMPARE(storedClimate(0, roomId), newPlace(1));
    // The floor heating belongs to the other tab and got no row here.
    QCOMPARE(storedClimate(2, roomId), QPoint(-1, -1));
}

void TestPlacement::dropStoresTheCorner_data()
{
    QTest::addColumn<int>("kind"); // 0 lights, 1 air conditioners, 2 floor heatings
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<QPoint>("stored");
    const QPoint bottomRight(tabWidth - 1, tabHeight - 1);
    // With the cursor on the last pixel, 399 - 40 = 359 clamps to 319 = 400 - 81, and 299 - 40 =
    // 259 likewise clamps to 219.
    const QPoint farCorner(tabWidth - 81, tabHeight - 81);
    QTest::newRow("light, centred on the cursor") << 0 << QPoint(200, 150) << QPoint(160, 110);
    // 10 - 40 = -30 clamps to 0 on both axes.
    QTest::newRow("light, top-left clamp") << 0 << QPoint(10, 10) << QPoint(0, 0);
    QTest::newRow("light, bottom-right pixel") << 0 << bottomRight << farCorner;
    // x gives -50 - 40 = -90, which clamps to 0; y gives 900 - 40 = 860, which clamps to 219.
    QTest::newRow("light, outside the widget") << 0 << QPoint(-50, 900) << QPoint(0, tabHeight - 81);
    // 358 - 40 = 318, one below the clamp at 319; y gives 100 - 40 = 60.
    QTest::newRow("light, one short of the right clamp")
        << 0 << QPoint(tabWidth - 42, 100) << QPoint(tabWidth - 82, 60);
    QTest::newRow("air conditioner") << 1 << QPoint(200, 150) << QPoint(160, 110);
    QTest::newRow("air conditioner, bottom-right pixel") << 1 << bottomRight << farCorner;
    QTest::newRow("floor heating") << 2 << QPoint(200, 150) << QPoint(160, 110);
    QTest::newRow("floor heating, top-left clamp") << 2 << QPoint(10, 10) << QPoint(0, 0);
}

void TestPlacement::dropStoresTheCorner()
{
    QFETCH(int, kind);
    QFETCH(QPoint, drop);
    QFETCH(QPoint, stored);
    // The three tab types are driven through their common PlacementTab base.
    PlacementTab *placement = nullptr;
    if (kind == 0) {
        QVERIFY(addLight(roomId, light(4)));
        placement = tab<PageSetting3DViewManagerLighting>();
    } else if (kind == 1) {
        QVERIFY(addAirConditioner(roomId, climate(1)));
        placement = tab<PageSetting3DViewManagerAC>();
    } else {
        QVERIFY(addAirConditioner(roomId, climate(3)));
        placement = tab<PageSetting3DViewManagerFloorHeat>();
    }
    placement->loadRoom(roomId);
    QCOMPARE(placement->markerCount(), 1);
    QCOMPARE(placement->markerPosition(0), newPlace(0));
    // The press lands at the box centre; the stored place follows the cursor alone, so the grab
    // point does not change the expected value.
    press(placement, newPlace(0) + QPoint(40, 40));
    move(placement, drop);
    // The marker follows the move before anything is stored; after the release it must stay at the
    // same place and match the row.
    QCOMPARE(placement->markerPosition(0), stored);
    release(placement, drop);
    QCOMPARE(placement->markerPosition(0), stored);
    QCOMPARE(kind == 0 ? storedLight(4, roomId) : storedClimate(kind == 1 ? 1 : 3, roomId), stored);
}

void TestPlacement::refusedDropKeepsTheStoredPosition_data()
{
    QTest::addColumn<int>("kind"); // 0 lights, 1 air conditioners, 2 floor heatings
    QTest::newRow("light") << 0;
    QTest::newRow("air conditioner") << 1;
    QTest::newRow("floor heating") << 2;
}

void TestPlacement::refusedDropKeepsTheStoredPosition()
{
    QFETCH(int, kind);
    // Device key per kind: light 4, AC unit 1, floor heating unit 3, matching dropStoresTheCorner.
    const int key = kind == 0 ? 4 : (kind == 1 ? 1 : 3);
    const QString table = kind == 0 ? "tbl_3d_view_light" : "tbl_3d_air_conditioner";
    const QString keyColumn = kind == 0 ? "light_id" : "air_conditioner_no";
    PlacementTab *placement = nullptr;
    if (kind == 0) {
        QVERIFY(addLight(roomId, light(key)));
        placement = tab<PageSetting3DViewManagerLighting>();
    } else {
        QVERIFY(addAirConditioner(roomId, climate(key)));
        placement = kind == 1 ? static_cast<PlacementTab *>(tab<PageSetting3DViewManagerAC>())
                              : static_cast<PlacementTab *>(tab<PageSetting3DViewManagerFloorHeat>());
    }
    // A stored row at 30,40 gives the refused drop a place to fall back to.
    QVERIFY(insertRow(table, {{keyColumn, key}, {"xp1", 30}, {"yp1", 40}, {"room_id", roomId}}));
    const auto stored = [&] { return kind == 0 ? storedLight(key, roomId) : storedClimate(key, roomId); };
    placement->loadRoom(roomId);
    QCOMPARE(placement->markerPosition(0), QPoint(30, 40));
    // From here on, every update of this table aborts while reads still work.
    QVERIFY(refuse("update", table));

    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    // 70,80 lies inside the box spanning 30..109 across and 40..119 down.
    press(placement, QPoint(70, 80));
    move(placement, QPoint(200, 150));
    // The move shows at once: 200,150 less 40,40.
    QCOMPARE(placement->markerPosition(0), QPoint(160, 110));
    release(placement, QPoint(200, 150));
    // The failed save is told with exactly one message.
    QCOMPARE(messages(told), QStringList{"Save failed!"});
    // The marker shows what the room still has stored.
    QCOMPARE(placement->markerPosition(0), QPoint(30, 40));
    QCOMPARE(stored(), QPoint(30, 40));
    QCOMPARE(rowCount(table), 1);

    // Once the table takes writes again, the next drop is stored.
    QVERIFY(gDatabase.execSql("drop trigger refuse"));
    press(placement, QPoint(70, 80));
    release(placement, QPoint(200, 150));
    QCOMPARE(stored(), QPoint(160, 110));
    QCOMPARE(placement->markerPosition(0), QPoint(160, 110));
    QCOMPARE(told.count(), 1);
}

void TestPlacement::refusedDefaultRowIsTold()
{
    QVERIFY(addLight(roomId, light(1)));
    QVERIFY(addLight(roomId, light(2)));
    // Every insert into the light table now aborts, so the default rows for the two unplaced
    // lights cannot be written.
    QVERIFY(refuse("insert", "tbl_3d_view_light"));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    // The spy is connected before loadRoom so that the load's message is caught.
    lights->loadRoom(roomId);
    // Told once for the load, not once per light; the markers still show, at the first new place.
    QCOMPARE(told.count(), 1);
    QVERIFY2(messages(told).first().startsWith("The 3D positions of this room could not be read or stored: "),
             qPrintable(messages(told).first()));
    QVERIFY(messages(told).first().contains("refused"));
    QCOMPARE(lights->markerCount(), 2);
    // Without rows, both lights show at newPlace(0), and the table stays empty.
    QCOMPARE(lights->markerPosition(0), newPlace(0));
    QCOMPARE(lights->markerPosition(1), newPlace(0));
    QCOMPARE(rowCount("tbl_3d_view_light"), 0);
}

void TestPlacement::databaseChangesOnlyOnRelease()
{
    QVERIFY(addLight(roomId, light(1)));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    lights->loadRoom(roomId);
    // newPlace(0) is the box's own top-left pixel, which counts as inside.
    press(lights, newPlace(0)); // the box's top-left pixel belongs to it
    move(lights, QPoint(100, 100));
    // 100,100 less 40,40; the next move, far outside, clamps to 319,219.
    QCOMPARE(lights->markerPosition(0), QPoint(60, 60));
    move(lights, QPoint(5000, 5000));
    QCOMPARE(lights->markerPosition(0), QPoint(tabWidth - 81, tabHeight - 81));
    // Moves change only the marker; the row keeps the new place until the release.
    QCOMPARE(storedLight(1, roomId), newPlace(0));
    // Any button ends the drag.
    release(lights, QPoint(120, 130), Qt::RightButton);
    // The right-button release stores 120 - 40 = 80 and 130 - 40 = 90.
    QCOMPARE(storedLight(1, roomId), QPoint(80, 90));
    // The drag is over: moving and releasing again change nothing.
    move(lights, QPoint(300, 200));
    // A second release with no drag running stores nothing.
    release(lights, QPoint(300, 200));
    QCOMPARE(lights->markerPosition(0), QPoint(80, 90));
    QCOMPARE(storedLight(1, roomId), QPoint(80, 90));
}

void TestPlacement::rightPressStartsNoDrag()
{
    QVERIFY(addLight(roomId, light(1)));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    lights->loadRoom(roomId);
    const QPoint placed = newPlace(0);
    // A right press takes nothing, so the right-button move and release leave both the marker and
    // the row at the new place.
    press(lights, placed + QPoint(40, 40), Qt::RightButton);
    move(lights, QPoint(200, 150), Qt::RightButton);
    release(lights, QPoint(200, 150), Qt::RightButton);
    QCOMPARE(lights->markerPosition(0), placed);
    QCOMPARE(storedLight(1, roomId), placed);
    // Outside every box (the box ends at 79): nothing is taken either.
    press(lights, placed + QPoint(80, 40));
    release(lights, QPoint(200, 150));
    QCOMPARE(storedLight(1, roomId), placed);
}

void TestPlacement::firstMarkerUnderTheCursorIsTaken()
{
    QVERIFY(addLight(roomId, light(1)));
    QVERIFY(addLight(roomId, light(2)));
    // The boxes span 100..179 and 150..229 across and both span 100..179 down, so they overlap
    // from x 150 to 179.
    QVERIFY(insertRow("tbl_3d_view_light", {{"light_id", 1}, {"xp1", 100}, {"yp1", 100}, {"room_id", roomId}}));
    QVERIFY(insertRow("tbl_3d_view_light", {{"light_id", 2}, {"xp1", 150}, {"yp1", 100}, {"room_id", roomId}}));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    lights->loadRoom(roomId);
    // The release at 300,200 stores 260,160 for light 2.
    press(lights, QPoint(200, 120)); // inside light 2 only
    release(lights, QPoint(300, 200));
    QCOMPARE(storedLight(1, roomId), QPoint(100, 100));
    QCOMPARE(storedLight(2, roomId), QPoint(260, 160));
    // Where the boxes overlap, the first in load order is taken.
    QVERIFY(gDatabase.execSql("update tbl_3d_view_light set xp1=150,yp1=100 where light_id=2"));
    lights->loadRoom(roomId);
    // x 170 lies in both boxes; light 1, first in load order, is stored at 50 - 40 = 10, 250 - 40
    // = 210, while light 2 keeps 150,100.
    press(lights, QPoint(170, 120));
    release(lights, QPoint(50, 250));
    QCOMPARE(storedLight(1, roomId), QPoint(10, 210));
    QCOMPARE(storedLight(2, roomId), QPoint(150, 100));
}

void TestPlacement::markersShowTheirKind()
{
    // Channel 1 of light 1 gets type 2 and an on-icon name; the channels 2 to 4 added below share
    // light id 1.
    LightRow rgb = light(1, 1, "Strip");
    rgb.type = 2;
    rgb.iconOn = "light_05_on";
    QVERIFY(addLight(roomId, rgb));
    for (int channel = 2; channel <= 4; ++channel)
        QVERIFY(addLight(roomId, light(1, channel, "Strip")));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    lights->loadRoom(roomId);
    // The four channel rows make one marker, carrying channel 1's remark and its on-icon resolved
    // to a resource png.
    QCOMPARE(lights->markerCount(), 1);
    QCOMPARE(lights->markerText(0), QString("Strip"));
    QCOMPARE(lights->markerIconPath(0), QString(":/myImages/png/light/light_05_on.png"));
    // The path must name an image that exists in the resources.
    QVERIFY(!QImage(lights->markerIconPath(0)).isNull());

    // Unit 0 goes to the AC tab and unit 2 to the floor-heat tab; each marker takes its remark as
    // text and a fixed icon for its kind.
    QVERIFY(addAirConditioner(roomId, climate(0, "Bed AC")));
    QVERIFY(addAirConditioner(roomId, climate(2, "Bath")));
    // Built without show(): loadRoom alone fills the markers.
    PageSetting3DViewManagerAC acs(nullptr);
    acs.loadRoom(roomId);
    QCOMPARE(acs.markerText(0), QString("Bed AC"));
    QCOMPARE(acs.markerIconPath(0), QString(":/myImages/png/edit_room/icon-room-ac.png"));
    PageSetting3DViewManagerFloorHeat heatings(nullptr);
    heatings.loadRoom(roomId);
    QCOMPARE(heatings.markerText(0), QString("Bath"));
    QCOMPARE(heatings.markerIconPath(0), QString(":/myImages/png/edit_room/icon-room-floorheat.png"));
}

void TestPlacement::longTextsAreCutAtCharacterBoundaries()
{
    // 100 two-byte characters: 200 bytes for a field of 127 and an icon name of 63.
    const QString longText = QString(100, QChar(0x00E9));
    LightRow row = light(1, 0, "x" + longText);
    row.iconOn = "y" + longText;
    QVERIFY(addLight(roomId, row));
    QVERIFY(addAirConditioner(roomId, climate(0, longText)));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    lights->loadRoom(roomId);
    const lightPositionRecord record = lights->records().at(0);
    // The remark's 127 bytes hold "x" plus 63 two-byte characters, 1 + 126 = 127; the icon name's
    // 63 bytes hold "y" plus 31, 1 + 62 = 63. No character is split.
    QCOMPARE(QByteArray(record.light_remark), ("x" + longText.left(63)).toUtf8());
    QCOMPARE(QByteArray(record.icon_name_of_light_on), ("y" + longText.left(31)).toUtf8());
    // The last byte of the field is the terminator.
    QCOMPARE(record.light_remark[sizeof record.light_remark - 1], '\0');

    PageSetting3DViewManagerAC acs(nullptr);
    acs.loadRoom(roomId);
    // Without a leading "x", 63 characters take 126 bytes; a 64th would need bytes 127 and 128,
    // past the 127 available, so it is dropped whole.
    QCOMPARE(QByteArray(acs.records().at(0).remark), longText.left(63).toUtf8());
}

void TestPlacement::picturePaths()
{
    // Gallery pictures live in database/Home under the station home.
    const QString folder = home.path() + "/database/Home";
    // Built-in names resolve into the 3d_view resource folder, with or without ".png".
    QCOMPARE(roomPicturePath("3d_view_03"), QString(":/myImages/png/3d_view/3d_view_03.png"));
    QCOMPARE(roomPicturePath("3d_view_03.png"), QString(":/myImages/png/3d_view/3d_view_03.png"));
    // A gallery name resolves only once its file exists; until then the path is empty.
    QCOMPARE(roomPicturePath("photo_3dView_12"), QString());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(folder + "/photo_3dView_12.png"));
    QCOMPARE(roomPicturePath("photo_3dView_12"), folder + "/photo_3dView_12.png");
    QCOMPARE(roomPicturePath("photo_3dView_12.png"), folder + "/photo_3dView_12.png");
    // The built-in pictures exist as resources.
    QVERIFY(!QImage(roomPicturePath("3d_view_08")).isNull());
}

void TestPlacement::pictureStretchedMarkersNotScaled()
{
    // A 20 by 10 red picture is stored under a gallery name and set on the tab after loading.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(home.path() + "/database/Home/photo_3dView_7.png"));
    QVERIFY(addLight(roomId, light(1)));
    // Light 1 is stored at 200,100.
    QVERIFY(insertRow("tbl_3d_view_light", {{"light_id", 1}, {"xp1", 200}, {"yp1", 100}, {"room_id", roomId}}));
    auto *lights = tab<PageSetting3DViewManagerLighting>();
    lights->loadRoom(roomId);
    lights->setIconName("photo_3dView_7");

    const QColor background(0x26, 0x34, 0x40);
    const QColor marker(0x1F, 0x29, 0x33);
    // At both sizes the picture fills the tab less a border: the pixels 5 in from the corners are
    // background, while a pixel 12 in from the bottom-right is red.
    for (const QSize &size : {QSize(tabWidth, tabHeight), QSize(600, 500)}) {
        lights->setFixedSize(size);
        const QImage shot = lights->grab().toImage();
        QCOMPARE(shot.pixelColor(5, 5), background);
        QCOMPARE(shot.pixelColor(size.width() - 5, size.height() - 5), background);
        QCOMPARE(shot.pixelColor(size.width() - 12, size.height() - 12), QColor(Qt::red));
        // The circle's edge stays at the same widget pixels whatever the size (left of the icon, above the text).
        QCOMPARE(shot.pixelColor(200 + 8, 100 + 40), marker);
        // Both sides of the circle, 8 and 72 across, stay at the same widget pixels measured from
        // the stored 200,100 at both sizes, so the stored place is not scaled with the picture.
        QCOMPARE(shot.pixelColor(200 + 72, 100 + 40), marker);
        // Below the box, the stretched picture shows through.
        QCOMPARE(shot.pixelColor(200 + 40, 100 + 90), QColor(Qt::red));
    }
}

void TestPlacement::editorTabsPerKind_data()
{
    QTest::addColumn<bool>("lights");
    QTest::addColumn<bool>("airConditioners");
    QTest::addColumn<bool>("floorHeatings");
    QTest::addColumn<QStringList>("tabs");
    // Tabs follow the fixed order Lighting, AC, Floor Heat, and only the kinds the room has get a
    // tab.
    QTest::newRow("all three") << true << true << true << QStringList{"Lighting", "AC", "Floor Heat"};
    QTest::newRow("lights and floor heatings") << true << false << true << QStringList{"Lighting", "Floor Heat"};
    QTest::newRow("air conditioners only") << false << true << false << QStringList{"AC"};
    QTest::newRow("floor heatings only") << false << false << true << QStringList{"Floor Heat"};
}

void TestPlacement::editorTabsPerKind()
{
    QFETCH(bool, lights);
    QFETCH(bool, airConditioners);
    QFETCH(bool, floorHeatings);
    QFETCH(QStringList, tabs);
    // Lights without a bus address count here: placement needs none.
    LightRow unaddressed = light(1);
    unaddressed.subnet = 0;
    if (lights)
        QVERIFY(addLight(roomId, unaddressed));
    if (airConditioners)
        QVERIFY(addAirConditioner(roomId, climate(1)));
    if (floorHeatings)
        QVERIFY(addAirConditioner(roomId, climate(2)));

    PageSetting3DViewManagerEdit *page = editor();
    enterEditor(QString::number(roomId));
    // The strip is found by its object name, "tabs".
    auto *strip = page->findChild<QtMaterialTabs *>("tabs");
    QCOMPARE(tabTexts(strip), tabs);
    // The first tab is current, and its placement widget is the only one shown.
    QCOMPARE(strip->currentIndex(), 0);
    QVERIFY(strip->isVisible());
    QCOMPARE(page->roomId(), roomId);

    auto *lightTab = page->findChild<PageSetting3DViewManagerLighting *>();
    auto *acTab = page->findChild<PageSetting3DViewManagerAC *>();
    auto *heatTab = page->findChild<PageSetting3DViewManagerFloorHeat *>();
    QCOMPARE(lightTab->isVisible(), tabs.first() == "Lighting");
    QCOMPARE(acTab->isVisible(), tabs.first() == "AC");
    QCOMPARE(heatTab->isVisible(), tabs.first() == "Floor Heat");
    // Only the kinds the room has are loaded.
    QCOMPARE(lightTab->markerCount(), lights ? 1 : 0);
    QCOMPARE(acTab->markerCount(), airConditioners ? 1 : 0);
    QCOMPARE(heatTab->markerCount(), floorHeatings ? 1 : 0);
    // Default rows are counted per loaded device, and the AC table holds both kinds of unit.
    QCOMPARE(rowCount("tbl_3d_view_light"), lights ? 1 : 0);
    QCOMPARE(rowCount("tbl_3d_air_conditioner"), int(airConditioners) + int(floorHeatings));
}

void TestPlacement::editorTabChangeShowsItsWidget()
{
    QVERIFY(addLight(roomId, light(1)));
    QVERIFY(addAirConditioner(roomId, climate(3)));
    PageSetting3DViewManagerEdit *page = editor();
    enterEditor(QString::number(roomId));
    auto *strip = page->findChild<QtMaterialTabs *>("tabs");
    auto *lightTab = page->findChild<PageSetting3DViewManagerLighting *>();
    auto *heatTab = page->findChild<PageSetting3DViewManagerFloorHeat *>();
    QVERIFY(lightTab->isVisible());
    // With a light and floor heating unit 3, the strip reads Lighting then Floor Heat, so index 1
    // is the floor-heat tab.
    strip->setCurrentTab(1);
    QVERIFY(heatTab->isVisible());
    QVERIFY(!lightTab->isVisible());

    // Another room rebuilds the tabs from scratch and shows its first kind.
    const int other = addRoom(1, 1, "102");
    QVERIFY(addAirConditioner(other, climate(0)));
    enterEditor(QString::number(other));
    // The strip now holds only AC; that tab's widget is shown and the others are hidden.
    QCOMPARE(tabTexts(strip), QStringList{"AC"});
    QVERIFY(page->findChild<PageSetting3DViewManagerAC *>()->isVisible());
    QVERIFY(!heatTab->isVisible());
    QVERIFY(!lightTab->isVisible());
}

void TestPlacement::editorRoomWithoutDevices()
{
    QVERIFY(addLight(roomId, light(1)));
    PageSetting3DViewManagerEdit *page = editor();
    // Text that is no room id leaves roomId() at 0: no tabs are built, and the strip and all three
    // tabs stay hidden, although the room has a light.
    enterEditor("not a number");
    QCOMPARE(page->roomId(), 0);
    auto *strip = page->findChild<QtMaterialTabs *>("tabs");
    QCOMPARE(strip->count(), 0);
    QVERIFY(!strip->isVisible());
    QVERIFY(!page->findChild<PageSetting3DViewManagerLighting *>()->isVisible());
    QVERIFY(!page->findChild<PageSetting3DViewManagerAC *>()->isVisible());
    QVERIFY(!page->findChild<PageSetting3DViewManagerFloorHeat *>()->isVisible());
    // "Change Image" stays visible even then.
    QVERIFY(page->findChild<QtMaterialLabel *>("labelChangeImage")->isVisible());
}

void TestPlacement::editorHiddenEntryDoesNothing()
{
    QVERIFY(addLight(roomId, light(1)));
    // Built without show(), so entering the room loads nothing, builds no tabs and inserts no
    // default rows.
    auto *page = new PageSetting3DViewManagerEdit("3D View Setting", "3D View Setting", nullptr);
    widget.reset(page);
    enterEditor(QString::number(roomId));
    QCOMPARE(page->roomId(), 0);
    QCOMPARE(page->findChild<QtMaterialTabs *>("tabs")->count(), 0);
    QCOMPARE(rowCount("tbl_3d_view_light"), 0);
}

void TestPlacement::editorBuiltInPicture_data()
{
    QTest::addColumn<int>("button");
    // Both buttons open the picture choice.
    QTest::newRow("left button") << int(Qt::LeftButton);
    QTest::newRow("right button") << int(Qt::RightButton);
}

void TestPlacement::editorBuiltInPicture()
{
    QFETCH(int, button);
    QVERIFY(addLight(roomId, light(1)));
    PageSetting3DViewManagerEdit *page = editor();
    enterEditor(QString::number(roomId));
    // Set by the picker's answer to the picture family the editor asked for.
    int family = -1;
    // Style 0 picks a built-in picture, which leads on to IconSelectDlg.
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 0); });
    modal.answer<IconSelectDlg>([&family](IconSelectDlg &picker) {
        family = picker.iconType;
        // Pressing the tile at index 4 picks 3d_view_05, as checked below.
        emit picker.tiles().at(4)->signalsPressed();
        return picker.result();
    });
    // The change runs on a press of the label; modal answers the dialogs before this call returns.
    QTest::mousePress(page->findChild<QtMaterialLabel *>("labelChangeImage"), Qt::MouseButton(button));
    QCOMPARE(family, int(IconSelect3DView));
    QCOMPARE(value("select icon_name from tbl_3d_view_manager where room_id=?", {roomId}, "icon_name").toString(),
             QString("3d_view_05"));
    // The new name is stored and handed to every placement tab, whether it is shown or not.
    for (PlacementTab *placement : page->findChildren<PlacementTab *>())
        QCOMPARE(placement->iconName(), QString("3d_view_05"));
}

void TestPlacement::editorGalleryPicture()
{
    QVERIFY(addAirConditioner(roomId, climate(0)));
    const QString source = home.path() + "/chosen.jpg";
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(source));
    PageSetting3DViewManagerEdit *page = editor();
    enterEditor(QString::number(roomId));
    // Style 1 picks a gallery file through a file dialog.
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    modal.answer<QFileDialog>([&](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, source); });
    QTest::mousePress(page->findChild<QtMaterialLabel *>("labelChangeImage"), Qt::LeftButton);

    const QString name = QString("photo_3dView_%1").arg(roomId);
    const QString file = home.path() + "/database/Home/" + name + ".png";
    // The chosen jpg is stored as photo_3dView_<roomId>.png in database/Home and keeps its 30 by
    // 20 size.
    QCOMPARE(QImage(file).size(), QSize(30, 20));
    QCOMPARE(value("select icon_name from tbl_3d_view_manager where room_id=?", {roomId}, "icon_name").toString(),
             name);
    for (PlacementTab *placement : page->findChildren<PlacementTab *>())
        QCOMPARE(placement->iconName(), name);
    // roomPicturePath now finds the stored file.
    QCOMPARE(roomPicturePath(name), file);
}

void TestPlacement::editorCancelledChoiceChangesNothing()
{
    QVERIFY(addLight(roomId, light(1)));
    PageSetting3DViewManagerEdit *page = editor();
    enterEditor(QString::number(roomId));
    auto *button = page->findChild<QtMaterialLabel *>("labelChangeImage");
    // First cancel: the style dialog is rejected.
    modal.answer<IconStyleDlg>([](IconStyleDlg &) { return int(QDialog::Rejected); });
    QTest::mousePress(button, Qt::LeftButton);
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 0); });
    // Second cancel: style 0 is accepted but the picker is rejected.
    modal.answer<IconSelectDlg>([](IconSelectDlg &) { return int(QDialog::Rejected); });
    QTest::mousePress(button, Qt::LeftButton);
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    // Third cancel: style 1 with no file chosen.
    modal.answer<QFileDialog>([](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, QString()); });
    QTest::mousePress(button, Qt::LeftButton);
    // None of the three changes the stored name or the tab's name.
    QCOMPARE(value("select icon_name from tbl_3d_view_manager where room_id=?", {roomId}, "icon_name").toString(),
             QString("3d_view_02"));
    QCOMPARE(page->findChild<PageSetting3DViewManagerLighting *>()->iconName(), QString("3d_view_02"));
}

void TestPlacement::editorRefusedPictureKeepsTheStoredOne()
{
    QVERIFY(addLight(roomId, light(1)));
    QVERIFY(addAirConditioner(roomId, climate(0)));
    PageSetting3DViewManagerEdit *page = editor();
    enterEditor(QString::number(roomId));
    // Updates of the picture table now abort.
    QVERIFY(refuse("update", "tbl_3d_view_manager"));
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 0); });
    modal.answer<IconSelectDlg>([](IconSelectDlg &picker) {
        emit picker.tiles().at(4)->signalsPressed();
        return picker.result();
    });
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QTest::mousePress(page->findChild<QtMaterialLabel *>("labelChangeImage"), Qt::LeftButton);

    // One "Save failed!" message is sent; the name stays, no row is added in place of the update,
    // and every tab keeps the old name.
    QCOMPARE(messages(told), QStringList{"Save failed!"});
    QCOMPARE(value("select icon_name from tbl_3d_view_manager where room_id=?", {roomId}, "icon_name").toString(),
             QString("3d_view_02"));
    QCOMPARE(rowCount("tbl_3d_view_manager"), 1);
    for (PlacementTab *placement : page->findChildren<PlacementTab *>())
        QCOMPARE(placement->iconName(), QString("3d_view_02"));
}

void TestPlacement::editorRefusesAFileThatIsNoPicture_data()
{
    // Each row supplies content, picture and galleryBefore; this text is handed over as one of the
    // chosen files.
    chosenpictures::addChosenFileRows(QByteArray("room 101: lamp by the window\n"));
}

void TestPlacement::editorRefusesAFileThatIsNoPicture()
{
    // Chosen with "Change Image": a file that gives no picture is refused with a message, and the room keeps its
    // 3D picture, stored, shown and on disk. A picture is taken, stored and shown at once.
    QFETCH(QByteArray, content);
    // Whether the content is expected to be taken as a picture, and whether the room already shows
    // a gallery picture before the choice.
    QFETCH(bool, picture);
    QFETCH(bool, galleryBefore);
    QVERIFY(addLight(roomId, light(1)));
    const QString name = QString("photo_3dView_%1").arg(roomId);
    const QString file = home.path() + "/database/Home/" + name + ".png";
    // The name expected to survive a refusal.
    const QString before = galleryBefore ? name : "3d_view_02";
    // Removed first so that a picture left under this name by an earlier row is not taken for this
    // row's.
    QFile::remove(file);
    if (galleryBefore) {
        // The earlier gallery picture is 12 by 9 and red, and the room's row names it.
        QImage earlier(12, 9, QImage::Format_RGB32);
        earlier.fill(Qt::red);
        QVERIFY(earlier.save(file));
        QVERIFY(gDatabase.execSql("update tbl_3d_view_manager set icon_name=? where room_id=?", {name, roomId}));
    }
    // Empty when there is no earlier file.
    const QByteArray earlierBytes = fileBytes(file);
    // The chosen file is written under a .png name whatever its content, so only the content
    // decides whether it is a picture.
    const QString source = home.path() + "/chosen.png";
    QFile chosen(source);
    QVERIFY(chosen.open(QIODevice::WriteOnly));
    QCOMPARE(chosen.write(content), qint64(content.size()));
    chosen.close();
    PageSetting3DViewManagerEdit *page = editor();
    enterEditor(QString::number(roomId));
    auto *lighting = page->findChild<PageSetting3DViewManagerLighting *>();
    QCOMPARE(lighting->iconName(), before);
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    modal.answer<QFileDialog>([&source](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, source); });
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QTest::mousePress(page->findChild<QtMaterialLabel *>("labelChangeImage"), Qt::LeftButton);

    // A refused file gives one message and keeps both the stored name and the tab's name; an
    // accepted file gives no message and switches both to the gallery name.
    QCOMPARE(messages(told), picture ? QStringList() : QStringList({"The file is not a picture!"}));
    QCOMPARE(value("select icon_name from tbl_3d_view_manager where room_id=?", {roomId}, "icon_name").toString(),
             picture ? name : before);
    QCOMPARE(lighting->iconName(), picture ? name : before);
    if (picture) {
        // The accepted picture is stored at 64 by 48.
        QCOMPARE(QImage(file).size(), QSize(64, 48));
    } else {
        // On refusal the earlier file, if there is one, is left byte for byte, and no file is
        // created when there was none.
        QCOMPARE(QFile::exists(file), galleryBefore);
        QCOMPARE(fileBytes(file), earlierBytes);
    }
}

// QTEST_MAIN builds the application object and runs every private slot, calling init and cleanup
// around each one.
QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
