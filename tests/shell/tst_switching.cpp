// Switching the network style and the project from the menu bar through their choosers, with the hub
// signals in their order, and the care taken with a project file that is not a project database.

#include "core/databaseinit.h"
#include "core/projectfolders.h"
#include "core/queryhelpers.h"
#include "model/projectswitch.h"
#include "shell/mainwindow.h"
#include "shell/menubar.h"
#include "shell/networkstyledlg.h"
#include "shell/networkstyleitem.h"
#include "shell/orvmessagebox.h"
#include "shell/projectselectdlg.h"
#include "shell/projectselectitem.h"
#include "tests/shell/shelltestpages.h"
#include "tests/support/modalanswers.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/queryreads.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/windowwithcalls.h"

#include <QtTest>

// Drives the menu bar's network and project choices through a window built for each test, answers
// the choosers and message boxes with ModalAnswers, and records in emission order what
// gBroadcastSocket signals and which warnings the station shows.
class TestSwitching : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void styleChangeIsStoredAndReopens();
    void styleUnchanged_data();
    void styleUnchanged();

    void switchToAValidProject();
    void projectUnchanged_data();
    void projectUnchanged();
    void missingDatabaseIsCreatedAfterTheWarning();
    void invalidDatabaseIsKeptAside_data();
    void invalidDatabaseIsKeptAside();
    void failedReplacementStaysOnTheCurrentProject();
    void damagedDatabaseIsKeptAside();
    void newerDatabaseIsNotSwitchedTo();
    void projectHeldByAnotherProgramIsSwitchedToOnceFree_data();
    void projectHeldByAnotherProgramIsSwitchedToOnceFree();

private:
    // Installs the answer for the next ProjectSelectDlg; it is called before the menu signal,
    // because the chooser is answered while the menu's slot runs.
    void pickProject(const QString &name);

    QTemporaryDir home;
    // Built anew in every init and destroyed in cleanup, so each test starts from a newly opened
    // window.
    QScopedPointer<MainWindow> window;
    // Hub signals as text: "project:<name>", "network:0" or "network:1", and "open".
    QStringList hubLog;
    // Texts of every ORVMessageBox answered, in the order shown.
    QStringList warnings;
    // Receiver of the hub connections; deleting it drops them all at once.
    QObject *context = nullptr;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

// The choosers run hidden under their seam: a row is clicked through the base's click signal.
static void click(DynamicWidget *row)
{
    // Stands in for a press on the row, which is how the chooser learns the pick.
    emit row->signalsPressed();
}

void TestSwitching::initTestCase()
{
    testenv::useFreshHome(home);
    // Every message box is accepted and its text kept; the answer stays in force until
    // cleanupTestCase forgets it.
    modal.answer<ORVMessageBox>([this](ORVMessageBox &box) {
        warnings << box.text();
        return int(QDialog::Accepted);
    });
}

void TestSwitching::init()
{
    REQUIRE_PRIVATE_NETWORK();
    useRecordingPages();
    // Removes every project database, so prepareProject makes Home afresh and no test sees
    // another's files.
    QDir(home.path() + "/database").removeRecursively();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    // Adds Second by name only; its folder and file are made just by the tests that need them.
    QVERIFY(addProject("Second"));
    // Connected before the window's own slots, so that the log shows the order of emission even where
    // opening the network reports its outcome from inside the emission of signalsNetworkOpen.
    context = new QObject;
    connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, context,
            [this](QString name) { hubLog << "project:" + name; });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkStateChanged, context,
            [this](bool up) { hubLog << QString("network:%1").arg(up); });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen, context, [this] { hubLog << "open"; });
    window.reset(new WindowWithCalls({}, {}, {20, 20}));
    // The window's first opening of the network reports its login a tick later; it must not land in the log
    // of the switch under test.
    QTRY_VERIFY(hubLog.contains("network:1"));
    // From here on, tests compare only what their own action sends and warns of.
    hubLog.clear();
    warnings.clear();
}

