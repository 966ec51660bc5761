// The about page: the vendor's contact in the user's settings and the two versions.

#include "core/appsettings.h"
#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/projectlist.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/settings/pagesettingabout.h"
#include "resources/stationresources.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QVBoxLayout>
#include <QtTest>

// Drives PageSettingAbout against a fresh home folder. Before each test the Home project database
// is rebuilt. The tests then check the version labels read from tbl_version, the name and phone
// kept in the user's ini settings under "about", and chosen pixels of the grabbed page.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void showsBothVersions();
    void versionIsKeptAfterAProjectSwitch();
    void noVersionRowGivesV();
    void finishingEitherFieldStoresBoth_data();
    void finishingEitherFieldStoresBoth();
    void goingOutOfSightStoresWhatWasTyped();
    void paintsItsDecoration();

private:
    // Reads the text of the QtMaterialLabel the page holds under the given object name.
    QString labelText(const PageSettingAbout &page, const char *name)
    {
        return page.findChild<QtMaterialLabel *>(name)->text();
    }
    // Builds <home>/database/<project>/<project>.db3, the layout init() and the project-switch
    // test create their databases in; for example, project "B" gives <home>/database/B/B.db3.
    QString databasePath(const QString &project) const
    {
        return home.path() + "/database/" + project + "/" + project + ".db3";
    }

    // Temporary folder that serves as home and as gAppDirPath for every test; QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir home;
};

void TestAbout::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    // Points gAppDirPath at the temporary home, the same folder databasePath() builds on.
    gAppDirPath = home.path();
}

void TestAbout::init()
{
    QVERIFY(QDir(home.path()).mkpath("database/Home"));
    QVERIFY(createProjectXml());
    // Closed before createDatabaseTables, so the page reads a database freshly set up at the Home
    // path, not the one a previous test left open (versionIsKeptAfterAProjectSwitch leaves B's
    // open).
    gDatabase.close();
    createDatabaseTables(databasePath("Home"));
}

void TestAbout::cleanupTestCase()
{
    // Closes the database still open from the last test before the temporary home goes away.
    gDatabase.close();
}

void TestAbout::showsBothVersions()
{
    // The database version gets a V prefix: '1.23' in tbl_version shows as 'V1.23', while the
    // software version is fixed at V3.08.
    QVERIFY(gDatabase.execSql("update tbl_version set version='1.23'"));
    PageSettingAbout page("About", "About", nullptr);
    QCOMPARE(labelText(page, "labelSoftwareVersion"), QString("V3.08"));
    QCOMPARE(labelText(page, "labelDatabaseVersion"), QString("V1.23"));
    QVERIFY(labelText(page, "labelLink").contains(".invalid"));
}

void TestAbout::versionIsKeptAfterAProjectSwitch()
{
    // The page reads the database version once, when it is built. After gDatabase moves to project
    // B with version 9.99, showing the page still gives V1.23.
    QVERIFY(gDatabase.execSql("update tbl_version set version='1.23'"));
    PageSettingAbout page("About", "About", nullptr);
    QVERIFY(QDir(home.path()).mkpath("database/B"));
    gDatabase.close();
    createDatabaseTables(databasePath("B"));
    QVERIFY(gDatabase.execSql("update tbl_version set version='9.99'"));
    page.show();
    QCOMPARE(labelText(page, "labelDatabaseVersion"), QString("V1.23"));
}

void TestAbout::noVersionRowGivesV()
{
    // With no row in tbl_version the label is the bare prefix 'V'.
    QVERIFY(gDatabase.execSql("delete from tbl_version"));
    PageSettingAbout page("About", "About", nullptr);
    QCOMPARE(labelText(page, "labelDatabaseVersion"), QString("V"));
}

void TestAbout::finishingEitherFieldStoresBoth_data()
{
    // Each row names the field that gets Return; both rows expect name and phone to be stored
    // together.
    QTest::addColumn<QString>("finished");
    QTest::newRow("name by Enter") << "lineEditName";
    QTest::newRow("phone by Enter") << "lineEditPhone";
}

