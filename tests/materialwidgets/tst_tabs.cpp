// The tab strip: adding, clearing and selecting tabs by code, mouse and keyboard; tab painting; the ink bar.

#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtab.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "materialwidgets/qtmaterialtabsinkbar.h"

#include <QGridLayout>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Collects the items of the strip's first QGridLayout in layout order, which the tests treat as
// tab order. An item whose widget is not a QtMaterialTab gives a null entry, and a strip without a
// grid gives an empty list.
QList<QtMaterialTab *> tabsIn(QtMaterialTabs &strip)
{
    QList<QtMaterialTab *> tabs;
    auto *grid = strip.findChild<QGridLayout *>();
    for (int i = 0; grid && i < grid->count(); ++i)
        tabs.append(qobject_cast<QtMaterialTab *>(grid->itemAt(i)->widget()));
    return tabs;
}

// Counts pixels whose RGB exactly equals the colour, alpha ignored, to measure how much of an
// image is drawn in that colour.
int countColor(const QImage &image, const QColor &color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).rgb() == color.rgb())
                ++n;
    return n;
}

} // namespace

// Each private slot is a separate test case run in declaration order. The _data slots feed rows to
// the slot of the same name.
class TestTabs : public QObject
{
    Q_OBJECT

private slots:
    // A fresh strip has no tabs and current index -1. Equal minimum and maximum heights fix it at
    // 100 pixels tall.
    void newStrip()
    {
        QtMaterialTabs strip(nullptr);
        QCOMPARE(strip.count(), 0);
        QCOMPARE(strip.currentIndex(), -1);
        QCOMPARE(strip.height(), 100);
        QCOMPARE(strip.minimumHeight(), 100);
        QCOMPARE(strip.maximumHeight(), 100);
        // Only the point size is compared with theme font 10, and the strip additionally forces
        // upper-case text.
        QCOMPARE(strip.font().pointSizeF(), QtMaterialStyle::instance().themeFont(10).pointSizeF());
        QCOMPARE(strip.font().capitalization(), QFont::AllUppercase);
        // The disabled Window colour and the background colour are both #1F2933.
        // autoFillBackground makes the widget paint that colour itself.
        QCOMPARE(strip.palette().color(QPalette::Disabled, QPalette::Window), QColor("#1F2933"));
        QVERIFY(strip.autoFillBackground());
        QCOMPARE(strip.backgroundColor(), QColor("#1F2933"));
        QCOMPARE(strip.textColor(), QtMaterialStyle::instance().themeColor(10));
        QCOMPARE(strip.inkColor(), QtMaterialStyle::instance().themeColor(4));
        QCOMPARE(strip.iconSize(), QSize(48, 48));
        QCOMPARE(strip.rippleStyle(), Material::RippleAtCenter);
        QVERIFY(!strip.haloVisible());
        QVERIFY(strip.useThemeColors());
        // tabText on a strip without tabs returns an empty string.
        QCOMPARE(strip.tabText(0), QString());
        // The tabs sit inside a horizontal canvas whose contents resize with it.
        auto *canvas = strip.findChild<QtMaterialCanvas *>();
        QVERIFY(canvas);
        QCOMPARE(canvas->orientation(), Qt::Horizontal);
        QVERIFY(canvas->widgetResizable());
        // No ink bar: the tabs mark themselves.
        QVERIFY(!strip.findChild<QtMaterialTabsInkBar *>());
    }

    void firstTabBecomesCurrentSilently()
    {
        QtMaterialTabs strip(nullptr);
        QSignalSpy changed(&strip, &QtMaterialTabs::currentChanged);
        // The first addTab makes index 0 current without emitting currentChanged. A second tab
        // leaves the current index alone, and the spy stays at zero after both.
        strip.addTab("", "Lighting");
        QCOMPARE(strip.count(), 1);
        QCOMPARE(strip.currentIndex(), 0);
        QVERIFY(tabsIn(strip).at(0)->isActive());
        // The two-argument addTab takes an icon path first and the text second. The one-argument
        // form takes only the text.
        strip.addTab("Air Conditioner");
        QCOMPARE(strip.count(), 2);
        QCOMPARE(strip.currentIndex(), 0);
        QVERIFY(!tabsIn(strip).at(1)->isActive());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(strip.tabText(1), QString("Air Conditioner"));

        // These defaults are given to every new tab. restylingTheTabs checks that later changes on
        // the strip reach the tabs too.
        QtMaterialTab *tab = tabsIn(strip).at(0);
        QCOMPARE(tab->minimumHeight(), 50);
        QCOMPARE(tab->cornerRadius(), 0.0);
        QCOMPARE(tab->role(), Material::MainRole);
        QCOMPARE(tab->type(), Material::FillButton);
        QCOMPARE(tab->baseOpacity(), 0.25);
        QCOMPARE(tab->backgroundColor(), QColor("#1F2933"));
        QCOMPARE(tab->foregroundColor(), QtMaterialStyle::instance().themeColor(10));
        QCOMPARE(tab->rippleStyle(), Material::RippleAtCenter);
        QVERIFY(tab->icon().isNull());
        QVERIFY(!tab->hasIconPath());
        // tabs() points back at the owning strip.
        QCOMPARE(tab->tabs(), &strip);
    }

