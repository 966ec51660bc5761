// The lazy grid of every long list of cards: the cards in view, then a row beyond each edge, are made, those far behind
// dropped on scrolling and made again on return, a maker that has nothing yet is asked again, and the grid's height is
// that of every card, also where it is more than a layout holds.

#include "shell/lazygrid.h"

#include "materialwidgets/qtmaterialcanvas.h"
#include "shell/mydialog.h"
#include "shell/tilegrid.h"
#include "tests/support/layoutcells.h"

#include "materialwidgets/qtmaterialscrollbar.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <cmath>

namespace {

// A canvas of a given view size around a grid whose cards are plain widgets of the grid's card size.
struct Frame
{
    Frame(LazyGrid::Arrangement arrangement, int cardWidth, int cardHeight, QSize view)
        : grid(new LazyGrid(arrangement, cardWidth, cardHeight))
    {
        canvas.setWidget(grid);
        canvas.setWidgetResizable(true);
        canvas.resize(view);
        grid->setMaker([this, cardWidth, cardHeight](int index, QWidget *parent) -> QWidget * {
            ++asked;
            if (index < unmadeBefore)
                return nullptr;
            auto *card = new QWidget(parent);
            card->setFixedSize(cardWidth, cardHeight);
            card->setProperty("index", index);
            return card;
        });
        canvas.show();
        QCoreApplication::processEvents();
    }
    QList<int> made() const
    {
        QList<int> indexes;
        for (QWidget *card : grid->cards())
            indexes << card->property("index").toInt();
        return indexes;
    }
    void scrollTo(int value)
    {
        canvas.verticalScrollBar()->setValue(value);
        QCoreApplication::processEvents();
    }

    QtMaterialCanvas canvas;
    LazyGrid *grid;
    int asked = 0;
    int unmadeBefore = 0;
};

QList<int> range(int first, int last)
{
    QList<int> list;
    for (int i = first; i <= last; ++i)
        list << i;
    return list;
}

} // namespace

class TestLazyGrid : public QObject
{
    Q_OBJECT

private slots:
    void tilesNearTheViewOnly();
    void rowsTallerThanALayoutHolds();
    void makerAskedAgain();
    void resetDropsEveryCard();
    void keysMoveThroughTheList_data();
    void keysMoveThroughTheList();
    void otherKeysAreLeftAlone();
    void keysTakenWhenShown_data();
    void keysTakenWhenShown();
    void listBarCanBeTaken();
};

void TestLazyGrid::tilesNearTheViewOnly()
{
    // 100 x 100 tiles across 620 pixels: 6 columns; a view of 3 rows and a bit.
    Frame frame(LazyGrid::Tiles, 100, 100, QSize(640, 370));
    frame.grid->reset(600, 620);
    QCOMPARE(frame.grid->columns(), 6);
    QCOMPARE(frame.grid->count(), 600);
    // Rows 0 to 3 on show at once, then row 4 beyond the lower edge: 30 tiles, each in its cell.
    QCOMPARE(frame.made(), range(0, 23));
    QTRY_COMPARE(frame.made(), range(0, 29));
    QCOMPARE(frame.grid->cardsMade(), 30);
    QGridLayout *layout = frame.grid->gridLayout();
    QCOMPARE(layoutcells::keptCells(layout), 600);
    int row, column, rowSpan, columnSpan;
    layout->getItemPosition(layout->indexOf(frame.grid->cardAt(29)), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QPoint(column, row), QPoint(5, 4));
    // The scroll range is that of every row.
    QTRY_VERIFY(frame.canvas.verticalScrollBar()->maximum() >= 100 * 120 - 20 - 370);

    // Far down: the tiles there are made, those far behind dropped.
    frame.scrollTo(50 * 120);
    const QList<int> down = frame.made();
    QVERIFY(down.contains(50 * 6));
    QVERIFY(!down.contains(0));
    QVERIFY(down.size() <= 3 * 5 * 6);
    // Back up: made again.
    frame.scrollTo(0);
    QVERIFY(frame.made().contains(0));
    QVERIFY(!frame.made().contains(50 * 6));
}

