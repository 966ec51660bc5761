// The device pages' primer: once the page it watches has been painted, it makes and paints off screen the page around
// the cards and a card of every kind over the project's first room, and leaves no widget behind.

#include "core/globals.h"
#include "pages/rooms/devicepageprimer.h"
#include "pages/rooms/pagedeviceoperate.h"
#include "panels/roomitem.h"
#include "resources/stationresources.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QSet>
#include <QtTest>

using namespace projectfixture;

namespace {

// Notes what paints: the modes of the room cards, and whether a device page did.
class PaintLog : public QObject
{
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    QSet<int> cardModes;
    bool pagePainted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto *card = qobject_cast<RoomItem *>(watched))
                cardModes.insert(card->mode());
            if (qobject_cast<PageDeviceOperate *>(watched))
                pagePainted = true;
        }
        return false;
    }
};

int widgetsOf(const char *className)
{
    int n = 0;
    for (QWidget *widget : QApplication::allWidgets())
        n += widget->inherits(className) ? 1 : 0;
    return n;
}

} // namespace

class TestDevicePagePrimer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void primesAfterTheFirstPaintAndLeavesNothing();

private:
    QTemporaryDir home;
};

void TestDevicePagePrimer::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    gAppDirPath = home.path();
    gScreenWidth = 1920;
    openFreshDatabase(home.filePath("primer.db"));
    Hotel hotel;
    hotel.rooms = 3;
    hotel.lightsPerRoom = 2;
    hotel.climate = true;
    QVERIFY(addHotel(hotel));
    QVERIFY(addMood(1, 1, "Welcome"));
}

void TestDevicePagePrimer::primesAfterTheFirstPaintAndLeavesNothing()
{
    PaintLog painted;
    QWidget page;
    page.resize(400, 300);
    DevicePagePrimer::primeAfterFirstPaint(&page, testframes::dispatcher());
    const int widgetsBefore = QApplication::allWidgets().size();

    // Nothing is primed before the page has been painted.
    QCoreApplication::processEvents();
    QVERIFY(!DevicePagePrimer::primed());
    QVERIFY(painted.cardModes.isEmpty());

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY_WITH_TIMEOUT(DevicePagePrimer::primed(), 20000);

    // A card of every kind was painted, and the page around the cards.
    QCOMPARE(painted.cardModes,
             QSet<int>({RoomItemLights, RoomItemAirConditioners, RoomItemFloorHeatings, RoomItemMoods}));
    QVERIFY(painted.pagePainted);

    // The samples are gone, and the primer with them.
    QCOMPARE(widgetsOf("RoomItem"), 0);
    QCOMPARE(widgetsOf("PageDeviceOperate"), 0);
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
    QTRY_COMPARE(page.findChildren<DevicePagePrimer *>().size(), 0);
}

QTEST_MAIN(TestDevicePagePrimer)
#include "tst_devicepageprimer.moc"
