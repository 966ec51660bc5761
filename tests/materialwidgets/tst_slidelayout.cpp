// The slide layout: slides in both directions, slides asked for while one runs, resizes during a slide.

#include "materialwidgets/qtmaterialslidelayout.h"

#include <QParallelAnimationGroup>
#include <QtTest>

namespace {

// The running slide's animation. A test sets it to a point of the slide, so that what it sees mid-slide does not
// depend on how far the machine's pace has taken the slide.
QAbstractAnimation *slideOf(QtMaterialSlideLayout *layout)
{
    // findChild searches the layout's children recursively and returns the first
    // QParallelAnimationGroup, or null when there is none. The tests QVERIFY the result before
    // they use it.
    return layout->findChild<QParallelAnimationGroup *>();
}

} // namespace

class TestSlideLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void slideDirection_data();
    void slideDirection();
    void slideToCurrentOrRunningTargetDoesNothing();
    void slideDuringSlideCompletesTheRunningOne();
    void resizeDuringSlide();
    void withoutParentWidgetNothingHappens();
    void orientationDoesNotTurnSlides();
    void pageDeletedDuringSlide();

private:
    // Owns the layout and, through it, the pages. Deleting it in cleanup takes down everything
    // that init built.
    QWidget *m_host = nullptr;
    QtMaterialSlideLayout *m_layout = nullptr;
    // Pages are kept in the order they were added, so list index i is layout index i until a test
    // takes one out with takeAt.
    QList<QWidget *> m_pages;
};

// Qt Test calls this before every test function and every data row, so each case starts on page 0
// with three fresh pages.
void TestSlideLayout::init()
{
    m_host = new QWidget;
    m_layout = new QtMaterialSlideLayout(m_host);
    m_pages.clear();
    for (int i = 0; i < 3; ++i) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("page%1").arg(i));
        m_layout->addWidget(page);
        m_pages << page;
    }
    // The 300 x 200 size gives the page geometry checked in defaults and the half width of 150 px
    // checked in slideDirection.
    m_host->resize(300, 200);
    m_host->show();
    // Geometry and visibility are only settled once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestSlideLayout::cleanup()
{
    // Only the host is deleted here. init clears m_pages, so the stale pointers left in it are
    // never used.
    delete m_host;
    m_host = nullptr;
}

void TestSlideLayout::defaults()
{
    QCOMPARE(m_layout->animationDuration(), 700u);
    QCOMPARE(m_layout->animationType(), QEasingCurve::OutBack);
    QCOMPARE(m_layout->orientation(), Qt::Horizontal);
    QCOMPARE(m_layout->currentIndex(), 0);
    QCOMPARE(m_pages[0]->geometry(), QRect(0, 0, 300, 200));
}

void TestSlideLayout::slideDirection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("direction");
    QTest::newRow("forward") << 0 << 2 << 1;
    QTest::newRow("back") << 2 << 0 << -1;
}

void TestSlideLayout::slideDirection()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, direction);

    // setCurrentIndex switches without a slide, so the case starts from a resting page.
    m_layout->setCurrentIndex(from);
    m_layout->setAnimationType(QEasingCurve::Linear);
    // With a linear curve over 600 ms, time 300 is exactly half the slide, which is 150 px of the
    // 300 px width.
    m_layout->setAnimationDuration(600);

    m_layout->slideToIndex(to);
    QWidget *outgoing = m_pages[from];
    QWidget *incoming = m_pages[to];
    QVERIFY(incoming->isVisible());
    QCOMPARE(incoming->size(), QSize(300, 200));
    // Still the old index while the slide runs.
    QCOMPARE(m_layout->currentIndex(), from);

    // Halfway, the pages have each moved half the width.
    QAbstractAnimation *slide = slideOf(m_layout);
    QVERIFY(slide);
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    slide->setCurrentTime(300);
    // Forward (direction 1), the outgoing page goes from 0 to -150 and the incoming page from +300
    // to +150. Back (direction -1), the signs flip.
    QCOMPARE(outgoing->pos(), QPoint(-150 * direction, 0));
    QCOMPARE(incoming->pos(), QPoint(150 * direction, 0));
    QCOMPARE(m_layout->currentIndex(), from);

    // QTRY polls, by default for up to 5 s, until the 600 ms slide has run out.
    QTRY_COMPARE(m_layout->currentIndex(), to);
    QVERIFY(!outgoing->isVisible());
    QVERIFY(incoming->isVisible());
    QCOMPARE(incoming->pos(), QPoint(0, 0));
}

