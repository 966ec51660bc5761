// The project pages: the add-project dialog, the project list with its deletes, and the project information.
// The project list, the folders and the database files are observed directly.

#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "core/queryhelpers.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "model/projectswitch.h"
#include "pages/settings/pagesettingproject.h"
#include "pages/settings/pagesettingprojectinformation.h"
#include "pages/settings/projectadddlg.h"
#include "pages/settings/projectfolderguard.h"
#include "pages/settings/projectsettingitem.h"
#include "pages/settings/projectuploaddlg.h"
#include "resources/stationresources.h"
#include "tests/support/modalanswers.h"
#include "tests/support/queryreads.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Every path below root with its size, so that a change anywhere shows.
QMap<QString, qint64> snapshot(const QString &root)
{
    // Keys are paths with the root prefix cut off, so "/tmp/x/app/database/project.xml" under root
    // "/tmp/x" becomes "/app/database/project.xml", the form addNeverReachesOutside looks up;
    // values are sizes, -1 for a folder, so an empty folder appearing or going also changes the
    // map.
    QMap<QString, qint64> files;
    // Hidden and System bring in dot files and special entries too; without FollowSymlinks a link
    // to a folder is listed as one entry but not walked into, so a link pointing outside the root
    // does not pull the outside tree into the snapshot.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // isDir follows a link, so a link to a folder is recorded as -1 like a real folder.
        files.insert(it.filePath().mid(root.size()), it.fileInfo().isDir() ? -1 : it.fileInfo().size());
    }
    return files;
}

// Reads a whole file as UTF-8 text; used to compare the project list before and after an
// operation.
QString readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Every entry below folder with its bytes (folders with a trailing slash and no bytes), to find a tree again whole.
QMap<QString, QByteArray> contents(const QString &folder)
{
    // Unlike snapshot, this keeps the bytes, so a file rewritten to the same size still shows as
    // changed.
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString path = it.filePath().mid(folder.size());
        if (it.fileInfo().isDir()) {
            // The trailing slash keeps an empty folder apart from an empty file of the same name.
            entries.insert(path + "/", QByteArray());
            continue;
        }
        QFile file(it.filePath());
        // A file that cannot be opened is recorded as "unreadable" rather than as empty, so it
        // never matches an empty file.
        entries.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return entries;
}

// Creates the parent folders first, so a path such as "old/deeper/photo_Mood_2.png" can be written
// into a folder that does not exist yet; true only if every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Pressed and released inside the widget: what a user's click does.
void click(QWidget *w)
{
    // Both events are sent because a button's click is emitted on release; the point (5, 5) lies
    // inside any widget at least that big.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// findChildren searches the whole subtree, so rows are found however deeply the page lays them
// out.
QList<ProjectSettingItem *> rowsOf(const PageSettingProject &page)
{
    return page.findChildren<ProjectSettingItem *>();
}

} // namespace

// Each test gets a new root folder from init and loses it in cleanup; the home folder set up once
// in initTestCase is kept for the whole run.
class TestProjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The add-project dialog: what it makes, what it refuses with which toast, and that a refusal
    // or failure leaves the tree as it was.
    void addMakesAnEmptiedCopy();
    void addRefusesBeforeWriting_data();
    void addRefusesBeforeWriting();
    void addAcceptsANameDifferingInCase();
    void addRefusesACaseTwinWhereCaseIsIgnored();
    void addReplacesAStaleFolder();
    void addSetsAStaleFolderAside_data();
    void addSetsAStaleFolderAside();
    void addRefusesWhenTheFolderCannotBeMovedAside();
    void addThroughThePageTellsWhereTheFolderWasKept();
    void addKeepsANameAsTypedOrRefusesIt_data();
    void addKeepsANameAsTypedOrRefusesIt();
    void addKeepsWhatTheListCanHold_data();
    void addKeepsWhatTheListCanHold();
    void addNeverReachesOutside_data();
    void addNeverReachesOutside();
    void addFailureUndoesTheEntry_data();
    void addFailureUndoesTheEntry();
    void cancelLeavesEverything();

    // The project list page: rows, deletes, navigation and upload.
    void listShowsTheProjects();
    void deleteRemovesEntryAndFolder();
    void deleteLeavesWhatIsNoProjectFolder();
    void deleteOfTheCurrentProjectDoesNothing();
    void deleteSparesTheCurrentFolderWhereCaseIsIgnored();
    void rowPressOpensTheInformation();
    void uploadWantsACheckedRow();
    void addThroughThePageRebuildsTheList();

    // The project information page: showing and saving the indoor temperature bounds.
    void informationShowsTheBounds();
    void informationSave_data();
    void informationSave();

private:
    // The app folder lies inside root, so every test starts from an app folder that did not exist
    // before.
    QString appDir() const { return root->path() + "/app"; }
    // The database file of the project named Home, as ProjectSwitch places it; init creates its
    // tables and tests compare gDatabase's name against it.
    QString homeDb() const { return ProjectSwitch::databasePath("Home"); }
    // Runs the dialog with name typed and "Add" pressed; returns its result and toast texts.
    int runAdd(const QString &name, QStringList *toasts = nullptr);

    // Given to testenv::useFreshHome once and kept alive for the whole run.
    QTemporaryDir home;
    // A pointer so that init can make a fresh temporary folder and cleanup can delete it, removing
    // everything a test wrote.
    std::unique_ptr<QTemporaryDir> root;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

