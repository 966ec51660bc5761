// Check box and radio button: icons per state, colours, animations, ripples, label layout and the ripple
// overlay's lifetime.

#include "materialwidgets/qtmaterialcheckable.h"
#include "materialwidgets/qtmaterialcheckableicon.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialradiobutton.h"
#include "materialwidgets/qtmaterialripple.h"
#include "materialwidgets/qtmaterialrippleoverlay.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtheme.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

namespace {

// Reads the colour at an index of the shared style's current theme, so expectations follow
// whatever theme is installed at the time of the check instead of fixed colours.
QColor theme(int index)
{
    return QtMaterialStyle::instance().themeColor(index);
}

QtMaterialCheckableIcon *checkedIcon(QtMaterialCheckable *button)
{
    // The first direct child icon is taken to be the checked mark; value(0) yields a null pointer
    // when the button has no icon children, and grandchildren are not searched.
    return button->findChildren<QtMaterialCheckableIcon *>(QString(), Qt::FindDirectChildrenOnly).value(0);
}

QtMaterialCheckableIcon *uncheckedIcon(QtMaterialCheckable *button)
{
    // The second direct child icon is taken to be the unchecked outline; value(1) yields a null
    // pointer when fewer than two icons exist.
    return button->findChildren<QtMaterialCheckableIcon *>(QString(), Qt::FindDirectChildrenOnly).value(1);
}

// The animation the button's machine is running on one property of one of its icons. A test sets it to a point of
// its way, so that what it sees mid-way does not depend on how far the machine's pace has taken it.
QPropertyAnimation *runningAnimation(QtMaterialCheckable *button, QObject *icon, const char *property)
{
    // findChildren searches recursively by default, so animations owned by the button's state
    // machine or its transitions are found even though they are not direct children.
    const QList<QPropertyAnimation *> animations = button->findChildren<QPropertyAnimation *>();
    for (QPropertyAnimation *animation : animations) {
        // Several animations can target the same icon property, one per transition, so only one in
        // the Running state counts; the first match is returned, and null means the transition has
        // not started.
        if (animation->targetObject() == icon && animation->propertyName() == property &&
            animation->state() == QAbstractAnimation::Running) {
            return animation;
        }
    }
    return nullptr;
}

QtMaterialRippleOverlay *overlayOf(QWidget *parent)
{
    // Only direct children are searched, so an overlay belonging to a nested widget is never
    // picked up; the result is null when the parent has no overlay.
    return parent->findChild<QtMaterialRippleOverlay *>(QString(), Qt::FindDirectChildrenOnly);
}

QtMaterialCheckable *make(const QString &kind, const QString &text, QWidget *parent)
{
    // Any kind other than "radio", including an unknown string, yields a check box.
    if (kind == "radio")
        return new QtMaterialRadioButton(text, parent);
    return new QtMaterialCheckBox(text, parent);
}

int countColor(const QImage &image, const QColor &color, const QRect &area)
{
    // Counts only fully opaque pixels whose RGB equals the colour exactly, so antialiased edges
    // with partial alpha are left out; QRect's right() and bottom() are inclusive, so the loops
    // cover the whole area.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255 && QColor(image.pixel(x, y)).rgb() == color.rgb())
                ++n;
    return n;
}

int countOpaque(const QImage &image, const QRect &area)
{
    // Any alpha above zero counts here, including antialiased fringes, so the result shows whether
    // anything at all was painted in the area.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ++n;
    return n;
}

QImage render(QWidget *w)
{
    // The transparent fill gives unpainted pixels alpha 0, which countOpaque and countColor rely
    // on; passing only DrawChildren leaves out the window background, so only what the widgets
    // paint themselves appears.
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestCheckable : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data()
    {
        // Shared by the kind-driven tests, whose _data slots call it so that each test runs once
        // for a check box and once for a radio button.
        QTest::addColumn<QString>("kind");
        QTest::newRow("check box") << "check";
        QTest::newRow("radio button") << "radio";
    }

    void newButtonShowsTheUncheckedIcon_data() { kinds_data(); }
    void newButtonShowsTheUncheckedIcon()
    {
        QFETCH(QString, kind);
        QWidget parent;
        // The stack-allocated parent owns the button and deletes it when the test returns.
        QtMaterialCheckable *b = make(kind, "Hide Room Temperature", &parent);
        QVERIFY(b->isCheckable());
        QVERIFY(!b->isChecked());
        QCOMPARE(b->labelPosition(), QtMaterialCheckable::LabelOnRight);
        QVERIFY(b->useThemeColors());
        // While useThemeColors is on, every colour getter falls back to its theme entry.
        QCOMPARE(b->checkedColor(), theme(0));
        QCOMPARE(b->uncheckedColor(), theme(10));
        QCOMPARE(b->textColor(), theme(10));
        QCOMPARE(b->disabledColor(), theme(6));
        QCOMPARE(b->font().pointSizeF(), QtMaterialStyle::instance().themeFont(8).pointSizeF());
        QCOMPARE(uncheckedIcon(b)->opacity(), 1.0);
        QCOMPARE(uncheckedIcon(b)->color(), theme(10));
        QCOMPARE(checkedIcon(b)->opacity(), 0.0);
        QCOMPARE(b->autoExclusive(), kind == "radio");
        if (kind == "radio")
            QCOMPARE(checkedIcon(b)->iconSize(), 0.0);
        QCOMPARE(uncheckedIcon(b)->iconSize(), 24.0);
        QCOMPARE(uncheckedIcon(b)->sizeHint(), QSize(24, 24));
    }

    void iconsFollowTheCheckedState_data() { kinds_data(); }
    void iconsFollowTheCheckedState()
    {
        QFETCH(QString, kind);
        QWidget parent;
        QtMaterialCheckable *b = make(kind, "x", &parent);
        b->setChecked(true);
        // QTRY_COMPARE keeps processing events and polling until its timeout, so the state
        // machine's animations have time to finish.
        QTRY_COMPARE(checkedIcon(b)->opacity(), 1.0);
        QTRY_COMPARE(checkedIcon(b)->iconSize(), 24.0);
        QTRY_COMPARE(uncheckedIcon(b)->opacity(), 0.0);
        QCOMPARE(checkedIcon(b)->color(), theme(0));
        // The check box's outline turns to the checked colour as it fades; the radio ring keeps its own.
        QTRY_COMPARE(uncheckedIcon(b)->color(), kind == "radio" ? theme(10) : theme(0));
        if (kind == "radio")
            QTRY_COMPARE(uncheckedIcon(b)->iconSize(), 0.0);

        b->setChecked(false);
        QTRY_COMPARE(checkedIcon(b)->opacity(), 0.0);
        QTRY_COMPARE(uncheckedIcon(b)->opacity(), 1.0);
        QTRY_COMPARE(checkedIcon(b)->iconSize(), 0.0);
        QTRY_COMPARE(uncheckedIcon(b)->color(), theme(10));
    }

    void checkBoxByMouseAndKeyboard()
    {
        QWidget window;
        auto *box = new QtMaterialCheckBox("Add In Bulk", &window);
        box->setGeometry(10, 10, 200, 40);
        window.resize(240, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy toggled(box, &QAbstractButton::toggled);

        // The press at x 20 is inside the icon and the one at x 150 is on the label; both toggle,
        // so the whole widget area is clickable.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
        QVERIFY(!box->isChecked());

        box->setFocus();
        // Space only toggles the button that has keyboard focus, hence setFocus first.
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        // Two clicks and two key presses each change the state once, so toggled fires exactly four
        // times.
        QCOMPARE(toggled.count(), 4);
    }

    void radioButtonsByMouseAndKeyboard()
    {
        QWidget window;
        auto *panel = new QtMaterialRadioButton("Panel", &window);
        auto *ir = new QtMaterialRadioButton("IR", &window);
        panel->setGeometry(10, 10, 200, 40);
        ir->setGeometry(10, 60, 200, 40);
        window.resize(240, 120);
        window.show();
        window.activateWindow();
        // Arrow-key navigation needs an active window with keyboard focus, which exposure alone
        // does not guarantee.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(panel->isChecked());
        // The checked button of an exclusive pair cannot be unchecked by clicking it again.
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(panel->isChecked());
        // Space on the checked member of an exclusive group also leaves it checked.
        QTest::keyClick(panel, Qt::Key_Space);
        QVERIFY(panel->isChecked());

        // Down moves focus to the next auto-exclusive sibling and checks it, which unchecks the
        // other; QTRY_VERIFY waits for that to settle.
        QTest::keyClick(panel, Qt::Key_Down);
        QTRY_VERIFY(ir->isChecked());
        QVERIFY(!panel->isChecked());
        QVERIFY(ir->hasFocus());
    }

    void checkBoxAnimatesOnlyTheToggleTransitions()
    {
        // The box has no parent and is never shown; its animations still advance through the event
        // processing in QTRY_COMPARE.
        QtMaterialCheckBox box("x", nullptr);
        box.setChecked(true);
        QTRY_COMPARE(checkedIcon(&box)->opacity(), 1.0);
        box.setChecked(false);
        QTRY_COMPARE(checkedIcon(&box)->iconSize(), 0.0);
        box.setChecked(true);
        // The mark grows over 300 ms: a third of the way it is still small.
        QPropertyAnimation *grow = runningAnimation(&box, checkedIcon(&box), "iconSize");
        QVERIFY(grow);
        QCOMPARE(grow->duration(), 300);
        // Setting the current time writes the interpolated value into the icon at once, so the
        // size check below does not depend on timing.
        grow->setCurrentTime(100);
        QVERIFY(checkedIcon(&box)->iconSize() > 0);
        QVERIFY(checkedIcon(&box)->iconSize() < 24);
        // After being pinned at 100 ms the animation keeps running from there to its end value.
        QTRY_COMPARE(checkedIcon(&box)->iconSize(), 24.0);
        QTRY_COMPARE(uncheckedIcon(&box)->opacity(), 0.0);
    }

    void checkBoxReversesWhenToggledAgainQuickly()
    {
        QtMaterialCheckBox box("x", nullptr);
        box.setChecked(true);
        // Halfway into the fade.
        QPropertyAnimation *fadeIn = runningAnimation(&box, checkedIcon(&box), "opacity");
        QVERIFY(fadeIn);
        // Half of whatever duration the fade has, so the test does not rest on one exact length.
        fadeIn->setCurrentTime(fadeIn->duration() / 2);
        const qreal reached = checkedIcon(&box)->opacity();
        QVERIFY(reached > 0.1);
        QVERIFY(reached < 1.0);
        box.setChecked(false);
        // Lets the machine take the transition for the unchecked state before the opacity is read.
        QCoreApplication::processEvents();
        // The fade turns round from where it was instead of finishing the way in first.
        QVERIFY(checkedIcon(&box)->opacity() <= reached + 0.05);
        QTRY_COMPARE(checkedIcon(&box)->opacity(), 0.0);
        QTRY_COMPARE(uncheckedIcon(&box)->opacity(), 1.0);
        QTRY_COMPARE(checkedIcon(&box)->iconSize(), 0.0);
    }

    void disabledCheckBoxSwitchesIconsAtOnce()
    {
        QtMaterialCheckBox box("x", nullptr);
        box.setEnabled(false);
        // Lets the disabled state reach the icons before their colour is read.
        QCoreApplication::processEvents();
        QCOMPARE(uncheckedIcon(&box)->color(), theme(6));
        box.setChecked(true);
        QCoreApplication::processEvents();
        // A disabled box swaps its icons with no animation, so plain QCOMPARE after one pass over
        // the events suffices where the enabled tests need QTRY.
        QCOMPARE(checkedIcon(&box)->opacity(), 1.0);
        QCOMPARE(uncheckedIcon(&box)->opacity(), 0.0);
        QCOMPARE(checkedIcon(&box)->color(), theme(6));
    }

    void disablingAndEnablingACheckedButton_data() { kinds_data(); }
    void disablingAndEnablingACheckedButton()
    {
        QFETCH(QString, kind);
        QWidget parent;
        QtMaterialCheckable *b = make(kind, "Hide Room Temperature", &parent);
        // Sized to its hint so the whole label is painted; with the label on the right the text
        // starts at x 48, which the label rectangle below uses to leave out the icon.
        b->resize(b->sizeHint());
        b->setChecked(true);
        QTRY_COMPARE(checkedIcon(b)->opacity(), 1.0);

        b->setEnabled(false);
        QTRY_COMPARE(checkedIcon(b)->color(), theme(6));
        QCOMPARE(checkedIcon(b)->opacity(), 1.0);
        const QImage disabled = render(b);
        const QRect label(48, 0, b->width() - 48, b->height());
        // The label area holds disabled-colour pixels and none of the text colour; the icon's
        // outline colour is kept out because the area starts at x 48.
        QVERIFY(countColor(disabled, theme(6), label) > 0);
        QCOMPARE(countColor(disabled, theme(10), label), 0);

        b->setEnabled(true);
        QTRY_COMPARE(checkedIcon(b)->color(), theme(0));
        QVERIFY(countColor(render(b), theme(10), label) > 0);
    }

    void settingAColourSwitchesThemeColoursOff()
    {
        QtMaterialCheckBox box("x", nullptr);
        box.setChecked(true);
        QTRY_COMPARE(checkedIcon(&box)->opacity(), 1.0);
        // Setting any single colour switches theme colours off for the whole button.
        box.setCheckedColor(QColor("#ABD265"));
        QVERIFY(!box.useThemeColors());
        QCOMPARE(box.checkedColor(), QColor("#ABD265"));
        QCOMPARE(checkedIcon(&box)->color(), QColor("#ABD265"));
        // The colours never set keep falling back to the theme.
        QCOMPARE(box.uncheckedColor(), theme(10));
        QCOMPARE(box.textColor(), theme(10));
        QCOMPARE(box.disabledColor(), theme(6));

        // Switching theme colours back on updates both the getter and the icon at once, without
        // waiting for events.
        box.setUseThemeColors(true);
        QCOMPARE(box.checkedColor(), theme(0));
        QCOMPARE(checkedIcon(&box)->color(), theme(0));
    }

    void radioColoursSurviveTheirOverride()
    {
        QtMaterialRadioButton radio("x", nullptr);
        radio.setUncheckedColor(Qt::red);
        radio.setCheckedColor(Qt::green);
        QCOMPARE(uncheckedIcon(&radio)->color(), QColor(Qt::red));
        radio.setChecked(true);
        QTRY_COMPARE(checkedIcon(&radio)->color(), QColor(Qt::green));
        // The radio ring keeps the overridden unchecked colour after checking, unlike a check box
        // outline, which would take the checked colour.
        QCOMPARE(uncheckedIcon(&radio)->color(), QColor(Qt::red));
    }

    void themeReplacementRecolours()
    {
        QtMaterialCheckBox box("x", nullptr);
        auto *other = new QtMaterialTheme;
        // Only entry 10 of the new theme is set, and the button's icon picks the change up at
        // once.
        other->setColor(10, QColor("#ABD265"));
        QtMaterialStyle::instance().setTheme(other);
        QCOMPARE(uncheckedIcon(&box)->color(), QColor("#ABD265"));
        // A fresh default theme is installed before the test ends so the custom colour does not
        // remain in the shared style.
        QtMaterialStyle::instance().setTheme(new QtMaterialTheme);
        QCOMPARE(uncheckedIcon(&box)->color(), theme(10));
    }

    void radioButtonsAreExclusiveWithinTheirParent()
    {
        QWidget window;
        auto *a = new QtMaterialRadioButton("Universal Switch", &window);
        auto *b = new QtMaterialRadioButton("Relay Channel", &window);
        a->setGeometry(0, 0, 200, 40);
        b->setGeometry(0, 50, 200, 40);
        window.resize(220, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(a->isChecked());
        QTRY_COMPARE(checkedIcon(a)->iconSize(), 24.0);

        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(b->isChecked());
        QVERIFY(!a->isChecked());
        // Both run their 250 ms animations side by side.
        QTRY_VERIFY(checkedIcon(b)->iconSize() > 0 && checkedIcon(a)->iconSize() < 24);
        QTRY_COMPARE(checkedIcon(a)->iconSize(), 0.0);
        QTRY_COMPARE(uncheckedIcon(a)->iconSize(), 24.0);
        QTRY_COMPARE(checkedIcon(b)->iconSize(), 24.0);
        QTRY_COMPARE(uncheckedIcon(b)->opacity(), 0.0);
    }

    void clickSpreadsARippleFromTheIcon_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QPoint>("centre");
        // Expected centres are in overlay coordinates: the icon's left edge of 8 plus half its 24
        // px plus the overlay's 8 px margin gives 28, and 20 down the 40 px box plus 8 gives 28;
        // with the label on the left, 166 + 12 + 8 gives 186.
        QTest::newRow("label right") << int(QtMaterialCheckable::LabelOnRight) << QPoint(28, 28);
        QTest::newRow("label left") << int(QtMaterialCheckable::LabelOnLeft) << QPoint(186, 28);
    }

    void clickSpreadsARippleFromTheIcon()
    {
        QFETCH(int, position);
        QFETCH(QPoint, centre);
        QWidget window;
        auto *box = new QtMaterialCheckBox("Hide Room Temperature", &window);
        box->setLabelPosition(QtMaterialCheckable::LabelPosition(position));
        box->setCheckedColor(QColor("#ABD265"));
        box->setGeometry(20, 30, 200, 40);
        window.resize(260, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtMaterialRippleOverlay *overlay = overlayOf(&window);
        QVERIFY(overlay);
        // The overlay is a child of the window, not of the box, and is the box's geometry (20, 30,
        // 200, 40) grown by 8 px on each side, so a 22 px ripple around the icon centre at x 20
        // still fits.
        QCOMPARE(overlay->geometry(), QRect(12, 22, 216, 56));

        // The click lands at (20, 20) in both rows; with the label on the left that point is on
        // the text, yet the ripple still starts at the icon.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(box->isChecked());
        QCOMPARE(overlay->ripples().size(), 1);
        QtMaterialRipple *ripple = overlay->ripples().first();
        QCOMPARE(ripple->center(), centre);
        QCOMPARE(ripple->radiusAnimation()->endValue().toDouble(), 22.0);
        QCOMPARE(ripple->opacityAnimation()->startValue().toDouble(), 1.0);
        QCOMPARE(ripple->brush().color(), QColor("#ABD265"));

        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(!box->isChecked());
        QCOMPARE(overlay->ripples().size(), 2);
        QCOMPARE(overlay->ripples().last()->brush().color(), theme(10));
        // Ripples are removed from the overlay once their animations end.
        QTRY_COMPARE(overlay->ripples().size(), 0);
    }

    void releaseOutsideStartsNoRipple()
    {
        QWidget window;
        auto *box = new QtMaterialCheckBox("x", &window);
        box->setGeometry(0, 0, 100, 40);
        window.resize(300, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // The release at x 250 falls outside the 100 px wide box, so the click is cancelled: no
        // toggle and no ripple.
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(250, 20));
        QVERIFY(!box->isChecked());
        QCOMPARE(overlayOf(&window)->ripples().size(), 0);
    }

    void labelLayout_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("iconLeft");
        QTest::addColumn<int>("textLeft");
        // With the label on the right the icon starts at 8 and the text at 48; on the left the
        // text starts at 4 and the icon at 166, which leaves a 10 px gap to the 200 px edge.
        QTest::newRow("label right") << int(QtMaterialCheckable::LabelOnRight) << 8 << 48;
        QTest::newRow("label left") << int(QtMaterialCheckable::LabelOnLeft) << 166 << 4;
    }

    void labelLayout()
    {
        QFETCH(int, position);
        QFETCH(int, iconLeft);
        QFETCH(int, textLeft);
        QtMaterialCheckBox box("Mood", nullptr);
        box.setLabelPosition(QtMaterialCheckable::LabelPosition(position));
        box.resize(200, 40);
        const QImage image = render(&box);
        // The 24 px outline glyph sits 8 px down, inside [iconLeft, iconLeft + 24).
        QVERIFY(countOpaque(image, QRect(iconLeft, 8, 24, 24)) > 0);
        const int textWidth = box.fontMetrics().horizontalAdvance("Mood");
        QVERIFY(countOpaque(image, QRect(textLeft, 0, textWidth, 40)) > 0);
        // Nothing may be painted left of the first item: 8 px with the label on the right, 4 px
        // with it on the left.
        const QRect beforeText(0, 0, qMin(iconLeft, textLeft), 40);
        QCOMPARE(countOpaque(image, beforeText), 0);
        // With the label on the left the icon ends at 166 + 24 = 190, so columns 191 to 199 must
        // stay empty.
        if (position == QtMaterialCheckable::LabelOnLeft)
            QCOMPARE(countOpaque(image, QRect(191, 0, 9, 40)), 0);
    }

    void sizeHints()
    {
        QtMaterialCheckBox empty(nullptr);
        // With no text only the icon area remains, giving 40 by 40.
        QCOMPARE(empty.sizeHint(), QSize(40, 40));
        QtMaterialRadioButton text("&IR", nullptr);
        // TextShowMnemonic measures "&IR" without the ampersand, and 52 px are added for the icon
        // and spacing; the height stays 40.
        QCOMPARE(text.sizeHint(), QSize(text.fontMetrics().size(Qt::TextShowMnemonic, "&IR").width() + 52, 40));
    }

    void rippleOverlayFollowsTheButtonToANewParent()
    {
        QWidget first;
        QWidget second;
        auto *box = new QtMaterialCheckBox("x", &first);
        // QPointer turns null if the overlay is deleted, which the later checks rely on.
        QPointer<QtMaterialRippleOverlay> overlay = overlayOf(&first);
        QVERIFY(overlay);
        // Reparenting the button moves its overlay to the new parent too.
        box->setParent(&second);
        QCOMPARE(overlay->parentWidget(), &second);
        QVERIFY(overlayOf(&first) == nullptr);
        box->setGeometry(10, 10, 100, 40);
        second.resize(300, 200);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // The box at (10, 10, 100, 40) gives an overlay 8 px larger on each side: (2, 2, 116, 56).
        QCOMPARE(overlay->geometry(), QRect(2, 2, 116, 56));
        // The overlay would cover its whole parent on a resize; the button keeps it on itself.
        second.resize(400, 300);
        QCOMPARE(overlay->geometry(), QRect(2, 2, 116, 56));
        box->move(50, 60);
        // Moving the box to (50, 60) moves the overlay with it to (42, 52) at the same size.
        QCOMPARE(overlay->geometry(), QRect(42, 52, 116, 56));
    }

    void rippleOverlayDiesWithItsButton_data() { kinds_data(); }
    void rippleOverlayDiesWithItsButton()
    {
        QFETCH(QString, kind);
        QWidget parent;
        parent.resize(300, 200);
        QtMaterialCheckable *b = make(kind, "x", &parent);
        QPointer<QtMaterialRippleOverlay> overlay = overlayOf(&parent);
        QVERIFY(overlay);
        QCOMPARE(overlay->parentWidget(), &parent);
        // The overlay is a child of the parent, not of the button, yet deleting the button deletes
        // it.
        delete b;
        QVERIFY(overlay.isNull());
        // The parent goes on living and resizing without a stray overlay.
        parent.resize(400, 300);
        QVERIFY(parent.findChildren<QtMaterialRippleOverlay *>().isEmpty());

        // A button that never had a parent takes its overlay along as well.
        QtMaterialCheckable *orphan = make(kind, "x", nullptr);
        // A parentless button's overlay cannot be reached with findChild, so all live widgets are
        // scanned; exactly one is expected because the parent's overlay was already deleted above.
        QList<QtMaterialRippleOverlay *> before;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *o = qobject_cast<QtMaterialRippleOverlay *>(w))
                before.append(o);
        QCOMPARE(before.size(), 1);
        QPointer<QtMaterialRippleOverlay> orphanOverlay = before.first();
        delete orphan;
        QVERIFY(orphanOverlay.isNull());
    }

    void deletingTheParentTakesButtonAndOverlay()
    {
        auto *parent = new QWidget;
        auto *box = new QtMaterialCheckBox("x", parent);
        // The box is checked before the parent is deleted.
        box->setChecked(true);
        QPointer<QtMaterialCheckBox> boxGuard = box;
        QPointer<QtMaterialRippleOverlay> overlay = overlayOf(parent);
        // Deleting the parent removes both its children, the box and the overlay.
        delete parent;
        QVERIFY(boxGuard.isNull());
        QVERIFY(overlay.isNull());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCheckable)
#include "tst_checkable.moc"