void TestSwitching::cleanup()
{
    // Deleted first, so that the window's teardown and the shutDown below emit into no log.
    delete context;
    context = nullptr;
    window.reset();
    modal.forget<NetworkStyleDlg>();
    modal.forget<ProjectSelectDlg>();
    testpages::table().resetCreators();
    // Closes the broadcast socket, so the next test's window starts from a closed socket.
    gBroadcastSocket.shutDown();
}

void TestSwitching::cleanupTestCase()
{
    modal.forget<ORVMessageBox>();
    gDatabase.close();
}

void TestSwitching::styleChangeIsStoredAndReopens()
{
    // Minus one tells a chooser that was never opened apart from one opened on style 0.
    int preset = -1;
    modal.answer<NetworkStyleDlg>([&preset](NetworkStyleDlg &dialog) {
        preset = dialog.netStyle;
        const QList<NetworkStyleItem *> rows = dialog.findChildren<NetworkStyleItem *>();
        // Any offer other than three rows with the first one selected makes the answer reject, so
        // the checks below fail.
        if (rows.size() != 3 || !rows.at(0)->isSelected())
            return int(QDialog::Rejected);
        // Clicking the third row picks style 2: rows are counted from 0, matching gNetworkType and
        // the stored "2".
        click(rows.at(2));
        // The click has already set the dialog's result, and that result is returned as the
        // chooser's answer.
        return dialog.result();
    });
    emit window->menu()->signalsNetworkSetting();
    QCOMPARE(preset, 0);
    QCOMPARE(gNetworkType.load(), 2);
    QString stored;
    getProjectProperty("Home", "network_type", stored);
    QCOMPARE(stored, QString("2"));
    // Only the first two entries are fixed, because a login reported later may add more.
    QVERIFY(hubLog.size() >= 2);
    QCOMPARE(hubLog.mid(0, 2), QStringList({"network:0", "open"}));
}

void TestSwitching::styleUnchanged_data()
{
    // pickSame clicks the first row, the style already in force; otherwise the chooser is closed.
    QTest::addColumn<bool>("pickSame");
    QTest::newRow("same style picked") << true;
    QTest::newRow("closed") << false;
}

void TestSwitching::styleUnchanged()
{
    QFETCH(bool, pickSame);
    modal.answer<NetworkStyleDlg>([pickSame](NetworkStyleDlg &dialog) {
        if (!pickSame)
            return int(QDialog::Rejected);
        click(dialog.findChildren<NetworkStyleItem *>().at(0));
        return dialog.result();
    });
    emit window->menu()->signalsNetworkSetting();
    // Either way nothing is changed or reopened: style 0 stays both in memory and in the Home
    // property.
    QCOMPARE(gNetworkType.load(), 0);
    QVERIFY(hubLog.isEmpty());
    QString stored;
    getProjectProperty("Home", "network_type", stored);
    QCOMPARE(stored, QString("0"));
}

void TestSwitching::pickProject(const QString &name)
{
    modal.answer<ProjectSelectDlg>([name](ProjectSelectDlg &dialog) {
        // An empty name answers as a closed chooser.
        if (name.isEmpty())
            return int(QDialog::Rejected);
        // Rows whose project name does not match are left alone; with no match, the dialog's own
        // result is returned.
        for (ProjectSelectItem *row : dialog.findChildren<ProjectSelectItem *>()) {
            if (row->projectName() == name)
                click(row);
        }
        return dialog.result();
    });
}

void TestSwitching::switchToAValidProject()
{
    const QString homePath = ProjectSwitch::databasePath("Home");
    const QString secondPath = ProjectSwitch::databasePath("Second");
    QDir().mkpath(projectFolderPath("Second"));
    // createDatabaseTables leaves gDatabase on the file it made: the panel row goes into Second,
    // as the query after the switch shows, and the next call brings the connection back to Home.
    createDatabaseTables(secondPath);
    QVERIFY(gDatabase.execSql("insert into tbl_panel(panel_id,subnet_id,device_id,room_id)values(1,2,3,4)"));
    createDatabaseTables(homePath);
    // Second's own network style, which the switch must load in place of Home's 0.
    QVERIFY(setProjectProperty("Second", "network_type", "1"));

    pickProject("Second");
    emit window->menu()->signalsProjectSetting("Home");
    QVERIFY(warnings.isEmpty());
    // The order a switch keeps: the project change, then the network taken down, then opened
    // again.
    QCOMPARE(hubLog.mid(0, 3), QStringList({"project:Second", "network:0", "open"}));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Second"));
    QCOMPARE(gDatabase.databaseName(), secondPath);
    QVERIFY(queryHasRecord("select * from tbl_panel where panel_id=1"));
    QCOMPARE(gNetworkType.load(), 1);
}

