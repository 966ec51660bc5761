// The refresh banner and its busy wheel: the pull-down steps, the success text and hiding, the hub's stop, and the
// refresh times kept per view in tbl_last_update. Steps are driven by hand (the step interval is an hour) unless a
// test says otherwise.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "panels/progressindicator.h"
#include "panels/refreshingctrl.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

using namespace projectfixture;

namespace {

// 3,600,000 ms per step, so the banner's own step timer never fires within a test's waits; the
// steps are called by hand through loading() and delay().
constexpr int manualStep = 3600 * 1000;

// Notes each new height of a widget as it is resized.
class HeightLog : public QObject
{
public:
    // Only the list's address is kept, so the caller's list must outlive the filter; installing it
    // on the widget is all that is needed to start logging.
    HeightLog(QWidget *widget, QList<int> *log) : heights(log) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const int height = static_cast<QResizeEvent *>(event)->size().height();
            // Only a change is appended: resizes of heights 20, 20, 40 log {20, 40}, so a resize
            // that keeps the height (a width change, say) adds nothing.
            if (heights->isEmpty() || heights->last() != height)
                heights->append(height);
        }
        // The base filter returns false, so the resize still reaches the widget; the log only
        // watches.
        return QObject::eventFilter(watched, event);
    }

private:
    QList<int> *heights;
};

} // namespace

class TestRefreshingCtrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void spinnerSizeAndPlacement();
    void growsInFourStepsThenSpins();
    void growsWithRealSteps();
    void spinnerStandsApartFromTheTexts();
    void finishesEarlyAtFullHeight();
    void hubStopHidesAtOnce();
    void successOnAHiddenBannerKeepsItHidden();
    void restartWhileShownGrowsAgain();
    void lastUpdateShowsThePreviousRefresh();
    void keysAreIndependentRows();
    void keyWithQuotesIsStoredAsGiven();

private:
    // Puts a hidden banner whose steps come every stepMs in the host, in place of the last one.
    void makeBanner(int stepMs);
    // Children are looked up by object name on every call, so after makeBanner replaces the banner
    // these helpers read the new one.
    QString status() const { return banner->findChild<QtMaterialLabel *>("labelStatus")->text(); }
    QString lastUpdate() const { return banner->findChild<QtMaterialLabel *>("labelLastUpdate")->text(); }
    ProgressIndicator *spinner() const { return banner->findChild<ProgressIndicator *>("spinner"); }
    QString storedTime(const QString &key) const
    {
        // The key is bound as a parameter, so quotes or wildcards in it are compared literally.
        return value("select last_update_time from tbl_last_update where last_update_id=?", {key}, "last_update_time")
            .toString();
    }

    QTemporaryDir home;
    // The host is the banner's Qt parent, so resetting it deletes the banner too.
    QScopedPointer<QWidget> host;
    RefreshingCtrl *banner = nullptr;
};

void TestRefreshingCtrl::initTestCase()
{
    // One home for the whole run; init opens the database file in it again before each test, so
    // the row counts below see only that test's writes.
    testenv::useFreshHome(home);
}

void TestRefreshingCtrl::init()
{
    openFreshDatabase(QDir(home.path()).filePath("banner.db3"));
    host.reset(new QWidget);
    host->resize(600, 400);
    // Built before the host is shown and hidden by makeBanner, so each test starts with no banner
    // visible.
    makeBanner(manualStep);
    host->show();
    // Visibility and geometry checks need the window really mapped.
    QVERIFY(QTest::qWaitForWindowExposed(host.data()));
}

void TestRefreshingCtrl::cleanup()
{
    host.reset();
    // The banner died with the host; clearing the pointer keeps the next makeBanner from deleting
    // it a second time.
    banner = nullptr;
}

void TestRefreshingCtrl::makeBanner(int stepMs)
{
    // Replaces any earlier banner; on the first call the pointer is null and the delete does
    // nothing.
    delete banner;
    banner = new RefreshingCtrl(host.data(), stepMs);
    // A fixed width of 600 makes the spinner's centred x equal to (600 - 32) / 2 = 284.
    banner->setFixedWidth(600);
    banner->hide();
}