// Runs once before all tests: the fresh home and the station's resources are shared by every test.
void TestProjects::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
}

void TestProjects::init()
{
    // Replacing root deletes the previous test's temporary folder, if any, before the new one is
    // made.
    root.reset(new QTemporaryDir);
    gAppDirPath = appDir();
    QVERIFY(QDir().mkpath(appDir() + "/database/Home"));
    QVERIFY(createProjectXml());
    // Closed before the tables are created so no connection to the previous test's file, now gone,
    // is reused.
    gDatabase.close();
    createDatabaseTables(homeDb());
    // A region row, which addMakesAnEmptiedCopy expects to be absent from a new project's copy.
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_id,region_name) values(1,'North')"));
    // A device row, which the same test expects to be carried over into the copy.
    QVERIFY(gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,password,update_time) "
                              "values('01-02-03-04-05-06-07-08','ab12','2026-01-01 10:00:00')"));
}

void TestProjects::cleanup()
{
    // Dropping any scripted answer lets the next test run the real dialog.
    modal.forget<ProjectAddDlg>();
    // Back to the probe of the real file system, so a forced case behaviour does not leak into
    // later tests.
    testdisk::disk().setIgnoresCase(std::nullopt);
    // The database is closed before root is deleted so no open file sits in the folder being
    // removed.
    gDatabase.close();
    root.reset();
}

int TestProjects::runAdd(const QString &name, QStringList *toasts)
{
    // The dialog is built on the test disk, so the case seam and room settings of the test apply
    // to it.
    ProjectAddDlg dialog(testdisk::disk(), nullptr);
    QSignalSpy spy(&dialog, &MyDialog::signalsInformation);
    dialog.show();
    dialog.nameField()->setText(name);
    // click() runs synchronously, so by the time it returns the add has run and the spy holds
    // every toast it raised.
    dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
    if (toasts)
        for (const QList<QVariant> &args : spy)
            toasts->append(args.at(0).toString());
    // Accepted after a successful add; a refused add leaves the result at 0.
    return dialog.result();
}

void TestProjects::addMakesAnEmptiedCopy()
{
    // Only the dialog's result is checked here; what it made is read back directly below.
    QCOMPARE(runAdd("B"), int(QDialog::Accepted));

    QStringList names;
    QVERIFY(getProjectNames(names));
    // The new project is appended after the existing one, not sorted.
    QCOMPARE(names, QStringList({"Home", "B"}));
    // A new project starts with these defaults: low 20, high 35, network type 0.
    for (const auto &[property, value] : {std::pair<QString, QString>{"indoor_temperature_low", "20"},
                                          {"indoor_temperature_high", "35"},
                                          {"network_type", "0"}}) {
        QString read;
        QVERIFY(getProjectProperty("B", property, read));
        QCOMPARE(read, value);
    }
    QString current;
    QVERIFY(getCurrentProjectName(current));
    // Adding a project does not switch to it.
    QCOMPARE(current, QString("Home"));

    // Every later query still goes to the current project.
    QCOMPARE(gDatabase.databaseName(), homeDb());
    // The region inserted in init is still found, so queries still reach the Home database.
    QVERIFY(queryHasRecord("select * from tbl_region where region_name='North'"));

    const QString copy = appDir() + "/database/B/B.db3";
    QVERIFY(QFileInfo(copy).isFile());
    gDatabase.close();
    // The copy is opened directly to look inside it, with the connection closed first so it is not
    // shared with Home.
    gDatabase.setDatabaseName(copy);
    // Regions are emptied in the copy.
    QVERIFY(!queryHasRecord("select * from tbl_region"));
    // The device row from init survives the copy.
    QVERIFY(queryHasRecord("select * from tbl_ip_port_mac where ip_port_mac='01-02-03-04-05-06-07-08'"));
    // These tables still hold records in the copy, so the copy is emptied table by table rather
    // than made blank.
    QVERIFY(queryHasRecord("select * from tbl_fnt_type"));
    QVERIFY(queryHasRecord("select * from tbl_network"));
}

void TestProjects::addRefusesBeforeWriting_data()
{
    // Each row is a name the dialog must refuse and the single toast it must show.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toast");
    QTest::newRow("empty") << ""
                           << "Please enter the complete content";
    QTest::newRow("listed") << "Home"
                            << "The project name has existed";
    QTest::newRow("dot") << "."
                         << "Invalid project name!";
    QTest::newRow("dot dot") << ".."
                             << "Invalid project name!";
    QTest::newRow("slash inside") << "a/b"
                                  << "Invalid project name!";
    QTest::newRow("absolute") << "/x"
                              << "Invalid project name!";
    QTest::newRow("climbing") << "../x"
                              << "Invalid project name!";
    QTest::newRow("backslash") << "a\\b"
                               << "Invalid project name!";
    QTest::newRow("control") << "a\nb"
                             << "Invalid project name!";
}

