// The flat button: presets, colour rules, painting, ripples, its state machine and the shadow.

#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialflatbuttonstatemachine.h"
#include "materialwidgets/qtmaterialripple.h"
#include "materialwidgets/qtmaterialrippleoverlay.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtheme.h"

#include <QGraphicsDropShadowEffect>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QtTest>

#include <algorithm>

namespace {

QtMaterialFlatButtonStateMachine *machineOf(QtMaterialFlatButton *button)
{
    // Searches only the button's direct children, and only for the flat button's own machine type,
    // so the plain QStateMachine that the shadow type adds is never returned. When two such
    // machines hang off one button, as in machineOnCheckedButtonStartsChecked, findChild does not
    // define which one comes back, so that test keeps its own pointer.
    return button->findChild<QtMaterialFlatButtonStateMachine *>(QString(), Qt::FindDirectChildrenOnly);
}

QSet<QString> activeStates(QStateMachine *machine)
{
    // The configuration holds every active state, parents included. Unnamed states are dropped so
    // a comparison sees only the named ones. A named parent state would join the set and break
    // exact comparisons such as {"neutral", "unchecked"} in machineStartsNeutral.
    QSet<QString> names;
    for (QAbstractState *state : machine->configuration()) {
        if (!state->objectName().isEmpty()) {
            names.insert(state->objectName());
        }
    }
    return names;
}

bool inState(QtMaterialFlatButton *button, const QString &name)
{
    // Rebuilds the set on every call, so it can be polled inside QTRY_VERIFY while the machine
    // catches up on posted events.
    return activeStates(machineOf(button)).contains(name);
}

// The animations of the machine's transitions.
QList<QPropertyAnimation *> transitionAnimations(QtMaterialFlatButtonStateMachine *machine)
{
    // Direct children only. Animations that sit inside a group, such as the halves of the halo
    // pulse, are not picked up, so waiting for these to stop does not wait on the pulse, which
    // never stops.
    return machine->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
}

bool allStopped(const QList<QPropertyAnimation *> &animations)
{
    // std::all_of is true for an empty list, so callers first check that the list is not empty
    // before relying on this.
    return std::all_of(animations.begin(), animations.end(), [](const QPropertyAnimation *animation) {
        return animation->state() == QAbstractAnimation::Stopped;
    });
}

QImage renderOf(QWidget *widget)
{
    // ARGB32 is not premultiplied, so pixel() gives colour channels that do not depend on alpha,
    // and near() can compare them directly.
    QImage image(widget->size(), QImage::Format_ARGB32);
    // Starts transparent, so any pixel the button leaves unpainted (rounded corners, the inside of
    // an outline) reads alpha 0.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground: the palette background is not filled, and only
    // what the button itself paints ends up in the image.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor pixel(const QImage &image, int x, int y)
{
    // fromRgba keeps the alpha channel that the tests check.
    return QColor::fromRgba(image.pixel(x, y));
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    // Each of the four channels, alpha included, may differ by the tolerance. With the default 3,
    // (35, 150, 243, 255) still matches #2196f3, whose red is 33.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

void sendEnter(QWidget *widget)
{
    // Sent straight to the widget, so the hover transitions run without a real pointer or a shown
    // window.
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

void sendFocus(QWidget *widget, QEvent::Type type, Qt::FocusReason reason)
{
    // Only delivers the event and does not move the real focus. The reason decides the path:
    // Qt::TabFocusReason leads to the focused states, while Qt::MouseFocusReason from hovered
    // leads to "pressed".
    QFocusEvent event(type, reason);
    QCoreApplication::sendEvent(widget, &event);
}

// Counts paint events, so haloPulsesWithoutRepaints can show that an animation changes a value
// without repainting the button.
class PaintCountingButton : public QtMaterialFlatButton
{
public:
    using QtMaterialFlatButton::QtMaterialFlatButton;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Counted before the base class paints, so every paint event that reaches the button is
        // counted.
        ++paints;
        QtMaterialFlatButton::paintEvent(event);
    }
};

} // namespace

// Each slot builds its own button on the stack, so nothing carries over from one test to the next.
class TestFlatButton : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void presets_data();
    void presets();
    void presetOutOfRangeChangesNothing_data();
    void presetOutOfRangeChangesNothing();
    void ownBackgroundKeepsThemeForeground();
    void ownColorsOnlyWithoutThemeColors();
    void overlayColorSwitchesOverlayStyle();
    void unknownEnumValues();
    void fontSize();
    void sizeHint();
    void shadowInstalledOnceAndRemoved();
    void shadowFollowsEnabled();
    void shadowDeepensWhilePressed();
    void paintsFillAndText();
    void disabledFillPaintsOnlyDisabledColors();
    void checkedTextButtonShowsBand();
    void outlineFollowsCornerRadius();
    void iconIsTinted();
    void rippleAtCursor();
    void rippleAtCenterAndFixedRadius();
    void rippleDisabled();
    void zeroWidthButton();
    void machineStartsNeutral();
    void hoverAndKeyboardFocus();
    void mouseFocusPresses();
    void pressWhileFocusedStaysHoveredFocused();
    void baseOpacityAppliesAtNextState();
    void checkedFollowsButton();
    void machineOnCheckedButtonStartsChecked();
    void haloPulsesWithoutRepaints();
};

void TestFlatButton::defaults()
{
    QtMaterialFlatButton button;
    QCOMPARE(button.role(), Material::NeutralRole);
    QCOMPARE(button.type(), Material::TextButton);
    QCOMPARE(button.rippleStyle(), Material::RippleAtCursor);
    QCOMPARE(button.iconPlacement(), Material::IconBeforeText);
    QCOMPARE(button.overlayStyle(), Material::OverlayHidden);
    QCOMPARE(button.textAlignment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(button.cornerRadius(), 3.0);
    QCOMPARE(button.baseOpacity(), 0.13);
    QCOMPARE(button.fixedRippleRadius(), 64.0);
    QVERIFY(button.useThemeColors());
    QVERIFY(!button.hasFixedRippleRadius());
    QVERIFY(!button.haloVisible());
    QCOMPARE(button.style(), &QtMaterialStyle::instance());
    QVERIFY(button.testAttribute(Qt::WA_Hover));
    QVERIFY(button.testAttribute(Qt::WA_MouseTracking));
    QCOMPARE(button.font().family(), QStringLiteral("Roboto"));
    QCOMPARE(button.font().pointSize(), 14);
    QCOMPARE(button.font().capitalization(), QFont::AllUppercase);
    QCOMPARE(button.fontSize(), 14.0);
    QVERIFY(!button.graphicsEffect());
    // The disabled colours come from the shared style's theme when theme colours are in use.
    // ownColorsOnlyWithoutThemeColors checks that they return to these values.
    QCOMPARE(button.disabledForegroundColor(), QtMaterialStyle::instance().themeColor(12));
    QCOMPARE(button.disabledBackgroundColor(), QtMaterialStyle::instance().themeColor(14));
    // By default the overlay colour follows the foreground, as the red overlay in
    // ownColorsOnlyWithoutThemeColors also shows.
    QCOMPARE(button.overlayColor(), button.foregroundColor());
    auto *overlay = button.findChild<QtMaterialRippleOverlay *>();
    QVERIFY(overlay);
    // Ripples are clipped to the button's shape.
    QVERIFY(overlay->hasClipping());
}

void TestFlatButton::presets_data()
{
    // Across the rows, preset n gives type n / 3 and role n % 3. For example, preset 7 gives type
    // 2 and role 1. Types 0 and 1 draw text in the role's colour, and types 2 and 3 draw it in
    // white on the role's colour.
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("foreground");
    QTest::addColumn<QString>("background");
    QTest::newRow("0") << 0 << 0 << 0 << "#212121"
                       << "#212121";
    QTest::newRow("1") << 1 << 0 << 1 << "#2196f3"
                       << "#2196f3";
    QTest::newRow("2") << 2 << 0 << 2 << "#ff9800"
                       << "#ff9800";
    QTest::newRow("3") << 3 << 1 << 0 << "#212121"
                       << "#212121";
    QTest::newRow("4") << 4 << 1 << 1 << "#2196f3"
                       << "#2196f3";
    QTest::newRow("5") << 5 << 1 << 2 << "#ff9800"
                       << "#ff9800";
    QTest::newRow("6") << 6 << 2 << 0 << "#ffffff"
                       << "#212121";
    QTest::newRow("7") << 7 << 2 << 1 << "#ffffff"
                       << "#2196f3";
    QTest::newRow("8") << 8 << 2 << 2 << "#ffffff"
                       << "#ff9800";
    QTest::newRow("9") << 9 << 3 << 0 << "#ffffff"
                       << "#212121";
    QTest::newRow("10") << 10 << 3 << 1 << "#ffffff"
                        << "#2196f3";
    QTest::newRow("11") << 11 << 3 << 2 << "#ffffff"
                        << "#ff9800";
}

void TestFlatButton::presets()
{
    QFETCH(int, preset);
    QFETCH(int, type);
    QFETCH(int, role);
    QFETCH(QString, foreground);
    QFETCH(QString, background);
    QtMaterialFlatButton button(QStringLiteral("Confirm"), preset);
    QCOMPARE(int(button.type()), type);
    QCOMPARE(int(button.role()), role);
    QCOMPARE(button.foregroundColor().name(), foreground);
    QCOMPARE(button.backgroundColor().name(), background);
    // Only the shadow type gets a graphics effect. Of the twelve rows, this holds for preset 7, as
    // shadowDeepensWhilePressed also shows.
    QCOMPARE(button.graphicsEffect() != nullptr, type == Material::ShadowButton);
}

void TestFlatButton::presetOutOfRangeChangesNothing_data()
{
    QTest::addColumn<int>("preset");
    QTest::newRow("12") << 12;
    QTest::newRow("-1") << -1;
}

void TestFlatButton::presetOutOfRangeChangesNothing()
{
    QFETCH(int, preset);
    // The constructor ignores a preset outside 0 to 11 and keeps the defaults.
    QtMaterialFlatButton button(QStringLiteral("Cancel"), preset);
    QCOMPARE(button.type(), Material::TextButton);
    QCOMPARE(button.role(), Material::NeutralRole);
    // Preset 10 is type 3 and role 1, which are FillButton and MainRole. A bad preset applied
    // afterwards must leave both as they are.
    button.applyPreset(10);
    button.applyPreset(preset);
    QCOMPARE(button.type(), Material::FillButton);
    QCOMPARE(button.role(), Material::MainRole);
}

void TestFlatButton::ownBackgroundKeepsThemeForeground()
{
    QtMaterialFlatButton button(QStringLiteral("Save"), 7);
    QCOMPARE(button.foregroundColor().name(), QStringLiteral("#ffffff"));
    QCOMPARE(button.backgroundColor().name(), QStringLiteral("#2196f3"));
    // Setting a background colour of its own turns off theme colours. The foreground still reads
    // as the white the preset gave.
    button.setBackgroundColor(QColor("#263440"));
    QVERIFY(!button.useThemeColors());
    QCOMPARE(button.backgroundColor().name(), QStringLiteral("#263440"));
    QCOMPARE(button.foregroundColor().name(), QStringLiteral("#ffffff"));
}

void TestFlatButton::ownColorsOnlyWithoutThemeColors()
{
    // Preset 10 is a fill type with role 1. Its theme foreground is white, which the last checks
    // expect again.
    QtMaterialFlatButton button(QStringLiteral("x"), 10);
    button.setForegroundColor(Qt::red);
    button.setDisabledForegroundColor(Qt::green);
    button.setDisabledBackgroundColor(Qt::blue);
    QCOMPARE(button.foregroundColor(), QColor(Qt::red));
    QCOMPARE(button.overlayColor(), QColor(Qt::red));
    QCOMPARE(button.disabledForegroundColor(), QColor(Qt::green));
    QCOMPARE(button.disabledBackgroundColor(), QColor(Qt::blue));
    // With theme colours back on, all three getters answer from the theme again. The red, green
    // and blue set above no longer show.
    button.setUseThemeColors(true);
    QCOMPARE(button.foregroundColor().name(), QStringLiteral("#ffffff"));
    QCOMPARE(button.disabledForegroundColor(), QtMaterialStyle::instance().themeColor(12));
    QCOMPARE(button.disabledBackgroundColor(), QtMaterialStyle::instance().themeColor(14));
}

void TestFlatButton::overlayColorSwitchesOverlayStyle()
{
    QtMaterialFlatButton button;
    button.setOverlayStyle(Material::OverlayGrayed);
    // Setting a colour moves the overlay style from grayed to colored and also turns off theme
    // colours.
    button.setOverlayColor(Qt::magenta);
    QCOMPARE(button.overlayStyle(), Material::OverlayColored);
    QCOMPARE(button.overlayColor(), QColor(Qt::magenta));
    QVERIFY(!button.useThemeColors());
}

void TestFlatButton::unknownEnumValues()
{
    QtMaterialFlatButton button;
    // Out-of-range enum values are stored as given. Role 7 gets the same #212121 foreground as
    // role 0 in the preset table.
    button.setRole(Material::Role(7));
    QCOMPARE(int(button.role()), 7);
    QCOMPARE(button.foregroundColor().name(), QStringLiteral("#212121"));
    // Type 9 gets white text like types 2 and 3, but installs no shadow effect.
    button.setType(Material::ButtonType(9));
    QCOMPARE(int(button.type()), 9);
    QCOMPARE(button.foregroundColor().name(), QStringLiteral("#ffffff"));
    QVERIFY(!button.graphicsEffect());
}

void TestFlatButton::fontSize()
{
    QtMaterialFlatButton button;
    // The font keeps the fractional size, while fontSize() reports it rounded: 18.6 gives 19.0.
    button.setFontSize(18.6);
    QCOMPARE(button.font().pointSizeF(), 18.6);
    QCOMPARE(button.fontSize(), 19.0);
}

void TestFlatButton::sizeHint()
{
    QtMaterialFlatButton button(QStringLiteral("Confirm"), 7);
    const QSize text = button.fontMetrics().size(Qt::TextSingleLine, QStringLiteral("Confirm"));
    // Without an icon, the hint pads the text by 20 px on each axis.
    QCOMPARE(button.sizeHint(), QSize(text.width() + 20, text.height() + 20));

    button.setIcon(QtMaterialTheme::icon(QStringLiteral("content"), QStringLiteral("save")));
    button.setIconSize(QSize(24, 24));
    // With a 24 px icon, the width grows by the icon's 24 plus 32. The height takes the taller of
    // text and icon, plus the same 20.
    QCOMPARE(button.sizeHint(), QSize(text.width() + 24 + 32, qMax(text.height(), 24) + 20));
    button.setIconSize(QSize(60, 60));
    // A 60 px icon is taller than the text, so the height is 60 + 20 = 80.
    QCOMPARE(button.sizeHint().height(), 80);
}

void TestFlatButton::shadowInstalledOnceAndRemoved()
{
    QtMaterialFlatButton button;
    // At first only the button's own machine exists. The shadow type adds a second one.
    QCOMPARE(button.findChildren<QStateMachine *>().size(), 1);
    button.setType(Material::ShadowButton);
    auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(button.graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->blurRadius(), 7.0);
    QCOMPARE(effect->offset(), QPointF(0, 2));
    QCOMPARE(effect->color(), QColor(0, 0, 0, 75));
    QCOMPARE(button.minimumHeight(), 42);
    QCOMPARE(button.baseOpacity(), 0.3);
    QCOMPARE(button.findChildren<QStateMachine *>().size(), 2);

    // Setting the shadow type again keeps the same effect and adds no third machine.
    button.setType(Material::ShadowButton);
    QCOMPARE(button.graphicsEffect(), effect);
    QCOMPARE(button.findChildren<QStateMachine *>().size(), 2);

    QPointer<QGraphicsDropShadowEffect> guard(effect);
    // Leaving the shadow type deletes the effect (the QPointer goes null) and its machine. The
    // minimum height of 42 and the base opacity of 0.3 that the shadow type set are kept.
    button.setType(Material::FillButton);
    QVERIFY(!button.graphicsEffect());
    QVERIFY(guard.isNull());
    QCOMPARE(button.findChildren<QStateMachine *>().size(), 1);
    QCOMPARE(button.minimumHeight(), 42);
    QCOMPARE(button.baseOpacity(), 0.3);
}

void TestFlatButton::shadowFollowsEnabled()
{
    QtMaterialFlatButton button;
    button.setEnabled(false);
    // An effect installed on a disabled button starts disabled.
    button.setType(Material::ShadowButton);
    QVERIFY(!button.graphicsEffect()->isEnabled());

    QStateMachine *shadow = nullptr;
    // The shadow's machine is the one QStateMachine that is not the flat button's machine type.
    for (QStateMachine *machine : button.findChildren<QStateMachine *>()) {
        if (!qobject_cast<QtMaterialFlatButtonStateMachine *>(machine)) {
            shadow = machine;
        }
    }
    QVERIFY(shadow);
    button.setEnabled(true);
    QVERIFY(button.graphicsEffect()->isEnabled());
    // Whether the machine runs is polled, because it may change only after the call has returned.
    QTRY_VERIFY(shadow->isRunning());
    button.setEnabled(false);
    QVERIFY(!button.graphicsEffect()->isEnabled());
    QTRY_VERIFY(!shadow->isRunning());
}

void TestFlatButton::shadowDeepensWhilePressed()
{
    QtMaterialFlatButton button(QStringLiteral("Save"), 7);
    button.resize(120, 42);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(button.graphicsEffect());
    QVERIFY(effect);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // While the button is pressed, the shadow drops to offset (0, 5) with blur 29. On release it
    // animates back to the resting (0, 2) and 7 that setType installed.
    QTRY_COMPARE(effect->offset(), QPointF(0, 5));
    QTRY_COMPARE(effect->blurRadius(), 29.0);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTRY_COMPARE(effect->offset(), QPointF(0, 2));
    QTRY_COMPARE(effect->blurRadius(), 7.0);
}

void TestFlatButton::paintsFillAndText()
{
    QtMaterialFlatButton button(QStringLiteral("H"), 10);
    // A black-weight 12 pt "H" gives thick strokes near the middle, so some pixel there is sure to
    // pass the red > 150 test. The blue fill's red is only 0x21 = 33.
    button.setFont(QFont(button.font().family(), 12, QFont::Black));
    button.resize(100, 40);
    const QImage image = renderOf(&button);
    QVERIFY(near(pixel(image, 10, 20), QColor("#2196f3")));
    QVERIFY(near(pixel(image, 90, 30), QColor("#2196f3")));
    // The corner is rounded away.
    QCOMPARE(pixel(image, 0, 0).alpha() < 255, true);
    // Some text pixel in the middle is lighter than the fill.
    bool light = false;
    for (int x = 40; x < 60; ++x) {
        for (int y = 10; y < 30; ++y) {
            light = light || pixel(image, x, y).red() > 150;
        }
    }
    QVERIFY(light);
}

void TestFlatButton::disabledFillPaintsOnlyDisabledColors()
{
    QtMaterialFlatButton button(QString(), 10);
    button.setCheckable(true);
    button.setChecked(true);
    button.setHaloVisible(true);
    button.setOverlayStyle(Material::OverlayColored);
    auto *machine = machineOf(&button);
    // Waits for the checked band to be fully in, and then forces the overlay and halo on as well.
    // Every layer would show if the disabled painting still drew it.
    QTRY_COMPARE(machine->checkedOverlayProgress(), 1.0);
    machine->setOverlayOpacity(0.5);
    machine->setHaloOpacity(0.5);
    machine->setHaloSize(1);
    button.setEnabled(false);
    button.resize(80, 40);
    const QImage image = renderOf(&button);
    for (const QPoint &p : {QPoint(5, 5), QPoint(40, 20), QPoint(75, 35)}) {
        // With the button disabled, all three sample points, corner, middle and opposite corner,
        // must carry the same single colour.
        QVERIFY2(near(pixel(image, p.x(), p.y()), QColor("#e0e0e0")), qPrintable(pixel(image, p.x(), p.y()).name()));
    }
}

void TestFlatButton::checkedTextButtonShowsBand()
{
    QtMaterialFlatButton button(QString(), 1);
    button.setCheckable(true);
    button.setChecked(true);
    // Progress animates, so the band is only complete once it reaches 1.0.
    QTRY_COMPARE(button.checkedOverlayProgress(), 1.0);
    button.resize(80, 40);
    const QImage image = renderOf(&button);
    // Blue at 0.45 over nothing: blue pixels with alpha 0.45 over the whole height.
    for (int y : {2, 20, 37}) {
        const QColor c = pixel(image, 40, y);
        // 0.45 of 255 is 114.75, so alpha must be within 3 of 115. Rows 2, 20 and 37 cover the
        // top, middle and bottom of the 40 px height.
        QVERIFY2(qAbs(c.alpha() - 115) <= 3, qPrintable(QString::number(c.alpha())));
        QCOMPARE(c.blue() > c.red(), true);
    }
    QCOMPARE(button.checkedOverlayProgress(), 1.0);

    // The pen of a fully checked text button is white.
    button.setText(QStringLiteral("IIII"));
    // A large black-weight "IIII" gives enough solid stroke pixels for at least one to be fully
    // white.
    button.setFont(QFont(button.font().family(), 20, QFont::Black));
    const QImage withText = renderOf(&button);
    bool white = false;
    for (int x = 0; x < 80 && !white; ++x) {
        for (int y = 0; y < 40 && !white; ++y) {
            const QColor c = pixel(withText, x, y);
            white = c.red() > 240 && c.green() > 240 && c.blue() > 240 && c.alpha() > 240;
        }
    }
    QVERIFY(white);
}

void TestFlatButton::outlineFollowsCornerRadius()
{
    // Preset 5 is type 1 in the orange role. The top-middle pixel is part of a visible outline,
    // with red above blue, while the middle stays fully transparent.
    QtMaterialFlatButton button(QString(), 5);
    button.resize(80, 40);
    QImage image = renderOf(&button);
    const QColor edge = pixel(image, 40, 0);
    QVERIFY2(edge.alpha() > 60 && edge.red() > edge.blue(), qPrintable(edge.name(QColor::HexArgb)));
    QCOMPARE(pixel(image, 40, 20).alpha(), 0);

    button.setCornerRadius(0);
    image = renderOf(&button);
    // Once the corner radius is 0, the top-middle pixel no longer carries anything.
    QCOMPARE(pixel(image, 40, 0).alpha(), 0);
}

void TestFlatButton::iconIsTinted()
{
    QtMaterialFlatButton button(QtMaterialTheme::icon(QStringLiteral("content"), QStringLiteral("remove")), QString(),
                                1);
    button.setIconSize(QSize(24, 24));
    button.resize(48, 48);
    const QImage image = renderOf(&button);
    // The bar of the "remove" icon crosses the centre; it is drawn in the foreground blue.
    bool blue = false;
    for (int y = 20; y < 28; ++y) {
        // The tolerance of 10 allows for the smoothing of the scaled icon's edges.
        blue = blue || near(pixel(image, 24, y), QColor("#2196f3"), 10);
    }
    QVERIFY(blue);
}

void TestFlatButton::rippleAtCursor()
{
    QtMaterialFlatButton button(QStringLiteral("Ok"), 1);
    button.resize(120, 40);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    auto *overlay = button.findChild<QtMaterialRippleOverlay *>();
    // The press creates a ripple synchronously, so it can be counted right away without waiting.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(15, 12));
    QCOMPARE(overlay->ripples().size(), 1);
    QtMaterialRipple *ripple = overlay->ripples().first();
    QCOMPARE(ripple->center(), QPoint(15, 12));
    // For this 120 by 40 button, the ripple grows to radius 60 over 600 ms and fades from 0.35
    // over 1300 ms, in the foreground colour.
    QCOMPARE(ripple->radiusAnimation()->endValue().toDouble(), 60.0);
    QCOMPARE(ripple->radiusAnimation()->duration(), 600);
    QCOMPARE(ripple->opacityAnimation()->startValue().toDouble(), 0.35);
    QCOMPARE(ripple->opacityAnimation()->duration(), 1300);
    QCOMPARE(ripple->brush().color(), button.foregroundColor());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(15, 12));
    // The 3 s limit covers the 1300 ms fade after release, after which the ripple is removed from
    // the overlay.
    QTRY_COMPARE_WITH_TIMEOUT(overlay->ripples().size(), 0, 3000);
}

void TestFlatButton::rippleAtCenterAndFixedRadius()
{
    QtMaterialFlatButton button;
    button.resize(101, 40);
    button.setRippleStyle(Material::RippleAtCenter);
    button.setFixedRippleRadius(20);
    QVERIFY(button.hasFixedRippleRadius());
    auto *overlay = button.findChild<QtMaterialRippleOverlay *>();
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(overlay->ripples().size(), 1);
    // RippleAtCenter ignores the press point (3, 3). The centre is QRect::center of 101 by 40,
    // which is ((0 + 100) / 2, (0 + 39) / 2) = (50, 19).
    QCOMPARE(overlay->ripples().first()->center(), QPoint(50, 19));
    // The fixed radius replaces the computed end radius.
    QCOMPARE(overlay->ripples().first()->radiusAnimation()->endValue().toDouble(), 20.0);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
}

void TestFlatButton::rippleDisabled()
{
    QtMaterialFlatButton button;
    button.resize(100, 40);
    button.setRippleStyle(Material::RippleDisabled);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // No ripple is created, yet the click still reaches the button.
    QCOMPARE(button.findChild<QtMaterialRippleOverlay *>()->ripples().size(), 0);
    QCOMPARE(clicked.count(), 1);
}

void TestFlatButton::zeroWidthButton()
{
    QtMaterialFlatButton button(QStringLiteral("x"), 10);
    button.setMinimumSize(0, 0);
    button.resize(0, 40);
    // Painting and a press on a 0 px wide button must still work. The press still adds one ripple,
    // whose end radius is 0.
    QImage image(1, 40, QImage::Format_ARGB32);
    button.render(&image);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &press);
    auto *overlay = button.findChild<QtMaterialRippleOverlay *>();
    QCOMPARE(overlay->ripples().size(), 1);
    QCOMPARE(overlay->ripples().first()->radiusAnimation()->endValue().toDouble(), 0.0);
}

