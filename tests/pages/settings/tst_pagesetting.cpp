// The settings menu: its cards in order with their pictures, their grid on wide, exact and narrow screens, and
// the way in from the menu bar's Setting entry after unlocking.

#include "pages/settings/pagesetting.h"

#include "app/pagetable.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/settingitem.h"
#include "shell/tilegrid.h"
#include "shell/unlockdlg.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QAbstractScrollArea>
#include <QGridLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Gives the tile's cell as QPoint(column, row), so x is the column and y the row, to match the
// expected points in the data rows; the spans are read but ignored.
QPoint cellOf(QGridLayout *grid, QWidget *tile)
{
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(tile), &row, &column, &rowSpan, &columnSpan);
    return QPoint(column, row);
}

} // namespace

// Each slot builds its own PageSetting, except the last, which goes through a full window;
// gScreenWidth is set before a page is constructed because the grid is laid out from it.
class TestPageSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void cardsComeInOrderWithTheirPictures();
    void gridFollowsTheScreen_data();
    void gridFollowsTheScreen();
    void cardsStayInsideTheWindow_data();
    void cardsStayInsideTheWindow();
    void enteringChangesNothing();
    void menuBarEntryUnlocksAndOpensTheMenu();

private:
    // Serves as the station's home for the whole run and is removed when the test object is
    // destroyed.
    QTemporaryDir home;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

// Runs once: the page table is filled here, so later tests can find the "Room Template" page by
// id.
void TestPageSetting::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
}

// Drops the UnlockDlg answer so no later test unlocks silently, and puts gScreenWidth back to 1920
// because several tests change it.
void TestPageSetting::cleanup()
{
    modal.forget<UnlockDlg>();
    gScreenWidth = 1920;
}

void TestPageSetting::cardsComeInOrderWithTheirPictures()
{
    gScreenWidth = 1920;
    PageSetting page("Setting", "Setting", nullptr);
    QCOMPARE(page.objectName(), QString("PageSetting"));
    const QStringList ids = {"Project Setting",       "Room Template",   "Rooms Manager",   "Message Manager",
                             "Change Device Address", "Network Setting", "3D View Manager", "About"};
    const QStringList pictures = {"projectsettings", "roomtemplate",   "roomsmanager", "messagemanager",
                                  "deviceaddress",   "networksetting", "3dview",       "about"};
    const QList<QWidget *> tiles = page.grid()->tiles();
    QCOMPARE(tiles.size(), 8);
    for (int i = 0; i < 8; ++i) {
        auto *card = qobject_cast<SettingItem *>(tiles.at(i));
        QVERIFY(card);
        QCOMPARE(card->pageId(), ids.at(i));
        QCOMPARE(card->size(), QSize(256, 256));
        // Only the seventh card, "3D View Manager", has a 160 px picture; every other card has 128
        // px.
        QCOMPARE(card->pictureSize(), i == 6 ? QSize(160, 160) : QSize(128, 128));
        QCOMPARE(card->color(), SettingItem::tileColor);
        // The resource path is built from the short picture name, e.g. "about" gives
        // ":/myImages/png/settings/icon-settings-about.png".
        QVERIFY(!QPixmap(":/myImages/png/settings/icon-settings-" + pictures.at(i) + ".png").isNull());
    }

    // A card asks for its page by id.
    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    // The canvas's kinetic scroller holds a mouse press back, so the card's completed click is given directly.
    emit qobject_cast<SettingItem *>(tiles.at(1))->signalsPressed();
    QCOMPARE(requests.size(), 1);
    // The request carries the id twice, then two empty strings.
    QCOMPARE(requests.at(0), QVariantList({"Room Template", "Room Template", "", ""}));
}

// Example for 1920: there are 7 columns, so the seventh card sits at (6,0) and the eighth wraps to
// (0,1). The stretch sits just past the grid, at column 7 and row 2. At 2400 there are 9 columns
// but only 8 cards, so one row fills columns 0 to 7 and the stretch is at column 8, row 1.
void TestPageSetting::gridFollowsTheScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QPoint>("seventh");
    QTest::addColumn<QPoint>("eighth");
    QTest::addColumn<int>("stretchColumn");
    QTest::addColumn<int>("stretchRow");
    QTest::newRow("1920") << 1920 << 7 << 16 << QPoint(6, 0) << QPoint(0, 1) << 7 << 2;
    QTest::newRow("1792, a multiple of the card") << 1792 << 6 << 36 << QPoint(0, 1) << QPoint(1, 1) << 6 << 2;
    QTest::newRow("wider than eight cards") << 2400 << 9 << 9 << QPoint(6, 0) << QPoint(7, 0) << 8 << 1;
    // One column puts the cards in rows 0 to 7, so the stretch row is 8 and the horizontal spacing
    // is 0.
    QTest::newRow("narrow: one column") << 200 << 1 << 0 << QPoint(0, 6) << QPoint(0, 7) << 1 << 8;
}

