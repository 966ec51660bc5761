// The floating action button: its place at a corner of the parent, the mini form, shadow values and painting.

#include "materialwidgets/qtmaterialfloatingactionbutton.h"
#include "materialwidgets/qtmaterialrippleoverlay.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtheme.h"

#include <QGraphicsDropShadowEffect>
#include <QtTest>

namespace {

// Every test builds its button with this theme icon; painting and disabledColours rely on it
// drawing a plus across the button's centre.
QIcon addIcon()
{
    return QtMaterialTheme::icon(QStringLiteral("content"), QStringLiteral("add"));
}

} // namespace

class TestFloatingActionButton : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void corners_data();
    void corners();
    void followsTheParent();
    void mini();
    void withoutParent();
    void painting();
    void disabledColours();
};

void TestFloatingActionButton::defaults()
{
    QWidget parent;
    parent.resize(400, 300);
    // The button is declared after parent, so it is destroyed first and its parent never deletes a
    // stack object.
    QtMaterialFloatingActionButton fab(addIcon(), &parent);
    QCOMPARE(fab.type(), Material::ShadowButton);
    QCOMPARE(fab.role(), Material::MainRole);
    QCOMPARE(fab.corner(), Qt::BottomRightCorner);
    QVERIFY(!fab.mini());
    // The offset is the gap between the button's outer edges and the two edges of its corner in
    // the parent.
    QCOMPARE(fab.offset(), QPoint(34, 36));
    QCOMPARE(fab.sizeHint(), QSize(56, 56));
    // Bottom right with offset (34, 36) in a 400 x 300 parent gives x = 400 - 34 - 56 = 310 and y
    // = 300 - 36 - 56 = 208.
    QCOMPARE(fab.geometry(), QRect(310, 208, 56, 56));
    QCOMPARE(fab.fixedRippleRadius(), 50.0);
    QVERIFY(fab.hasFixedRippleRadius());
    auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(fab.graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->color(), QColor(0, 0, 0, 105));
    // QTRY_COMPARE keeps processing events until the value matches, so the blur radius may reach
    // 16 some time after construction.
    QTRY_COMPARE(effect->blurRadius(), 16.0);
    QCOMPARE(effect->offset(), QPointF(0, 6));
    QVERIFY(!fab.icon().isNull());
}

void TestFloatingActionButton::corners_data()
{
    QTest::addColumn<int>("corner");
    QTest::addColumn<QPoint>("position");
    // Every row keeps the offset (34, 36) from the chosen corner's edges; on the right and bottom
    // sides the 56 px size is also subtracted, which gives 310 and 208.
    QTest::newRow("top left") << int(Qt::TopLeftCorner) << QPoint(34, 36);
    QTest::newRow("top right") << int(Qt::TopRightCorner) << QPoint(310, 36);
    QTest::newRow("bottom left") << int(Qt::BottomLeftCorner) << QPoint(34, 208);
    QTest::newRow("bottom right") << int(Qt::BottomRightCorner) << QPoint(310, 208);
}

void TestFloatingActionButton::corners()
{
    QFETCH(int, corner);
    QFETCH(QPoint, position);
    QWidget parent;
    parent.resize(400, 300);
    QtMaterialFloatingActionButton fab(addIcon(), &parent);
    // The button already sits at bottom right, so for that row the corner is first moved away; the
    // next call is then a real change that must place the button again.
    if (corner == Qt::BottomRightCorner) {
        fab.setCorner(Qt::TopLeftCorner);
    }
    fab.setCorner(Qt::Corner(corner));
    QCOMPARE(fab.pos(), position);

    // Only the stored offset is checked after this call, not the position it leads to.
    fab.setOffset(10, 12);
    QCOMPARE(fab.offset(), QPoint(10, 12));
}