void TestProjects::addRefusesBeforeWriting()
{
    QFETCH(QString, name);
    QFETCH(QString, toast);
    // Closed so that both snapshots are taken with the database in the same closed state.
    gDatabase.close();
    const QString xml = readAll(projectXmlPath());
    const QMap<QString, qint64> before = snapshot(root->path());

    QStringList toasts;
    // 0 is the result of a dialog that was never accepted.
    QCOMPARE(runAdd(name, &toasts), 0);
    // Exactly one toast: the refusal gives one message and nothing more.
    QCOMPARE(toasts, QStringList({toast}));
    gDatabase.close();
    QCOMPARE(readAll(projectXmlPath()), xml);
    // The whole tree is compared, so even a file made and removed again would show if its size or
    // presence changed.
    QCOMPARE(snapshot(root->path()), before);
    QCOMPARE(gDatabase.databaseName(), homeDb());
}

void TestProjects::addAcceptsANameDifferingInCase()
{
    // The seam says case matters, so "HOME" is a different name from "Home".
    testdisk::disk().setIgnoresCase(false);
    QCOMPARE(runAdd("HOME"), int(QDialog::Accepted));
    QVERIFY(projectExists("HOME"));
    QVERIFY(QFileInfo(appDir() + "/database/HOME/HOME.db3").isFile());
    // The probe of this machine's own file system gives the same answer as the seam.
    testdisk::disk().setIgnoresCase(std::nullopt);
    QVERIFY(!ProjectFolderGuard::databaseFolderIgnoresCase(testdisk::disk()));
    // The probe removes whatever it wrote to find out.
    QVERIFY(snapshot(appDir() + "/database").keys().filter("case-probe").isEmpty());
}

void TestProjects::addRefusesACaseTwinWhereCaseIsIgnored()
{
    // The seam says case is ignored, so "home" would name the folder of "Home" and is refused as
    // an existing name.
    testdisk::disk().setIgnoresCase(true);
    gDatabase.close();
    const QMap<QString, qint64> before = snapshot(root->path());
    QStringList toasts;
    QCOMPARE(runAdd("home", &toasts), 0);
    QCOMPARE(toasts, QStringList({"The project name has existed"}));
    gDatabase.close();
    QCOMPARE(snapshot(root->path()), before);
}

void TestProjects::addReplacesAStaleFolder()
{
    // A folder B that the list does not know, holding a subfolder and a file.
    QVERIFY(QDir().mkpath(appDir() + "/database/B/old"));
    QFile stale(appDir() + "/database/B/photo_Room_1.png");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    QCOMPARE(runAdd("B"), int(QDialog::Accepted));
    // Afterwards the folder holds only the new database: the stale content is no longer in it.
    QCOMPARE(QDir(appDir() + "/database/B").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"B.db3"}));
}

void TestProjects::addSetsAStaleFolderAside_data()
{
    // Paths ending in a slash are made as empty folders; times is how many rounds the add is
    // repeated.
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("times");
    QTest::newRow("a stale folder with a file") << QStringList({"photo_Room_1.png"}) << 1;
    QTest::newRow("with a nested folder")
        << QStringList({"B.db3", "old/notes.txt", "old/deeper/photo_Mood_2.png", "empty/"}) << 1;
    QTest::newRow("added twice") << QStringList({"photo_Room_1.png", "old/notes.txt"}) << 2;
}

void TestProjects::addSetsAStaleFolderAside()
{
    // A folder of the name that the list does not know is no longer the new project's, but what it holds is
    // someone's work: it is found again, byte for byte, outside the database folder, and staff are told where.
    QFETCH(QStringList, paths);
    QFETCH(int, times);
    // The folder a new project B uses, and the place stale folders are moved to.
    const QString folder = appDir() + "/database/B";
    const QString place = appDir() + "/database-set-aside";
    QStringList keptAt;
    // Each round writes its own content, so the set-aside copy of every round can be told apart.
    for (int round = 1; round <= times; ++round) {
        if (round > 1) {
            // The project made the round before leaves the list, its folder stays: stale again, B.db3 and all.
            gDatabase.close();
            QVERIFY(removeProject("B"));
        }
        for (const QString &path : paths) {
            if (path.endsWith('/'))
                QVERIFY(QDir().mkpath(folder + "/" + path));
            else
                QVERIFY(writeFile(folder + "/" + path, QString("round %1, %2").arg(round).arg(path).toUtf8()));
        }
        gDatabase.close();
        // What the stale folder holds just before the add, to compare with where it ends up.
        const QMap<QString, QByteArray> stale = contents(folder);
        // The entries already set aside, so the one this round adds can be found by difference.
        const QStringList before = QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QStringList toasts;
        QCOMPARE(runAdd("B", &toasts), int(QDialog::Accepted));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"B.db3"}));
        // Removing each entry that was there before leaves only what this round set aside.
        QStringList made = QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString &entry : before)
            made.removeOne(entry);
        QCOMPARE(made.size(), 1);
        // The set-aside folder starts with the project name and a space.
        QVERIFY(made.first().startsWith("B "));
        const QString kept = place + "/" + made.first();
        // The content is found again byte for byte, including empty folders.
        QCOMPARE(contents(kept), stale);
        // The toast gives the kept path with native separators.
        QCOMPARE(toasts,
                 QStringList({"The folder that had this name was kept as " + QDir::toNativeSeparators(kept) + "."}));
        keptAt << kept;
    }
    // One set-aside folder per round: a later round does not overwrite an earlier one.
    QCOMPARE(QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), times);
    QStringList names;
    QVERIFY(getProjectNames(names));
    // B is listed once even after being added twice.
    QCOMPARE(names, QStringList({"Home", "B"}));
}

