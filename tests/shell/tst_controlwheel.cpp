// The mouse wheel over every kind of control that it can change, in a dialog and on a scrolling page, with the
// station's wheel rule installed: unfocused, the control keeps its value and the page under it scrolls (a dialog
// keeps still); focused, the control takes the notch. No widget takes the focus from the wheel itself. The
// toolkit's slider, combo box and date field keep no rule of their own: without the station's they take the wheel
// as the platform's controls do.

#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialdatetimeedit.h"
#include "materialwidgets/qtmaterialslider.h"
#include "materialwidgets/qtmaterialswitch.h"
#include "shell/controlwheel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDial>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

struct ControlKind
{
    std::function<QWidget *(QWidget *parent)> make;
    std::function<QVariant(QWidget *control)> value;
};

template <typename Slider> ControlKind sliderKind()
{
    return {[](QWidget *parent) -> QWidget * {
                auto *slider = new Slider(parent);
                slider->setRange(0, 100);
                slider->setValue(50);
                return slider;
            },
            [](QWidget *control) { return QVariant(qobject_cast<QAbstractSlider *>(control)->value()); }};
}

template <typename Box> ControlKind comboKind()
{
    return {[](QWidget *parent) -> QWidget * {
                auto *box = new Box(parent);
                box->addItems({"suspend", "user cancel", "processing", "processed", "unread"});
                box->setCurrentIndex(0);
                return box;
            },
            [](QWidget *control) { return QVariant(qobject_cast<QComboBox *>(control)->currentIndex()); }};
}

template <typename Edit> ControlKind dateTimeKind()
{
    return {[](QWidget *parent) -> QWidget * {
                auto *edit = new Edit(parent);
                edit->setDateTime(QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0)));
                return edit;
            },
            [](QWidget *control) { return QVariant(qobject_cast<QDateTimeEdit *>(control)->dateTime()); }};
}

ControlKind kindNamed(const QString &name)
{
    if (name == "combo box")
        return comboKind<QComboBox>();
    if (name == "material combo box")
        return comboKind<QtMaterialComboBox>();
    if (name == "spin box")
        return {[](QWidget *parent) -> QWidget * {
                    auto *box = new QSpinBox(parent);
                    box->setRange(0, 100);
                    box->setValue(50);
                    return box;
                },
                [](QWidget *control) { return QVariant(qobject_cast<QSpinBox *>(control)->value()); }};
    if (name == "double spin box")
        return {[](QWidget *parent) -> QWidget * {
                    auto *box = new QDoubleSpinBox(parent);
                    box->setRange(0, 100);
                    box->setValue(50);
                    return box;
                },
                [](QWidget *control) { return QVariant(qobject_cast<QDoubleSpinBox *>(control)->value()); }};
    if (name == "date and time")
        return dateTimeKind<QDateTimeEdit>();
    if (name == "date")
        return dateTimeKind<QDateEdit>();
    if (name == "time")
        return dateTimeKind<QTimeEdit>();
    if (name == "material date and time")
        return dateTimeKind<QtMaterialDateTimeEdit>();
    if (name == "slider")
        return sliderKind<QSlider>();
    if (name == "material slider")
        return sliderKind<QtMaterialSlider>();
    if (name == "dial")
        return sliderKind<QDial>();
    if (name == "tab bar")
        return {[](QWidget *parent) -> QWidget * {
                    auto *tabs = new QTabBar(parent);
                    for (const char *tab : {"Room", "Lights", "Climate", "Curtains"})
                        tabs->addTab(tab);
                    tabs->setCurrentIndex(1);
                    return tabs;
                },
                [](QWidget *control) { return QVariant(qobject_cast<QTabBar *>(control)->currentIndex()); }};
    if (name == "tab widget")
        return {[](QWidget *parent) -> QWidget * {
                    auto *tabs = new QTabWidget(parent);
                    for (const char *tab : {"Room", "Lights", "Climate", "Curtains"})
                        tabs->addTab(new QWidget, tab);
                    tabs->setCurrentIndex(1);
                    return tabs;
                },
                [](QWidget *control) { return QVariant(qobject_cast<QTabWidget *>(control)->currentIndex()); }};
    // The switch: the wheel never toggles it; passing over it, the wheel still reaches the page.
    return {[](QWidget *parent) -> QWidget * {
                auto *toggle = new QtMaterialSwitch(parent);
                toggle->setChecked(true);
                return toggle;
            },
            [](QWidget *control) { return QVariant(qobject_cast<QAbstractButton *>(control)->isChecked()); }};
}

// Where the wheel is turned: the control itself, or, for a tab widget, its bar of tabs.
QWidget *wheelTarget(QWidget *control)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(control))
        return tabs->tabBar();
    return control;
}

// The widget that takes the focus for the control when staff pick it.
QWidget *focusTarget(QWidget *control)
{
    return wheelTarget(control);
}

