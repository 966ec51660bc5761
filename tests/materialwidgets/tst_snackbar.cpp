// The snackbar: its queue, the order and timing of what it shows, and where it paints the box.

#include "materialwidgets/qtmaterialsnackbar.h"
#include "materialwidgets/qtmaterialsnackbarstatemachine.h"
#include "materialwidgets/qtmaterialstyle.h"

#include <QAbstractAnimation>
#include <QPushButton>
#include <QState>
#include <QtTest>

namespace {

QtMaterialSnackbarStateMachine *machineOf(QtMaterialSnackbar *snackbar)
{
    // A recursive search that returns the first state machine among the snackbar's descendants.
    return snackbar->findChild<QtMaterialSnackbarStateMachine *>();
}

QState *stateOf(QtMaterialSnackbar *snackbar, const char *name)
{
    // States are found by object name ("hidden", "shown", "hiding"). An unknown name gives null.
    return machineOf(snackbar)->findChild<QState *>(QLatin1String(name));
}

bool inState(QtMaterialSnackbar *snackbar, const char *name)
{
    // configuration() is the set of states active right now.
    return machineOf(snackbar)->configuration().contains(stateOf(snackbar, name));
}

// Records, in order, every state entered and the text on show when "shown" is entered.
class Recorder : public QObject
{
public:
    explicit Recorder(QtMaterialSnackbar *watched) : snackbar(watched)
    {
        // The captured name points to a string literal, so it outlives every connection.
        for (const char *name : {"hidden", "shown", "hiding"}) {
            QState *state = stateOf(snackbar, name);
            connect(state, &QState::entered, this, [this, name] {
                entered << QString::fromLatin1(name);
                if (qstrcmp(name, "shown") == 0) {
                    // The text on show is the head of the queue. value(0) gives an empty string on
                    // an empty queue.
                    shownTexts << this->snackbar->messages().value(0);
                }
            });
        }
    }

    QtMaterialSnackbar *snackbar;
    QStringList entered;
    QStringList shownTexts;
};

QImage renderOf(QWidget *widget)
{
    // The image is filled transparent first, so any pixel the widget paints has alpha above 0.
    // render works without the widget being shown.
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// First and last rows whose pixel in column x is painted.
QPair<int, int> paintedRows(const QImage &image, int x)
{
    // Both values stay -1 when nothing in the column is painted. Tests use -1 for "box not in
    // view".
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(x, y)) > 0) {
            if (first < 0) {
                first = y;
            }
            last = y;
        }
    }
    return {first, last};
}

QPair<int, int> paintedColumns(const QImage &image, int y)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) > 0) {
            if (first < 0) {
                first = x;
            }
            last = x;
        }
    }
    return {first, last};
}

} // namespace

class TestSnackbar : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void colors();
    void coversParent();
    void oneMessageLifecycle();
    void twoMessagesInOrder();
    void instantMessageJumpsTheQueue();
    void instantMessageOnEmptyQueue();
    void autoHideChangeAppliesToNextText();
    void clickThroughByDefault();
    void clickToDismiss();
    void emptyQueuePaintsNothing();
    void bottomPlacementGeometry();
    void centredPlacementGeometry();
    void longTextWraps();
};

void TestSnackbar::defaults()
{
    QWidget parent;
    QtMaterialSnackbar snackbar(&parent);
    QCOMPARE(snackbar.autoHideDuration(), 500);
    QCOMPARE(snackbar.boxWidth(), 300);
    QVERIFY(snackbar.centredPlacement());
    QVERIFY(!snackbar.clickToDismissMode());
    QCOMPARE(snackbar.backgroundOpacity(), 0.9);
    QVERIFY(snackbar.useThemeColors());
    QVERIFY(snackbar.messages().isEmpty());
    QVERIFY(snackbar.testAttribute(Qt::WA_TransparentForMouseEvents));
    // The font's point size follows theme font 8, while fontSize reports 16 separately.
    QCOMPARE(snackbar.font().pointSize(), QtMaterialStyle::instance().themeFont(8).pointSize());
    QCOMPARE(snackbar.fontSize(), 16.0);
    // The initial state holds before the constructor returns.
    QVERIFY(machineOf(&snackbar)->isRunning());
    QVERIFY(inState(&snackbar, "hidden"));
    // An offset of 1 is the slid-out position.
    QCOMPARE(machineOf(&snackbar)->offset(), 1.0);

    snackbar.setFontSize(11.5);
    QCOMPARE(snackbar.fontSize(), 11.5);
}

