// The label: theme font and colour, clicks, the sibling ripple overlay and its lifetime.

#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialripple.h"
#include "materialwidgets/qtmaterialrippleoverlay.h"
#include "materialwidgets/qtmaterialstyle.h"

#include <QPropertyAnimation>
#include <QtTest>

namespace {

QtMaterialRippleOverlay *overlayIn(QWidget *parent)
{
    // Only direct children are searched: the label's ripple overlay is a sibling of the label
    // under the same parent, not a child of the label.
    return parent->findChild<QtMaterialRippleOverlay *>(QString(), Qt::FindDirectChildrenOnly);
}

void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPoint &pos)
{
    // A release reports no buttons still held, while a press or move reports the one button down;
    // the event is delivered synchronously, so results can be checked on the next line.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestLabel : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void fontIndexConstructor();
    void textColor();
    void styleChangeKeepsOwnColor();
    void useThemeColorsUnchangedDoesNothing();
    void backgroundColor();
    void clicks_data();
    void clicks();
    void rightClickRipplesOnly();
    void rippleCoversTwiceTheLabel();
    void overlayWithoutParentIsHidden();
    void overlayDiesWithLabel();
    void elidingLabelKeepsItsTextAndFitsItsRoom();
};

void TestLabel::elidingLabelKeepsItsTextAndFitsItsRoom()
{
    // A name longer than the room it is given: the label keeps the whole name, asks for little more than an
    // ellipsis as its least width, and draws what the name cut with an ellipsis at the right looks like.
    const QString name = QString("Presidential Suite of the North Tower ").repeated(6).trimmed();
    QtMaterialLabel label(name);
    // Without eliding, the least width the label asks for is its full text width.
    QCOMPARE(label.elideMode(), Qt::ElideNone);
    QCOMPARE(label.minimumSizeHint().width(), label.sizeHint().width());
    label.setElideMode(Qt::ElideRight);
    QCOMPARE(label.text(), name);
    // With ElideRight the least width falls below even the first word's width, yet text() still
    // returns the whole name.
    QVERIFY(label.minimumSizeHint().width() < label.fontMetrics().horizontalAdvance("Presidential"));
    label.resize(160, label.sizeHint().height());

    // A plain label showing the name already cut to 160 px serves as the reference; identical
    // grabs mean the eliding label draws exactly that cut text.
    QtMaterialLabel cut(label.fontMetrics().elidedText(name, Qt::ElideRight, 160));
    cut.resize(label.size());
    QVERIFY(cut.text().endsWith(QChar(0x2026)));
    QCOMPARE(label.grab().toImage(), cut.grab().toImage());

    // Given room enough, it shows the whole name as any label does.
    const QString shortName("Suite 101");
    label.setText(shortName);
    cut.setText(shortName);
    // The short name fits in 160 px, so no ellipsis is added and both labels draw the same pixels.
    QCOMPARE(label.grab().toImage(), cut.grab().toImage());
}

void TestLabel::defaults()
{
    QWidget parent;
    QtMaterialLabel label(QStringLiteral("Room"), &parent);
    // Font index 8 gives the 16 pt Roboto font checked below.
    QCOMPARE(label.fontIndex(), 8);
    QVERIFY(label.useThemeColors());
    QCOMPARE(label.textColor().name(), QStringLiteral("#ffffff"));
    QCOMPARE(label.palette().color(QPalette::Active, QPalette::WindowText).name(), QStringLiteral("#ffffff"));
    // The white theme text colour is written into the Disabled group too, so disabling the label
    // leaves its text the same.
    QCOMPARE(label.palette().color(QPalette::Disabled, QPalette::WindowText).name(), QStringLiteral("#ffffff"));
    QCOMPARE(label.font().pointSize(), 16);
    QCOMPARE(label.font().family(), QStringLiteral("Roboto"));
    QCOMPARE(label.style(), &QtMaterialStyle::instance());
    QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // The width is fixed and derived from the height through the width-for-height flag.
    QVERIFY(label.sizePolicy().hasWidthForHeight());
}

