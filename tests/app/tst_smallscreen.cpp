// The station on a small screen: 1366 x 768 pixels at 100 dpi, which the station, scaling by 100/96 as main() has
// it do, lays out in a window of 1311 x 737 of its own pixels. The real main window shows each page as a user
// reaches it; every field of the network page can be scrolled into view under a drawn scroll bar, its captions stand
// out from the panel behind them, and the message page's filter boxes show each of their texts whole, also after
// rooms were added since the first visit.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmaterialscrollbar.h"
#include "model/projectreadwatch.h"
#include "pages/messages/pagemessage.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/mydialog.h"
#include "shell/pageids.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <QtTest>

#include <cmath>

namespace {

// 1366 x 768 at 100 dpi, in the station's own pixels.
const QSize smallScreen(qRound(1366 * 96 / 100.0), qRound(768 * 96 / 100.0));

// Where a combo box draws its current text: its field, less the pixel the style keeps clear on either side.
int textRoom(QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width() - 2;
}

// The relative luminance of a colour on screen, as the contrast of text and background is reckoned from it.
double luminance(const QColor &colour)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// How far apart two colours stand for a reader: 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour that covers most of area: the background a caption's letters stand on.
QColor commonest(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void networkFieldsCanBeReached_data();
    void networkFieldsCanBeReached();
    void messageFiltersShowTheirTexts();
    void messageFiltersBuiltUnderLockShowTheirTexts();
    void networkCaptionsCanBeRead();

private:
    MyDialog *show(const char *id);
    // Every text of the box, each fits where the box draws it.
    void checkTextsFit(QComboBox *box);

    QTemporaryDir home;
    // The guest calls of this test object, handed to its window as the program hands its own.
    QScopedPointer<GuestCalls> calls;
    QScopedPointer<MainWindow> window;
};

void TestSmallScreen::initTestCase()
{
    REQUIRE_PRIVATE_NETWORK();
    // The screen this test stands for, as the station sees it: 100 dpi, drawn at 100/96 of its own pixels.
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()), 100);
    testenv::useFreshHome(home);
    initStationResources();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    QVERIFY(projectfixture::addPlace("North", "Ground", "101").roomId > 0);
    calls.reset(new GuestCalls(&testmessages::model()));
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk(),
                         [this] { calls->finishProject(QStringLiteral("the project is left")); });
    gScreenWidth = smallScreen.width();
    window.reset(
        new MainWindow(testpages::table(), *calls, messageBarMaker(&testmessages::model(), testtones::station())));
    window->showNormal();
    window->setGeometry(QRect(QPoint(0, 0), smallScreen));
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QTRY_COMPARE(window->size(), smallScreen);
}

void TestSmallScreen::cleanupTestCase()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gBroadcastSocket.shutDown();
    calls.reset();
}

MyDialog *TestSmallScreen::show(const char *id)
{
    emit gBroadcastSocket.signalsPageIdChanged(trPageId(id), trPageId(id), "", "");
    MyDialog *page = window->page(trPageId(id));
    QCoreApplication::processEvents();
    return page && page->isVisible() ? page : nullptr;
}

void TestSmallScreen::networkFieldsCanBeReached_data()
{
    QTest::addColumn<QString>("field");
    for (const char *name :
         {"comboBoxProject", "lineEditSubnetId", "lineEditDeviceId", "comboBoxMac", "lineEditPassword",
          "radioButtonDisable", "radioButtonDomain", "comboBoxServer", "lineEditRouterDomain", "comboBoxHost"})
        QTest::newRow(name) << QString(name);
}