void TestProjects::addRefusesWhenTheFolderCannotBeMovedAside()
{
    // Where the folder cannot be moved (here the place for it is taken by a file), the add is refused as a whole:
    // nothing is listed, made, moved or removed.
    const QString folder = appDir() + "/database/B";
    // The stale folder B gets a file and a nested file so a partial move would show.
    QVERIFY(writeFile(folder + "/photo_Room_1.png", "kept"));
    QVERIFY(writeFile(folder + "/old/notes.txt", "kept too"));
    // A file where the set-aside folder would go, so no folder can be made there.
    QVERIFY(writeFile(appDir() + "/database-set-aside", "in the way"));
    gDatabase.close();
    const QMap<QString, qint64> before = snapshot(root->path());
    const QMap<QString, QByteArray> stale = contents(folder);

    QStringList toasts;
    QCOMPARE(runAdd("B", &toasts), 0);
    QCOMPARE(toasts, QStringList({"The folder named B could not be moved aside; no project was made."}));
    gDatabase.close();
    // Nothing anywhere under root changed.
    QCOMPARE(snapshot(root->path()), before);
    QCOMPARE(contents(folder), stale);
    // Not listed either: the refusal happens before the list is written.
    QVERIFY(!projectExists("B"));
}

void TestProjects::addThroughThePageTellsWhereTheFolderWasKept()
{
    // The dialog closes with the add; the station's own toast still says where the older folder went.
    QVERIFY(writeFile(appDir() + "/database/B/photo_Room_1.png", "kept"));
    // The page is shown and entered so its add button acts as in use.
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    // The scripted answer plays the user of the dialog the page opens: it types B and presses Add,
    // and its result goes back to the page.
    modal.answer<ProjectAddDlg>([](ProjectAddDlg &dialog) {
        dialog.show();
        dialog.nameField()->setText("B");
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        return dialog.result();
    });
    // Spied after the page is loaded, so only toasts raised by the add are counted.
    QSignalSpy toasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    page.findChild<QtMaterialFlatButton *>("pushButtonAddProject")->click();
    // One toast only: the page's own, since the dialog has closed.
    QCOMPARE(toasts.size(), 1);
    const QStringList kept = QDir(appDir() + "/database-set-aside").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(kept.size(), 1);
    const QString keptAt = QDir::toNativeSeparators(appDir() + "/database-set-aside/" + kept.first());
    QCOMPARE(toasts.at(0).at(0).toString(), "The folder that had this name was kept as " + keptAt + ".");
    // The set-aside folder holds exactly the stale file with its content.
    QCOMPARE(contents(appDir() + "/database-set-aside/" + kept.first()),
             (QMap<QString, QByteArray>{{"/photo_Room_1.png", "kept"}}));
}

void TestProjects::addKeepsANameAsTypedOrRefusesIt_data()
{
    // kept is true when the name must be accepted unchanged, false when it must be refused.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");
    QTest::newRow("one blank") << " " << false;
    QTest::newRow("blanks") << "    " << false;
    // U+3000 is a blank too, so a name of it alone counts as empty.
    QTest::newRow("an ideographic blank") << QString(QChar(0x3000)) << false;
    // Blanks around or inside a name are not trimmed; the name is kept with them.
    QTest::newRow("blanks around") << "  Lake  " << true;
    QTest::newRow("blanks inside") << "Lake   View" << true;
    QTest::newRow("a blank at the end") << "Lake " << true;
}

void TestProjects::addKeepsANameAsTypedOrRefusesIt()
{
    // A name is refused with a message, the dialog left open and nothing made, or kept exactly as typed: listed
    // under that name after any later write of the list, with its folder, and never made a second time.
    QFETCH(QString, name);
    QFETCH(bool, kept);
    gDatabase.close();
    const QMap<QString, qint64> before = snapshot(root->path());
    QStringList toasts;
    {
        ProjectAddDlg dialog(testdisk::disk(), nullptr);
        QSignalSpy spy(&dialog, &MyDialog::signalsInformation);
        dialog.show();
        dialog.nameField()->setText(name);
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        // A refused name leaves the dialog open; an accepted one closes it.
        QCOMPARE(dialog.isVisible(), !kept);
        // Accepted when kept, 0 when refused.
        QCOMPARE(dialog.result(), kept ? int(QDialog::Accepted) : 0);
        for (const QList<QVariant> &args : spy)
            toasts << args.at(0).toString();
    }
    gDatabase.close();
    if (!kept) {
        // A name of blanks only gets the same message as an empty name.
        QCOMPARE(toasts, QStringList({"Please enter the complete content"}));
        QCOMPARE(snapshot(root->path()), before);
        return;
    }
    QCOMPARE(toasts, QStringList());
    const QString folder = appDir() + "/database/" + name;
    // The folder and database carry the name with its blanks exactly.
    QVERIFY(QFileInfo(folder + "/" + name + ".db3").isFile());

    // A later write of the list keeps the name as it was typed.
    QCOMPARE(runAdd("Other"), int(QDialog::Accepted));
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, QStringList({"Home", name, "Other"}));

    // Adding it again is refused and leaves its folder as it is.
    QFile picture(folder + "/photo_Room_1.png");
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("kept");
    picture.close();
    gDatabase.close();
    const QMap<QString, qint64> made = snapshot(root->path());
    toasts.clear();
    QCOMPARE(runAdd(name, &toasts), 0);
    QCOMPARE(toasts, QStringList({"The project name has existed"}));
    gDatabase.close();
    // The second add changed nothing on disk.
    QCOMPARE(snapshot(root->path()), made);
    names.clear();
    QVERIFY(getProjectNames(names));
    // The list still holds the name once.
    QCOMPARE(names, QStringList({"Home", name, "Other"}));
}