void TestLabel::fontIndexConstructor()
{
    QtMaterialLabel label(QStringLiteral("Caption"), 12);
    QCOMPARE(label.fontIndex(), 12);
    // Index 12 gives 10 pt; switching to 40 gives 16 pt, the same size as the default index 8.
    QCOMPARE(label.font().pointSize(), 10);
    label.setFontIndex(40);
    QCOMPARE(label.font().pointSize(), 16);
}

void TestLabel::textColor()
{
    QtMaterialLabel label(QStringLiteral("x"));
    label.setTextColor(QColor("#ABD265"));
    // Setting an own colour turns theme colours off.
    QVERIFY(!label.useThemeColors());
    QCOMPARE(label.textColor().name(), QStringLiteral("#abd265"));
    // The own colour goes into the Inactive group as well as the Active one.
    QCOMPARE(label.palette().color(QPalette::Inactive, QPalette::WindowText).name(), QStringLiteral("#abd265"));
    label.setUseThemeColors(true);
    // Turning theme colours back on writes the theme's white over the own colour.
    QCOMPARE(label.palette().color(QPalette::Active, QPalette::WindowText).name(), QStringLiteral("#ffffff"));
}

void TestLabel::styleChangeKeepsOwnColor()
{
    QtMaterialLabel label(QStringLiteral("x"));
    label.setTextColor(Qt::red);
    label.setFont(QFont(QStringLiteral("Serif"), 30));
    QEvent styleChange(QEvent::StyleChange);
    // The event is sent directly, the way a style change would reach the label.
    QCoreApplication::sendEvent(&label, &styleChange);
    // Theme colours are off, so the own colour survives the style change while the font is reset.
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
    // The theme font comes back.
    QCOMPARE(label.font().pointSize(), 16);
}

void TestLabel::useThemeColorsUnchangedDoesNothing()
{
    QtMaterialLabel label(QStringLiteral("x"));
    label.setFont(QFont(QStringLiteral("Serif"), 30));
    // The flag is already true, so nothing is reapplied and the custom 30 pt font stays.
    label.setUseThemeColors(true);
    QCOMPARE(label.font().pointSize(), 30);
}

void TestLabel::backgroundColor()
{
    QtMaterialLabel label(QStringLiteral("x"));
    label.setBackgroundColor(Qt::blue);
    QCOMPARE(label.palette().color(QPalette::Active, QPalette::Window), QColor(Qt::blue));
    // The background colour goes into both the Active and Disabled groups.
    QCOMPARE(label.palette().color(QPalette::Disabled, QPalette::Window), QColor(Qt::blue));
}

void TestLabel::clicks_data()
{
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("emitted");
    // Every row presses at (10, 10), inside the 100 x 30 label.
    QTest::newRow("press and release inside") << QList<QPoint>{} << QPoint(20, 10) << 1;
    QTest::newRow("move inside") << QList<QPoint>{QPoint(30, 5)} << QPoint(20, 10) << 1;
    // (200, 10) is beyond the label's 100 px width, so the release is outside and no signal is
    // emitted.
    QTest::newRow("release outside") << QList<QPoint>{} << QPoint(200, 10) << 0;
    // Once the pointer has left, coming back and releasing inside still emits nothing.
    QTest::newRow("out and back in") << QList<QPoint>{QPoint(200, 10), QPoint(20, 10)} << QPoint(20, 10) << 0;
}

void TestLabel::clicks()
{
    QFETCH(QList<QPoint>, moves);
    QFETCH(QPoint, release);
    QFETCH(int, emitted);
    QWidget parent;
    auto *label = new QtMaterialLabel(QStringLiteral("Refresh"), &parent);
    label->setGeometry(10, 10, 100, 30);
    QSignalSpy pressed(label, &QtMaterialLabel::signalsPressed);
    sendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
    for (const QPoint &move : moves) {
        sendMouse(label, QEvent::MouseMove, Qt::LeftButton, move);
    }
    sendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, release);
    QCOMPARE(pressed.count(), emitted);
    // A second release without a press emits nothing.
    sendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(20, 10));
    QCOMPARE(pressed.count(), emitted);
}