void TestSnackbar::colors()
{
    QtMaterialSnackbar snackbar;
    QCOMPARE(snackbar.backgroundColor().name(), QStringLiteral("#212121"));
    QCOMPARE(snackbar.textColor().name(), QStringLiteral("#ffffff"));
    // Setting the text colour switches off theme colours for the whole snackbar.
    snackbar.setTextColor(Qt::yellow);
    QVERIFY(!snackbar.useThemeColors());
    QCOMPARE(snackbar.textColor(), QColor(Qt::yellow));
    // The background was never set: the theme colour still answers.
    QCOMPARE(snackbar.backgroundColor().name(), QStringLiteral("#212121"));
    snackbar.setBackgroundColor(Qt::darkCyan);
    QCOMPARE(snackbar.backgroundColor(), QColor(Qt::darkCyan));
    // Turning theme colours back on discards both colours set above.
    snackbar.setUseThemeColors(true);
    QCOMPARE(snackbar.backgroundColor().name(), QStringLiteral("#212121"));
    QCOMPARE(snackbar.textColor().name(), QStringLiteral("#ffffff"));
}

void TestSnackbar::coversParent()
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->show();
    parent.resize(500, 350);
    // The snackbar follows the parent's size. QTRY allows for the resize arriving through an
    // event.
    QTRY_COMPARE(snackbar->geometry(), QRect(0, 0, 500, 350));
}

void TestSnackbar::oneMessageLifecycle()
{
    QWidget parent;
    parent.resize(400, 300);
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setAutoHideDuration(100);
    Recorder recorder(snackbar);
    QSignalSpy hidden(stateOf(snackbar, "hidden"), &QState::entered);

    // Slide in, stay, slide out: the slides are the offset's animation, the stay is the display timer's.
    QtMaterialSnackbarStateMachine *machine = machineOf(snackbar);
    const QList<QAbstractAnimation *> slides = machine->defaultAnimations();
    QCOMPARE(slides.size(), 1);
    QCOMPARE(slides.at(0)->duration(), 300);
    QSignalSpy slidesDone(slides.at(0), &QAbstractAnimation::finished);
    const QTimer &timer = machine->displayTimer();
    QSignalSpy timeouts(&timer, &QTimer::timeout);
    QStringList steps;
    QObject watch;
    // propertiesAssigned fires once the state's property animations have finished, so the steps
    // record the values where each slide ended.
    connect(stateOf(snackbar, "shown"), &QState::propertiesAssigned, &watch, [&] {
        steps << QStringLiteral("in at %1, stays %2 ms")
                     .arg(machine->offset())
                     .arg(timer.isActive() ? timer.interval() : -1);
    });
    connect(&timer, &QTimer::timeout, &watch, [&] { steps << QStringLiteral("display time over"); });
    connect(stateOf(snackbar, "hiding"), &QState::entered, &watch, [&] { steps << QStringLiteral("hiding"); });
    connect(stateOf(snackbar, "hiding"), &QState::propertiesAssigned, &watch,
            [&] { steps << QStringLiteral("out at %1").arg(machine->offset()); });

    snackbar->addMessage(QStringLiteral("Saved"));
    QCOMPARE(snackbar->messages(), QStringList{QStringLiteral("Saved")});
    QVERIFY(hidden.wait(3000));
    QCOMPARE(recorder.entered, (QStringList{"shown", "hiding", "hidden"}));
    QCOMPARE(recorder.shownTexts, QStringList{QStringLiteral("Saved")});
    QVERIFY(snackbar->messages().isEmpty());
    QCOMPARE(machine->offset(), 1.0);
    // The text slides in to offset 0, stays for the 100 ms auto-hide, then slides out to offset 1.
    QCOMPARE(steps, (QStringList{"in at 0, stays 100 ms", "display time over", "hiding", "out at 1"}));
    QCOMPARE(slidesDone.count(), 2);
    QCOMPARE(timeouts.count(), 1);
}