    void clickAndKeyboardSelectTabs()
    {
        QtMaterialTabs strip(nullptr);
        for (const char *text : {"Lighting", "Air Conditioner", "Floor Heating", "Mood"})
            strip.addTab(text);
        strip.resize(800, 100);
        strip.show();
        strip.activateWindow();
        // A Space key press needs keyboard focus, which only an active window gives, so activation
        // is awaited.
        QVERIFY(QTest::qWaitForWindowActive(&strip));
        // The spy is connected after all tabs exist, so the silent selection of the first tab is
        // not counted.
        QSignalSpy changed(&strip, &QtMaterialTabs::currentChanged);
        const QList<QtMaterialTab *> tabs = tabsIn(strip);

        // A click emits currentChanged with the clicked index and moves the active mark, so tab 2
        // gains it and tab 0 loses it.
        QTest::mouseClick(tabs.at(2), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toInt(), 2);
        QCOMPARE(strip.currentIndex(), 2);
        QVERIFY(tabs.at(2)->isActive());
        QVERIFY(!tabs.at(0)->isActive());

        // Clicking the current tab reports it again.
        QTest::mouseClick(tabs.at(2), Qt::LeftButton);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(0).toInt(), 2);

        // Space on a focused tab selects it just as a click does.
        tabs.at(3)->setFocus();
        QTest::keyClick(tabs.at(3), Qt::Key_Space);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.last().at(0).toInt(), 3);
        QVERIFY(tabs.at(3)->isActive());
        QVERIFY(!tabs.at(2)->isActive());
    }

    void setCurrentTabAlwaysReports()
    {
        QtMaterialTabs strip(nullptr);
        strip.addTab("Lighting");
        strip.addTab("Panel");
        QSignalSpy changed(&strip, &QtMaterialTabs::currentChanged);
        // Unlike the first addTab, setCurrentTab emits even when the index is already current, 0
        // here.
        strip.setCurrentTab(0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toInt(), 0);
        QVERIFY(tabsIn(strip).at(0)->isActive());

        // An index without a tab is stored and reported; no tab is marked.
        strip.setCurrentTab(7);
        QCOMPARE(strip.currentIndex(), 7);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(0).toInt(), 7);
        QVERIFY(!tabsIn(strip).at(0)->isActive());
        QVERIFY(!tabsIn(strip).at(1)->isActive());
        // A valid index marks its tab again. Setting the currentIndex property marks a tab the
        // same way, and count can be read as a property.
        strip.setCurrentTab(1);
        QVERIFY(tabsIn(strip).at(1)->isActive());
        strip.setProperty("currentIndex", 0);
        QVERIFY(tabsIn(strip).at(0)->isActive());
        QCOMPARE(strip.property("count").toInt(), 2);
    }

    // The rows cover indexes below zero and at or beyond the count of the two tabs the test adds.
    void tabLookupsOutsideTheRange_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        QTest::newRow("far negative") << -100;
        QTest::newRow("one past") << 2;
        QTest::newRow("far past") << 100;
    }

    // Each lookup and setter must ignore an out-of-range index, both before and after tabs exist.
    // Texts come back empty, icons come back null, and the two real tabs keep their texts.
    void tabLookupsOutsideTheRange()
    {
        QFETCH(int, index);
        QtMaterialTabs strip(nullptr);
        QCOMPARE(strip.tabText(index), QString());
        strip.addTab("Lighting");
        strip.addTab("Panel");
        QCOMPARE(strip.tabText(index), QString());
        QVERIFY(strip.tabIcon(index).isNull());
        strip.setTabText(index, "x");
        strip.setTabIcon(index, QtMaterialTheme::icon("content", "add"));
        QCOMPARE(strip.tabText(0), QString("Lighting"));
        QCOMPARE(strip.tabText(1), QString("Panel"));
    }

    void setTabTextAndIcon()
    {
        QtMaterialTabs strip(nullptr);
        strip.addTab("Lighting");
        strip.setTabText(0, "Lights");
        QCOMPARE(strip.tabText(0), QString("Lights"));
        // A text-only tab has a null icon until setTabIcon gives it one.
        QVERIFY(strip.tabIcon(0).isNull());
        strip.setTabIcon(0, QtMaterialTheme::icon("content", "add"));
        QVERIFY(!strip.tabIcon(0).isNull());
    }

    void clearTabsThenRebuild()
    {
        QtMaterialTabs strip(nullptr);
        strip.addTab("a");
        strip.addTab("b");
        strip.addTab("c");
        strip.setCurrentTab(2);
        // A QPointer turns null when its tab is deleted, so the old tabs can be checked after
        // clearTabs without touching freed memory.
        QList<QPointer<QtMaterialTab>> old;
        for (QtMaterialTab *tab : tabsIn(strip))
            old.append(tab);

        QSignalSpy changed(&strip, &QtMaterialTabs::currentChanged);
        // clearTabs removes every tab without emitting, and it does not reset the current index,
        // which stays 2.
        strip.clearTabs();
        QCOMPARE(strip.count(), 0);
        QCOMPARE(strip.tabText(0), QString());
        QCOMPARE(strip.currentIndex(), 2);
        QCOMPARE(changed.count(), 0);

        // On a cleared strip the first new tab does not become current. The stored index 2 is not
        // applied to the new third tab either, so all three stay inactive.
        strip.addTab("Lighting");
        strip.addTab("Panel");
        strip.addTab("Mood");
        QCOMPARE(strip.count(), 3);
        auto *grid = strip.findChild<QGridLayout *>();
        const QList<QtMaterialTab *> tabs = tabsIn(strip);
        // The new tabs take row 0, columns 0, 1 and 2, with no gaps left by the removed ones.
        for (int i = 0; i < 3; ++i) {
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(tabs.at(i)), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(row, 0);
            QCOMPARE(column, i);
            QVERIFY(!tabs.at(i)->isActive());
        }
        // Only the column after the last tab stretches (column 3 has stretch 1, column 0 has 0),
        // so spare width goes to the right of the tabs.
        QCOMPARE(grid->columnStretch(0), 0);
        QCOMPARE(grid->columnStretch(3), 1);
        QCOMPARE(strip.currentIndex(), 2);
        QCOMPARE(changed.count(), 0);

        strip.setCurrentTab(0);
        QVERIFY(tabs.at(0)->isActive());
        QCOMPARE(strip.tabText(2), QString("Mood"));

        // The old tabs go when control returns to the event loop.
        for (const QPointer<QtMaterialTab> &tab : old)
            QTRY_VERIFY(tab.isNull());
        // Once the old tabs are gone, exactly the three new tabs remain as children of the strip.
        QCOMPARE(strip.findChildren<QtMaterialTab *>().size(), 3);
    }

    void tabsTakeTheWidthTheyAskFor()
    {
        // A page rebuilds its tabs on every entry: after one tab, then four, every tab is as wide as it asks to be,
        // none stretched by the column a tab of an earlier build stood after, and the strip's rest stays empty
        // after the last. A short text under a wide icon does not cut the icon.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("icon.png");
        // A 20 x 20 red PNG in a temporary directory serves as the tab picture. The directory and
        // the file are removed when dir goes out of scope.
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));

        QtMaterialTabs strip(nullptr);
        strip.resize(1800, 100);
        strip.show();
        // The strip is shown first, so the layout assigns real geometries.
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        // One tab is added and cleared before the four are added, as a page rebuild would do.
        strip.addTab(path, "Lighting");
        strip.clearTabs();
        const QStringList texts = {"Lighting", "AC", "Floor Heat", "Moods"};
        for (const QString &text : texts)
            strip.addTab(path, text);
        strip.setCurrentTab(0);
        QTRY_COMPARE(tabsIn(strip).size(), 4);
        // Pending layout requests are delivered and other events processed, so tab geometries are
        // final before they are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        int right = 0;
        // Each tab must be exactly its size-hint width and at least its icon width plus 20 wide.
        // It must also start at or after the previous tab's right edge, so no two tabs overlap.
        for (QtMaterialTab *tab : tabsIn(strip)) {
            QCOMPARE(tab->width(), tab->sizeHint().width());
            QVERIFY2(tab->width() >= tab->iconSize().width() + 20, qPrintable(tab->text()));
            QVERIFY(tab->x() >= right);
            right = tab->x() + tab->width();
        }
        // The width is the larger of the text advance and the 48-pixel icon, plus 20. For example,
        // an "AC" advance under 48 gives 48 + 20 = 68.
        QCOMPARE(tabsIn(strip).at(1)->width(),
                 qMax(tabsIn(strip).at(1)->fontMetrics().horizontalAdvance("AC"), 48) + 20);
        // All four tabs end in the left half of the 1800-pixel strip, which shows that none of
        // them was stretched.
        QVERIFY(right < strip.width() / 2);
    }

    // clearTabs on an empty strip leaves it as new: the first tab added afterwards becomes
    // current, unlike after clearing a strip that had tabs.
    void clearTabsOnANewStripDoesNothing()
    {
        QtMaterialTabs strip(nullptr);
        strip.clearTabs();
        QCOMPARE(strip.count(), 0);
        strip.addTab("a");
        QCOMPARE(strip.currentIndex(), 0);
    }

    void tabWithAPicture()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("icon-room-lighting.png");
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));

        QtMaterialTabs strip(nullptr);
        strip.addTab(path, "Lighting");
        QtMaterialTab *tab = tabsIn(strip).at(0);
        QVERIFY(tab->hasIconPath());
        QCOMPARE(tab->iconPath(), path);
        QCOMPARE(tab->iconSize(), QSize(48, 48));
        // The hint is the single-line text width plus 20 wide and 94 high.
        QCOMPARE(tab->sizeHint(), QSize(tab->fontMetrics().size(Qt::TextSingleLine, "Lighting").width() + 20, 94));

        // A fixed 200 x 100 size makes the pixel positions below computable.
        tab->setFixedSize(200, 100);
        const QImage image = tab->grab().toImage();
        const int th = tab->fontMetrics().height();
        // The picture fills the 48 x 48 icon rectangle, centred above the text, untinted.
        const QRect iconRect(76, (100 - th - 48) / 2, 48, 48);
        // The icon is centred horizontally at (200 - 48) / 2 = 76. The icon and a text line of
        // height th are centred together vertically, so the icon's top is (100 - th - 48) / 2. The
        // centre and corner pixels are red, while a pixel 2 to the left is not.
        QCOMPARE(QColor(image.pixel(iconRect.center())), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(iconRect.left() + 1, iconRect.top() + 1)), QColor(Qt::red));
        QVERIFY(QColor(image.pixel(iconRect.left() - 2, iconRect.center().y())) != QColor(Qt::red));
        // The current tab has its line along the bottom edge and its text in green.
        QCOMPARE(QColor(image.pixel(100, 99)), QtMaterialStyle::instance().themeColor(4));
        // The only tab is current, so its text is drawn in #ABD265. The scan below finds the
        // lowest row holding that colour.
        QVERIFY(countColor(image, QColor("#ABD265")) > 0);
        int lowestText = -1;
        for (int y = 0; y < 99; ++y)
            for (int x = 0; x < 200; ++x)
                if (QColor(image.pixel(x, y)).rgb() == QColor("#ABD265").rgb())
                    lowestText = y;
        // The lowest green row lies below 100 - th, within the last text-line height of the tab,
        // which puts the text under the icon.
        QVERIFY(lowestText > 100 - th);
    }

    void inactiveTabsAreVeiled()
    {
        QtMaterialTabs strip(nullptr);
        strip.addTab("Lighting");
        strip.addTab("Panel");
        const QList<QtMaterialTab *> tabs = tabsIn(strip);
        tabs.at(0)->setFixedSize(200, 100);
        tabs.at(1)->setFixedSize(200, 100);
        // Only tab 0 is current, so only it has the theme-colour-4 line on its bottom row and
        // green text.
        const QImage active = tabs.at(0)->grab().toImage();
        const QImage inactive = tabs.at(1)->grab().toImage();
        QVERIFY(countColor(active, QColor("#ABD265")) > 0);
        QCOMPARE(QColor(active.pixel(100, 99)), QtMaterialStyle::instance().themeColor(4));
        // The inactive tab shows neither green nor pure white, and its bottom row is the plain
        // background.
        QCOMPARE(countColor(inactive, QColor("#ABD265")), 0);
        QCOMPARE(countColor(inactive, Qt::white), 0);
        QCOMPARE(QColor(inactive.pixel(100, 99)), QColor("#1F2933"));
        // Full white glyph pixels under the 36 % veil of #1F2933.
        const QColor veiled(qRound(255 * 0.64 + 0x1F * 0.36), qRound(255 * 0.64 + 0x29 * 0.36),
                            qRound(255 * 0.64 + 0x33 * 0.36));
        // For red, 255 × 0.64 + 0x1F × 0.36 = 163.2 + 11.16 ≈ 174. Any pixel within 2 of the
        // veiled red and blue counts, and green is not compared.
        int close = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const QColor c(inactive.pixel(x, y));
                close += qAbs(c.red() - veiled.red()) <= 2 && qAbs(c.blue() - veiled.blue()) <= 2 ? 1 : 0;
            }
        QVERIFY(close > 0);
    }

    void manyTabsScrollSideways()
    {
        QtMaterialTabs strip(nullptr);
        for (int i = 0; i < 30; ++i)
            strip.addTab(QString("Room tab %1").arg(i));
        strip.resize(400, 100);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        auto *canvas = strip.findChild<QtMaterialCanvas *>();
        // Thirty tabs overflow a 400-pixel strip, so the canvas's horizontal range grows above
        // zero once layout has run. The strip keeps its fixed 100-pixel height and never scrolls
        // vertically.
        QTRY_VERIFY(canvas->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(strip.height(), 100);
        QCOMPARE(canvas->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void restylingTheTabs()
    {
        QtMaterialTabs strip(nullptr);
        strip.addTab("", "Lighting");
        strip.addTab("", "Panel");
        // Colours set on the strip reach every existing tab and turn theme colours off.
        strip.setBackgroundColor(QColor("#263440"));
        strip.setTextColor(Qt::yellow);
        for (QtMaterialTab *tab : tabsIn(strip)) {
            QCOMPARE(tab->backgroundColor(), QColor("#263440"));
            QCOMPARE(tab->foregroundColor(), QColor(Qt::yellow));
        }
        QVERIFY(!strip.useThemeColors());
        // A tab added later takes the strip's current colours.
        strip.addTab("Mood");
        QCOMPARE(tabsIn(strip).at(2)->backgroundColor(), QColor("#263440"));

        // Icon size, ripple style and halo set on the strip reach every tab.
        strip.setIconSize(32, 24);
        strip.setRippleStyle(Material::RippleDisabled);
        strip.setHaloVisible(true);
        for (QtMaterialTab *tab : tabsIn(strip)) {
            QCOMPARE(tab->iconSize(), QSize(32, 24));
            QCOMPARE(tab->rippleStyle(), Material::RippleDisabled);
            QVERIFY(tab->haloVisible());
        }

        strip.setInkColor(Qt::cyan);
        QCOMPARE(strip.inkColor(), QColor(Qt::cyan));
        // Turning theme colours back on restores the #1F2933 background and sets every tab to use
        // theme colours.
        strip.setUseThemeColors(true);
        QCOMPARE(strip.backgroundColor(), QColor("#1F2933"));
        for (QtMaterialTab *tab : tabsIn(strip))
            QVERIFY(tab->useThemeColors());
    }

    void inkBarFollowsTheCurrentTab()
    {
        QtMaterialTabs strip(nullptr);
        strip.addTab("Lighting");
        strip.addTab("Panel");
        strip.addTab("Mood");
        // The bar takes its first geometry from the strip's first move or resize.
        auto *bar = new QtMaterialTabsInkBar(&strip);
        // The resize gives the bar its first geometry.
        strip.resize(600, 100);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        const QList<QtMaterialTab *> tabs = tabsIn(strip);

        // refreshGeometry places the bar at once under the first tab, mapped into strip
        // coordinates. The bar is 4 pixels tall and ends on the tab's bottom row, e.g. a bottom
        // row at y 99 gives a bar from y 96 to 99.
        bar->refreshGeometry();
        const QRect first(tabs.at(0)->mapTo(&strip, QPoint(0, 0)), tabs.at(0)->size());
        QCOMPARE(bar->barGeometry(), QRect(first.left(), first.bottom() - 3, first.width(), 4));

        strip.setCurrentTab(2);
        // animate moves the bar over time. The test first waits for its left edge to leave the
        // first tab, then for the bar to settle on the third tab's rectangle.
        bar->animate();
        const QRect third(tabs.at(2)->mapTo(&strip, QPoint(0, 0)), tabs.at(2)->size());
        QTRY_VERIFY(bar->barGeometry().left() > first.left());
        QTRY_COMPARE(bar->barGeometry(), QRect(third.left(), third.bottom() - 3, third.width(), 4));
        // The bar widget itself covers the whole strip, while barGeometry follows the current tab.
        QCOMPARE(bar->geometry(), strip.rect());
    }
};

// QTEST_MAIN supplies main() with the application object and runs every slot. The moc include
// compiles the Q_OBJECT code for this file's class.
QTEST_MAIN(TestTabs)
#include "tst_tabs.moc"
