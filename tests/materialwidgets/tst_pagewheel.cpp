// The mouse wheel over a slider, combo box or date field on a scrolling page: it scrolls the page and leaves the
// value alone until staff have focused the control; focused, the control takes it. Off a scrolling page a control
// takes the wheel as it always did. The wheel goes to the window as the display server's would, which hands it to
// the widget under the pointer.

#include "materialwidgets/pagewheel.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialdatetimeedit.h"
#include "materialwidgets/qtmaterialslider.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

using ControlMaker = std::function<QWidget *(QWidget *parent)>;
using ValueReader = std::function<QVariant(const QWidget *control)>;

struct ControlKind
{
    ControlMaker make;
    ValueReader value;
};

ControlKind kindNamed(const QString &name)
{
    if (name == "slider")
        return {
            [](QWidget *parent) -> QWidget * {
                auto *slider = new QtMaterialSlider(parent);
                slider->setRange(0, 100);
                slider->setValue(50);
                return slider;
            },
            [](const QWidget *control) { return QVariant(qobject_cast<const QAbstractSlider *>(control)->value()); }};
    if (name == "combo box")
        return {
            [](QWidget *parent) -> QWidget * {
                auto *box = new QtMaterialComboBox(parent);
                box->addItems({"a", "b", "c", "d", "e"});
                box->setCurrentIndex(2);
                return box;
            },
            [](const QWidget *control) { return QVariant(qobject_cast<const QComboBox *>(control)->currentIndex()); }};
    return {[](QWidget *parent) -> QWidget * {
                auto *edit = new QtMaterialDateTimeEdit(parent);
                edit->setDateTime(QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0)));
                return edit;
            },
            [](const QWidget *control) { return QVariant(qobject_cast<const QDateTimeEdit *>(control)->dateTime()); }};
}

// One notch of the wheel, turned towards the user, with the pointer over the middle of target: a spontaneous
// event, as the display server's are, which the application hands on to a parent while a widget ignores it.
void turnWheelOver(QWidget *target)
{
    QWidget *window = target->window();
    const QPoint local = target->mapTo(window, target->rect().center());
    QWheelEvent event(QPointF(local), QPointF(window->mapToGlobal(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // As the test library hands on its own spontaneous events: sendEvent would mark it as the station's own.
    qApp->notify(window->windowHandle(), &event);
}

} // namespace

class TestPageWheel : public QObject
{
    Q_OBJECT

private slots:
    void wheelOnAScrollingPage_data();
    void wheelOnAScrollingPage();
    void wheelOffAScrollingPage_data();
    void wheelOffAScrollingPage();
    void wheelGivesNoFocus_data();
    void wheelGivesNoFocus();
};

void TestPageWheel::wheelOnAScrollingPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("focused");
    for (const char *kind : {"slider", "combo box", "date and time"}) {
        QTest::addRow("%s, not focused", kind) << QString(kind) << false;
        QTest::addRow("%s, focused", kind) << QString(kind) << true;
    }
}

void TestPageWheel::wheelOnAScrollingPage()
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
    QVERIFY(PageWheel::belongsToPage(field) != focused);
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

void TestPageWheel::wheelOffAScrollingPage_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"slider", "combo box", "date and time"})
        QTest::newRow(kind) << QString(kind);
}

void TestPageWheel::wheelOffAScrollingPage()
{
    // A dialog's control with nothing to scroll around it: the wheel is the control's, focused or not.
    QFETCH(QString, kind);
    const ControlKind control = kindNamed(kind);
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
    QVERIFY(!PageWheel::belongsToPage(field));
    const QVariant before = control.value(field);
    turnWheelOver(field);
    QVERIFY(control.value(field) != before);
}

void TestPageWheel::wheelGivesNoFocus_data()
{
    wheelOffAScrollingPage_data();
}

void TestPageWheel::wheelGivesNoFocus()
{
    // The display server's wheel focuses a widget that asks for the wheel's focus before handing it the wheel:
    // none of these may, or a wheel passing over one would focus it and then change it.
    QFETCH(QString, kind);
    QScopedPointer<QWidget> field(kindNamed(kind).make(nullptr));
    QVERIFY((field->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
    QVERIFY((field->focusPolicy() & Qt::StrongFocus) == Qt::StrongFocus);
}

QTEST_MAIN(TestPageWheel)
#include "tst_pagewheel.moc"