void TestSwitching::projectUnchanged_data()
{
    QTest::addColumn<QString>("pick");
    // Picking the current project must act like closing the chooser.
    QTest::newRow("current project picked") << "Home";
    QTest::newRow("closed") << "";
}

void TestSwitching::projectUnchanged()
{
    QFETCH(QString, pick);
    const QString before = gDatabase.databaseName();
    pickProject(pick);
    emit window->menu()->signalsProjectSetting("Home");
    QVERIFY(hubLog.isEmpty());
    QVERIFY(warnings.isEmpty());
    QCOMPARE(gDatabase.databaseName(), before);
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    // No switch took place, so nothing was made on disk for Second.
    QVERIFY(!QFileInfo::exists(projectFolderPath("Second")));
}

void TestSwitching::missingDatabaseIsCreatedAfterTheWarning()
{
    // A device in Home, to show that the new database copies none of it.
    QVERIFY(gDatabase.execSql("insert into tbl_panel(panel_id,subnet_id,device_id,room_id)values(1,2,3,4)"));
    pickProject("Second");
    emit window->menu()->signalsProjectSetting("Home");
    // Second has no database at all, yet the same format warning as for a damaged file comes
    // first.
    QCOMPARE(warnings, QStringList({"Illegally formatted databases,the database will be formatted!"}));
    const QString secondPath = ProjectSwitch::databasePath("Second");
    QCOMPARE(gDatabase.databaseName(), secondPath);
    QVERIFY(isProjectDatabase(secondPath));
    // An emptied copy of the current project: vocabularies yes, the other project's devices no.
    QVERIFY(!queryHasRecord("select * from tbl_panel"));
    QVERIFY(queryHasRecord("select * from tbl_message_status"));
    // A file that did not exist leaves no backup behind.
    QVERIFY(!QFileInfo::exists(secondPath + ".invalid"));
    QCOMPARE(hubLog.mid(0, 3), QStringList({"project:Second", "network:0", "open"}));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Second"));
}

static bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

static QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened, so comparisons against content then
    // fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSwitching::invalidDatabaseIsKeptAside_data()
{
    QTest::addColumn<int>("earlierBackups");
    QTest::addColumn<QString>("suffix");
    // With no earlier backup the unreadable file becomes ".invalid"; with ".invalid" and
    // ".invalid-2" taken, it becomes ".invalid-3".
    QTest::newRow("first backup") << 0 << ".invalid";
    QTest::newRow("two kept already") << 2 << ".invalid-3";
}

void TestSwitching::invalidDatabaseIsKeptAside()
{
    QFETCH(int, earlierBackups);
    QFETCH(QString, suffix);
    const QString secondPath = ProjectSwitch::databasePath("Second");
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    const QByteArray content("somebody's notes, not a database");
    // Second's database file holds plain text, which is not a project database.
    QVERIFY(writeFile(secondPath, content));
    if (earlierBackups >= 1)
        QVERIFY(writeFile(secondPath + ".invalid", "older"));
    if (earlierBackups >= 2)
        QVERIFY(writeFile(secondPath + ".invalid-2", "older still"));

    pickProject("Second");
    emit window->menu()->signalsProjectSetting("Home");
    QCOMPARE(warnings.size(), 1);
    // The set-aside file keeps the original bytes, and earlier backups are not overwritten.
    QCOMPARE(readFile(secondPath + suffix), content);
    if (earlierBackups >= 1)
        QCOMPARE(readFile(secondPath + ".invalid"), QByteArray("older"));
    // A fresh database takes the original name and is the one opened.
    QVERIFY(isProjectDatabase(secondPath));
    QCOMPARE(gDatabase.databaseName(), secondPath);
    QCOMPARE(hubLog.mid(0, 3), QStringList({"project:Second", "network:0", "open"}));
}