void TestRefreshingCtrl::spinnerSizeAndPlacement()
{
    ProgressIndicator alone;
    QCOMPARE(alone.size(), QSize(32, 32));
    QCOMPARE(alone.color(), QColor(0x80, 0x80, 0x80));
    QCOMPARE(alone.animationDelay(), 40);
    alone.startAnimation(); // no host: stays where it is
    QCOMPARE(alone.pos(), QPoint(0, 0));
    alone.stopAnimation();

    // The banner's spinner is green rather than the default grey, and it is idle until a refresh
    // reaches full height.
    QCOMPARE(spinner()->color(), QColor(0x00, 0xFF, 0x00));
    QVERIFY(!spinner()->isAnimated());
    QWidget wide;
    wide.resize(301, 100);
    ProgressIndicator *centred = new ProgressIndicator(&wide);
    // Moved off-centre first, so the comparison shows that startAnimation itself centres it: x =
    // (301 - 32) / 2 = 134 (integer division of 269), y = 0.
    centred->move(7, 9);
    centred->startAnimation();
    QCOMPARE(centred->pos(), QPoint((301 - 32) / 2, 0));
    QVERIFY(centred->isAnimated());
}

void TestRefreshingCtrl::growsInFourStepsThenSpins()
{
    // Starting shows the banner at 20 px, the first of four heights.
    banner->startRefresh("1_lighting");
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->height(), 20);
    QCOMPARE(status(), QString("Start Refreshing..."));
    // Each of the next three steps adds 20 px (40, 60, 80), while the text stays the same and the
    // spinner stays still.
    for (int height : {40, 60, 80}) {
        banner->loading();
        QCOMPARE(banner->height(), height);
        QCOMPARE(status(), QString("Start Refreshing..."));
        QVERIFY(!spinner()->isAnimated());
    }
    // The fourth step at 80 px grows no further; it switches to the spinning text and starts the
    // wheel.
    banner->loading();
    QCOMPARE(banner->height(), 80);
    QCOMPARE(status(), QString("Is Refreshing..."));
    QVERIFY(spinner()->isAnimated());
    QCOMPARE(spinner()->pos(), QPoint((600 - 32) / 2, 0));
    // The growing is over: a further step (none comes, its timer stopped) would start a new growth.
}

void TestRefreshingCtrl::spinnerStandsApartFromTheTexts()
{
    // Fully grown and spinning: the wheel and both texts each show whole, none over another.
    banner->startRefresh("1_lighting");
    // Four steps reach full height and the spinning state, as in growsInFourStepsThenSpins.
    for (int i = 0; i < 4; ++i)
        banner->loading();
    QVERIFY(spinner()->isAnimated());
    QCOMPARE(status(), QString("Is Refreshing..."));
    auto *statusLabel = banner->findChild<QtMaterialLabel *>("labelStatus");
    auto *updateLabel = banner->findChild<QtMaterialLabel *>("labelLastUpdate");
    // QTRY lets pending layout events run before the label geometry is read.
    QTRY_VERIFY(statusLabel->isVisible() && statusLabel->height() > 0);
    // The texts as drawn: their lines' size, centred in their labels, which hold them whole.
    const auto drawn = [](QtMaterialLabel *label) {
        const QFontMetrics metrics = label->fontMetrics();
        const QSize text(metrics.horizontalAdvance(label->text()), metrics.height());
        const QRect area = label->geometry();
        // QVERIFY returns from the function it sits in, so it is wrapped in a void lambda; the
        // outer lambda has to return a QRect.
        [&] { QVERIFY2(area.width() >= text.width() && area.height() >= text.height(), qPrintable(label->text())); }();
        // For example, a label at QRect(0, 60, 600, 20) has centre (299, 69), so a 100x14 text is
        // drawn at (249, 62, 100, 14).
        return QRect(area.center() - QPoint(text.width() / 2, text.height() / 2), text);
    };
    const QRect wheel = spinner()->geometry();
    // The wheel is checked against the whole status label and against the text drawn inside it.
    QVERIFY(!wheel.intersects(statusLabel->geometry()));
    QVERIFY(!wheel.intersects(drawn(statusLabel)));
    QVERIFY(!drawn(statusLabel).intersects(drawn(updateLabel)));
    QVERIFY(banner->rect().contains(drawn(updateLabel)));
}