void TestSlideLayout::slideToCurrentOrRunningTargetDoesNothing()
{
    m_layout->setAnimationDuration(300);
    // Index 0 is already current, so nothing slides and the other pages stay hidden.
    m_layout->slideToIndex(0);
    QVERIFY(!m_pages[1]->isVisible());
    QVERIFY(!m_pages[2]->isVisible());

    m_layout->slideToIndex(1);
    QAbstractAnimation *slide = slideOf(m_layout);
    QVERIFY(slide);
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    slide->setCurrentTime(100);
    const QPoint during = m_pages[1]->pos();
    // At 100 ms of 300 ms, the incoming page has moved in from its start at x = 300.
    QVERIFY(during.x() < 300);
    m_layout->slideToIndex(1);
    // The running slide was not restarted: the incoming page did not jump back to its start.
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    QCOMPARE(slide->currentTime(), 100);
    QCOMPARE(m_pages[1]->pos(), during);
    QTRY_COMPARE(m_layout->currentIndex(), 1);
}

void TestSlideLayout::slideDuringSlideCompletesTheRunningOne()
{
    // The slide is long enough to still be running when the second request arrives.
    m_layout->setAnimationDuration(2000);
    m_layout->slideToIndex(1);
    QCOMPARE(m_layout->currentIndex(), 0);

    m_layout->slideToIndex(2);
    // The first slide is finished at once: its target became current and is the page sliding out now.
    QVERIFY(!m_pages[0]->isVisible());
    QVERIFY(m_pages[2]->isVisible());
    QCOMPARE(m_layout->currentIndex(), 1);
    m_layout->setAnimationDuration(100);
}

void TestSlideLayout::resizeDuringSlide()
{
    m_layout->setAnimationType(QEasingCurve::Linear);
    m_layout->setAnimationDuration(800);
    m_layout->slideToIndex(1);
    // The host grows mid-slide. The pages must take the new size and still land at the origin.
    m_host->resize(500, 250);
    QTRY_COMPARE(m_pages[1]->size(), QSize(500, 250));
    QTRY_COMPARE(m_layout->currentIndex(), 1);
    QCOMPARE(m_pages[1]->pos(), QPoint(0, 0));
}

void TestSlideLayout::withoutParentWidgetNothingHappens()
{
    QtMaterialSlideLayout loose;
    auto *page = new QWidget;
    auto *other = new QWidget;
    loose.addWidget(page);
    loose.addWidget(other);
    // The layout has no parent widget, so neither a real page nor a null widget changes the
    // current index.
    loose.slideToWidget(other);
    QCOMPARE(loose.currentIndex(), 0);
    loose.slideToWidget(nullptr);
    QCOMPARE(loose.currentIndex(), 0);
    // Nothing owns these pages, so the test deletes them itself.
    delete page;
    delete other;
}

void TestSlideLayout::orientationDoesNotTurnSlides()
{
    m_layout->setOrientation(Qt::Vertical);
    QCOMPARE(m_layout->orientation(), Qt::Vertical);
    m_layout->setAnimationType(QEasingCurve::Linear);
    m_layout->setAnimationDuration(600);
    m_layout->slideToIndex(1);
    // The outgoing page moves left past -30 px while y stays 0. The slide runs horizontally even
    // in Vertical orientation.
    QTRY_VERIFY(m_pages[0]->x() < -30);
    QCOMPARE(m_pages[0]->y(), 0);
    QCOMPARE(m_pages[1]->y(), 0);
    QTRY_COMPARE(m_layout->currentIndex(), 1);
}

void TestSlideLayout::pageDeletedDuringSlide()
{
    m_layout->setAnimationDuration(300);
    m_layout->slideToIndex(1);
    QAbstractAnimation *slide = slideOf(m_layout);
    QVERIFY(slide);
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    slide->setCurrentTime(50);
    // Deleting the outgoing page mid-slide shifts the list, so m_pages[0] is now the page that was
    // sliding in. The slide must still make it current.
    delete m_pages.takeAt(0);
    QTRY_COMPARE(m_layout->currentWidget(), m_pages.at(0));
    QVERIFY(m_pages.at(0)->isVisible());

    // The incoming page deleted: the slide ends without touching it.
    m_layout->slideToIndex(1);
    // The same animation object taken before runs again. The layout reuses one group for each
    // slide.
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    slide->setCurrentTime(50);
    // This deletes the page sliding in. It is m_pages[1], index 1 of the two pages left.
    delete m_pages.takeAt(1);
    QTRY_COMPARE(slide->state(), QAbstractAnimation::Stopped);
    // Lets any work still queued by the stop run before the current widget is checked.
    QCoreApplication::processEvents();
    QCOMPARE(m_layout->currentWidget(), m_pages.at(0));
    // Index 0 is current, so this asks for no slide.
    m_layout->slideToIndex(0);
    QCOMPARE(m_layout->currentWidget(), m_pages.at(0));
}

QTEST_MAIN(TestSlideLayout)
#include "tst_slidelayout.moc"