void TestSwitching::failedReplacementStaysOnTheCurrentProject()
{
    const QString homePath = ProjectSwitch::databasePath("Home");
    const QString secondPath = ProjectSwitch::databasePath("Second");
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    const QByteArray content("not a database either");
    QVERIFY(writeFile(secondPath, content));
    // Without the current project's database there is nothing to make the new one from.
    gDatabase.close();
    // Closed first so the file can be moved while no connection holds it; the rename is undone at
    // the end.
    QVERIFY(QFile::rename(homePath, homePath + ".away"));
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);

    pickProject("Second");
    emit window->menu()->signalsProjectSetting("Home");
    // The warning comes before the attempt, so it is still shown once.
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(toast.size(), 1);
    QCOMPARE(toast.at(0).at(0).toString(), QString("The database of the project could not be formatted!"));
    // No hub signal, because the station never left Home, and Second's file is neither replaced
    // nor set aside.
    QVERIFY(hubLog.isEmpty());
    QCOMPARE(readFile(secondPath), content);
    QVERIFY(!QFileInfo::exists(secondPath + ".invalid"));
    QCOMPARE(gDatabase.databaseName(), homePath);
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    // Puts Home's database back for the tests that follow, removing any file that now stands at
    // its path.
    gDatabase.close();
    QFile::remove(homePath);
    QVERIFY(QFile::rename(homePath + ".away", homePath));
}

void TestSwitching::damagedDatabaseIsKeptAside()
{
    // A project database cut short: its first pages are intact, so only a read of the whole file shows it.
    const QString secondPath = ProjectSwitch::databasePath("Second");
    const QString homePath = ProjectSwitch::databasePath("Home");
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    createDatabaseTables(secondPath);
    gDatabase.close();
    // Cuts the file to 8 KiB (8192 bytes) with the connection closed; the cut bytes are kept to
    // compare with the backup.
    QVERIFY(QFile::resize(secondPath, 8 * 1024));
    const QByteArray cut = readFile(secondPath);
    // Makes Home the current database again before the switch.
    createDatabaseTables(homePath);

    pickProject("Second");
    emit window->menu()->signalsProjectSetting("Home");
    QCOMPARE(warnings, QStringList({"Illegally formatted databases,the database will be formatted!"}));
    QCOMPARE(readFile(secondPath + ".invalid"), cut);
    QVERIFY(isProjectDatabase(secondPath));
    QCOMPARE(gDatabase.databaseName(), secondPath);
    QCOMPARE(hubLog.mid(0, 3), QStringList({"project:Second", "network:0", "open"}));
}

void TestSwitching::newerDatabaseIsNotSwitchedTo()
{
    const QString homePath = ProjectSwitch::databasePath("Home");
    const QString secondPath = ProjectSwitch::databasePath("Second");
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    createDatabaseTables(secondPath);
    // Marks Second as written by a newer station: the toast below names 3.10 against the supported
    // 3.08.
    QVERIFY(gDatabase.execSql("update tbl_version set version='3.10'"));
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                              "values(0,'A-1-101','master','on','2001-01-01 00:00:00')"));
    gDatabase.close();
    // The whole file, to show that it is left byte for byte.
    const QByteArray before = readFile(secondPath);
    createDatabaseTables(homePath);
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);

    pickProject("Second");
    emit window->menu()->signalsProjectSetting("Home");
    // Nothing to warn of: the file is not formatted, and the station stays where it was.
    QVERIFY(warnings.isEmpty());
    // The refusal comes only as a toast: one signalsInformation, no warning and no hub signal.
    QCOMPARE(toast.size(), 1);
    QCOMPARE(toast.at(0).at(0).toString(),
             QString("The database of the project \"Second\" has version 3.10, written by a newer station; this "
                     "station supports version 3.08. The file is left as it is."));
    QVERIFY(hubLog.isEmpty());
    QCOMPARE(gDatabase.databaseName(), homePath);
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    QCOMPARE(readFile(secondPath), before);
    QVERIFY(!QFileInfo::exists(secondPath + ".invalid"));
}