void TestRefreshingCtrl::growsWithRealSteps()
{
    // The class's own interval: here the steps come from its timer, so only the event loop in QTRY
    // moves them on.
    makeBanner(RefreshingCtrl::StepInterval);
    // Every height the banner takes, as its resizes tell them.
    QList<int> heights;
    // Installed before the start, so the first resize to 20 px is logged.
    HeightLog log(banner, &heights);
    banner->startRefresh("1_lighting");
    QTRY_VERIFY(spinner()->isAnimated());
    // Exactly these four heights, with no intermediate or repeated size in between.
    QCOMPARE(heights, QList<int>({20, 40, 60, 80}));
    QCOMPARE(status(), QString("Is Refreshing..."));

    // On success the text changes and the wheel stops at once; the hiding steps then run on the
    // real timer until the banner hides.
    banner->stopRefresh(true);
    QCOMPARE(status(), QString("Refresh Successfully"));
    QVERIFY(!spinner()->isAnimated());
    QTRY_VERIFY(banner->isHidden());
}

void TestRefreshingCtrl::finishesEarlyAtFullHeight()
{
    banner->startRefresh("all_lightings");
    banner->loading();
    // One step in, the banner is 40 px high.
    QCOMPARE(banner->height(), 40);
    // Success before full growth jumps straight to 80 px instead of finishing the remaining steps.
    banner->stopRefresh(true);
    QCOMPARE(banner->height(), 80);
    QCOMPARE(status(), QString("Refresh Successfully"));
    QVERIFY(!spinner()->isAnimated());
    // Hidden on the fourth hiding step.
    for (int i = 0; i < 3; ++i) {
        // delay() is one hiding step, called by hand like loading().
        banner->delay();
        QVERIFY(banner->isVisible());
    }
    banner->delay();
    QVERIFY(banner->isHidden());
    QVERIFY(!spinner()->isAnimated());
}

void TestRefreshingCtrl::hubStopHidesAtOnce()
{
    banner->startRefresh("all_lightings");
    banner->loading();
    // Counted before the stop, because a stop from the hub must not record a refresh time.
    const int rows = rowCount("tbl_last_update");
    // Emitting the socket's signal directly stands for the hub's stop; the checks right after the
    // emit show the banner reacts within it.
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(banner->isHidden());
    QVERIFY(!spinner()->isAnimated());
    // No step timer is left running after the stop.
    QVERIFY(!banner->isStepping());
    QCOMPARE(rowCount("tbl_last_update"), rows);

    // The spinning state stops the same way.
    makeBanner(10);
    banner->startRefresh("all_lightings");
    QTRY_VERIFY(spinner()->isAnimated());
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(banner->isHidden());
    QVERIFY(!spinner()->isAnimated());
}

void TestRefreshingCtrl::successOnAHiddenBannerKeepsItHidden()
{
    QVERIFY(banner->isHidden());
    // Success sets the text even on a banner that was never started, but does not show it.
    banner->stopRefresh(true);
    QCOMPARE(status(), QString("Refresh Successfully"));
    QVERIFY(banner->isHidden());
    // All four hiding steps still run (a step is pending before each one), and the banner stays
    // hidden throughout; after the fourth, none is pending.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(banner->isStepping());
        banner->delay();
        QVERIFY(banner->isHidden());
    }
    QVERIFY(!banner->isStepping());
}

void TestRefreshingCtrl::restartWhileShownGrowsAgain()
{
    // Steps of 20 ms, but no event loop runs until the third start: the steps before it are driven by hand.
    makeBanner(20);
    banner->startRefresh("2_airConditioner");
    for (int i = 0; i < 4; ++i)
        banner->loading();
    QVERIFY(spinner()->isAnimated());

    // A start while spinning sends it back to 20 px, the start text and a stopped wheel.
    banner->startRefresh("2_airConditioner");
    QCOMPARE(banner->height(), 20);
    QCOMPARE(status(), QString("Start Refreshing..."));
    QVERIFY(!spinner()->isAnimated());

    // QTRY runs the event loop, so the 20 ms timer grows the banner to spinning on its own.
    banner->startRefresh("2_airConditioner");
    QTRY_VERIFY(spinner()->isAnimated());
    QCOMPARE(banner->height(), 80);
    QCOMPARE(status(), QString("Is Refreshing..."));

    // A restart during the success text grows again instead of hiding.
    banner->stopRefresh(true);
    banner->startRefresh("2_airConditioner");
    QCOMPARE(status(), QString("Start Refreshing..."));
    QCOMPARE(banner->height(), 20);
    QVERIFY(banner->isVisible());
}

