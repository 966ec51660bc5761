// The page table: the 33 page ids in the order they are matched, and the page of each id.

#include "shell/mydialog.h"
#include "shell/pagefactory.h"

#include "core/globals.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QTest>

// Checks the page table against its fixed id list, and the registration and creator calls of one
// PageFactory instance; cleanup resets the creators after each test, so no test leans on
// another's.
class TestPageFactory : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: moves the test onto a fresh temporary home, points gAppDirPath at it and makes
    // its database folder there, before any page is built.
    void initTestCase();
    // Runs after every test, since creators put in with setCreator would otherwise still answer
    // create in the next test.
    void cleanup();

    void tableHoldsTheThirtyThreeIdsInOrder();
    void registeredPagesAreBuiltAndListed();
    void creatorsOnlyForTableIds();
    void replacedCreatorBuildsWithTheTableId();

private:
    // The test's own page table.
    PageFactory table;
    // Temporary directory used as the home and application directory for the whole run; it is
    // removed when the test object goes.
    QTemporaryDir home;
};

void TestPageFactory::initTestCase()
{
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    QDir(home.path()).mkpath("database");
}

void TestPageFactory::cleanup()
{
    table.resetCreators();
}

void TestPageFactory::tableHoldsTheThirtyThreeIdsInOrder()
{
    const QStringList expected = {"Home",
                                  "Message",
                                  "Log",
                                  "Setting",
                                  "Rooms",
                                  "3D View",
                                  "Operate Room",
                                  "Operate Room 3D View",
                                  "Project Setting",
                                  "Project Information",
                                  "Room Template",
                                  "Edit Template",
                                  "Template Light Information",
                                  "Template Panel Information",
                                  "Rooms Manager",
                                  "Edit Room",
                                  "Message Manager",
                                  "Message Information",
                                  "Change Device Address",
                                  "Network Setting",
                                  "3D View Manager",
                                  "3D View Setting",
                                  "About",
                                  "Light Information",
                                  "AC Information",
                                  "Floor Heat Information",
                                  "Moods Information",
                                  "Diy Command",
                                  "Panel Information",
                                  "Lighting",
                                  "AC",
                                  "Floor Heat",
                                  "Moods"};
    QCOMPARE(PageFactory::pageIds(), expected);
    // tableId gives back the table's own spelling for an exact match and an empty string for
    // anything else.
    QCOMPARE(PageFactory::tableId("Edit Room"), QString("Edit Room"));
    QVERIFY(PageFactory::tableId("edit room").isEmpty()); // ids are case-sensitive
}

void TestPageFactory::registeredPagesAreBuiltAndListed()
{
    // The shell registers no page of its own: the program's top does.
    QCOMPARE(table.missingPageIds(), PageFactory::pageIds());
    // With nothing registered, every id is missing, and create gives null even for a table id.
    QVERIFY(!table.create("Home", "Home"));

    // registerPage refuses an id outside the table and registers nothing.
    QVERIFY(!table.registerPage("Nowhere", PageFactory::creatorOf<MyDialog>()));
    QVERIFY(table.registerPage("Home", PageFactory::creatorOf<MyDialog>()));
    QVERIFY(!table.missingPageIds().contains("Home"));
    // The page has no parent, so the scoped pointer alone deletes it.
    QScopedPointer<MyDialog> page(table.create("Home", "Start"));
    QVERIFY(page);
    QCOMPARE(page->pageId(), QString("Home"));
    QCOMPARE(page->pageName(), QString("Start"));
    QVERIFY(!page->parent());

    // A test creator goes over the registered page and gives it back when reset.
    QVERIFY(table.setCreator("Home", [](const QString &, const QString &) { return nullptr; }));
    // This creator returns null, so create does too, although Home is registered.
    QVERIFY(!table.create("Home", "Home"));
    table.resetCreators();
    // After resetCreators, the registered creator builds Home again.
    page.reset(table.create("Home", "Home"));
    QVERIFY(page);

    // An empty Creator is accepted and unregisters the id, which puts it back among the missing
    // ones.
    QVERIFY(table.registerPage("Home", PageFactory::Creator()));
    QVERIFY(table.missingPageIds().contains("Home"));
    QVERIFY(!table.create("Home", "Home")); // an unregistered page acts as an unknown id
}

void TestPageFactory::creatorsOnlyForTableIds()
{
    // setCreator refuses ids outside the table, and create for such an id stays null.
    QVERIFY(!table.setCreator("Nowhere", [](const QString &, const QString &) { return nullptr; }));
    QVERIFY(!table.create("Nowhere", "Nowhere"));
    // For a table id, an empty Creator is accepted and makes create return null.
    QVERIFY(table.setCreator("Rooms", PageFactory::Creator()));
    QVERIFY(!table.create("Rooms", "Rooms"));
}

void TestPageFactory::replacedCreatorBuildsWithTheTableId()
{
    QStringList built;
    // The creator records the arguments it gets, which shows that create passes the table id and
    // then the given name.
    QVERIFY(table.setCreator("Edit Room", [&](const QString &id, const QString &name) {
        built << id << name;
        return new MyDialog(id, name, nullptr);
    }));
    QScopedPointer<MyDialog> page(table.create("Edit Room", "My room"));
    QVERIFY(page);
    QCOMPARE(built, QStringList({"Edit Room", "My room"}));
    table.resetCreators();
    // After the reset, an id outside the table still builds nothing.
    QVERIFY(!table.create("Nowhere", "x"));
}

QTEST_MAIN(TestPageFactory)
#include "tst_pagefactory.moc"