// One notch of the wheel with the pointer over the middle of target, handed to its window as the display server's
// wheel is: the application picks the widget under the pointer and hands the wheel on to its parents while they
// ignore it.
void turnWheelOver(QWidget *target, int notches = 1)
{
    QWidget *window = target->window();
    const QPoint local = target->mapTo(window, target->rect().center());
    for (int i = 0; i < notches; ++i) {
        QWheelEvent event(QPointF(local), QPointF(window->mapToGlobal(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(window->windowHandle(), &event);
    }
}

const char *const allKinds[] = {"combo box",     "material combo box",
                                "spin box",      "double spin box",
                                "date and time", "date",
                                "time",          "material date and time",
                                "slider",        "material slider",
                                "dial",          "tab bar",
                                "tab widget",    "switch"};

bool wheelCanChange(const QString &kind)
{
    return kind != "switch";
}

} // namespace

class TestControlWheel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inADialog_data();
    void inADialog();
    void onAScrollingPage_data();
    void onAScrollingPage();
    void wheelGivesNoFocus_data();
    void wheelGivesNoFocus();
    void controlOfItsParts();
    void toolkitControlsOnAScrollingPage_data();
    void toolkitControlsOnAScrollingPage();
    void toolkitControlsWithoutTheRule_data();
    void toolkitControlsWithoutTheRule();
    void toolkitControlsAskNoWheelFocus_data();
    void toolkitControlsAskNoWheelFocus();

private:
    ControlWheel *rule = nullptr;
};

void TestControlWheel::initTestCase()
{
    rule = ControlWheel::install();
}

void TestControlWheel::inADialog_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("focused");
    for (const char *kind : allKinds) {
        QTest::addRow("%s, not focused", kind) << QString(kind) << false;
        QTest::addRow("%s, focused", kind) << QString(kind) << true;
    }
}

void TestControlWheel::inADialog()
{
    QFETCH(QString, kind);
    QFETCH(bool, focused);
    const ControlKind control = kindNamed(kind);

    // A dialog with nothing to scroll: the focus on the line above (as on Ok), the pointer over the control.
    QDialog dialog;
    dialog.resize(420, 220);
    auto *elsewhere = new QLineEdit(&dialog);
    elsewhere->setGeometry(0, 0, 400, 30);
    QWidget *field = control.make(&dialog);
    field->setGeometry(20, 100, 380, 60);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    if (focused)
        focusTarget(field)->setFocus(Qt::MouseFocusReason);
    else
        elsewhere->setFocus(Qt::MouseFocusReason);
    QCOMPARE(ControlWheel::controlTakesWheel(wheelTarget(field)), focused || !wheelCanChange(kind));
    const QVariant before = control.value(field);

    turnWheelOver(wheelTarget(field), 3);

    if (focused && wheelCanChange(kind)) {
        QVERIFY(control.value(field) != before);
    } else {
        QCOMPARE(control.value(field), before);
    }
    QCOMPARE(elsewhere->hasFocus(), !focused);
}

void TestControlWheel::onAScrollingPage_data()
{
    inADialog_data();
}

void TestControlWheel::onAScrollingPage()
{
    QFETCH(QString, kind);
    QFETCH(bool, focused);
    const ControlKind control = kindNamed(kind);

    QWidget window;
    window.resize(420, 340);
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(0, 0, 400, 30);
    auto *canvas = new QtMaterialCanvas(&window);
    canvas->setGeometry(0, 40, 420, 300);
    auto *content = new QWidget;
    content->setFixedSize(400, 2000);
    QWidget *field = control.make(content);
    field->setGeometry(20, 100, 360, 60);
    canvas->setWidget(content);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (focused)
        focusTarget(field)->setFocus(Qt::MouseFocusReason);
    else
        elsewhere->setFocus(Qt::MouseFocusReason);
    const QVariant before = control.value(field);

    turnWheelOver(wheelTarget(field));

    if (focused && wheelCanChange(kind)) {
        QVERIFY(control.value(field) != before);
        // (A tab bar hands the notch on after it stepped, as it always did.)
        if (!kind.startsWith("tab"))
            QCOMPARE(canvas->verticalScrollBar()->value(), 0);
    } else {
        QCOMPARE(control.value(field), before);
        QVERIFY(canvas->verticalScrollBar()->value() > 0);
    }
}

void TestControlWheel::wheelGivesNoFocus_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : allKinds)
        QTest::newRow(kind) << QString(kind);
}