void TestSmallScreen::networkFieldsCanBeReached()
{
    QFETCH(QString, field);
    MyDialog *page = show(PageId::NetworkSetting);
    QVERIFY(page);
    QWidget *widget = page->findChild<QWidget *>(field);
    QVERIFY(widget);
    QWidget *save = page->findChild<QWidget *>("pushButtonSave");
    QVERIFY(save);
    // Scrolled into view as a user would, through every scroll area it lies in, innermost first.
    QList<QScrollArea *> areas;
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            areas << area;
    }
    QVERIFY(!areas.isEmpty());
    for (QScrollArea *area : areas) {
        area->ensureWidgetVisible(widget, 0, 0);
        // Where the content is longer than the area, the user is shown so: its bar is there and drawn.
        if (area->verticalScrollBar()->maximum() > 0) {
            auto *bar = qobject_cast<QtMaterialScrollBar *>(area->verticalScrollBar());
            QVERIFY2(bar && area->verticalScrollBar()->isVisible() && !bar->hideOnMouseOut(),
                     qPrintable(QString("%1 scrolls %2 px with no drawn scroll bar")
                                    .arg(area->objectName())
                                    .arg(area->verticalScrollBar()->maximum())));
        }
    }
    // The whole field is in view, inside the window.
    QTRY_COMPARE(widget->visibleRegion().boundingRect(), widget->rect());
    const QRect shown(widget->mapTo(window.data(), QPoint(0, 0)), widget->size());
    QVERIFY2(
        QRect(QPoint(0, 0), smallScreen).contains(shown),
        qPrintable(QString("at %1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    // Save stays in reach with it.
    QVERIFY(!save->visibleRegion().isEmpty());
}

void TestSmallScreen::checkTextsFit(QComboBox *box)
{
    QVERIFY(box->count() > 0);
    for (int i = 0; i < box->count(); ++i) {
        const int needed = box->fontMetrics().horizontalAdvance(box->itemText(i));
        QVERIFY2(textRoom(box) >= needed, qPrintable(QString("%1: \"%2\" takes %3 px where the box has %4")
                                                         .arg(box->objectName(), box->itemText(i))
                                                         .arg(needed)
                                                         .arg(textRoom(box))));
    }
}

void TestSmallScreen::messageFiltersShowTheirTexts()
{
    MyDialog *page = show(PageId::Message);
    QVERIFY(page);
    QComboBox *room = page->findChild<QComboBox *>("comboBoxRoom");
    QVERIFY(room);
    for (const char *name : {"comboBoxType", "comboBoxStatus", "comboBoxRoom"}) {
        auto *box = page->findChild<QComboBox *>(name);
        QVERIFY(box);
        QVERIFY(box->isVisible());
        checkTextsFit(box);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(page->findChild<QComboBox *>("comboBoxStatus")->itemText(0), QString("All Status"));
    QCOMPARE(room->itemText(0), QString("All Rooms"));

    // A room added since the first visit is offered on the next, and its name shown whole too.
    QVERIFY(projectfixture::addPlace("East Wing", "Third Floor", "Presidential Suite").roomId > 0);
    QVERIFY(show(PageId::Home));
    QVERIFY(show(PageId::Message) == page);
    QTRY_COMPARE(room->count(), 3);
    QCOMPARE(room->itemText(2), QString("East Wing-Third Floor-Presidential Suite"));
    checkTextsFit(room);
}

void TestSmallScreen::messageFiltersBuiltUnderLockShowTheirTexts()
{
    // The page is built while another program holds the project: its boxes offer only their "all" choices until
    // the names can be read, and show those whole meanwhile, as they show the names read afterwards.
    testmessages::readWatch().setProbeInterval(10);
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    PageMessage page("Message", "Message", testmessages::readWatch(), nullptr);
    page.resize(smallScreen);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const char *const names[] = {"comboBoxType", "comboBoxStatus", "comboBoxRoom"};
    for (const char *name : names) {
        auto *box = page.findChild<QComboBox *>(name);
        QVERIFY(box);
        QCOMPARE(box->count(), 1);
        checkTextsFit(box);
        if (QTest::currentTestFailed())
            return;
    }

    QVERIFY(other.release());
    QTRY_COMPARE(page.findChild<QComboBox *>("comboBoxStatus")->count(), 6);
    QTRY_VERIFY(page.findChild<QComboBox *>("comboBoxRoom")->count() > 1);
    QCoreApplication::processEvents();
    for (const char *name : names) {
        checkTextsFit(page.findChild<QComboBox *>(name));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestSmallScreen::networkCaptionsCanBeRead()
{
    MyDialog *page = show(PageId::NetworkSetting);
    QVERIFY(page);
    QWidget *fields = page->findChild<QWidget *>("networkFields");
    QVERIFY(fields);
    const QList<QLabel *> captions = fields->findChildren<QLabel *>();
    QVERIFY(captions.size() >= 5);
    // As the window shows the page: each caption's letters against the panel around them, 4.5 : 1 at the least.
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    int checked = 0;
    for (QLabel *caption : captions) {
        if (caption->text().isEmpty() || caption->visibleRegion().isEmpty())
            continue;
        ++checked;
        const QRect at(caption->mapTo(window.data(), QPoint(0, 0)), caption->size());
        const QRect pixels(QPoint(qCeil(at.left() * ratio), qCeil(at.top() * ratio)),
                           QPoint(qFloor(at.right() * ratio), qFloor(at.bottom() * ratio)));
        const QColor panel = commonest(shown, pixels & shown.rect());
        const QColor letters = caption->palette().color(QPalette::WindowText);
        QVERIFY2(contrast(letters, panel) >= 4.5, qPrintable(QString("\"%1\": %2 on %3, %4 : 1")
                                                                 .arg(caption->text(), letters.name(), panel.name())
                                                                 .arg(contrast(letters, panel), 0, 'f', 2)));
    }
    QVERIFY(checked >= 3);
}

// As main() starts the station: scaled by the screen's dpi, unrounded.
int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    TestSmallScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"