void TestRefreshingCtrl::lastUpdateShowsThePreviousRefresh()
{
    // The times just before and just after the start bracket it; the shown time must equal one of
    // them in case a second boundary falls in between.
    const QString before = RefreshingCtrl::timeText(QDateTime::currentDateTime());
    banner->startRefresh("all_lightings");
    const QString after = RefreshingCtrl::timeText(QDateTime::currentDateTime());
    // Strips the 12-character "Last Update:" prefix.
    const QString shown = lastUpdate().mid(QString("Last Update:").size());
    QVERIFY(lastUpdate().startsWith("Last Update:"));
    QVERIFY2(shown == before || shown == after, qPrintable(shown));
    // The first refresh of a key inserts a single row.
    QCOMPARE(rowCount("tbl_last_update", "last_update_id='all_lightings'"), 1);
    // The stored time is written in Qt::TextDate form.
    QVERIFY(QDateTime::fromString(storedTime("all_lightings"), Qt::TextDate).isValid());

    // The second refresh shows the first one's time, which the test sets apart from any real one.
    const QString first = "Mon Jan 5 08:30:00 2026";
    QVERIFY(gDatabase.execSql("update tbl_last_update set last_update_time=? where last_update_id='all_lightings'",
                              {first}));
    banner->startRefresh("all_lightings");
    // The label shows the stored value as it was before this refresh, so the row is read before
    // the new time is written.
    QCOMPARE(lastUpdate(), "Last Update:" + first);
    QCOMPARE(rowCount("tbl_last_update", "last_update_id='all_lightings'"), 1);
    // The row is updated in place rather than added: the table still holds one row.
    QCOMPARE(rowCount("tbl_last_update"), 1);
    // After showing the old time, the refresh stored a new one.
    QVERIFY(storedTime("all_lightings") != first);
}

void TestRefreshingCtrl::keysAreIndependentRows()
{
    // A row is seeded for another key with a time of "A".
    QVERIFY(gDatabase.execSql("insert into tbl_last_update(last_update_id,last_update_time) values('3_lighting','A')"));
    // A key with no row shows no "A" and leaves the seeded row untouched.
    banner->startRefresh("12_lighting");
    QVERIFY(lastUpdate() != "Last Update:A");
    QCOMPARE(storedTime("3_lighting"), QString("A"));
    banner->startRefresh("3_lighting");
    QCOMPARE(lastUpdate(), QString("Last Update:A"));
    // One row per key.
    QCOMPARE(rowCount("tbl_last_update"), 2);
    QVERIFY(storedTime("3_lighting") != "A");
}

void TestRefreshingCtrl::keyWithQuotesIsStoredAsGiven()
{
    QVERIFY(
        gDatabase.execSql("insert into tbl_last_update(last_update_id,last_update_time) values('all_lightings','A')"));
    // The quote and the % are kept as plain characters of the key.
    const QString key = "x' or last_update_id like '%";
    banner->startRefresh(key);
    QVERIFY(lastUpdate() != "Last Update:A");
    QCOMPARE(storedTime("all_lightings"), QString("A"));
    // Bound as a parameter, the key matches its own row only.
    QCOMPARE(rowCount("tbl_last_update", "last_update_id=?", {key}), 1);
    // A second start with the same key updates that row, so the table still holds two rows.
    banner->startRefresh(key);
    QCOMPARE(rowCount("tbl_last_update"), 2);
    QCOMPARE(storedTime("all_lightings"), QString("A"));
}

QTEST_MAIN(TestRefreshingCtrl)
#include "tst_refreshingctrl.moc"
