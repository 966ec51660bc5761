// The menu bar: display modes, entries, page history and Back, the settings lock and the network icon.

#include "shell/menubar.h"
#include "shell/unlockdlg.h"

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "resources/stationresources.h"
#include "tests/support/modalanswers.h"
#include "tests/support/testenv.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

using Request = QStringList; // id, name, prm1, prm2

// Registers the list-of-string-lists type with Qt's meta-type system so that addColumn and QFETCH
// can carry a whole sequence of page reports as one column in historyAndBack_data.
Q_DECLARE_METATYPE(QList<QStringList>)

class TestMenuBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsInHomeMode();
    void homeModeSwapsTheEntries();
    void entriesRequestTheirPages_data();
    void entriesRequestTheirPages();
    void projectAndNetworkEntriesGoToTheWindow();
    void minimiseAndExitGoToTheWindow();
    void titleShowsTheReportedName();

    void historyAndBack_data();
    void historyAndBack();
    void backOnTheFirstEntryDoesNothing();
    void revisitCutsTheHistory();
    void moodsInformationLeavingTheHistory();
    void pageBackSignalActsAsBack();

    void settingAsksForThePasswordOnce();
    void cancelledUnlockOpensNothing();
    void relockAfterTheInterval();
    void settingRunsTheRealUnlockDialog();

    void networkIcon_data();
    void networkIcon();

private:
    // Stands in for a page announcing that it is now shown: it emits the page-current signal that
    // the bar listens to.
    void report(const QStringList &page);
    // Every page request any bar sends through the broadcast socket, in order, as four strings:
    // id, name, prm1, prm2.
    QList<QStringList> requests;
    // Lives for the whole run, so the fresh home directory stays on disk until the test object is
    // destroyed.
    QTemporaryDir home;
    // unlockRuns counts how often the unlock hook ran, and unlockAnswer is the dialog result it
    // returns; init resets both before each test.
    int unlockRuns = 0;
    int unlockAnswer = QDialog::Accepted;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

// Runs once per run, so the page-request connection is made only once. Each test therefore starts
// by clearing requests in init instead of reconnecting, and a request from any bar instance lands
// in the same list.
void TestMenuBar::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged, this,
            [this](QString id, QString name, QString prm1, QString prm2) {
                requests << QStringList({id, name, prm1, prm2});
            });
}

// Runs before each test. It reinstalls the default unlock hook because
// settingRunsTheRealUnlockDialog registers its own hook in its place.
void TestMenuBar::init()
{
    requests.clear();
    unlockRuns = 0;
    unlockAnswer = QDialog::Accepted;
    // Whenever an UnlockDlg is shown, this hook plays the user: it counts the run and hands back
    // unlockAnswer as the dialog's result, with no typing.
    modal.answer<UnlockDlg>([this](UnlockDlg &) {
        ++unlockRuns;
        return unlockAnswer;
    });
}

// Drops the hook after each test so that one test's unlock answer cannot leak into the next.
void TestMenuBar::cleanup()
{
    modal.forget<UnlockDlg>();
}

void TestMenuBar::report(const QStringList &page)
{
    // QStringList::value returns an empty string past the end, so a shorter list is padded. For
    // example, {"Home"} is reported as "Home", "", "", "".
    emit gBroadcastSocket.signalsPageCurrent(page.value(0), page.value(1), page.value(2), page.value(3));
}

// Finds a bar entry by object name. Q_ASSERT stops a debug build on a misspelt name; a release
// build gets a null pointer back.
static QtMaterialLabel *label(MenuBar &bar, const char *name)
{
    auto *found = bar.findChild<QtMaterialLabel *>(name);
    Q_ASSERT(found);
    return found;
}