void TestLazyGrid::rowsTallerThanALayoutHolds()
{
    // 3000 rows of 400 pixels and 20 between them: 1.26 million pixels, more than a layout's half million.
    Frame frame(LazyGrid::Rows, 500, 400, QSize(600, 900));
    frame.grid->reset(3000);
    QCOMPARE(frame.made(), range(0, 3));
    QScrollBar *bar = frame.canvas.verticalScrollBar();
    QTRY_VERIFY(bar->maximum() >= 3000 * 420 - 20 - 900 - 420);
    frame.scrollTo(bar->maximum());
    QTRY_VERIFY(frame.made().contains(2999));
    QWidget *last = frame.grid->cardAt(2999);
    QVERIFY(last);
    QCOMPARE(last->height(), 400);
    QVERIFY(last->visibleRegion().boundingRect().height() > 0);
    QVERIFY(!frame.made().contains(0));
}

void TestLazyGrid::makerAskedAgain()
{
    Frame frame(LazyGrid::Tiles, 100, 100, QSize(640, 370));
    frame.unmadeBefore = 3;
    frame.grid->reset(12, 620);
    QTRY_COMPARE(frame.made(), range(3, 11));
    frame.unmadeBefore = 0;
    frame.grid->fill();
    QCOMPARE(frame.made(), range(0, 11));
}

void TestLazyGrid::resetDropsEveryCard()
{
    Frame frame(LazyGrid::Rows, 500, 400, QSize(600, 900));
    frame.grid->reset(10);
    QPointer<QWidget> first = frame.grid->cardAt(0);
    QVERIFY(first);
    frame.grid->reset(2);
    QVERIFY(first && first->isHidden());
    frame.grid->deleteDroppedCards();
    QVERIFY(!first);
    QCOMPARE(frame.made(), range(0, 1));
    QCOMPARE(frame.grid->gridLayout()->rowStretch(2), 1);
    QCOMPARE(frame.grid->gridLayout()->rowStretch(10), 0);
}

void TestLazyGrid::keysMoveThroughTheList_data()
{
    QTest::addColumn<QString>("focused");
    QTest::newRow("the list") << "grid";
    QTest::newRow("a button of a card") << "card";
    QTest::newRow("the canvas") << "canvas";
}

void TestLazyGrid::keysMoveThroughTheList()
{
    // A hotel's rooms: 10,003 tiles, six across, a view of three rows and a bit.
    QFETCH(QString, focused);
    Frame frame(LazyGrid::Tiles, 100, 100, QSize(640, 370));
    frame.grid->reset(10003, 620);
    QScrollBar *bar = frame.canvas.verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 1000 * 120);
    frame.canvas.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame.canvas));
    QWidget *holder = frame.grid;
    if (focused == "card") {
        auto *button = new QPushButton("Edit", frame.grid->cardAt(0));
        button->show();
        holder = button;
    } else if (focused == "canvas") {
        holder = &frame.canvas;
    }
    holder->setFocus(Qt::MouseFocusReason);
    QVERIFY(holder->hasFocus());
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    };

    const int page = bar->pageStep();
    QVERIFY(page > 0);
    press(Qt::Key_PageDown);
    QCOMPARE(bar->value(), page);
    press(Qt::Key_PageDown);
    QCOMPARE(bar->value(), 2 * page);
    press(Qt::Key_PageUp);
    QCOMPARE(bar->value(), page);

    // The last room, made once it is in view.
    press(Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTRY_VERIFY(frame.made().contains(10002));
    QVERIFY(!frame.made().contains(0));
    press(Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->maximum());

    press(Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTRY_VERIFY(frame.made().contains(0));
}

void TestLazyGrid::otherKeysAreLeftAlone()
{
    Frame frame(LazyGrid::Rows, 500, 400, QSize(600, 900));
    frame.grid->reset(300);
    QScrollBar *bar = frame.canvas.verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QVERIFY(frame.grid->moveByKey(Qt::Key_End));
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!frame.grid->moveByKey(Qt::Key_A));
    QVERIFY(!frame.grid->moveByKey(Qt::Key_Space));
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(frame.grid->scrollArea(), &frame.canvas);
}

void TestLazyGrid::keysTakenWhenShown_data()
{
    // Where the focus is as the list's page is shown: on a button beside the page (the menu bar's, which led
    // there), nowhere, or on a field of the page that takes keys of its own.
    QTest::addColumn<QString>("focused");
    QTest::newRow("a button beside the page") << "button";
    QTest::newRow("nothing") << "none";
    QTest::newRow("a line edit of the page") << "line edit";
    QTest::newRow("a spin box of the page") << "spin box";
}

