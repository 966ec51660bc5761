// The program's page table: every id of the shell's ordered table has the page class that must show it.

#include "app/pagetable.h"
#include "shell/mydialog.h"
#include "shell/pagefactory.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"

#include "core/globals.h"
#include "tests/app/stationpages.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"

#include <QDir>
#include <QTest>

class TestPageTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPageIdHasItsPage_data();
    void everyPageIdHasItsPage();
    void tableOrderIsTheShells();

private:
    QTemporaryDir home;
};

// Gives the test a fresh home, points gAppDirPath at it and creates its database folder, all
// before the station pages are registered into the test table.
void TestPageTable::initTestCase()
{
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    QDir(home.path()).mkpath("database");
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
}

void TestPageTable::everyPageIdHasItsPage_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("className");
    // One data row per entry of stationpages::table(), named by its id, so a failing row names the
    // page id at fault.
    for (const stationpages::PageRequest &page : stationpages::table())
        QTest::newRow(qPrintable(page.id)) << page.id << QString(page.className);
}

void TestPageTable::everyPageIdHasItsPage()
{
    QFETCH(QString, id);
    QFETCH(QString, className);
    // Checked before create() so that a missing registration fails with its own message rather
    // than as a null page.
    QVERIFY2(!testpages::table().missingPageIds().contains(id), "no page registered for this id");
    // The page is created without a parent (checked below), so the QScopedPointer is what deletes
    // it when the row ends.
    QScopedPointer<MyDialog> page(testpages::table().create(id, "A name"));
    QVERIFY(page);
    QCOMPARE(QString(page->metaObject()->className()), className);
    QCOMPARE(page->pageId(), id);
    QCOMPARE(page->pageName(), QString("A name"));
    QVERIFY(!page->parent());
}

void TestPageTable::tableOrderIsTheShells()
{
    QStringList ids;
    for (const stationpages::PageRequest &page : stationpages::table())
        ids << page.id;
    // QStringList comparison, so the ids must match in order as well as in content.
    QCOMPARE(PageFactory::pageIds(), ids);
    QCOMPARE(testpages::table().missingPageIds(), QStringList());
}

QTEST_MAIN(TestPageTable)
#include "tst_pagetable.moc"