void TestAbout::finishingEitherFieldStoresBoth()
{
    QFETCH(QString, finished);
    // Known starting values, so the later reads show that both were overwritten and that the page
    // loaded them into its fields.
    writeIniSetting("about", "about_name", "Old Agent");
    writeIniSetting("about", "about_phone", "000");
    PageSettingAbout page("About", "About", nullptr);
    page.show();
    auto *name = page.findChild<QtMaterialLineEdit *>("lineEditName");
    auto *phone = page.findChild<QtMaterialLineEdit *>("lineEditPhone");
    QCOMPARE(name->text(), QString("Old Agent"));
    QCOMPARE(phone->text(), QString("000"));
    name->setText("Lakeside Agent");
    phone->setText("+1 555 0100");
    // Return in either field writes both fields to the ini settings, not just the one that got the
    // key.
    QTest::keyClick(page.findChild<QtMaterialLineEdit *>(finished), Qt::Key_Return);
    QString stored;
    readIniSetting("about", "about_name", stored);
    QCOMPARE(stored, QString("Lakeside Agent"));
    readIniSetting("about", "about_phone", stored);
    QCOMPARE(stored, QString("+1 555 0100"));
}

void TestAbout::goingOutOfSightStoresWhatWasTyped()
{
    writeIniSetting("about", "about_name", "Old Agent");
    writeIniSetting("about", "about_phone", "000");
    // Hosted as the main window hosts its pages: in a layout of the window.
    QWidget window;
    // The layout belongs to the window, and addWidget makes the page a child of the window, so the
    // stack-allocated window deletes both.
    auto *host = new QVBoxLayout(&window);
    auto *page = new PageSettingAbout("About", "About", nullptr);
    host->addWidget(page);
    window.show();
    // Waits until the window is exposed, so focus and the key clicks reach the name field.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *name = page->findChild<QtMaterialLineEdit *>("lineEditName");
    auto *phone = page->findChild<QtMaterialLineEdit *>("lineEditPhone");
    phone->setText("+1 555 0199");
    name->setFocus();
    name->selectAll();
    // Typing alone stores nothing: the ini still holds 'Old Agent' until the page is hidden.
    QTest::keyClicks(name, "Harbour Agent");
    QString stored;
    readIniSetting("about", "about_name", stored);
    QCOMPARE(stored, QString("Old Agent"));

    // Leaving by the menu bar hides the page and finishes no editing.
    page->hide();
    // Hiding the page stores both fields, including the phone that was set with setText and never
    // typed into.
    readIniSetting("about", "about_name", stored);
    QCOMPARE(stored, QString("Harbour Agent"));
    readIniSetting("about", "about_phone", stored);
    QCOMPARE(stored, QString("+1 555 0199"));
}

void TestAbout::paintsItsDecoration()
{
    PageSettingAbout page("About", "About", nullptr);
    // Grabs a 1000x600 rendering and probes two pixels whose positions follow the page's layout
    // arithmetic.
    page.resize(1000, 600);
    const QImage image = page.grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // The vertical divider near its lower end, and the circle left of the company picture it frames.
    QVERIFY(image.pixelColor(w / 2, h - 25).lightness() > MyDialog::backgroundColor.lightness() + 60);
    // At a device pixel ratio of 1, size = min(125, 150) = 125, so the probe lands at x = 500 + 62
    // + 25 = 587 and y = 87 + 62 = 149 (integer division).
    const int size = qMin(w / 8, h / 4);
    const QPoint circle(w / 2 + (w / 4 - size) / 2 + size / 5, (h / 2 - size) / 2 + size / 2);
    // Exact colour match, so any blending at the probe point fails the test.
    QCOMPARE(image.pixelColor(circle), QColor(0x1F, 0x29, 0x33));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