void TestLazyGrid::keysTakenWhenShown()
{
    QFETCH(QString, focused);
    // A window with a button above a page that lists 10,003 tiles, six across, and has a field above its list.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *button = new QPushButton("Back");
    auto *page = new MyDialog("Rooms", "Rooms", nullptr);
    column->addWidget(button);
    column->addWidget(page);
    auto *pageColumn = new QVBoxLayout(page);
    QWidget *field = nullptr;
    if (focused == "line edit")
        field = new QLineEdit("Room 101");
    else if (focused == "spin box")
        field = new QSpinBox;
    if (field)
        pageColumn->addWidget(field);
    auto *canvas = new QtMaterialCanvas;
    pageColumn->addWidget(canvas);
    auto *grid = new LazyGrid(LazyGrid::Tiles, 100, 100);
    canvas->setWidget(grid);
    canvas->setWidgetResizable(true);
    grid->setMaker([](int, QWidget *parent) {
        auto *card = new QWidget(parent);
        card->setFixedSize(100, 100);
        return card;
    });
    window.resize(660, 480);
    page->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (focused == "button") {
        button->setFocus(Qt::MouseFocusReason);
        QVERIFY(button->hasFocus());
    }
    const auto press = [&window](Qt::Key key) {
        QTest::keyClick(window.windowHandle(), key);
        QCoreApplication::processEvents();
    };

    // The page is shown and lists its rooms; the keys come at once, as the display delivers them.
    page->show();
    grid->reset(10003, 620);
    QScrollBar *bar = canvas->verticalScrollBar();
    if (!field) {
        QCOMPARE(window.focusWidget(), grid);
        press(Qt::Key_End);
        QVERIFY(bar->maximum() > 1000 * 120);
        QCOMPARE(bar->value(), bar->maximum());
        QTRY_VERIFY(grid->cardAt(10002));
        press(Qt::Key_PageUp);
        QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
        press(Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        return;
    }

    // A field the page gave the focus keeps it when the list is shown again (a reload, a tab), and with it the keys
    // it takes; those it leaves unused move the list.
    field->setFocus(Qt::OtherFocusReason);
    grid->hide();
    grid->show();
    QCOMPARE(window.focusWidget(), field);
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setCursorPosition(0);
        press(Qt::Key_End);
        QCOMPARE(edit->cursorPosition(), edit->text().size());
        QCOMPARE(bar->value(), 0);
        press(Qt::Key_PageDown);
        QCOMPARE(bar->value(), bar->pageStep());
    } else {
        auto *spin = qobject_cast<QSpinBox *>(field);
        press(Qt::Key_PageUp);
        QCOMPARE(spin->value(), 10);
        press(Qt::Key_PageDown);
        QCOMPARE(spin->value(), 0);
        QCOMPARE(bar->value(), 0);
    }
    QCOMPARE(window.focusWidget(), field);
}

namespace {

double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

void TestLazyGrid::listBarCanBeTaken()
{
    // At 10,003 rooms a handle in proportion would be a pixel or two: the list's bar is wide and always shown, its
    // handle long enough to take, light on its track, and a drag of it moves through the list.
    Frame frame(LazyGrid::Tiles, 100, 100, QSize(640, 370));
    frame.grid->reset(10003, 620);
    auto *bar = qobject_cast<QtMaterialScrollBar *>(frame.canvas.verticalScrollBar());
    QVERIFY(bar);
    QTRY_VERIFY(bar->maximum() > 1000 * 120);
    QVERIFY(bar->width() >= 16);
    QVERIFY(!bar->hideOnMouseOut());
    QVERIFY2(contrast(bar->sliderColor(), bar->backgroundColor()) >= 4.5,
             qPrintable(QString::number(contrast(bar->sliderColor(), bar->backgroundColor()))));

    // The handle as drawn: the run of the handle's colour down the middle of the bar.
    const QImage image = bar->grab().toImage();
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(image.width() / 2, y) == bar->sliderColor()) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    QVERIFY(first >= 0);
    QVERIFY2(last - first + 1 >= 40, qPrintable(QString("%1 px").arg(last - first + 1)));

    // Taken at the middle of what is drawn and dragged down half the bar: the view goes about half way.
    QPoint at(bar->width() / 2, (first + last) / 2);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(bar->isSliderDown());
    at.ry() += (bar->height() - (last - first + 1)) / 2;
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY2(qAbs(bar->value() - bar->maximum() / 2) < bar->maximum() / 20,
             qPrintable(QString("%1 of %2").arg(bar->value()).arg(bar->maximum())));
    // The rooms there are made.
    QTRY_VERIFY(frame.made().contains(bar->value() / 120 * 6));
}

QTEST_MAIN(TestLazyGrid)
#include "tst_lazygrid.moc"