void TestProjects::addKeepsWhatTheListCanHold_data()
{
    QTest::addColumn<QString>("name");
    // The encoding the project list declares in its first line.
    QTest::addColumn<QByteArray>("encoding"); // the encoding the list declares
    QTest::addColumn<bool>("kept");
    // U+1F3E8 lies outside the Basic Multilingual Plane, so it is held as a surrogate pair.
    const QString hotel = QString::fromUcs4(U"Hotel \U0001F3E8");
    // Noncharacters and lone surrogates are refused whatever the declared encoding.
    QTest::newRow("U+FFFF") << QString("Lake") + QChar(0xFFFF) << QByteArray("UTF-8") << false;
    QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) + "Lake" << QByteArray("UTF-8") << false;
    QTest::newRow("U+FDD0") << QString("Lake") + QChar(0xFDD0) << QByteArray("UTF-8") << false;
    QTest::newRow("U+10FFFF") << QString("Lake") + QString::fromUcs4(U"\U0010FFFF") << QByteArray("UTF-8") << false;
    QTest::newRow("lone high surrogate") << QString("Lake") + QChar(0xD83C) << QByteArray("UTF-8") << false;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDFE8)) + "Lake" << QByteArray("UTF-8") << false;
    QTest::newRow("lone surrogate, ISO-8859-1 list")
        << QString("Lake") + QChar(0xD83C) << QByteArray("ISO-8859-1") << false;
    // A real emoji and accented letters are kept even when the declared encoding has no such
    // characters.
    QTest::newRow("emoji") << hotel << QByteArray("UTF-8") << true;
    QTest::newRow("emoji, ISO-8859-1 list") << hotel << QByteArray("ISO-8859-1") << true;
    QTest::newRow("emoji, US-ASCII list") << hotel << QByteArray("US-ASCII") << true;
    QTest::newRow("accents, US-ASCII list")
        << QString::fromUtf8("H\xc3\xb4tel \xe2\x82\xac") << QByteArray("US-ASCII") << true;
}

void TestProjects::addKeepsWhatTheListCanHold()
{
    // A name is made and listed under itself, whatever encoding the list declares, or refused with a message and
    // nothing made; the list stays readable, so that after a restart every project listed before is listed still.
    QFETCH(QString, name);
    QFETCH(QByteArray, encoding);
    QFETCH(bool, kept);
    // A list another program or an older station wrote, with a project of that encoding's own characters.
    QVERIFY(writeFile(projectXmlPath(), "<?xml version=\"1.0\" encoding=\"" + encoding +
                                            "\"?>\n<general>\n<project><name>Home</name><network_type>1</network_type>"
                                            "</project>\n<project><name>Caf&#xe9;</name></project>\n"
                                            "<current><name>Home</name></current>\n</general>\n"));
    // The folder of the second project, spelled with é.
    QVERIFY(QDir().mkpath(appDir() + QString::fromUtf8("/database/Caf\xc3\xa9")));
    QStringList before;
    QVERIFY(getProjectNames(before));
    // The list is read correctly before the add.
    QCOMPARE(before, QStringList({"Home", QString::fromUtf8("Caf\xc3\xa9")}));

    gDatabase.close();
    const QMap<QString, qint64> untouched = snapshot(root->path());
    QStringList toasts;
    // Accepted exactly when the row says the name is kept.
    QCOMPARE(runAdd(name, &toasts) == QDialog::Accepted, kept);
    gDatabase.close();
    QStringList expected = before;
    if (kept) {
        QCOMPARE(toasts, QStringList());
        QVERIFY(QFileInfo(appDir() + "/database/" + name + "/" + name + ".db3").isFile());
        expected << name;
    } else {
        // A refused name gets this one message.
        QCOMPARE(toasts, QStringList({"The project list cannot keep a character of this name; please choose another "
                                      "name."}));
        // A refusal leaves the whole tree as it was.
        QCOMPARE(snapshot(root->path()), untouched);
    }
    QStringList names;
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, expected);

    // A restart reads the list again: it is the list it was, in the encoding it declared, nothing set aside.
    QCOMPARE(initDatabase(), QString());
    gDatabase.close();
    names.clear();
    QVERIFY(getProjectNames(names));
    QCOMPARE(names, expected);
    QString type;
    QVERIFY(getProjectProperty("Home", "network_type", type));
    // Home's own property is still read back, so the rewrite kept its entry whole.
    QCOMPARE(type, QString("1"));
    // The first line still declares the encoding of the row.
    QVERIFY(readAll(projectXmlPath()).section('\n', 0, 0).contains("encoding=") &&
            readAll(projectXmlPath()).section('\n', 0, 0).contains(encoding));
    // Only project.xml among the files of the database folder: no copy of the list left beside it.
    QCOMPARE(QDir(appDir() + "/database").entryList(QDir::Files), QStringList({"project.xml"}));
}