void TestLabel::rightClickRipplesOnly()
{
    QWidget parent;
    auto *label = new QtMaterialLabel(QStringLiteral("Refresh"), &parent);
    label->setGeometry(10, 10, 100, 30);
    QSignalSpy pressed(label, &QtMaterialLabel::signalsPressed);
    sendMouse(label, QEvent::MouseButtonPress, Qt::RightButton, QPoint(10, 10));
    sendMouse(label, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(10, 10));
    QCOMPARE(pressed.count(), 0);
    // A right press emits nothing but still starts one ripple in the sibling overlay.
    QCOMPARE(overlayIn(&parent)->ripples().size(), 1);
}

void TestLabel::rippleCoversTwiceTheLabel()
{
    QWidget parent;
    parent.resize(400, 300);
    auto *label = new QtMaterialLabel(QStringLiteral("Refresh"), &parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The geometry is set after showing, and the overlay follows the label's new geometry.
    label->setGeometry(100, 100, 100, 30);
    QtMaterialRippleOverlay *overlay = overlayIn(&parent);
    QVERIFY(overlay->isVisible());
    // No clipping lets the ripple spread past the label's own rectangle.
    QVERIFY(!overlay->hasClipping());
    // (100,100)-(199,129): centre (149,114); the overlay is 200 x 60 around it.
    QCOMPARE(overlay->geometry(), QRect(149 - 99, 114 - 29, 200, 60));

    sendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    QCOMPARE(overlay->ripples().size(), 1);
    QtMaterialRipple *ripple = overlay->ripples().first();
    // The press was at (5, 5), yet the ripple starts at the overlay's middle (100, 30).
    QCOMPARE(ripple->center(), QPoint(100, 30));
    // The end radius of 100 is half the overlay's 200 px width, so the grown disc spans the whole
    // overlay.
    QCOMPARE(ripple->radiusAnimation()->endValue().toDouble(), 100.0);
    QCOMPARE(ripple->brush().color(), QColor(Qt::black));
    QCOMPARE(ripple->opacityAnimation()->startValue().toDouble(), 0.5);
    QCOMPARE(ripple->duration(), 800);
    // In parent coordinates the full-grown disc is 200 px wide, centred on the label.
    QCOMPARE(overlay->mapToParent(ripple->center()), QPoint(150, 115));
    // The release ends the press, so the test leaves no press pending.
    sendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
}

void TestLabel::overlayWithoutParentIsHidden()
{
    // The label has no parent, so its overlay is made a top-level widget, found below through the
    // application's top-level list.
    auto *label = new QtMaterialLabel(QStringLiteral("x"));
    QtMaterialRippleOverlay *loose = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *overlay = qobject_cast<QtMaterialRippleOverlay *>(widget)) {
            loose = overlay;
        }
    }
    QVERIFY(loose);
    // The loose overlay stays hidden while there is no parent for it to cover.
    QVERIFY(loose->isHidden());
    QWidget parent;
    parent.resize(100, 100);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    label->setParent(&parent);
    QtMaterialRippleOverlay *overlay = overlayIn(&parent);
    // Reparenting the label carries the same overlay object to the new parent and shows it there.
    QCOMPARE(overlay, loose);
    QVERIFY(overlay->isVisible());
    // Qt hides any widget given a new parent, so the label is shown again before its geometry is
    // set.
    label->show();
    label->setGeometry(0, 0, 10, 10);
    // A 10 x 10 label at the origin has centre (4, 4); 4 - 9 = -5, and the overlay is twice the
    // label's size, 20 x 20.
    QCOMPARE(overlay->geometry(), QRect(-5, -5, 20, 20));
}

void TestLabel::overlayDiesWithLabel()
{
    QWidget parent;
    for (int i = 0; i < 5; ++i) {
        auto *label = new QtMaterialLabel(QStringLiteral("row"), &parent);
        sendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 1));
        // A ripple has been started in the overlay; deleting the label still takes its overlay
        // along.
        delete label;
    }
    // None remain after five rounds, so overlays do not pile up in a long-lived parent.
    QCOMPARE(parent.findChildren<QtMaterialRippleOverlay *>().size(), 0);

    auto *other = new QWidget;
    auto *label = new QtMaterialLabel(QStringLiteral("x"), other);
    QPointer<QtMaterialLabel> guard(label);
    // Here the overlay is deleted before the label.
    delete overlayIn(other);
    delete other;
    // The null guard shows that deleting other still destroys the label after its overlay is gone.
    QVERIFY(guard.isNull());
}

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