void TestSwitching::projectHeldByAnotherProgramIsSwitchedToOnceFree_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("lacksATable");
    // Reading or writing, another program lets the station read the file but not write it; holding it exclusively,
    // not even read it. A file that lacks a table needs a write before it can be used.
    QTest::newRow("exclusive") << "exclusive" << false;
    QTest::newRow("read, file lacking a table") << "read" << true;
    QTest::newRow("reserved, file lacking a table") << "reserved" << true;
}

void TestSwitching::projectHeldByAnotherProgramIsSwitchedToOnceFree()
{
    QFETCH(QString, lock);
    QFETCH(bool, lacksATable);
    setProjectLockWait(300, 20);
    const QString homePath = ProjectSwitch::databasePath("Home");
    const QString secondPath = ProjectSwitch::databasePath("Second");
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    createDatabaseTables(secondPath);
    // A panel row that must be found in Second once the switch is done.
    QVERIFY(gDatabase.execSql("insert into tbl_panel(panel_id,subnet_id,device_id,room_id)values(1,2,3,4)"));
    if (lacksATable)
        QVERIFY(gDatabase.execSql("drop table tbl_master"));
    gDatabase.close();
    const QByteArray before = readFile(secondPath);
    createDatabaseTables(homePath);

    // Holds Second's file with the row's kind of lock until the pointer is reset further down.
    QScopedPointer<OtherProgram> other(new OtherProgram(secondPath));
    if (lock == "exclusive")
        QVERIFY(other->holdExclusive());
    else if (lock == "read")
        QVERIFY(other->holdRead("tbl_panel"));
    else
        QVERIFY(other->holdReserved());
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    pickProject("Second");
    emit window->menu()->signalsProjectSetting("Home");

    // A busy file is no damaged one: nobody is warned of formatting, and it is neither set aside nor changed. The
    // station stays on its project and says why.
    QVERIFY(warnings.isEmpty());
    // On failure the whole log is printed; no project change may appear in it while the file is
    // held.
    QVERIFY2(!hubLog.join(' ').contains("project:"), qPrintable(hubLog.join(' ')));
    QCOMPARE(gDatabase.databaseName(), homePath);
    // A write succeeds, so Home is still open for writing and not merely named.
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('still home',1)"));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    QCOMPARE(readFile(secondPath), before);
    QVERIFY(!QFileInfo::exists(secondPath + ".invalid"));
    QVERIFY(!toast.isEmpty());
    const QString refusal = toast.last().at(0).toString();
    QVERIFY2(refusal.startsWith("The project \"Second\" is in use by another program"), qPrintable(refusal));
    // The refused switch is remembered for when the file comes free.
    QCOMPARE(ProjectSwitch::projectOpenedWhenFree(), QString("Second"));

    // Once the other program lets go, the switch asked for is done on its own.
    toast.clear();
    // Releasing the lock is what lets the remembered switch go ahead, with no further menu action.
    other.reset();
    // (A login of the window's network may report in between; the switch's own signals come in their order.)
    QTRY_VERIFY(hubLog.contains("project:Second"));
    // The switch's three entries are read starting at the project change.
    QCOMPARE(hubLog.mid(hubLog.indexOf("project:Second"), 3), QStringList({"project:Second", "network:0", "open"}));
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Second"));
    QCOMPARE(gDatabase.databaseName(), secondPath);
    QVERIFY(queryHasRecord("select * from tbl_panel where panel_id=1"));
    // In the lacking rows the table is back, so the switch wrote to the file once it could.
    QVERIFY(gDatabase.isTableExist("tbl_master"));
    // Once done, the pending switch is cleared.
    QVERIFY(ProjectSwitch::projectOpenedWhenFree().isEmpty());
    QVERIFY(!toast.isEmpty());
    // The first toast after the release announces the project as open.
    QCOMPARE(toast.first().at(0).toString(), QString("The project \"Second\" is open now."));
    QVERIFY(warnings.isEmpty());
}

QTEST_MAIN(TestSwitching)
#include "tst_switching.moc"