void TestFlatButton::machineStartsNeutral()
{
    QtMaterialFlatButton button;
    auto *machine = machineOf(&button);
    QVERIFY(machine);
    // The machine starts only once events are processed, hence the polling.
    QTRY_VERIFY(machine->isRunning());
    QCOMPARE(activeStates(machine), (QSet<QString>{QStringLiteral("neutral"), QStringLiteral("unchecked")}));
    QCOMPARE(machine->overlayOpacity(), 0.0);
    QCOMPARE(machine->checkedOverlayProgress(), 0.0);
    QCOMPARE(machine->haloOpacity(), 0.0);
}

void TestFlatButton::hoverAndKeyboardFocus()
{
    QtMaterialFlatButton button;
    // Set before any hover, so the first hover already animates the overlay to 0.2.
    button.setBaseOpacity(0.2);
    auto *machine = machineOf(&button);
    QTRY_VERIFY(machine->isRunning());

    sendEnter(&button);
    // Hovering alone raises the overlay to the base opacity and leaves the halo at 0.
    QTRY_VERIFY(inState(&button, "hovered"));
    QTRY_COMPARE(machine->overlayOpacity(), 0.2);
    QCOMPARE(machine->haloOpacity(), 0.0);

    // Keyboard focus while hovered adds the halo, at base opacity 0.2 and size 0.7.
    sendFocus(&button, QEvent::FocusIn, Qt::TabFocusReason);
    QTRY_VERIFY(inState(&button, "hoveredFocused"));
    QTRY_COMPARE(machine->haloOpacity(), 0.2);
    QTRY_COMPARE(machine->haloSize(), 0.7);

    // Leaving keeps the focus, so the machine drops only the hover overlay.
    sendLeave(&button);
    QTRY_VERIFY(inState(&button, "focused"));
    QTRY_COMPARE(machine->overlayOpacity(), 0.0);

    sendFocus(&button, QEvent::FocusOut, Qt::TabFocusReason);
    QTRY_VERIFY(inState(&button, "neutral"));
    QTRY_COMPARE(machine->haloOpacity(), 0.0);
}