void TestFloatingActionButton::followsTheParent()
{
    QWidget parent;
    parent.resize(400, 300);
    QWidget other;
    other.resize(200, 200);
    auto *fab = new QtMaterialFloatingActionButton(addIcon(), &parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // A width of 500 moves x to 500 - 34 - 56 = 410 while y stays 208; QTRY waits because the move
    // follows the parent's resize event.
    parent.resize(500, 300);
    QTRY_COMPARE(fab->pos(), QPoint(410, 208));

    fab->setParent(&other);
    // Taking a new parent places the button at once: 200 - 34 - 56 = 110 and 200 - 36 - 56 = 108.
    QCOMPARE(fab->pos(), QPoint(110, 108));
    other.resize(300, 300);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTRY_COMPARE(fab->pos(), QPoint(210, 208));
    // The old parent no longer moves it.
    parent.resize(450, 300);
    QTRY_COMPARE(parent.size(), QSize(450, 300));
    // The size is confirmed first, then pending events are delivered, so any move the old parent
    // could still cause would have happened before the check.
    QCoreApplication::processEvents();
    QCOMPARE(fab->pos(), QPoint(210, 208));
}

void TestFloatingActionButton::mini()
{
    QWidget parent;
    parent.resize(400, 300);
    QtMaterialFloatingActionButton fab(addIcon(), &parent);
    fab.setMini(true);
    QVERIFY(fab.mini());
    // The mini form is 40 px with the same offset: 400 - 34 - 40 = 326 and 300 - 36 - 40 = 224.
    QCOMPARE(fab.geometry(), QRect(326, 224, 40, 40));
    QCOMPARE(fab.sizeHint(), QSize(40, 40));
    // The ripple radius and the shadow's alpha (80 instead of 105) both shrink with the mini form.
    QCOMPARE(fab.fixedRippleRadius(), 30.0);
    auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(fab.graphicsEffect());
    QCOMPARE(effect->color(), QColor(0, 0, 0, 80));
    auto *overlay = fab.findChild<QtMaterialRippleOverlay *>();
    QVERIFY(overlay);
    // The ripple overlay's clip path follows the button's size, both on the way down and back to
    // 56.
    QCOMPARE(overlay->clipPath().boundingRect(), QRectF(0, 0, 40, 40));

    fab.setMini(false);
    QCOMPARE(fab.size(), QSize(56, 56));
    QCOMPARE(overlay->clipPath().boundingRect(), QRectF(0, 0, 56, 56));
}

void TestFloatingActionButton::withoutParent()
{
    QtMaterialFloatingActionButton fab(addIcon());
    // With no parent there is no corner to place against, so the button stays at the origin.
    QCOMPARE(fab.pos(), QPoint(0, 0));
    QWidget parent;
    parent.resize(400, 300);
    fab.setParent(&parent);
    // Taking a parent places the button at once, without a pass over the event queue.
    QCOMPARE(fab.geometry(), QRect(310, 208, 56, 56));
    // The button is a local declared before parent, so parent is destroyed first and would delete
    // it as a child; detaching it leaves the button's own destructor as the only one.
    fab.setParent(nullptr);
}

void TestFloatingActionButton::painting()
{
    QWidget parent;
    parent.resize(200, 200);
    auto *fab = new QtMaterialFloatingActionButton(addIcon(), &parent);
    fab->setForegroundColor(QColor(0, 0, 255));
    fab->setBackgroundColor(QColor(255, 0, 0));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The shadow effect draws the button only in a shown window.
    const QImage image = parent.grab().toImage();
    const QPoint c = fab->geometry().center();
    // A point 18 px above centre is inside the 56 px disc (radius 28) but off the icon, so it must
    // be exactly the background colour.
    QCOMPARE(QColor(image.pixel(c.x(), c.y() - 18)), QColor(255, 0, 0));
    // The pixel one in from the top-left corner is about 37 px from the centre, outside the round
    // disc, so it must not be full background red.
    QVERIFY(QColor(image.pixel(fab->x() + 1, fab->y() + 1)).red() < 250);
    // The icon's plus crosses the centre.
    const QColor centre(image.pixel(c));
    // Blue high and red low shows the icon is drawn in the foreground colour over the red
    // background.
    QVERIFY2(centre.blue() > 200 && centre.red() < 60, qPrintable(centre.name()));
}

void TestFloatingActionButton::disabledColours()
{
    QWidget parent;
    parent.resize(200, 200);
    auto *fab = new QtMaterialFloatingActionButton(addIcon(), &parent);
    fab->setDisabledBackgroundColor(QColor(0, 255, 0));
    fab->setDisabledForegroundColor(QColor(0, 0, 0));
    // The button is disabled before showing, so the first paint already uses the disabled colours.
    fab->setEnabled(false);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QImage image = parent.grab().toImage();
    const QPoint c = fab->geometry().center();
    QCOMPARE(QColor(image.pixel(c.x(), c.y() - 18)), QColor(0, 255, 0));
    const QColor centre(image.pixel(c));
    // The disabled foreground is black, so the plus at the centre keeps green low against the
    // green background.
    QVERIFY2(centre.green() < 60, qPrintable(centre.name()));
}

QTEST_MAIN(TestFloatingActionButton)
#include "tst_floatingactionbutton.moc"