void TestSnackbar::twoMessagesInOrder()
{
    QWidget parent;
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setAutoHideDuration(50);
    Recorder recorder(snackbar);
    QSignalSpy hidden(stateOf(snackbar, "hidden"), &QState::entered);

    snackbar->addMessage(QStringLiteral("first"));
    snackbar->addMessage(QStringLiteral("second"));
    QVERIFY(hidden.wait(5000));
    // The second text slides in from the hiding state without passing through hidden.
    QCOMPARE(recorder.entered, (QStringList{"shown", "hiding", "shown", "hiding", "hidden"}));
    QCOMPARE(recorder.shownTexts, (QStringList{"first", "second"}));
    QVERIFY(snackbar->messages().isEmpty());
}

void TestSnackbar::instantMessageJumpsTheQueue()
{
    QWidget parent;
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setAutoHideDuration(60000);
    Recorder recorder(snackbar);
    QSignalSpy shown(stateOf(snackbar, "shown"), &QState::propertiesAssigned);

    snackbar->addMessage(QStringLiteral("current"));
    snackbar->addMessage(QStringLiteral("queued"));
    QVERIFY(shown.wait(3000));
    // The text on show stays at the head of the queue until it leaves.
    QCOMPARE(snackbar->messages(), (QStringList{"current", "queued"}));

    snackbar->addInstantMessage(QStringLiteral("urgent"));
    // The instant text goes in right behind the one on show, ahead of anything queued.
    QCOMPARE(snackbar->messages(), (QStringList{"current", "urgent", "queued"}));
    // The current text leaves at once although its display time is a minute.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.shownTexts, (QStringList{"current", "urgent"}), 3000);
    // Once "current" has left the queue, "urgent" is at its head.
    QCOMPARE(snackbar->messages(), (QStringList{"urgent", "queued"}));
}

void TestSnackbar::instantMessageOnEmptyQueue()
{
    QWidget parent;
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setAutoHideDuration(50);
    Recorder recorder(snackbar);
    QSignalSpy hidden(stateOf(snackbar, "hidden"), &QState::entered);
    // On an empty queue, an instant message runs the same cycle as an ordinary one.
    snackbar->addInstantMessage(QStringLiteral("only"));
    QCOMPARE(snackbar->messages(), QStringList{QStringLiteral("only")});
    QVERIFY(hidden.wait(3000));
    QCOMPARE(recorder.entered, (QStringList{"shown", "hiding", "hidden"}));
    QCOMPARE(recorder.shownTexts, QStringList{QStringLiteral("only")});
}