void TestControlWheel::wheelGivesNoFocus()
{
    // The application focuses a widget that asks for the wheel's focus before it hands it the wheel: once shown,
    // none asks, and a wheel passing over one leaves the focus where it was.
    QFETCH(QString, kind);
    QWidget window;
    window.resize(420, 220);
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(0, 0, 400, 30);
    QWidget *field = kindNamed(kind).make(&window);
    field->setGeometry(20, 100, 380, 60);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus(Qt::MouseFocusReason);
    const QList<QWidget *> parts = field->findChildren<QWidget *>() << field;
    for (QWidget *part : parts)
        QVERIFY2((part->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus, qPrintable(part->metaObject()->className()));
    turnWheelOver(wheelTarget(field));
    QVERIFY(elsewhere->hasFocus());
}

void TestControlWheel::controlOfItsParts()
{
    // An editable combo box is turned over its line edit, a spin box over its field: the wheel is the control's.
    QWidget window;
    auto *combo = new QtMaterialComboBox(&window);
    auto *spin = new QSpinBox(&window);
    auto *canvas = new QtMaterialCanvas(&window);
    QVERIFY(combo->lineEdit());
    QCOMPARE(ControlWheel::controlOf(combo->lineEdit()), combo);
    QCOMPARE(ControlWheel::controlOf(spin->findChild<QLineEdit *>()), spin);
    // A scroll bar scrolls; a page is no control.
    QCOMPARE(ControlWheel::controlOf(canvas->verticalScrollBar()), nullptr);
    QCOMPARE(ControlWheel::controlOf(canvas->viewport()), nullptr);
}

const char *const toolkitKinds[] = {"material slider", "material combo box", "material date and time"};

void TestControlWheel::toolkitControlsOnAScrollingPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("focused");
    for (const char *kind : toolkitKinds) {
        QTest::addRow("%s, not focused", kind) << QString(kind) << false;
        QTest::addRow("%s, focused", kind) << QString(kind) << true;
    }
}

void TestControlWheel::toolkitControlsOnAScrollingPage()
{
    QFETCH(QString, kind);
    QFETCH(bool, focused);
    const ControlKind control = kindNamed(kind);

    // A field above the page has the focus while staff scroll; the page is taller than its view.
    QWidget window;
    window.resize(400, 340);
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(0, 0, 400, 30);
    auto *canvas = new QtMaterialCanvas(&window);
    canvas->setGeometry(0, 40, 400, 300);
    auto *content = new QWidget;
    content->setFixedSize(380, 2000);
    QWidget *field = control.make(content);
    field->setGeometry(20, 100, 300, 40);
    canvas->setWidget(content);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (focused)
        field->setFocus(Qt::MouseFocusReason);
    else
        elsewhere->setFocus(Qt::MouseFocusReason);
    QCOMPARE(field->hasFocus(), focused);
    QCOMPARE(ControlWheel::controlTakesWheel(field), focused);
    const QVariant before = control.value(field);
    QCOMPARE(canvas->verticalScrollBar()->value(), 0);

    turnWheelOver(field);

    if (focused) {
        QVERIFY(control.value(field) != before);
        QCOMPARE(canvas->verticalScrollBar()->value(), 0);
    } else {
        QCOMPARE(control.value(field), before);
        QVERIFY(canvas->verticalScrollBar()->value() > 0);
        // The wheel passing over it did not pick it either.
        QVERIFY(elsewhere->hasFocus());
    }
}

void TestControlWheel::toolkitControlsWithoutTheRule_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : toolkitKinds)
        QTest::newRow(kind) << QString(kind);
}

void TestControlWheel::toolkitControlsWithoutTheRule()
{
    // A control with nothing to scroll around it, the station's rule taken off: the wheel is the control's,
    // focused or not, as the platform's control has it.
    QFETCH(QString, kind);
    const ControlKind control = kindNamed(kind);
    qApp->removeEventFilter(rule);
    const auto ruleBack = qScopeGuard([this] { qApp->installEventFilter(rule); });
    QWidget window;
    window.resize(400, 200);
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(0, 0, 400, 30);
    QWidget *field = control.make(&window);
    field->setGeometry(20, 100, 300, 40);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus(Qt::MouseFocusReason);
    QVERIFY(!field->hasFocus());
    const QVariant before = control.value(field);
    turnWheelOver(field);
    QVERIFY(control.value(field) != before);
}

void TestControlWheel::toolkitControlsAskNoWheelFocus_data()
{
    toolkitControlsWithoutTheRule_data();
}

void TestControlWheel::toolkitControlsAskNoWheelFocus()
{
    // The display server's wheel focuses a widget that asks for the wheel's focus before handing it the wheel:
    // none of the toolkit's controls may, already as made, or a wheel passing over one would focus it and then
    // change it.
    QFETCH(QString, kind);
    QScopedPointer<QWidget> field(kindNamed(kind).make(nullptr));
    QVERIFY((field->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
    QVERIFY((field->focusPolicy() & Qt::StrongFocus) == Qt::StrongFocus);
}

QTEST_MAIN(TestControlWheel)
#include "tst_controlwheel.moc"