void TestFlatButton::mouseFocusPresses()
{
    QtMaterialFlatButton button;
    auto *machine = machineOf(&button);
    QTRY_VERIFY(machine->isRunning());
    sendEnter(&button);
    QTRY_VERIFY(inState(&button, "hovered"));

    // Focus gained by mouse while hovered counts as a press: the halo is at 4.0 and the overlay at
    // the base opacity.
    sendFocus(&button, QEvent::FocusIn, Qt::MouseFocusReason);
    QTRY_VERIFY(inState(&button, "pressed"));
    QCOMPARE(machine->haloSize(), 4.0);
    QCOMPARE(machine->overlayOpacity(), button.baseOpacity());

    // Releasing the mouse does not leave the pressed state; leaving the button does.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &release);
    QCoreApplication::processEvents();
    QVERIFY(inState(&button, "pressed"));
    sendLeave(&button);
    QTRY_VERIFY(inState(&button, "focused"));

    // From pressed, losing focus goes back to hovered.
    sendEnter(&button);
    QTRY_VERIFY(inState(&button, "hoveredFocused"));
    // Losing keyboard focus from hoveredFocused keeps the hover.
    sendFocus(&button, QEvent::FocusOut, Qt::TabFocusReason);
    QTRY_VERIFY(inState(&button, "hovered"));
    sendFocus(&button, QEvent::FocusIn, Qt::MouseFocusReason);
    QTRY_VERIFY(inState(&button, "pressed"));
    // Losing focus from "pressed" also returns to hovered, whatever the reason.
    sendFocus(&button, QEvent::FocusOut, Qt::MouseFocusReason);
    QTRY_VERIFY(inState(&button, "hovered"));
}