void TestSnackbar::autoHideChangeAppliesToNextText()
{
    QWidget parent;
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setAutoHideDuration(50);
    Recorder recorder(snackbar);
    QSignalSpy shownAssigned(stateOf(snackbar, "shown"), &QState::propertiesAssigned);
    QSignalSpy hidden(stateOf(snackbar, "hidden"), &QState::entered);

    snackbar->addMessage(QStringLiteral("a"));
    snackbar->addMessage(QStringLiteral("b"));
    QVERIFY(shownAssigned.wait(3000));
    // The display time is taken when a text has slid in.
    const QTimer &timer = machineOf(snackbar)->displayTimer();
    QSignalSpy timeouts(&timer, &QTimer::timeout);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 50);
    snackbar->setAutoHideDuration(600);
    // The text on show keeps its own time and leaves when that runs out.
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 50);
    QSignalSpy hiding(stateOf(snackbar, "hiding"), &QState::entered);
    QVERIFY(hiding.wait(3000));
    // Exactly one timeout ended "a". The change to 600 ms did not restart the timer.
    QCOMPARE(timeouts.count(), 1);
    QCOMPARE(recorder.shownTexts, QStringList{QStringLiteral("a")});

    // The next text stays for the new time.
    QVERIFY(shownAssigned.wait(3000));
    QCOMPARE(recorder.shownTexts, (QStringList{"a", "b"}));
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 600);
    QVERIFY(hiding.wait(3000));
    QCOMPARE(timeouts.count(), 2);
    QVERIFY(hidden.wait(3000));
}