void TestProjects::addNeverReachesOutside_data()
{
    // Names whose acceptance the test does not fix; the result is compared with isValidProjectName
    // instead.
    QTest::addColumn<QString>("name");
    QTest::newRow("leading dot") << ".hidden";
    QTest::newRow("dots inside") << "a..b";
    QTest::newRow("spaces inside") << "Lake View";
}

void TestProjects::addNeverReachesOutside()
{
    // Whatever the name rule allows, only database/<name> and the project list may change.
    QFETCH(QString, name);
    gDatabase.close();
    const QMap<QString, qint64> before = snapshot(root->path());
    const int result = runAdd(name);
    // Accepted exactly when the name rule allows it.
    QCOMPARE(result == QDialog::Accepted, isValidProjectName(name));
    gDatabase.close();
    QMap<QString, qint64> after = snapshot(root->path());
    // The project list and the Home database may change; their entries are reset to the earlier
    // values so changes there do not count.
    after.insert("/app/database/project.xml", before.value("/app/database/project.xml"));
    after.insert("/app/database/Home/Home.db3", before.value("/app/database/Home/Home.db3"));
    // keys() gives a copy, so removing from after while looping is fine; the new folder and all
    // below it are dropped.
    for (const QString &path : after.keys())
        if (path.startsWith("/app/database/" + name + "/") || path == "/app/database/" + name)
            after.remove(path);
    // Any other difference means the add reached outside database/<name>.
    QCOMPARE(after, before);
}

void TestProjects::addFailureUndoesTheEntry_data()
{
    // Each row names a setup that makes the add fail after the name itself was accepted.
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("no database to copy") << "missing source";
    QTest::newRow("a file in the folder's place") << "file";
    QTest::newRow("the folder is a link outside") << "link outside";
    QTest::newRow("the folder is a link to the current project") << "link current";
}