static void press(QtMaterialLabel *label)
{
    // Clicks at (2, 2) so the point falls inside even the smallest entry, for example the 24×24
    // setting icon.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

// A fresh bar should be 30 pixels tall on black and in home mode. Project, logo, message and log
// are shown, while the navigation entries are hidden. Network and setting are shown, the bar is
// locked and its history is empty.
void TestMenuBar::startsInHomeMode()
{
    MenuBar bar(nullptr);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.height(), 30);
    QCOMPARE(bar.palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(bar.isHomeMode());
    for (const char *name : {"labelProjectIcon", "labelProject", "labelLogo", "labelMessage", "labelLog"})
        QVERIFY2(label(bar, name)->isVisible(), name);
    for (const char *name : {"labelBack", "labelTitle", "labelHome", "labelRooms"})
        QVERIFY2(!label(bar, name)->isVisible(), name);
    for (const char *name : {"labelNetwork", "labelSetting"})
        QVERIFY2(label(bar, name)->isVisible(), name);
    QCOMPARE(label(bar, "labelLogo")->size(), QSize(44, 16));
    QCOMPARE(label(bar, "labelSetting")->size(), QSize(24, 24));
    QVERIFY(!label(bar, "labelSetting")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(label(bar, "labelNetwork")->toolTip(), QString("Local Network"));
    QVERIFY(!bar.isUnlocked());
    QVERIFY(bar.pageHistory().isEmpty());
}

void TestMenuBar::homeModeSwapsTheEntries()
{
    MenuBar bar(nullptr);
    bar.show();
    // Leaving home mode swaps the two entry sets; the network entry stays visible in both modes.
    bar.setHomeMode(false);
    for (const char *name : {"labelProjectIcon", "labelProject", "labelLogo", "labelMessage", "labelLog"})
        QVERIFY2(!label(bar, name)->isVisible(), name);
    for (const char *name : {"labelBack", "labelTitle", "labelHome", "labelRooms", "labelNetwork"})
        QVERIFY2(label(bar, name)->isVisible(), name);
    bar.setHomeMode(true);
    QVERIFY(label(bar, "labelLog")->isVisible());
    QVERIFY(!label(bar, "labelRooms")->isVisible());
}

// Each row pairs an entry's object name with the page id it should request. The expected request
// repeats the id as the name and leaves both parameters empty.
void TestMenuBar::entriesRequestTheirPages_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("id");
    QTest::newRow("message") << "labelMessage"
                             << "Message";
    QTest::newRow("log") << "labelLog"
                         << "Log";
    QTest::newRow("home") << "labelHome"
                          << "Home";
    QTest::newRow("rooms") << "labelRooms"
                           << "Rooms";
}

void TestMenuBar::entriesRequestTheirPages()
{
    QFETCH(QString, entry);
    QFETCH(QString, id);
    MenuBar bar(nullptr);
    // The temporary QByteArray from toLatin1 lives until the end of the full expression, so
    // constData stays valid while label searches.
    press(label(bar, entry.toLatin1().constData()));
    QCOMPARE(requests, QList<QStringList>({{id, id, "", ""}}));
}

// The project name arrives by the project-state signal. The project label and its icon both emit
// the project-setting signal with that name, and network emits its own signal. None of the three
// sends a page request.
void TestMenuBar::projectAndNetworkEntriesGoToTheWindow()
{
    MenuBar bar(nullptr);
    QSignalSpy project(&bar, &MenuBar::signalsProjectSetting);
    QSignalSpy network(&bar, &MenuBar::signalsNetworkSetting);
    emit gBroadcastSocket.signalsProjectStateChanged("Hotel A");
    QCOMPARE(label(bar, "labelProject")->text(), QString("Hotel A"));
    press(label(bar, "labelProject"));
    press(label(bar, "labelProjectIcon"));
    QCOMPARE(project.count(), 2);
    QCOMPARE(project.at(0).at(0).toString(), QString("Hotel A"));
    press(label(bar, "labelNetwork"));
    QCOMPARE(network.count(), 1);
    QVERIFY(requests.isEmpty());
}

void TestMenuBar::minimiseAndExitGoToTheWindow()
{
    MenuBar bar(nullptr);
    QSignalSpy minimise(&bar, &MenuBar::signalsMinimize);
    QSignalSpy closed(&bar, &MenuBar::signalsClosed);
    auto *minimiseButton = bar.findChild<QtMaterialIconButton *>("pushButtonMinimize");
    auto *exitButton = bar.findChild<QtMaterialIconButton *>("pushButtonExit");
    QVERIFY(minimiseButton && exitButton);
    QCOMPARE(minimiseButton->iconSize(), QSize(24, 24));
    QCOMPARE(minimiseButton->toolTip(), QString("Minimize"));
    QCOMPARE(exitButton->toolTip(), QString("Exit"));
    // Minimise and exit are separate: clicking minimise must not also emit the closed signal.
    minimiseButton->click();
    QCOMPARE(minimise.count(), 1);
    QCOMPARE(closed.count(), 0);
    exitButton->click();
    QCOMPARE(closed.count(), 1);
}

void TestMenuBar::titleShowsTheReportedName()
{
    MenuBar bar(nullptr);
    // The title shows the name field ("A-1-101"), not the id, while currentPage keeps the reported
    // parameters.
    report({"Operate Room", "A-1-101", "3", "1"});
    QCOMPARE(label(bar, "labelTitle")->text(), QString("A-1-101"));
    QCOMPARE(bar.currentPage().prm1, QString("3"));
}

// visits are reported in order, history is the expected list of ids, and back is the single
// request Back should send, with an empty list meaning none.
void TestMenuBar::historyAndBack_data()
{
    QTest::addColumn<QList<QStringList>>("visits");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QStringList>("back");

    // Plain chain: Back from the operate-room page re-requests Rooms with empty parameters.
    QTest::newRow("rooms, operate room") << QList<QStringList>{{"Home", "Home", "", ""},
                                                               {"Rooms", "Rooms", "", ""},
                                                               {"Operate Room", "A-1-101", "3", "1"}}
                                         << QStringList{"Home", "Rooms", "Operate Room"}
                                         << QStringList{"Rooms", "Rooms", "", ""};
    QTest::newRow("settings tree") << QList<QStringList>{{"Home", "Home", "", ""},
                                                         {"Setting", "Setting", "", ""},
                                                         {"Project Setting", "Project Setting", "", ""},
                                                         {"Project Information", "Project Information", "Hotel A", ""}}
                                   << QStringList{"Home", "Setting", "Project Setting", "Project Information"}
                                   << QStringList{"Project Setting", "Project Setting", "", ""};
    // The room editor is re-requested with prm2 "0" instead of the reported "1", while prm1 "5" is
    // kept.
    QTest::newRow("edit room keeps its state")
        << QList<QStringList>{{"Home", "Home", "", ""},
                              {"Rooms Manager", "Rooms Manager", "", ""},
                              {"Edit Room", "Edit Room", "5", "1"},
                              {"Light Information", "Light Information", "2", "5"}}
        << QStringList{"Home", "Rooms Manager", "Edit Room", "Light Information"}
        << QStringList{"Edit Room", "Edit Room", "5", "0"};
    // The history id ("Template Light Information") may differ from the reported name ("Light
    // Information"). Back still returns to the template editor with prm2 "0".
    QTest::newRow("edit template keeps its state")
        << QList<QStringList>{{"Home", "Home", "", ""},
                              {"Edit Template", "Edit Template", "7", "1"},
                              {"Template Light Information", "Light Information", "1", "7"}}
        << QStringList{"Home", "Edit Template", "Template Light Information"}
        << QStringList{"Edit Template", "Edit Template", "7", "0"};
    // Going back from the 3D view reopens the operate-room page with prm2 "0", keeping its name
    // "A-1-101" and prm1 "3".
    QTest::newRow("operate room keeps its tabs") << QList<QStringList>{{"Home", "Home", "", ""},
                                                                       {"Operate Room", "A-1-101", "3", "1"},
                                                                       {"Operate Room 3D View", "A-1-101", "3", ""}}
                                                 << QStringList{"Home", "Operate Room", "Operate Room 3D View"}
                                                 << QStringList{"Operate Room", "A-1-101", "3", "0"};
    // Reporting Rooms cuts Setting and About out of the history, leaving Home and Rooms, so Back
    // requests Home.
    QTest::newRow("rooms resets to home") << QList<QStringList>{{"Home", "Home", "", ""},
                                                                {"Setting", "Setting", "", ""},
                                                                {"About", "About", "", ""},
                                                                {"Rooms", "Rooms", "", ""}}
                                          << QStringList{"Home", "Rooms"} << QStringList{"Home", "Home", "", ""};
    // With no Home in the history, reporting Log leaves only Log. With a single entry, Back sends
    // nothing.
    QTest::newRow("reset without home") << QList<QStringList>{{"Lighting", "Lighting", "", ""}, {"Log", "Log", "", ""}}
                                        << QStringList{"Log"} << QStringList();
}

// Reports every visit, checks the history ids, then presses Back and the title in turn. Each press
// is expected to send exactly the same single request.
void TestMenuBar::historyAndBack()
{
    QFETCH(QList<QStringList>, visits);
    QFETCH(QStringList, history);
    QFETCH(QStringList, back);
    MenuBar bar(nullptr);
    for (const QStringList &visit : visits)
        report(visit);
    QStringList ids;
    for (const pageRecord &entry : bar.pageHistory())
        ids << entry.id;
    QCOMPARE(ids, history);
    // The newest history entry must be the page currently shown.
    QCOMPARE(bar.pageHistory().last().id, bar.currentPage().id);

    press(label(bar, "labelBack"));
    if (back.isEmpty())
        QVERIFY(requests.isEmpty());
    else
        QCOMPARE(requests, QList<QStringList>({back}));

    // The page title is the other half of Back.
    requests.clear();
    press(label(bar, "labelTitle"));
    if (back.isEmpty())
        QVERIFY(requests.isEmpty());
    else
        QCOMPARE(requests, QList<QStringList>({back}));
}

// Back sends nothing both before any report and when the history holds one entry.
void TestMenuBar::backOnTheFirstEntryDoesNothing()
{
    MenuBar bar(nullptr);
    press(label(bar, "labelBack")); // nothing reported yet
    report({"Home", "Home", "", ""});
    press(label(bar, "labelBack"));
    QVERIFY(requests.isEmpty());
}

// Reporting an id already in the history cuts back to that entry instead of appending. Five
// reports leave three entries: Home, Rooms Manager and Edit Room. The last entry takes the newer
// prm2 "0".
void TestMenuBar::revisitCutsTheHistory()
{
    MenuBar bar(nullptr);
    report({"Home", "Home", "", ""});
    report({"Rooms Manager", "Rooms Manager", "", ""});
    report({"Edit Room", "Edit Room", "5", "1"});
    report({"Light Information", "Light Information", "2", "5"});
    // The light page's Save goes back to the room editor by a fresh request.
    report({"Edit Room", "Edit Room", "5", "0"});
    QCOMPARE(bar.pageHistory().size(), 3);
    QCOMPARE(bar.pageHistory().last().prm2, QString("0"));

    // Walking Back step by step ends on the first entry.
    press(label(bar, "labelBack"));
    QCOMPARE(requests.last(), QStringList({"Rooms Manager", "Rooms Manager", "", ""}));
    // Back only sends a request; echoing it as a report is what shortens the history, here from 3
    // to 2 and then to 1.
    report(requests.last());
    press(label(bar, "labelBack"));
    QCOMPARE(requests.last(), QStringList({"Home", "Home", "", ""}));
    report(requests.last());
    QCOMPARE(bar.pageHistory().size(), 1);
    // At one entry Back adds nothing, so requests still holds the two earlier Back requests.
    press(label(bar, "labelBack"));
    QCOMPARE(requests.size(), 2);
}

// The remove signal fires on each report while Moods Information is absent from the history. The
// count goes 1 after Home and 2 after Edit Room. It stays at 2 while Moods Information and Diy
// Command are in the history, including when Moods Information is revisited. It reaches 3 once the
// Edit Room report cuts Moods Information out.
void TestMenuBar::moodsInformationLeavingTheHistory()
{
    MenuBar bar(nullptr);
    QSignalSpy removed(&gBroadcastSocket, &BroadcastSocket::signalsPageRemoveMoodsInformation);
    report({"Home", "Home", "", ""});
    QCOMPARE(removed.count(), 1); // emitted on every report while the page is absent
    report({"Edit Room", "Edit Room", "5", "1"});
    QCOMPARE(removed.count(), 2);
    report({"Moods Information", "Moods Information", "1-5", "1"});
    QCOMPARE(removed.count(), 2);
    report({"Diy Command", "Diy Command", "1", "5"});
    QCOMPARE(removed.count(), 2);
    press(label(bar, "labelBack"));
    // Moods Information is re-requested with its reported parameters unchanged, unlike Edit Room
    // below, whose prm2 becomes "0".
    QCOMPARE(requests.last(), QStringList({"Moods Information", "Moods Information", "1-5", "1"}));
    report(requests.last());
    QCOMPARE(removed.count(), 2);
    press(label(bar, "labelBack"));
    QCOMPARE(requests.last(), QStringList({"Edit Room", "Edit Room", "5", "0"}));
    report(requests.last());
    QCOMPARE(removed.count(), 3);
}

void TestMenuBar::pageBackSignalActsAsBack()
{
    MenuBar bar(nullptr);
    report({"Home", "Home", "", ""});
    report({"Rooms", "Rooms", "", ""});
    // The page-back signal acts like pressing Back; with Home and Rooms in the history it requests
    // Home.
    emit gBroadcastSocket.signalsPageBack(12);
    QCOMPARE(requests, QList<QStringList>({{"Home", "Home", "", ""}}));
}

// The first setting press runs the unlock hook once, unlocks, and starts a relock timer of 180000
// ms. A second press while unlocked skips the dialog, and both presses request the Setting page.
void TestMenuBar::settingAsksForThePasswordOnce()
{
    MenuBar bar(nullptr);
    press(label(bar, "labelSetting"));
    QCOMPARE(unlockRuns, 1);
    QVERIFY(bar.isUnlocked());
    QVERIFY(bar.isRelockTimerActive());
    QCOMPARE(bar.relockIntervalMs(), 180000);
    press(label(bar, "labelSetting"));
    QCOMPARE(unlockRuns, 1);
    const QStringList setting = {"Setting", "Setting", "", ""};
    QCOMPARE(requests, QList<QStringList>({setting, setting}));
}

void TestMenuBar::cancelledUnlockOpensNothing()
{
    MenuBar bar(nullptr);
    // A rejected dialog leaves the bar locked with no timer running, and no Setting request is
    // sent.
    unlockAnswer = QDialog::Rejected;
    press(label(bar, "labelSetting"));
    QCOMPARE(unlockRuns, 1);
    QVERIFY(!bar.isUnlocked());
    QVERIFY(!bar.isRelockTimerActive());
    QVERIFY(requests.isEmpty());
}

void TestMenuBar::relockAfterTheInterval()
{
    MenuBar bar(nullptr);
    // Shortens the relock window to 100 ms so that QTRY below can wait up to 1000 ms for the lock
    // to return. After relock the next press asks again, giving two runs and three Setting
    // requests in total.
    bar.setRelockInterval(100);
    press(label(bar, "labelSetting"));
    QVERIFY(bar.isUnlocked());
    // A second press inside the window does not ask again.
    press(label(bar, "labelSetting"));
    QCOMPARE(unlockRuns, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!bar.isUnlocked(), 1000);
    QVERIFY(!bar.isRelockTimerActive());
    press(label(bar, "labelSetting"));
    QCOMPARE(unlockRuns, 2);
    QCOMPARE(requests.size(), 3);
}

void TestMenuBar::settingRunsTheRealUnlockDialog()
{
    // The dialog the bar builds checks the lock password itself; the hook only types and presses.
    gLockPassword = "qmv315";
    QStringList typed;
    modal.answer<UnlockDlg>([&](UnlockDlg &dialog) {
        for (const QString &entry : {QString("QMV315"), QString("qmv315")}) {
            typed << entry;
            dialog.passwordField()->setText(entry);
            dialog.findChild<QAbstractButton *>("pushButtonOk")->click();
            // A wrong entry leaves the result not Accepted, so the loop tries the next entry. It
            // stops at the first accepted one, which is why exactly two entries are typed.
            if (dialog.result() == QDialog::Accepted)
                break;
        }
        // The hook's return value is used as the dialog's result, so the bar sees the outcome of
        // the real password check.
        return dialog.result();
    });
    MenuBar bar(nullptr);
    press(label(bar, "labelSetting"));
    QCOMPARE(typed, QStringList({"QMV315", "qmv315"}));
    QVERIFY(bar.isUnlocked());
    QCOMPARE(requests, QList<QStringList>({{"Setting", "Setting", "", ""}}));
}

// style is the value put into gNetworkType: 0 local network, 1 cloud server, 2 DNS server. up
// selects the "-active" picture. An unknown style such as 9 falls back to the local-network icon
// and tooltip.
void TestMenuBar::networkIcon_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("tooltip");
    const QString base = ":/myImages/png/network/icon-connection-";
    QTest::newRow("local down") << 0 << false << base + "localnetwork.png"
                                << "Local Network";
    QTest::newRow("local up") << 0 << true << base + "localnetwork-active.png"
                              << "Local Network";
    QTest::newRow("cloud down") << 1 << false << base + "cloudserver.png"
                                << "Cloud Server";
    QTest::newRow("cloud up") << 1 << true << base + "cloudserver-active.png"
                              << "Cloud Server";
    QTest::newRow("dns down") << 2 << false << base + "dnsserver.png"
                              << "DNS Server";
    QTest::newRow("dns up") << 2 << true << base + "dnsserver-active.png"
                            << "DNS Server";
    QTest::newRow("other style") << 9 << true << base + "localnetwork-active.png"
                                 << "Local Network";
}

void TestMenuBar::networkIcon()
{
    QFETCH(int, style);
    QFETCH(bool, up);
    QFETCH(QString, picture);
    QFETCH(QString, tooltip);
    MenuBar bar(nullptr);
    // The network type is set only around the emit and then put back to 0. The icon is chosen when
    // the state signal arrives, and later tests still see the default.
    gNetworkType = style;
    emit gBroadcastSocket.signalsNetworkStateChanged(up);
    gNetworkType = 0;
    QtMaterialLabel *network = label(bar, "labelNetwork");
    QCOMPARE(network->toolTip(), tooltip);
    // The picture property names the resource path, and the image comparison checks that the shown
    // pixmap really came from that path.
    QCOMPARE(network->property("picture").toString(), picture);
    QVERIFY2(!network->pixmap(Qt::ReturnByValue).isNull(), qPrintable(picture));
    QCOMPARE(network->pixmap(Qt::ReturnByValue).toImage(), QPixmap(picture).toImage());
}

// Creates the application object and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