void TestSnackbar::clickThroughByDefault()
{
    QWidget parent;
    parent.resize(400, 300);
    auto *button = new QPushButton(QStringLiteral("under"), &parent);
    button->setGeometry(150, 130, 100, 40);
    auto *snackbar = new QtMaterialSnackbar(&parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    snackbar->setAutoHideDuration(60000);
    QSignalSpy shownAssigned(stateOf(snackbar, "shown"), &QState::propertiesAssigned);
    snackbar->addMessage(QStringLiteral("over the button"));
    QVERIFY(shownAssigned.wait(3000));
    // The snackbar is transparent for mouse events, so childAt sees the button under it even
    // though the box is shown over it.
    QCOMPARE(parent.childAt(200, 150), button);
    QVERIFY(snackbar->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestSnackbar::clickToDismiss()
{
    QWidget parent;
    parent.resize(400, 300);
    auto *snackbar = new QtMaterialSnackbar(&parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    snackbar->setClickToDismissMode(true);
    snackbar->setAutoHideDuration(60000);
    QSignalSpy shownAssigned(stateOf(snackbar, "shown"), &QState::propertiesAssigned);
    QSignalSpy hiding(stateOf(snackbar, "hiding"), &QState::entered);
    snackbar->addMessage(QStringLiteral("click me"));
    QVERIFY(shownAssigned.wait(3000));
    // In click-to-dismiss mode, the snackbar takes the mouse while a text is shown.
    QVERIFY(!snackbar->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(parent.childAt(200, 150), snackbar);
    QTest::mouseClick(snackbar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QVERIFY(hiding.wait(1000));
    // After the click starts hiding, the snackbar lets clicks through again.
    QVERIFY(snackbar->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestSnackbar::emptyQueuePaintsNothing()
{
    QWidget parent;
    parent.resize(200, 100);
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setGeometry(0, 0, 200, 100);
    // The invokeMethod call succeeds only if dequeue is a slot or invokable method. On an empty
    // queue it leaves nothing to paint.
    QVERIFY(QMetaObject::invokeMethod(snackbar, "dequeue"));
    QVERIFY(snackbar->messages().isEmpty());
    const QImage image = renderOf(snackbar);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }
}

void TestSnackbar::bottomPlacementGeometry()
{
    QWidget parent;
    parent.resize(400, 300);
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setGeometry(0, 0, 400, 300);
    snackbar->setCentredPlacement(false);
    snackbar->setAutoHideDuration(60000);
    QSignalSpy shownAssigned(stateOf(snackbar, "shown"), &QState::propertiesAssigned);
    snackbar->addMessage(QStringLiteral("Saved"));
    QVERIFY(shownAssigned.wait(3000));
    QCOMPARE(machineOf(snackbar)->offset(), 0.0);

    const QImage image = renderOf(snackbar);
    // 320 x 70 box: from H - 70 down past the bottom edge, horizontally centred.
    const QPair<int, int> rows = paintedRows(image, 200);
    // The box starts 70 rows above the bottom, at 230, and its painted part runs to the last row,
    // 299.
    QCOMPARE(rows.first, 300 - 70);
    QCOMPARE(rows.second, 299);
    const QPair<int, int> columns = paintedColumns(image, 280);
    // Centred, the box spans (400 − 320) / 2 = 40 to 40 + 320 − 1 = 359.
    QCOMPARE(columns.first, 40);
    QCOMPARE(columns.second, 359);
    const QColor fill = QColor::fromRgba(image.pixel(45, 285));
    // The fill alpha is the 0.9 background opacity, and its colour is the theme's #212121.
    QVERIFY(qAbs(fill.alphaF() - 0.9) < 0.02);
    QCOMPARE(fill.rgb() & 0xffffff, QColor("#212121").rgb() & 0xffffff);

    // Slid out: nothing of the box is inside the widget.
    machineOf(snackbar)->setOffset(1);
    const QImage out = renderOf(snackbar);
    QCOMPARE(paintedRows(out, 200).first, -1);
}

void TestSnackbar::centredPlacementGeometry()
{
    QWidget parent;
    parent.resize(400, 300);
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setGeometry(0, 0, 400, 300);
    snackbar->setAutoHideDuration(60000);
    QSignalSpy shownAssigned(stateOf(snackbar, "shown"), &QState::propertiesAssigned);
    snackbar->addMessage(QStringLiteral("Saved"));
    QVERIFY(shownAssigned.wait(3000));

    QPair<int, int> rows = paintedRows(renderOf(snackbar), 200);
    // At offset 0 the box spans 100 to 172, with its top 50 rows above the middle of the 300 px
    // widget.
    QCOMPARE(rows.first, 150 - 50);
    QCOMPARE(rows.second, 150 - 50 + 72);

    machineOf(snackbar)->setOffset(1);
    rows = paintedRows(renderOf(snackbar), 200);
    // At offset 1 the top has moved 70 rows down, to 170.
    QCOMPARE(rows.first, 150 + 20);
}

void TestSnackbar::longTextWraps()
{
    QWidget parent;
    parent.resize(600, 400);
    auto *snackbar = new QtMaterialSnackbar(&parent);
    snackbar->setGeometry(0, 0, 600, 400);
    snackbar->setAutoHideDuration(60000);
    QSignalSpy shownAssigned(stateOf(snackbar, "shown"), &QState::propertiesAssigned);
    snackbar->addMessage(QStringLiteral("short"));
    QVERIFY(shownAssigned.wait(3000));
    machineOf(snackbar)->setOffset(1);
    const QImage one = renderOf(snackbar);
    // The instant message sends "short" off at once, and the next propertiesAssigned belongs to
    // the long text.
    snackbar->addInstantMessage(QStringLiteral("This status text is far too long to fit on one line of the box"));
    QVERIFY(shownAssigned.wait(3000));
    machineOf(snackbar)->setOffset(1);
    const QImage wrapped = renderOf(snackbar);

    // At offset 1 the box hangs from a fixed top edge, so extra lines make it grow downward only.
    const QPair<int, int> oneRows = paintedRows(one, 300);
    const QPair<int, int> wrappedRows = paintedRows(wrapped, 300);
    QCOMPARE(wrappedRows.first, oneRows.first);
    const int lineHeight = QFontMetrics(snackbar->font()).height();
    QVERIFY2(wrappedRows.second - oneRows.second >= lineHeight,
             qPrintable(QStringLiteral("%1 %2").arg(wrappedRows.second).arg(oneRows.second)));
    // Still 320 wide and centred.
    const int y = oneRows.first + 5;
    QCOMPARE(paintedColumns(wrapped, y), paintedColumns(one, y));
    // (600 − 320) / 2 = 140, and 140 + 320 − 1 = 459.
    QCOMPARE(paintedColumns(one, y), qMakePair(140, 459));
}

QTEST_MAIN(TestSnackbar)
#include "tst_snackbar.moc"