void TestFlatButton::pressWhileFocusedStaysHoveredFocused()
{
    // A real shown and active window is needed here, because the test relies on real focus and a
    // real mouse press rather than sent events.
    QWidget window;
    auto *button = new QtMaterialFlatButton(QStringLiteral("Ok"), 1, &window);
    button->setGeometry(10, 10, 100, 40);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    sendEnter(button);
    QTRY_VERIFY(inState(button, "hoveredFocused"));
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Lets any posted transition run before the check. A press while already focused and hovered
    // does not move the machine to "pressed", which is reached only through focus gained by mouse.
    QCoreApplication::processEvents();
    QVERIFY(inState(button, "hoveredFocused"));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

void TestFlatButton::baseOpacityAppliesAtNextState()
{
    QtMaterialFlatButton button;
    auto *machine = machineOf(&button);
    QTRY_VERIFY(machine->isRunning());
    sendEnter(&button);
    QTRY_COMPARE(machine->overlayOpacity(), 0.13);
    // The hover's animations have run out.
    const QList<QPropertyAnimation *> transitions = transitionAnimations(machine);
    QVERIFY(!transitions.isEmpty());
    QTRY_VERIFY(allStopped(transitions));
    // Counts exits from "hovered", to prove that the new base opacity does not re-enter the state.
    QSignalSpy left(machine->findChild<QState *>(QStringLiteral("hovered")), &QState::exited);
    button.setBaseOpacity(0.5);
    // The machine takes whatever the change posted with the next pass over the events: it stays where it is, and
    // no animation sets out towards the new value.
    QCoreApplication::processEvents();
    QCOMPARE(left.count(), 0);
    QVERIFY(inState(&button, "hovered"));
    QVERIFY(allStopped(transitions));
    QCOMPARE(machine->overlayOpacity(), 0.13);
    sendLeave(&button);
    QTRY_VERIFY(inState(&button, "neutral"));
    sendEnter(&button);
    // The new base opacity takes effect only when "hovered" is entered again, after passing
    // through "neutral".
    QTRY_COMPARE(machine->overlayOpacity(), 0.5);
}

void TestFlatButton::checkedFollowsButton()
{
    QtMaterialFlatButton button;
    auto *machine = machineOf(&button);
    // Becoming checkable already puts the machine in "unchecked".
    button.setCheckable(true);
    QTRY_VERIFY(inState(&button, "unchecked"));
    button.setChecked(true);
    QTRY_VERIFY(inState(&button, "checked"));
    QTRY_COMPARE(machine->checkedOverlayProgress(), 1.0);
    button.setChecked(false);
    QTRY_VERIFY(inState(&button, "unchecked"));
    QTRY_COMPARE(machine->checkedOverlayProgress(), 0.0);

    // A click toggles the checked status through the release handling.
    button.resize(50, 30);
    // A real click on the sized button toggles the checked status, and the machine follows it into
    // "checked".
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(button.isChecked());
    QTRY_VERIFY(inState(&button, "checked"));
}

void TestFlatButton::machineOnCheckedButtonStartsChecked()
{
    QtMaterialFlatButton button;
    button.setCheckable(true);
    button.setChecked(true);
    // A machine built on an already checked button reads the progress as 1.0 in its constructor,
    // before anything starts.
    auto *machine = new QtMaterialFlatButtonStateMachine(&button);
    machine->setObjectName(QStringLiteral("second"));
    QCOMPARE(machine->checkedOverlayProgress(), 1.0);
    // After these two calls, in this order, the machine becomes active and settles in "checked".
    machine->setupProperties();
    machine->startAnimations();
    QTRY_VERIFY(activeStates(machine).contains(QStringLiteral("checked")));
    // Its first check event finds no transition out of checked.
    machine->updateCheckedStatus();
    QCoreApplication::processEvents();
    // The check status is unchanged, so the posted check event moves nothing and the progress
    // stays at 1.0.
    QVERIFY(activeStates(machine).contains(QStringLiteral("checked")));
    QCOMPARE(machine->checkedOverlayProgress(), 1.0);
}

void TestFlatButton::haloPulsesWithoutRepaints()
{
    PaintCountingButton button(QStringLiteral("Ok"), 1);
    button.resize(100, 40);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    auto *machine = machineOf(&button);
    // A factor within 0.56 to 0.63 shows that the pulse is running.
    QTRY_VERIFY(machine->haloScaleFactor() >= 0.56 && machine->haloScaleFactor() <= 0.63);
    // The newly shown window takes the focus: its transition's animations end, and the repaints they asked for are
    // delivered, before counting.
    const QList<QPropertyAnimation *> transitions = transitionAnimations(machine);
    QVERIFY(!transitions.isEmpty());
    QTRY_VERIFY(allStopped(transitions));
    QCoreApplication::processEvents();
    QVERIFY(button.hasFocus());
    // The halo stays hidden, so the pulse has nothing visible to repaint.
    QVERIFY(!button.haloVisible());

    // Ten steps of the pulse: each moves the factor, and none repaints the button.
    auto *pulse = machine->findChild<QSequentialAnimationGroup *>();
    QVERIFY(pulse);
    QCOMPARE(pulse->state(), QAbstractAnimation::Running);
    // The pulse is a sequence of two halves, one each way, and the loop below hooks both.
    QCOMPARE(pulse->animationCount(), 2);
    const int paints = button.paints;
    int steps = 0;
    qreal stepValue = -1;
    // A context object for the connections. Declared after steps and stepValue, it is destroyed
    // first, which cuts the lambdas off before the locals they capture go away.
    QObject watch;
    for (int i = 0; i < pulse->animationCount(); ++i) {
        auto *half = qobject_cast<QVariantAnimation *>(pulse->animationAt(i));
        QVERIFY(half);
        connect(half, &QVariantAnimation::valueChanged, &watch, [&](const QVariant &value) {
            ++steps;
            stepValue = value.toReal();
        });
    }
    QTRY_VERIFY(steps >= 10);
    // The machine's factor equals the last value the pulse emitted, so it follows the animation
    // step by step.
    QCOMPARE(machine->haloScaleFactor(), stepValue);
    // Delivers any pending update request before the count is compared, so a repaint that had been
    // asked for would still be counted.
    QCoreApplication::processEvents();
    QCOMPARE(button.paints, paints);
}

// QTEST_MAIN creates the application and runs the private slots in declaration order. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFlatButton)
#include "tst_flatbutton.moc"