void TestPageSetting::gridFollowsTheScreen()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    QFETCH(QPoint, seventh);
    QFETCH(QPoint, eighth);
    QFETCH(int, stretchColumn);
    QFETCH(int, stretchRow);

    gScreenWidth = width;
    PageSetting page("Setting", "Setting", nullptr);
    QGridLayout *grid = page.grid()->layout();
    QCOMPARE(page.grid()->columns(), columns);
    QCOMPARE(grid->horizontalSpacing(), spacing);
    // Vertical spacing is 20 at every width in the data.
    QCOMPARE(grid->verticalSpacing(), 20);
    const QList<QWidget *> tiles = page.grid()->tiles();
    QCOMPARE(cellOf(grid, tiles.at(0)), QPoint(0, 0));
    QCOMPARE(cellOf(grid, tiles.at(6)), seventh);
    QCOMPARE(cellOf(grid, tiles.at(7)), eighth);
    QCOMPARE(grid->columnStretch(stretchColumn), 1);
    QCOMPARE(grid->rowStretch(stretchRow), 1);
    // No data row puts the stretch at column 0, so this checks that the first column never
    // stretches.
    QCOMPARE(grid->columnStretch(0), stretchColumn == 0 ? 1 : 0);
}

void TestPageSetting::cardsStayInsideTheWindow_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1.0") << 1.0;
    // 100 dpi against the 96 dpi base gives a factor of about 1.0417.
    QTest::newRow("1.04 (100 dpi)") << 100.0 / 96.0;
    QTest::newRow("1.25") << 1.25;
}

void TestPageSetting::cardsStayInsideTheWindow()
{
    QFETCH(double, scale);
    // A 1920 x 1080 screen at the scale factor, in the window's own units, as the primary screen reports it to
    // main(); the page fills the window as in the page host.
    const QSize screen(qRound(1920 / scale), qRound(1080 / scale));
    // Example at 1.25: 1920 / 1.25 and 1080 / 1.25 give a 1536 x 864 window.
    gScreenWidth = screen.width();
    QWidget window;
    auto *host = new QVBoxLayout(&window);
    host->setContentsMargins(0, 0, 0, 0);
    auto *page = new PageSetting("Setting", "Setting", nullptr);
    host->addWidget(page);
    window.resize(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window manager may resize asynchronously, so the size is polled until it matches.
    QTRY_COMPARE(window.size(), screen);
    auto *canvas = page->findChild<QAbstractScrollArea *>();
    QVERIFY(canvas);
    // A maximum of 0 means the canvas never needs to scroll sideways.
    QCOMPARE(canvas->horizontalScrollBar()->maximum(), 0);
    for (QWidget *card : page->grid()->tiles()) {
        // The card's rectangle in window coordinates, for comparison with the screen rectangle.
        const QRect shown(card->mapTo(&window, QPoint(0, 0)), card->size());
        QVERIFY2(QRect(QPoint(0, 0), screen).contains(shown),
                 qPrintable(QString("%1 at %2,%3 %4x%5 in %6 px")
                                .arg(static_cast<SettingItem *>(card)->pageId())
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(screen.width())));
    }
}

void TestPageSetting::enteringChangesNothing()
{
    PageSetting page("Setting", "Setting", nullptr);
    page.show();
    const QList<QWidget *> before = page.grid()->tiles();
    emit gBroadcastSocket.signalsPageEnter("", "");
    // Deferred deletions are flushed, so tiles that were deleted and rebuilt on entering would
    // show up as a changed pointer list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(page.grid()->tiles(), before);
}

void TestPageSetting::menuBarEntryUnlocksAndOpensTheMenu()
{
    // Needs a private network; the test does not run without one.
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gScreenWidth = 1920;
    int unlocks = 0;
    // Counts each unlock dialog and accepts it, as a user would.
    modal.answer<UnlockDlg>([&unlocks](UnlockDlg &) {
        ++unlocks;
        return int(QDialog::Accepted);
    });
    WindowWithCalls window(messageBarMaker(&testmessages::model(), testtones::station()));
    auto *entry = window.findChild<QtMaterialLabel *>("labelSetting");
    QVERIFY(entry);
    // Clicks 5 px into the label, inside its area.
    QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Opening the menu asks to unlock exactly once.
    QCOMPARE(unlocks, 1);
    MyDialog *menu = window.page("Setting");
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QVERIFY(qobject_cast<PageSetting *>(menu));

    // Its cards open the pages that exist.
    auto *templates = qobject_cast<PageSetting *>(menu)->grid()->tiles().at(1);
    emit qobject_cast<SettingItem *>(templates)->signalsPressed();
    // Pressing the Room Template card shows that page and hides the menu.
    MyDialog *templatePage = window.page("Room Template");
    QVERIFY(templatePage);
    QVERIFY(templatePage->isVisible());
    QVERIFY(!menu->isVisible());
}

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot in
// order.
QTEST_MAIN(TestPageSetting)
#include "tst_pagesetting.moc"