void TestProjects::addFailureUndoesTheEntry()
{
    QFETCH(QString, obstacle);
    const QString folder = appDir() + "/database/B";
    // A file outside the app folder that a delete following a link would reach.
    QVERIFY(QDir().mkpath(root->path() + "/outside"));
    QFile keep(root->path() + "/outside/keep.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    keep.close();
    gDatabase.close();
    if (obstacle == "missing source") {
        // With Home's database gone there is nothing to copy.
        QVERIFY(QFile::remove(homeDb()));
    } else if (obstacle == "file") {
        QFile file(folder);
        // A plain file in the place the folder B would go.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
    } else if (obstacle == "link outside") {
        // B is a link to the folder outside the app folder.
        QVERIFY(QFile::link(root->path() + "/outside", folder));
    } else {
        // B is a link to the current project's own folder.
        QVERIFY(QFile::link(appDir() + "/database/Home", folder));
    }
    // Taken after the obstacle is in place, so the failed add must leave the obstacle too as it
    // was.
    const QMap<QString, qint64> before = snapshot(root->path());

    QStringList toasts;
    QCOMPARE(runAdd("B", &toasts), 0);
    QCOMPARE(toasts, QStringList({"Failed to create the project!"}));
    // Even with the Home database removed, gDatabase is still pointed at it.
    QCOMPARE(gDatabase.databaseName(), homeDb());
    gDatabase.close();
    QStringList names;
    QVERIFY(getProjectNames(names));
    // The list entry made for B is taken back.
    QCOMPARE(names, QStringList({"Home"}));
    // Nothing was made, moved or removed, through a link or otherwise.
    QCOMPARE(snapshot(root->path()), before);
}

void TestProjects::cancelLeavesEverything()
{
    gDatabase.close();
    const QMap<QString, qint64> before = snapshot(root->path());
    // Both ways out of the dialog are checked.
    for (const char *button : {"pushButtonCancel", "pushButtonClose"}) {
        ProjectAddDlg dialog(testdisk::disk(), nullptr);
        dialog.nameField()->setText("B");
        // The zero timer fires once exec's event loop is running; QTRY_VERIFY waits until the
        // dialog is shown before the button is clicked.
        QTimer::singleShot(0, &dialog, [&dialog, button] {
            QTRY_VERIFY(dialog.isVisible());
            dialog.findChild<QAbstractButton *>(button)->click();
        });
        // Either button rejects the dialog.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    // A typed name that is never added leaves everything untouched.
    QCOMPARE(snapshot(root->path()), before);
}

void TestProjects::listShowsTheProjects()
{
    // Listed directly, without the dialog.
    QVERIFY(addProject("B"));
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    QVERIFY(rowsOf(page).isEmpty());
    emit gBroadcastSocket.signalsPageEnter("", "");
    // A hidden page ignores the enter signal and builds no rows.
    QVERIFY(rowsOf(page).isEmpty()); // a hidden page does not load
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    const QList<ProjectSettingItem *> rows = rowsOf(page);
    // Rows follow the list order: Home first, then B.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0)->projectName(), QString("Home"));
    QCOMPARE(rows.at(1)->projectName(), QString("B"));
    // The current project's row has no delete button; the other row has one.
    QVERIFY(!rows.at(0)->deleteButton());
    QVERIFY(rows.at(1)->deleteButton());
    for (ProjectSettingItem *row : rows)
        QCOMPARE(row->height(), 60);
}

void TestProjects::deleteRemovesEntryAndFolder()
{
    // Added through the dialog, so B has both its entry and its folder.
    QCOMPARE(runAdd("B"), int(QDialog::Accepted));
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    // Row 1 is B, as in listShowsTheProjects.
    rowsOf(page).at(1)->deleteButton()->click();
    QVERIFY(!projectExists("B"));
    QVERIFY(!QFileInfo::exists(appDir() + "/database/B"));
    // The list is rebuilt after the delete, so QTRY waits for it.
    QTRY_COMPARE(rowsOf(page).size(), 1);
    // The current project's database is untouched by deleting another one.
    QVERIFY(QFileInfo(homeDb()).isFile());
}

void TestProjects::deleteLeavesWhatIsNoProjectFolder()
{
    // A listed project whose folder is a link: the entry goes, what the link points at stays.
    QVERIFY(QDir().mkpath(root->path() + "/outside/inner"));
    // The link is made before the entry, so the listed project's folder is the link.
    QVERIFY(QFile::link(root->path() + "/outside", appDir() + "/database/B"));
    QVERIFY(addProject("B"));
    const QMap<QString, qint64> outside = snapshot(root->path() + "/outside");
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    rowsOf(page).at(1)->deleteButton()->click();
    QVERIFY(!projectExists("B"));
    QCOMPARE(snapshot(root->path() + "/outside"), outside);
    // The link itself is left in place too.
    QVERIFY(QFileInfo(appDir() + "/database/B").isSymLink());
}

void TestProjects::deleteOfTheCurrentProjectDoesNothing()
{
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    gDatabase.close();
    const QMap<QString, qint64> before = snapshot(root->path());
    // Called directly because Home's row has no delete button; an unlisted name is tried too.
    page.slotsProjectDelete("Home");
    page.slotsProjectDelete("Nobody");
    QCOMPARE(snapshot(root->path()), before);
    // The guard itself refuses the current project's folder.
    QVERIFY(!ProjectFolderGuard::isRemovableProjectFolder("Home", testdisk::disk()));
}

void TestProjects::deleteSparesTheCurrentFolderWhereCaseIsIgnored()
{
    // On such a file system "home" would name the folder of "Home"; here the two are apart, and the seam
    // makes the guard compare as it would there.
    QVERIFY(QDir().mkpath(appDir() + "/database/home"));
    // The list now holds "Home" and "home", with two separate folders.
    QVERIFY(addProject("home"));
    // Set before the page is built so that the guard compares as on a file system that ignores
    // case.
    testdisk::disk().setIgnoresCase(true);
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    rowsOf(page).at(1)->deleteButton()->click();
    QVERIFY(!projectExists("home"));
    // The entry goes, but the folder stays, since under ignored case it is the current project's
    // folder.
    QVERIFY(QFileInfo::exists(appDir() + "/database/home"));

    testdisk::disk().setIgnoresCase(false);
    // With case respected the same folder may be removed.
    QVERIFY(ProjectFolderGuard::isRemovableProjectFolder("home", testdisk::disk()));
}

void TestProjects::rowPressOpensTheInformation()
{
    // A row on its own: a click outside the check box and delete button asks for the project.
    ProjectSettingItem row("B", false, nullptr);
    // Large enough that the click at (5, 5) falls inside the row.
    row.resize(400, 60);
    QSignalSpy edit(&row, &ProjectSettingItem::signalsProjectEdit);
    click(&row);
    // A press on the row gives one edit request with the project's name.
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.at(0).at(0).toString(), QString("B"));
    row.findChild<QtMaterialCheckBox *>()->click();
    QVERIFY(row.isChecked());
    // Clicking the check box checks the row without a second edit request.
    QCOMPARE(edit.count(), 1);

    QVERIFY(addProject("B"));
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    QSignalSpy spy(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    // Emitted directly from row 1, B, to see what the page does with the request.
    emit rowsOf(page).at(1)->signalsProjectEdit("B");
    QCOMPARE(spy.count(), 1);
    // The page asks to go to Project Information with the project name as the third argument.
    QCOMPARE(spy.at(0), QList<QVariant>({"Project Information", "Project Information", "B", ""}));
}

void TestProjects::uploadWantsACheckedRow()
{
    QVERIFY(addProject("B"));
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    QSignalSpy spy(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    auto *upload = page.findChild<QtMaterialFlatButton *>("pushButtonUpload");
    upload->click();
    // With no row checked, upload only gives this toast.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("Please select database!"));

    rowsOf(page).at(1)->findChild<QtMaterialCheckBox *>()->click();
    // Checking the box of row 1 makes B the checked project.
    QCOMPARE(page.checkedProjectNames(), QStringList({"B"}));
    QStringList sent;
    // The scripted answer records what the upload dialog was given and rejects it.
    modal.answer<ProjectUploadDlg>([&sent](ProjectUploadDlg &dialog) {
        sent = dialog.projectList;
        return int(QDialog::Rejected);
    });
    upload->click();
    // Forgotten at once, so no other upload dialog in this run is answered by it.
    modal.forget<ProjectUploadDlg>();
    // No new toast once a row is checked.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(sent, QStringList({"B"}));
    // The page also has a download button.
    QVERIFY(page.findChild<QtMaterialFlatButton *>("pushButtonDownload"));
}

void TestProjects::addThroughThePageRebuildsTheList()
{
    PageSettingProject page("Project Setting", "Project Setting", testdisk::disk(), nullptr);
    page.show();
    emit gBroadcastSocket.signalsPageEnter("", "");
    auto *add = page.findChild<QtMaterialFlatButton *>("pushButtonAddProject");

    // A rejected add dialog leaves the list with its single row.
    modal.answer<ProjectAddDlg>([](ProjectAddDlg &) { return int(QDialog::Rejected); });
    add->click();
    QCOMPARE(rowsOf(page).size(), 1);

    // This answer types B and presses Add, as a user would.
    modal.answer<ProjectAddDlg>([](ProjectAddDlg &dialog) {
        dialog.show();
        dialog.nameField()->setText("B");
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        return dialog.result();
    });
    add->click();
    // The list is rebuilt after the accepted add, so QTRY waits for the second row.
    QTRY_COMPARE(rowsOf(page).size(), 2);
    QCOMPARE(rowsOf(page).at(1)->projectName(), QString("B"));
}

void TestProjects::informationShowsTheBounds()
{
    QVERIFY(addProject("B"));
    // B's lower bound is set so its page can be told apart from Home's defaults.
    QVERIFY(setProjectProperty("B", "indoor_temperature_low", "-3"));
    PageSettingProjectInformation page("Project Information", "Project Information", nullptr);
    page.show();
    auto *low = page.findChild<QtMaterialLineEdit *>("lineEditLow");
    auto *high = page.findChild<QtMaterialLineEdit *>("lineEditHigh");
    auto *name = page.findChild<QtMaterialLineEdit *>("lineEditName");
    // The name field is shown but cannot be edited.
    QVERIFY(!name->isEnabled());

    // The project name travels as the first argument of the enter signal.
    emit gBroadcastSocket.signalsPageEnter("Home", "");
    QCOMPARE(name->text(), QString("Home"));
    // Home still has the defaults 20 and 35.
    QCOMPARE(low->text(), QString("20"));
    QCOMPARE(high->text(), QString("35"));
    emit gBroadcastSocket.signalsPageEnter("B", "");
    QCOMPARE(low->text(), QString("-3"));
    // An unlisted project shows its name with both bounds empty.
    emit gBroadcastSocket.signalsPageEnter("Gone", "");
    QCOMPARE(name->text(), QString("Gone"));
    QCOMPARE(low->text(), QString());
    QCOMPARE(high->text(), QString());
}

void TestProjects::informationSave_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    // An empty toast means the bounds are stored and the page goes back to the list.
    QTest::addColumn<QString>("toast"); // empty: stored, back to the list
    // Equal bounds are accepted, so the rule is low not above high.
    QTest::newRow("equal") << "25"
                           << "25"
                           << "";
    QTest::newRow("negative") << "-5"
                              << "10"
                              << "";
    // "020" against "21" is compared as numbers, 20 and 21, and accepted.
    QTest::newRow("leading zero") << "020"
                                  << "21"
                                  << "";
    QTest::newRow("reversed") << "30"
                              << "25"
                              << "Invalid indoor temperature range!";
    // "020" against "19" is refused: as numbers 20 is above 19, though as text "020" sorts before
    // "19".
    QTest::newRow("leading zero reversed") << "020"
                                           << "19"
                                           << "Invalid indoor temperature range!";
    QTest::newRow("empty lower") << ""
                                 << "25"
                                 << "Please input the complete content!";
    QTest::newRow("empty upper") << "20"
                                 << ""
                                 << "Please input the complete content!";
    // A lone minus counts as missing content, not as a number.
    QTest::newRow("lone minus") << "-"
                                << "25"
                                << "Please input the complete content!";
}

void TestProjects::informationSave()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, toast);
    PageSettingProjectInformation page("Project Information", "Project Information", nullptr);
    // Shown and entered with Home, so the save applies to Home.
    page.show();
    emit gBroadcastSocket.signalsPageEnter("Home", "");
    page.findChild<QtMaterialLineEdit *>("lineEditLow")->setText(low);
    page.findChild<QtMaterialLineEdit *>("lineEditHigh")->setText(high);
    // Both spies start after the fields are filled, so they see only what the save does.
    QSignalSpy info(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy navigation(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    page.findChild<QtMaterialFlatButton *>("pushButtonSave")->click();

    QString storedLow;
    QString storedHigh;
    getProjectProperty("Home", "indoor_temperature_low", storedLow);
    getProjectProperty("Home", "indoor_temperature_high", storedHigh);
    if (toast.isEmpty()) {
        QCOMPARE(info.count(), 0);
        // Stored exactly as typed, so "020" stays "020".
        QCOMPARE(storedLow, low);
        QCOMPARE(storedHigh, high);
        QCOMPARE(navigation.count(), 1);
        // One move back to Project Setting, with empty project arguments.
        QCOMPARE(navigation.at(0), QList<QVariant>({"Project Setting", "Project Setting", "", ""}));
    } else {
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.at(0).at(0).toString(), toast);
        // A refused save leaves Home's defaults 20 and 35 in place.
        QCOMPARE(storedLow, QString("20"));
        QCOMPARE(storedHigh, QString("35"));
        // A refused save stays on the page.
        QCOMPARE(navigation.count(), 0);
    }
}

// Builds the application object and runs every private slot in order, with init and cleanup around
// each test.
QTEST_MAIN(TestProjects)
#include "tst_projects.moc"
