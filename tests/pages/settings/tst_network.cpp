// The network settings page: loading, locking and storing the project's network record and MAC history, the
// project switch from its combo box, and the gateway's search, read and write with a simulated gateway on
// loopback, frame for frame.

#include "core/databaseinit.h"
#include "core/hostaddress.h"
#include "core/projectfolders.h"
#include "core/queryhelpers.h"
#include "devicelink/buscommands.h"
#include "materialwidgets/qprogressindicator.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "pages/settings/pagesettingnetwork.h"
#include "resources/stationresources.h"
#include "shell/orvmessagebox.h"
#include "shell/unlockdlg.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/queryreads.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/simulatedgateway.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QtTest>

namespace {

// The gateway's own bus address as SimulatedGateway declares it; replies built with
// makeDeviceFrame come from here, and a reply from another device number is left alone
// (repliesLeftAlone).
constexpr quint8 gatewaySubnet = SimulatedGateway::subnet;
constexpr quint8 gatewayDevice = SimulatedGateway::device;

// With its defaults this builds a search frame the page takes. Tests change the mark (0xFA is
// ignored, 0xFC is taken) or shorten the length to 20, below the 32 the page needs.
QByteArray searchFrame(quint8 mark = 0xFB, int payloadLength = 33, const char *macHex = "a1b2c3d4e5f60718")
{
    return gatewaySearchFrame(mark, payloadLength, macHex);
}

// Reads one column of the first row of tbl_network as text; the tests keep exactly one row there,
// as saveStoresTheForm checks.
QString networkValue(const QString &column)
{
    QString value;
    queryStringValue("select * from tbl_network", column, value);
    return value;
}

// Counts the rows of the MAC history. A save adds one row per MAC; a refused, cancelled or failed
// save adds none.
int macHistoryRows()
{
    return queryIntValue("select count(*) as n from tbl_ip_port_mac", "n");
}

// True only when the file opens and every byte is written; used to put a plain file where a
// project database is expected.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Gives an empty array when the file cannot be opened, so a comparison with the expected notes
// then fails.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Tests PageSettingNetwork against the process-wide gDatabase and gBroadcastSocket. Every test
// gets a fresh page. The dialogs the page opens are answered through ModalAnswers. Signal spies on
// the socket catch toasts and page requests. Gateway exchanges run against a SimulatedGateway
// bound to the station's address.
class TestNetworkPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Page entry, loading and the lock.
    void entryLoadsTheRecordAndLocks();
    void serverShownAsItsAlias_data();
    void serverShownAsItsAlias();
    void projectComboIsRefilledWithoutSwitching();
    void pressOnALockedField_data();
    void pressOnALockedField();
    void radioRuleWhileLocked();
    void busIdsStayAsTyped();
    void storedMacBringsItsPassword();
    void hostAddressesAreShownOnly();

    // Saving without the gateway.
    void saveStoresTheForm_data();
    void saveStoresTheForm();
    void macHistory_data();
    void macHistory();
    void cancelledSaveDoesNothing();
    void refusedSaveKeepsTheRecord_data();
    void refusedSaveKeepsTheRecord();
    void checksBeforeASynchronisedSave_data();
    void checksBeforeASynchronisedSave();
    void busIdAbove255StoresNothing_data();
    void busIdAbove255StoresNothing();

    // Project switch from the combo box.
    void projectSwitch_data();
    void projectSwitch();
    void refusedSwitchStaysOnTheProject();
    void returnInAFieldOpensNoSaveBox_data();
    void returnInAFieldOpensNoSaveBox();
    void keyboardSwitchToAnInvalidDatabaseOpensOneBox();

    // Search, Get and Set with the simulated gateway.
    void searchFillsTheFormAndReads();
    void searchFramesLeftAlone_data();
    void searchFramesLeftAlone();
    void getFillsTheFormAndStoresNothing();
    void domainReply_data();
    void domainReply();
    void getTimesOutAfterThreeSends();
    void repliesLeftAlone_data();
    void repliesLeftAlone();
    void framesAreExact();
    void setCompletes_data();
    void setCompletes();
    void setTimesOutAfterTenSends();
    void cutShortAcknowledgementStoresNothing();
    void failedStatus_data();
    void failedStatus();
    void passwordReadBackAfterASet();
    void hiddenMidGetTimesOutAndShownAgainListens();

private:
    // Asserts that the child exists (in debug builds), so a misspelled name stops there rather
    // than passing a null widget on.
    QWidget *field(const char *name) const;
    QComboBox *combo(const char *name) const { return page->findChild<QComboBox *>(name); }
    QLineEdit *edit(const char *name) const { return page->findChild<QLineEdit *>(name); }
    QAbstractButton *button(const char *name) const { return page->findChild<QAbstractButton *>(name); }
    // Emits the socket's page-enter signal; each call reloads the record and locks the fields
    // again, as pressOnALockedField shows.
    void enterPage();
    // Binds the simulated gateway to the station's address before the socket connects; the tests
    // that use it first call REQUIRE_PRIVATE_NETWORK.
    void openStationNetwork();
    // Sets the answer before the press, because a press on a locked field is what opens the unlock
    // dialog.
    void unlock();
    // Runs Save with the box answered: Ok with the check box as given, or cancelled.
    void save(bool ok, bool synchronise);
    // A press that unlocked a list box goes on to open its list; the next press must not land in it.
    static void closePopup();
    // type 0, 1 or 2 picks Disable, Server IP or Domain, the same numbers stored as server_type.
    void fillForSet(int type);

    QTemporaryDir home;
    // Scoped pointers, so cleanup() can destroy the page, the gateway and the spies in a set order
    // between tests.
    QScopedPointer<PageSettingNetwork> page;
    QScopedPointer<SimulatedGateway> gateway;
    QScopedPointer<QSignalSpy> toasts;
    QScopedPointer<QSignalSpy> pageRequests;
    // Each frame the socket delivered, recorded by a handler connected after the page's, so a
    // frame in this list has already been seen by the page.
    QList<QByteArray> handled;
    // Owns the recorder connection; deleting it in cleanup() drops that connection, so the next
    // test's recorder is not added on top of it.
    QObject *context = nullptr;

    // Answers and records for the modal handlers set in initTestCase, reset by init(). Rejected by
    // default, so a press on a locked field leaves it locked unless the test says otherwise.
    int unlockAnswer = QDialog::Rejected;
    int unlockRuns = 0;
    // Text and minimum size of each message box in order, so tests can check which boxes appeared,
    // how many, and at what size.
    QStringList boxes;
    QList<QSize> boxSizes;
    int boxAnswer = QDialog::Accepted;
    bool boxTicks = false;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestNetworkPage::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    modal.answer<UnlockDlg>([this](UnlockDlg &) {
        // Counts every unlock dialog, so tests can show that a press on an unlocked field asks
        // nothing.
        ++unlockRuns;
        return unlockAnswer;
    });
    modal.answer<ORVMessageBox>([this](ORVMessageBox &box) {
        boxes << box.text();
        boxSizes << box.minimumSize();
        // A refused box is closed without touching its check box. An accepted one gets its check
        // box set from boxTicks, then Ok is clicked and its own result is returned.
        if (boxAnswer != QDialog::Accepted)
            return int(QDialog::Rejected);
        box.findChild<QtMaterialCheckBox *>("checkBox")->setChecked(boxTicks);
        box.findChild<QAbstractButton *>("pushButtonOk")->click();
        return box.result();
    });
}

void TestNetworkPage::init()
{
    // Removes every project database, so each test starts from one prepared project plus "Second".
    QDir(home.path() + "/database").removeRecursively();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gNetworkType = LocalNetwork;
    QVERIFY(addProject("Second"));
    // Blanks the network record, so every value a test checks was put there by the test or by the
    // page.
    QVERIFY(gDatabase.execSql("update tbl_network set subnet_id=0,device_id=0,ip_port_mac='',password='',"
                              "server_type=0,static_server_ip='',static_domain='',domain_name='',server_ip=''"));
    unlockAnswer = QDialog::Rejected;
    unlockRuns = 0;
    boxes.clear();
    boxSizes.clear();
    boxAnswer = QDialog::Accepted;
    boxTicks = false;
    handled.clear();

    // The page is built before the recorder below is connected, which orders its handling of
    // dataIsComming ahead of the recorder's.
    page.reset(new PageSettingNetwork("Network Setting", "Network Setting", nullptr));
    // Long enough that only the sends a step makes at once go out, unless a test shortens it.
    page->setRetryInterval(60000);
    context = new QObject;
    // Copies the delivered buffer into a QByteArray of exactly length bytes.
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, context, [this](quint8 *buf, qlonglong length) {
        handled << QByteArray(reinterpret_cast<char *>(buf), int(length));
    });
    toasts.reset(new QSignalSpy(&gBroadcastSocket, &BroadcastSocket::signalsInformation));
    pageRequests.reset(new QSignalSpy(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged));
    // Shown, because a hidden page leaves search frames and replies alone (searchFramesLeftAlone,
    // repliesLeftAlone).
    page->show();
}

void TestNetworkPage::cleanup()
{
    // Tears down the recorder, the spies, the page and the gateway, then shuts the socket, so the
    // next openStationNetwork connects anew.
    delete context;
    context = nullptr;
    toasts.reset();
    pageRequests.reset();
    page.reset();
    gateway.reset();
    gBroadcastSocket.shutDown();
}

void TestNetworkPage::cleanupTestCase()
{
    // Drops the handlers, so no later dialog is answered with this object's captured state.
    modal.forget<UnlockDlg>();
    modal.forget<ORVMessageBox>();
    gDatabase.close();
}

QWidget *TestNetworkPage::field(const char *name) const
{
    QWidget *found = page->findChild<QWidget *>(name);
    Q_ASSERT(found);
    return found;
}

void TestNetworkPage::enterPage()
{
    emit gBroadcastSocket.signalsPageEnter(QString(), QString());
}

void TestNetworkPage::openStationNetwork()
{
    gateway.reset(new SimulatedGateway(stationfixture::stationSubnet, stationfixture::stationDevice));
    QVERIFY(gateway->isBound());
    QVERIFY(gBroadcastSocket.connectNetwork());
}

void TestNetworkPage::unlock()
{
    unlockAnswer = QDialog::Accepted;
    // The press lands on the subnet field; with the answer set to Accepted the page must be
    // unlocked right after it.
    QTest::mousePress(field("lineEditSubnetId"), Qt::LeftButton);
    QVERIFY(page->isUnlocked());
}

void TestNetworkPage::save(bool ok, bool synchronise)
{
    // ok false answers the box Rejected; synchronise is the check box state, which decides whether
    // the save goes to the gateway first.
    boxAnswer = ok ? QDialog::Accepted : QDialog::Rejected;
    boxTicks = synchronise;
    button("pushButtonSave")->click();
}

void TestNetworkPage::closePopup()
{
    // Does nothing when no popup is open, as after a press on a line edit.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Item texts in combo order, for comparing whole lists at once.
static QStringList items(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// ---- page entry, loading and the lock ----

void TestNetworkPage::entryLoadsTheRecordAndLocks()
{
    // Three history rows inserted out of time order; the combo must list them newest update_time
    // first.
    QVERIFY(gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,password,update_time) values"
                              "('01-01-01-01-01-01-01-01','old1','20260101000000'),"
                              "('03-03-03-03-03-03-03-03','new3','20261201000000'),"
                              "('02-02-02-02-02-02-02-02','mid2','20260601000000')"));
    // server_type 2 with a static domain, so the domain combo is shown, not the server combo.
    QVERIFY(gDatabase.execSql("update tbl_network set subnet_id=3,device_id=0,ip_port_mac='02-02-02-02-02-02-02-02',"
                              "password='pw99',server_type=2,static_domain='mine.zoduv.invalid',"
                              "domain_name='router.zoduv.invalid'"));
    enterPage();

    // Entry sets the gateway port to 6000; a read reply can change it (6100 in
    // getFillsTheFormAndStoresNothing).
    QCOMPARE(page->gatewayPort(), quint16(6000));
    QVERIFY(!page->isSearchArmed());
    QVERIFY(!page->getTimer().isActive() && !page->setTimer().isActive());
    QCOMPARE(items(combo("comboBoxProject")), QStringList({"Home", "Second"}));
    QCOMPARE(combo("comboBoxProject")->currentText(), QString("Home"));
    QCOMPARE(edit("lineEditSubnetId")->text(), QString("3"));
    // device_id 0 shows as an empty field, while subnet 3 shows as "3".
    QCOMPARE(edit("lineEditDeviceId")->text(), QString());
    QCOMPARE(items(combo("comboBoxMac")),
             QStringList({"03-03-03-03-03-03-03-03", "02-02-02-02-02-02-02-02", "01-01-01-01-01-01-01-01"}));
    QCOMPARE(combo("comboBoxMac")->currentText(), QString("02-02-02-02-02-02-02-02"));
    // The record's password, not the history's.
    QCOMPARE(edit("lineEditPassword")->text(), QString("pw99"));
    QVERIFY(button("radioButtonDomain")->isChecked());
    QVERIFY(field("comboBoxDomain")->isVisibleTo(page.data()));
    QVERIFY(!field("comboBoxServer")->isVisibleTo(page.data()));
    QCOMPARE(items(combo("comboBoxServer")),
             QStringList({"ORV Server AUS", "ORV Server ASIA", "ORV Server USA", "ORV Server Europe"}));
    // The record has no static server IP here, so no server item is selected.
    QCOMPARE(combo("comboBoxServer")->currentIndex(), -1);
    QCOMPARE(combo("comboBoxDomain")->currentText(), QString("mine.zoduv.invalid"));
    QCOMPARE(combo("comboBoxDomain")->count(), 4);
    QCOMPARE(edit("lineEditRouterDomain")->text(), QString("router.zoduv.invalid"));

    QVERIFY(!page->isUnlocked());
    // Nine lockable fields, the same nine pressOnALockedField presses; the radio buttons, Save and
    // the search label stay enabled while locked.
    QCOMPARE(page->lockableFields().size(), 9);
    for (QWidget *w : page->lockableFields())
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (const char *never :
         {"radioButtonDisable", "radioButtonServerIp", "radioButtonDomain", "pushButtonSave", "labelSearch"})
        QVERIFY2(field(never)->isEnabled(), never);
}

void TestNetworkPage::serverShownAsItsAlias_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("count");
    // A stored address that matches an alias shows as the alias, an unknown one is appended as a
    // fifth item, and an empty one selects nothing.
    QTest::newRow("known address") << "203.0.113.10"
                                   << "ORV Server USA" << 4;
    QTest::newRow("unknown address appended") << "192.0.2.77"
                                              << "192.0.2.77" << 5;
    QTest::newRow("none") << ""
                          << "" << 4;
}

void TestNetworkPage::serverShownAsItsAlias()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, count);
    QVERIFY(gDatabase.execSql("update tbl_network set server_type=1,static_server_ip=?", {stored}));
    enterPage();
    QCOMPARE(combo("comboBoxServer")->currentText(), shown);
    QCOMPARE(combo("comboBoxServer")->count(), count);
    QVERIFY(button("radioButtonServerIp")->isChecked());
    QVERIFY(field("comboBoxServer")->isVisibleTo(page.data()));
}

void TestNetworkPage::projectComboIsRefilledWithoutSwitching()
{
    // Spy created before anything changes, so a switch signal during either refill is caught.
    QSignalSpy project(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged);
    QVERIFY(setCurrentProjectName("Second"));
    // The combo's first item is "Home"; selecting "Second" while refilling must not switch anything.
    const QString before = gDatabase.databaseName();
    enterPage();
    QCOMPARE(combo("comboBoxProject")->currentText(), QString("Second"));
    // A second entry refills the combo while it already shows Second; this checks that refilling
    // does not switch in either case.
    enterPage();
    QCOMPARE(project.size(), 0);
    QVERIFY(boxes.isEmpty());
    QCOMPARE(gDatabase.databaseName(), before);
    // No database exists for Second, and a switch would have created one (see the missing case of
    // projectSwitch).
    QVERIFY(!QFileInfo::exists(ProjectSwitch::databasePath("Second")));
}

void TestNetworkPage::pressOnALockedField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    for (const char *name :
         {"comboBoxProject", "lineEditSubnetId", "lineEditDeviceId", "comboBoxMac", "lineEditPassword",
          "comboBoxServer", "comboBoxDomain", "lineEditRouterDomain", "comboBoxHost"}) {
        QTest::newRow(qPrintable(QString("%1 accepted").arg(name))) << name << true;
    }
    // One cancelled press, beside each of the nine fields accepted.
    QTest::newRow("cancelled") << "lineEditPassword" << false;
}

void TestNetworkPage::pressOnALockedField()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    enterPage();
    unlockAnswer = accepted ? QDialog::Accepted : QDialog::Rejected;
    QTest::mousePress(field(qPrintable(name)), Qt::LeftButton);
    // Once unlocked, a press on a list opens its popup; closing it lets the next press reach the
    // field.
    closePopup();
    QCOMPARE(unlockRuns, 1);
    QCOMPARE(page->isUnlocked(), accepted);
    for (QWidget *w : page->lockableFields())
        QCOMPARE(w->isEnabled(), accepted);
    // Unlocked, a press asks nothing; the next load locks again.
    QTest::mousePress(field(qPrintable(name)), Qt::LeftButton);
    closePopup();
    // Cancelled, the page stays locked, so the second press asks again, making two runs.
    QCOMPARE(unlockRuns, accepted ? 1 : 2);
    enterPage();
    for (QWidget *w : page->lockableFields())
        QVERIFY(!w->isEnabled());
}

void TestNetworkPage::radioRuleWhileLocked()
{
    enterPage();
    // With a blank record the Disable radio is checked and the server combo is the visible one.
    QVERIFY(button("radioButtonDisable")->isChecked());
    QVERIFY(field("comboBoxServer")->isVisibleTo(page.data()));
    // Radio buttons work while locked: choosing one enables its combo, yet the page stays locked,
    // as the last check shows.
    button("radioButtonServerIp")->click();
    QVERIFY(field("comboBoxServer")->isEnabled());
    QVERIFY(!field("comboBoxDomain")->isEnabled());
    button("radioButtonDomain")->click();
    QVERIFY(!field("comboBoxServer")->isVisibleTo(page.data()));
    QVERIFY(field("comboBoxDomain")->isVisibleTo(page.data()));
    QVERIFY(field("comboBoxDomain")->isEnabled());
    // "Disable" keeps the visible one and disables both.
    button("radioButtonDisable")->click();
    QVERIFY(field("comboBoxDomain")->isVisibleTo(page.data()));
    QVERIFY(!field("comboBoxDomain")->isEnabled() && !field("comboBoxServer")->isEnabled());
    QVERIFY(!page->isUnlocked());
}

void TestNetworkPage::busIdsStayAsTyped()
{
    // Nothing is capped while typing: a value above 255 is refused when saving.
    enterPage();
    unlock();
    // The subnet field was emptied by init(), so it holds exactly what was typed.
    QTest::keyClicks(edit("lineEditSubnetId"), "300");
    QCOMPARE(edit("lineEditSubnetId")->text(), QString("300"));
    QTest::keyClicks(edit("lineEditDeviceId"), "255");
    QCOMPARE(edit("lineEditDeviceId")->text(), QString("255"));
}

void TestNetworkPage::storedMacBringsItsPassword()
{
    QVERIFY(gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,password,update_time) values"
                              "('0A-0B-0C-0D-0E-0F-10-11','st0r','20260101000000')"));
    enterPage();
    unlock();
    QCOMPARE(edit("lineEditPassword")->text(), QString());
    // Index 0 is the only history row; choosing it fills the password stored with it.
    combo("comboBoxMac")->setCurrentIndex(0);
    QCOMPARE(edit("lineEditPassword")->text(), QString("st0r"));
    edit("lineEditPassword")->clear();
    // A typed MAC is no choice from the list.
    combo("comboBoxMac")->lineEdit()->selectAll();
    // Typing the same MAC as text leaves the password empty, as asserted next.
    QTest::keyClicks(combo("comboBoxMac")->lineEdit(), "0a0b0c0d0e0f1011");
    QCOMPARE(edit("lineEditPassword")->text(), QString());
}

void TestNetworkPage::hostAddressesAreShownOnly()
{
    // Built by the same helper from the machine's own addresses, so the comparison holds on any
    // host.
    const QStringList expected = hostAddressTexts(QNetworkInterface::allAddresses());
    enterPage();
    QCOMPARE(items(combo("comboBoxHost")), expected);
    QVERIFY(!expected.contains("127.0.0.1"));
    if (expected.contains(gHostIp))
        QCOMPARE(combo("comboBoxHost")->currentText(), gHostIp);
    // Inside the private test network the combo must show 127.0.0.2.
    if (privatenetwork::inside())
        QCOMPARE(combo("comboBoxHost")->currentText(), QString("127.0.0.2"));
    // host_ip is read before and after a save; the host combo is only shown and never stored.
    const QString stored = networkValue("host_ip");
    unlock();
    save(true, false);
    QCOMPARE(networkValue("host_ip"), stored);
}

// ---- saving without the gateway ----

void TestNetworkPage::saveStoresTheForm_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QString>("staticServer");
    QTest::newRow("disable") << "radioButtonDisable"
                             << "192.0.2.5" << 0 << ""
                             << "192.0.2.5";
    QTest::newRow("server ip") << "radioButtonServerIp"
                               << "192.0.2.5" << 1 << "192.0.2.5"
                               << "192.0.2.5";
    QTest::newRow("alias stored as its address") << "radioButtonServerIp"
                                                 << "ORV Server ASIA" << 1 << "198.51.100.10"
                                                 << "198.51.100.10";
    QTest::newRow("domain") << "radioButtonDomain"
                            << "192.0.2.5" << 2 << "it's%s.zoduv.invalid"
                            << "192.0.2.5";
}

void TestNetworkPage::saveStoresTheForm()
{
    QFETCH(QString, radio);
    QFETCH(QString, server);
    QFETCH(int, type);
    QFETCH(QString, serverIp);
    QFETCH(QString, staticServer);
    enterPage();
    unlock();
    edit("lineEditSubnetId")->setText("7");
    edit("lineEditDeviceId")->setText("101");
    // Quotes and percent signs in the password and the domains must be stored unchanged.
    edit("lineEditPassword")->setText("a'b%");
    button(qPrintable(radio))->click();
    combo("comboBoxServer")->setEditText(server);
    combo("comboBoxDomain")->setEditText("it's%s.zoduv.invalid");
    edit("lineEditRouterDomain")->setText("o'router.zoduv.invalid");

    save(true, false);
    // The confirmation box is the only box shown, at 500x160.
    QCOMPARE(boxes, QStringList({"This save will also synchronize the modification of information in the device"}));
    QCOMPARE(boxSizes.value(0), QSize(500, 160));
    QCOMPARE(networkValue("subnet_id"), QString("7"));
    QCOMPARE(networkValue("device_id"), QString("101"));
    QCOMPARE(networkValue("password"), QString("a'b%"));
    QCOMPARE(networkValue("server_type"), QString::number(type));
    QCOMPARE(networkValue("server_ip"), serverIp);
    QCOMPARE(networkValue("static_server_ip"), staticServer);
    QCOMPARE(networkValue("static_domain"), QString("it's%s.zoduv.invalid"));
    QCOMPARE(networkValue("domain_name"), QString("o'router.zoduv.invalid"));
    // Saving updates the one row and never adds a second.
    QCOMPARE(queryIntValue("select count(*) as n from tbl_network", "n"), 1);
    // The process-wide values follow the row.
    QCOMPARE(gPassword, QString("a'b%"));
    QCOMPARE(gServerIp, serverIp);
    QCOMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), QString("Save successfully"));
    // A successful save requests the Setting page, with Setting as both arguments.
    QCOMPARE(pageRequests->size(), 1);
    QCOMPARE(pageRequests->at(0).at(0).toString(), QString("Setting"));
    QCOMPARE(pageRequests->at(0).at(1).toString(), QString("Setting"));
    // Loading the row shows an alias again.
    enterPage();
    // The stored address comes back as the typed text: the alias in the alias row, the plain
    // address in the others.
    QCOMPARE(combo("comboBoxServer")->currentText(), server);
}

void TestNetworkPage::macHistory_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Sixteen hex digits become eight upper-case groups joined by dashes; fourteen digits (seven
    // groups) or none store an empty MAC and no history row.
    QTest::newRow("complete") << "0a0b0c0d0e0f1011"
                              << "0A-0B-0C-0D-0E-0F-10-11";
    QTest::newRow("seven groups") << "0a0b0c0d0e0f10"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestNetworkPage::macHistory()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    enterPage();
    unlock();
    edit("lineEditPassword")->setText("p'1");
    QLineEdit *mac = combo("comboBoxMac")->lineEdit();
    mac->clear();
    QTest::keyClicks(mac, typed);
    // Taken before the save; update_time uses the same yyyyMMddhhmmss form, which sorts correctly
    // as text, so >= compares times.
    const QString before = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
    save(true, false);
    QCOMPARE(networkValue("ip_port_mac").toUpper(), stored);
    // A MAC that is stored gives exactly one history row; an empty one gives none.
    QCOMPARE(macHistoryRows(), stored.isEmpty() ? 0 : 1);
    if (stored.isEmpty())
        return;
    QString password, time;
    QVERIFY(queryStringValue("select * from tbl_ip_port_mac", "password", password));
    QVERIFY(queryStringValue("select * from tbl_ip_port_mac", "update_time", time));
    QCOMPARE(password, QString("p'1"));
    QVERIFY(QDateTime::fromString(time, "yyyyMMddhhmmss").isValid());
    QVERIFY(time >= before);

    // Saved again under the same MAC: the history row is updated, not doubled.
    QVERIFY(gDatabase.execSql("update tbl_ip_port_mac set update_time='20000101000000'"));
    enterPage();
    unlock();
    edit("lineEditPassword")->setText("p2");
    save(true, false);
    QCOMPARE(macHistoryRows(), 1);
    QVERIFY(queryStringValue("select * from tbl_ip_port_mac", "password", password));
    QCOMPARE(password, QString("p2"));
    QVERIFY(queryStringValue("select * from tbl_ip_port_mac", "update_time", time));
    QVERIFY(time >= before);
}

void TestNetworkPage::cancelledSaveDoesNothing()
{
    enterPage();
    unlock();
    edit("lineEditSubnetId")->setText("9");
    // Cancelled with the check box ticked: still nothing stored, toasted or requested.
    save(false, true);
    QCOMPARE(boxes.size(), 1);
    // init() set subnet_id to 0, so "0" means untouched.
    QCOMPARE(networkValue("subnet_id"), QString("0"));
    QCOMPARE(toasts->size(), 0);
    QCOMPARE(pageRequests->size(), 0);
}

void TestNetworkPage::refusedSaveKeepsTheRecord_data()
{
    QTest::addColumn<bool>("synchronise");
    QTest::newRow("database only") << false;
    QTest::newRow("after the gateway confirmed") << true;
}

void TestNetworkPage::refusedSaveKeepsTheRecord()
{
    QFETCH(bool, synchronise);
    if (synchronise) {
        // The gateway is needed only for the synchronised row, where it confirms the write before
        // the database is touched.
        REQUIRE_PRIVATE_NETWORK();
        openStationNetwork();
    }
    QVERIFY(gDatabase.execSql("update tbl_network set subnet_id=4,device_id=5,password='old'"));
    // A trigger that aborts every update of tbl_network makes the database refuse the save,
    // whatever the form holds.
    QVERIFY(gDatabase.execSql(
        "create trigger refuse before update on tbl_network begin select raise(abort, 'refused'); end"));
    const QString passwordBefore = gPassword;
    fillForSet(1);
    save(true, synchronise);
    // In the synchronised row the toast comes only after the gateway's answer, so the test waits
    // for it.
    QTRY_COMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), QString("Save failed!"));
    QCOMPARE(pageRequests->size(), 0);
    // Neither the record nor the MAC history took anything of the form.
    QCOMPARE(networkValue("subnet_id"), QString("4"));
    QCOMPARE(networkValue("device_id"), QString("5"));
    QCOMPARE(networkValue("password"), QString("old"));
    QCOMPARE(networkValue("ip_port_mac"), QString());
    QCOMPARE(macHistoryRows(), 0);
    QCOMPARE(gPassword, passwordBefore);
    // Depth 0: the refused save left no transaction open.
    QCOMPARE(gDatabase.transactionDepth(), 0);
    if (synchronise)
        QCOMPARE(gateway->payloads().size(), 1);
}

void TestNetworkPage::checksBeforeASynchronisedSave_data()
{
    QTest::addColumn<QString>("subnet");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("complaint");
    // Each row breaks one check: subnet and device, a server for Server IP, a domain for Domain,
    // then a four-character password. The rows with password "ab" but another complaint show the
    // earlier checks come before the password check.
    QTest::newRow("no subnet") << ""
                               << "radioButtonServerIp"
                               << ""
                               << ""
                               << "ab"
                               << "Please input subnet id and device id!";
    QTest::newRow("no server") << "1"
                               << "radioButtonServerIp"
                               << ""
                               << ""
                               << "ab"
                               << "Please input server ip address!";
    QTest::newRow("no domain") << "1"
                               << "radioButtonDomain"
                               << "192.0.2.1"
                               << ""
                               << "ab"
                               << "Please input domain name!";
    QTest::newRow("short password") << "1"
                                    << "radioButtonDisable"
                                    << ""
                                    << ""
                                    << "ab"
                                    << "The length of password is 4 characters,please input again!";
}

void TestNetworkPage::checksBeforeASynchronisedSave()
{
    QFETCH(QString, subnet);
    QFETCH(QString, radio);
    QFETCH(QString, server);
    QFETCH(QString, domain);
    QFETCH(QString, password);
    QFETCH(QString, complaint);
    enterPage();
    unlock();
    edit("lineEditSubnetId")->setText(subnet);
    edit("lineEditDeviceId")->setText("100");
    button(qPrintable(radio))->click();
    combo("comboBoxServer")->setEditText(server);
    combo("comboBoxDomain")->setEditText(domain);
    edit("lineEditPassword")->setText(password);
    save(true, true);
    QCOMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), complaint);
    // Refused before any send: no Set timer, no spinner, and device_id still 0.
    QVERIFY(!page->setTimer().isActive());
    QVERIFY(!page->progressIndicator()->isAnimated());
    QCOMPARE(networkValue("device_id"), QString("0"));
}

void TestNetworkPage::busIdAbove255StoresNothing_data()
{
    QTest::addColumn<QString>("subnet");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("synchronise");
    QTest::addColumn<QString>("complaint");
    // 256 is refused for the subnet and 300 or 999 for the device; the last row shows the check
    // also comes before any gateway send.
    QTest::newRow("subnet, database only") << "256"
                                           << "100" << false << "Subnet ID cannot be greater than 255!";
    QTest::newRow("device, database only") << "1"
                                           << "300" << false << "Device ID cannot be greater than 255!";
    QTest::newRow("device, with the gateway") << "1"
                                              << "999" << true << "Device ID cannot be greater than 255!";
}

void TestNetworkPage::busIdAbove255StoresNothing()
{
    QFETCH(QString, subnet);
    QFETCH(QString, device);
    QFETCH(bool, synchronise);
    QFETCH(QString, complaint);
    enterPage();
    unlock();
    edit("lineEditSubnetId")->setText(subnet);
    edit("lineEditDeviceId")->setText(device);
    edit("lineEditPassword")->setText("abcd");
    save(true, synchronise);
    // Refused before anything is asked, sent or stored.
    QCOMPARE(boxes.size(), 0);
    QCOMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), complaint);
    QVERIFY(!page->setTimer().isActive());
    QVERIFY(!page->progressIndicator()->isAnimated());
    QCOMPARE(pageRequests->size(), 0);
    QCOMPARE(networkValue("subnet_id"), QString("0"));
    QCOMPARE(networkValue("device_id"), QString("0"));
    QCOMPARE(networkValue("password"), QString());

    // The largest byte is stored as it stands.
    edit("lineEditSubnetId")->setText("255");
    edit("lineEditDeviceId")->setText("255");
    save(true, false);
    // 255 in both fields is accepted and stored.
    QCOMPARE(networkValue("subnet_id"), QString("255"));
    QCOMPARE(networkValue("device_id"), QString("255"));
}

// ---- project switch ----

void TestNetworkPage::projectSwitch_data()
{
    QTest::addColumn<QString>("file"); // "valid", "missing" or "invalid"
    QTest::newRow("valid database") << "valid";
    QTest::newRow("missing database") << "missing";
    QTest::newRow("invalid database kept aside") << "invalid";
}

void TestNetworkPage::projectSwitch()
{
    QFETCH(QString, file);
    const QString secondPath = ProjectSwitch::databasePath("Second");
    const QString homePath = ProjectSwitch::databasePath("Home");
    const QByteArray notes("the caretaker's notes");
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    if (file == "valid") {
        // For valid, Second's tables are made first and given 42/43, then Home's are made again,
        // so gDatabase ends on Home.
        createDatabaseTables(secondPath);
        QVERIFY(gDatabase.execSql("update tbl_network set subnet_id=42,device_id=43"));
        createDatabaseTables(homePath);
    } else if (file == "invalid") {
        // For invalid, Second's database path holds plain text; for missing, nothing is written.
        QVERIFY(writeFile(secondPath, notes));
    }
    // Home's record shows 5/6 before the switch.
    QVERIFY(gDatabase.execSql("update tbl_network set subnet_id=5,device_id=6"));
    // Second is a network_type 2 project; the switch must carry that into gNetworkType.
    QVERIFY(setProjectProperty("Second", "network_type", "2"));

    // What the hub announces, and what the form shows by then.
    QStringList log;
    QObject hubContext;
    // Records the form and the lock at the moment the switch is announced, to check that the
    // reload comes before the announcement.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, &hubContext, [&](QString name) {
        log << "project:" + name;
        log << QString("form:%1/%2 locked:%3")
                   .arg(edit("lineEditSubnetId")->text(), edit("lineEditDeviceId")->text())
                   .arg(page->isUnlocked() ? "no" : "yes");
    });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkStateChanged, &hubContext,
            [&](bool up) { log << QString("network:%1").arg(up); });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen, &hubContext, [&] { log << "open"; });

    enterPage();
    QCOMPARE(edit("lineEditSubnetId")->text(), QString("5"));
    unlock();
    // Choosing index 1 in the unlocked combo is the switch.
    combo("comboBoxProject")->setCurrentIndex(1);

    // By the announcement the form already shows Second's record, locked: 42/43 when valid, empty
    // from a new database otherwise.
    const QString form = file == "valid" ? "form:42/43 locked:yes" : "form:/ locked:yes";
    // Order expected: project announced, network reported down, then opened again.
    QCOMPARE(log, QStringList({"project:Second", form, "network:0", "open"}));
    QCOMPARE(boxes, file == "valid" ? QStringList()
                                    : QStringList({"Illegally formatted databases,the database will be formatted!"}));
    // The invalid-database box is narrower than the save box, at 450x160.
    if (file != "valid")
        QCOMPARE(boxSizes.value(0), QSize(450, 160));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Second"));
    QCOMPARE(gNetworkType.load(), 2);
    QCOMPARE(gDatabase.databaseName(), secondPath);
    QVERIFY(isProjectDatabase(secondPath));
    // A file that was no database is kept beside the new one with an .invalid suffix; a missing
    // one leaves no such file.
    if (file == "invalid")
        QCOMPARE(readFile(secondPath + ".invalid"), notes);
    else
        QVERIFY(!QFileInfo::exists(secondPath + ".invalid"));
    // After the switch every lockable field is locked again, though the page was unlocked before
    // it.
    for (QWidget *w : page->lockableFields())
        QVERIFY(!w->isEnabled());
}

void TestNetworkPage::returnInAFieldOpensNoSaveBox_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<int>("key");
    for (const char *name : {"lineEditSubnetId", "lineEditDeviceId", "lineEditPassword", "lineEditRouterDomain",
                             "comboBoxMac", "comboBoxServer", "comboBoxHost"}) {
        // Each editable field with both Return and the keypad Enter.
        QTest::addRow("%s, Return", name) << QString(name) << int(Qt::Key_Return);
        QTest::addRow("%s, Enter", name) << QString(name) << int(Qt::Key_Enter);
    }
}

void TestNetworkPage::returnInAFieldOpensNoSaveBox()
{
    // Only the Save button saves: Return in an unlocked field neither asks nor stores.
    QFETCH(QString, fieldName);
    QFETCH(int, key);
    enterPage();
    unlock();
    closePopup();
    QWidget *target = field(fieldName.toLatin1().constData());
    // An editable combo takes its keys in its line edit, so the key goes there.
    if (auto *box = qobject_cast<QComboBox *>(target); box && box->isEditable())
        target = box->lineEdit();
    QVERIFY(target->isEnabled());
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(boxes, QStringList());
    QCOMPARE(pageRequests->size(), 0);
}

void TestNetworkPage::keyboardSwitchToAnInvalidDatabaseOpensOneBox()
{
    // A project chosen from the keyboard whose database is no project database: the box that says it is
    // replaced, and nothing after it; the Return that chose it presses no Save.
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    QVERIFY(writeFile(ProjectSwitch::databasePath("Second"), QByteArray("the caretaker's notes")));
    enterPage();
    unlock();
    closePopup();
    QComboBox *projects = combo("comboBoxProject");
    QCOMPARE(projects->currentIndex(), 0);
    // Down then Return on the closed combo moves to Second and confirms it.
    QTest::keyClick(projects, Qt::Key_Down);
    QTest::keyClick(projects, Qt::Key_Return);
    QCOMPARE(boxes, QStringList({"Illegally formatted databases,the database will be formatted!"}));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Second"));
    QCOMPARE(pageRequests->size(), 0);
}

void TestNetworkPage::refusedSwitchStaysOnTheProject()
{
    const QString homePath = ProjectSwitch::databasePath("Home");
    const QString secondPath = ProjectSwitch::databasePath("Second");
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    const QByteArray notes("not a database either");
    QVERIFY(writeFile(secondPath, notes));
    QVERIFY(gDatabase.execSql("update tbl_network set subnet_id=5"));
    enterPage();
    unlock();
    // Without the current project's database there is nothing to make the new one from.
    gDatabase.close();
    // Renamed rather than deleted, and put back at the end so the temporary home is whole again.
    QVERIFY(QFile::rename(homePath, homePath + ".away"));
    QSignalSpy project(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged);
    QSignalSpy open(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen);

    // The switch fails after the invalid-database box: one box, one toast, no announcement and no
    // network open.
    combo("comboBoxProject")->setCurrentIndex(1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), QString("The database of the project could not be formatted!"));
    QCOMPARE(project.size(), 0);
    QCOMPARE(open.size(), 0);
    // Second's file is left as it was.
    QCOMPARE(readFile(secondPath), notes);
    QCOMPARE(gDatabase.databaseName(), homePath);
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    // The combo goes back to Home and the form keeps Home's record.
    QCOMPARE(combo("comboBoxProject")->currentText(), QString("Home"));
    QCOMPARE(edit("lineEditSubnetId")->text(), QString("5"));
    QCOMPARE(boxes.size(), 1);
    // Closed again, and any Home database made during the attempt is removed, before the original
    // returns.
    gDatabase.close();
    QFile::remove(homePath);
    QVERIFY(QFile::rename(homePath + ".away", homePath));
}

// ---- search, Get and Set ----

void TestNetworkPage::searchFillsTheFormAndReads()
{
    REQUIRE_PRIVATE_NETWORK();
    openStationNetwork();
    // A history row for the MAC the default search frame carries, with a password of its own.
    QVERIFY(gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,password,update_time) values"
                              "('A1-B2-C3-D4-E5-F6-07-18','st0r','20260101000000')"));
    enterPage();
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    // Clicking the search label arms the page and toasts the hint; nothing goes to the gateway
    // yet.
    QVERIFY(page->isSearchArmed());
    const QString hint = "Enable device join,you need to press the PRG button on the module for 7 seconds to allow "
                         "the new network setting to be saved by the software!";
    QCOMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), hint);
    QCOMPARE(field("labelSearch")->toolTip(), hint);
    QVERIFY(gateway->requests().isEmpty());

    // The gateway stays silent to the read, so the wait is still running when checked.
    gateway->silentFor << 0x08;
    gateway->send(searchFrame(0xFC));
    // A taken search disarms the page and fills the subnet, the device and the MAC.
    QTRY_VERIFY(!page->isSearchArmed());
    QCOMPARE(edit("lineEditSubnetId")->text(), QString("1"));
    QCOMPARE(edit("lineEditDeviceId")->text(), QString("100"));
    QCOMPARE(combo("comboBoxMac")->currentText(), QString("A1-B2-C3-D4-E5-F6-07-18"));
    // The MAC already in history is selected, not added again.
    QCOMPARE(combo("comboBoxMac")->count(), 1);
    // Found by the search, the MAC brings no stored password along.
    QCOMPARE(edit("lineEditPassword")->text(), QString());
    QVERIFY(page->progressIndicator()->isAnimated());
    QVERIFY(page->getTimer().isActive());
    // Taking the search sends one read at once.
    QTRY_COMPARE(gateway->payloads(), QList<QByteArray>({QByteArray("\x08", 1)}));

    // A new MAC is appended.
    page->stopWaiting();
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame(0xFB, 33, "0fb2c3d4e5f60718"));
    QTRY_VERIFY(!page->isSearchArmed());
    QCOMPARE(combo("comboBoxMac")->currentText(), QString("0F-B2-C3-D4-E5-F6-07-18"));
    QCOMPARE(combo("comboBoxMac")->count(), 2);
}

void TestNetworkPage::searchFramesLeftAlone_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("not armed") << "not armed";
    QTest::newRow("length below 32") << "short";
    QTest::newRow("other mark") << "mark";
    QTest::newRow("page hidden") << "hidden";
}

void TestNetworkPage::searchFramesLeftAlone()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QString, why);
    openStationNetwork();
    enterPage();
    if (why != "not armed")
        QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    QByteArray frame = searchFrame();
    if (why == "short")
        frame = searchFrame(0xFB, 20);
    else if (why == "mark")
        frame = searchFrame(0xFA);
    else if (why == "hidden")
        page->hide();
    gateway->send(frame);
    // The page is connected before the test's own recorder, so a recorded frame has been handled.
    QTRY_VERIFY(handled.contains(frame));
    // A frame that is not taken leaves the page as armed as it was.
    QCOMPARE(page->isSearchArmed(), why != "not armed");
    QCOMPARE(edit("lineEditSubnetId")->text(), QString());
    // No read was started, so no Get timer runs.
    QVERIFY(!page->getTimer().isActive());
    // Entering the page disarms it.
    page->show();
    enterPage();
    QVERIFY(!page->isSearchArmed());
}

void TestNetworkPage::getFillsTheFormAndStoresNothing()
{
    REQUIRE_PRIVATE_NETWORK();
    openStationNetwork();
    gateway->address = QByteArray::fromHex("C633640A"); // 198.51.100.10, "ORV Server ASIA"
    gateway->password = "ab";
    // Server type 2 and password "ab" in the gateway's state, to be read back into the form.
    gateway->serverType = 2;
    enterPage();
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    // Joined before the Get, to show afterwards that reading stored nothing.
    const QString before = networkValue("server_ip") + networkValue("password") + networkValue("static_domain");
    gateway->send(searchFrame());

    QTRY_COMPARE(combo("comboBoxDomain")->currentText(), QString("gw.zoduv.invalid"));
    // Read at once, and the domain read at once after the reply.
    QCOMPARE(gateway->payloads(), QList<QByteArray>({QByteArray("\x08", 1), QByteArray("\xBC\x01", 2)}));
    QCOMPARE(combo("comboBoxServer")->currentText(), QString("ORV Server ASIA"));
    // The reply also sets the gateway port, 6100 here against 6000 on entry.
    QCOMPARE(page->gatewayPort(), quint16(6100));
    QCOMPARE(edit("lineEditPassword")->text(), QString("ab"));
    QVERIFY(button("radioButtonDomain")->isChecked());
    QVERIFY(field("comboBoxDomain")->isVisibleTo(page.data()));
    // The domain read back is not one of the known domains, so it is the fourth item.
    QCOMPARE(combo("comboBoxDomain")->count(), 4);
    // The next tick ends the wait.
    page->setRetryInterval(10);
    QTRY_VERIFY(!page->getTimer().isActive());
    QVERIFY(!page->progressIndicator()->isAnimated());
    // Only the read and the domain read went out: both were answered, so nothing was sent again.
    QCOMPARE(gateway->requests().size(), 2);
    QCOMPARE(networkValue("server_ip") + networkValue("password") + networkValue("static_domain"), before);
    QCOMPARE(macHistoryRows(), 0);
    QCOMPARE(pageRequests->size(), 0);
}

void TestNetworkPage::domainReply_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("count");
    const QByteArray name = "site.zoduv.invalid";
    // The name padded with zeros to 48 bytes.
    const QByteArray padded = name + QByteArray(48 - name.size(), '\0');
    QTest::newRow("after the status byte") << QByteArray("\xBC\x01\xF8", 3) + padded << QString(name) << 4;
    QTest::newRow("without a status byte") << QByteArray("\xBC\x01", 2) + padded << QString(name) << 4;
    // Cut short: what follows the payload (the frame's CRC) is no part of the name.
    QTest::newRow("short reply, known domain")
        << QByteArray("\xBC\x01\xF8", 3) + QByteArray("us.cloud.zoduv.invalid") << "us.cloud.zoduv.invalid" << 3;
    // Forty-eight 0xFF bytes give an empty name.
    QTest::newRow("48 x FF reads as empty") << QByteArray("\xBC\x01\xF8", 3) + QByteArray(48, '\xFF') << "" << 4;
}

void TestNetworkPage::domainReply()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QByteArray, payload);
    QFETCH(QString, shown);
    QFETCH(int, count);
    openStationNetwork();
    // The gateway answers no domain read, so the test sends the reply itself once it has seen the
    // second request.
    gateway->silentFor << 0xBC;
    enterPage();
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame());
    QTRY_COMPARE(gateway->requests().size(), 2);
    const QByteArray frame = makeDeviceFrame(gatewaySubnet, gatewayDevice, 0x2025, stationfixture::stationSubnet,
                                             stationfixture::stationDevice, payload);
    gateway->send(frame);
    QTRY_VERIFY(handled.contains(frame));
    QCOMPARE(combo("comboBoxDomain")->count(), count);
    QCOMPARE(combo("comboBoxDomain")->currentText(), shown);
    // The shown domain is selected as its own item, so currentIndex matches findText.
    QCOMPARE(combo("comboBoxDomain")->currentIndex(), combo("comboBoxDomain")->findText(shown));
}

void TestNetworkPage::getTimesOutAfterThreeSends()
{
    REQUIRE_PRIVATE_NETWORK();
    openStationNetwork();
    gateway->silentFor << 0x08;
    enterPage();
    // 20 ms retries: the read goes out three times in all, then the timeout toast follows the
    // search hint.
    page->setRetryInterval(20);
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame());
    // The first toast is the search hint.
    QTRY_VERIFY(toasts->size() == 2);
    QCOMPARE(toasts->at(1).at(0).toString(), QString("Get Server Information (Time Out)!"));
    QVERIFY(!page->getTimer().isActive());
    QVERIFY(!page->progressIndicator()->isAnimated());
    QTRY_COMPARE(gateway->requests().size(), 3);
    QCOMPARE(gateway->payloads(),
             QList<QByteArray>({QByteArray("\x08", 1), QByteArray("\x08", 1), QByteArray("\x08", 1)}));

    // The domain step counts its own sends: once at the reply, then three more ticks.
    gateway->silentFor = {0xBC};
    toasts->clear();
    // Long interval, so only the read and the first domain read go out while the test waits for
    // the latter.
    page->setRetryInterval(60000);
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame());
    QTRY_COMPARE(gateway->payloads().count(QByteArray("\xBC\x01", 2)), 1);
    page->setRetryInterval(20);
    QTRY_VERIFY(toasts->size() == 2);
    QCOMPARE(toasts->at(1).at(0).toString(), QString("Get Server Information (Time Out)!"));
    QTRY_COMPARE(gateway->payloads().count(QByteArray("\xBC\x01", 2)), 4);
}

void TestNetworkPage::repliesLeftAlone_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("from another device") << "other device";
    QTest::newRow("short server information") << "short";
    QTest::newRow("transfer beacon") << "beacon";
    QTest::newRow("page hidden") << "hidden";
}

void TestNetworkPage::repliesLeftAlone()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QString, why);
    openStationNetwork();
    gateway->silentFor << 0x08;
    enterPage();
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame());
    QTRY_COMPARE(gateway->requests().size(), 1);

    // A read reply the page would take; each row spoils one thing: the sender's device number, the
    // last byte, or the whole payload.
    QByteArray reply = QByteArray::fromHex("08F8C0000209177061623132") + char(1);
    quint8 device = gatewayDevice;
    if (why == "other device")
        device = 101;
    else if (why == "short")
        reply.chop(1);
    else if (why == "beacon")
        reply = QByteArray::fromHex("38123CC0000209");
    else if (why == "hidden")
        page->hide();
    const QByteArray frame = makeDeviceFrame(gatewaySubnet, device, 0x2025, stationfixture::stationSubnet,
                                             stationfixture::stationDevice, reply);
    gateway->send(frame);
    // The page is connected before the test's own recorder, so a recorded frame has been handled.
    QTRY_VERIFY(handled.contains(frame));
    // Ignored replies send nothing more and change no field; the only toast is the search hint.
    QCOMPARE(gateway->requests().size(), 1);
    QCOMPARE(combo("comboBoxServer")->currentText(), QString());
    QCOMPARE(edit("lineEditPassword")->text(), QString());
    QCOMPARE(page->gatewayPort(), quint16(6000));
    QCOMPARE(toasts->size(), 1);
}

void TestNetworkPage::framesAreExact()
{
    REQUIRE_PRIVATE_NETWORK();
    openStationNetwork();
    // Silent to read and write, so each request can be caught and compared byte for byte.
    gateway->silentFor << 0x08 << 0x09;
    enterPage();
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame());
    QTRY_COMPARE(gateway->requests().size(), 1);
    const QByteArray read = gateway->requests().at(0);
    // Only the first four bytes and everything from byte 14 on are compared; bytes 4 to 13 are
    // left unchecked.
    QCOMPARE(read.size(), 28);
    QCOMPARE(read.left(4), QByteArray::fromHex("7F000002"));
    QCOMPARE(read.mid(14), QByteArray::fromHex("AAAA0C01FECCC22024016408 4A12"));

    page->stopWaiting();
    unlock();
    button("radioButtonServerIp")->click();
    combo("comboBoxServer")->setEditText("192.0.2.9");
    edit("lineEditPassword")->setText("ab12");
    save(true, true);
    QTRY_COMPARE(gateway->requests().size(), 2);
    const QByteArray set = gateway->requests().at(1);
    // The write is 39 bytes, eleven more than the read.
    QCOMPARE(set.size(), 39);
    QCOMPARE(set.mid(14), QByteArray::fromHex("AAAA1701FECCC220240164 09C0000209 1770 61623132 01 9FC7"));
}

void TestNetworkPage::fillForSet(int type)
{
    enterPage();
    unlock();
    edit("lineEditSubnetId")->setText("1");
    edit("lineEditDeviceId")->setText("100");
    combo("comboBoxMac")->lineEdit()->setText("0A-0B-0C-0D-0E-0F-10-11");
    edit("lineEditPassword")->setText("ab12");
    button(type == 2 ? "radioButtonDomain" : type == 1 ? "radioButtonServerIp" : "radioButtonDisable")->click();
    combo("comboBoxServer")->setEditText("ORV Server USA");
    combo("comboBoxDomain")->setEditText("new.zoduv.invalid");
}

void TestNetworkPage::setCompletes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<QByteArray>>("sent");
    // Each write payload is these info bytes followed by the server type; the domain type adds a
    // domain write padded to 48 bytes.
    const QByteArray info = QByteArray::fromHex("09CB00710A177061623132");
    // 48 - 17 leaves 31 zero bytes after the 17-byte name.
    const QByteArray domain = QByteArray("\xBD\x01", 2) + "new.zoduv.invalid" + QByteArray(48 - 17, '\0');
    QTest::newRow("disable") << 0 << QList<QByteArray>({info + char(0)});
    QTest::newRow("server ip") << 1 << QList<QByteArray>({info + char(1)});
    QTest::newRow("domain") << 2 << QList<QByteArray>({info + char(2), domain});
}

void TestNetworkPage::setCompletes()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(int, type);
    QFETCH(QList<QByteArray>, sent);
    openStationNetwork();
    fillForSet(type);
    save(true, true);
    // The spinner runs while the page waits for the gateway.
    QVERIFY(page->progressIndicator()->isAnimated());
    QTRY_COMPARE(pageRequests->size(), 1);
    QCOMPARE(pageRequests->at(0).at(0).toString(), QString("Setting"));
    QCOMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), QString("Synchronize successfully"));
    QCOMPARE(gateway->payloads(), sent);
    // Stored only now that the gateway has confirmed.
    QCOMPARE(networkValue("device_id"), QString("100"));
    QCOMPARE(networkValue("server_type"), QString::number(type));
    QCOMPARE(networkValue("static_server_ip"), QString("203.0.113.10"));
    QCOMPARE(networkValue("ip_port_mac"), QString("0A-0B-0C-0D-0E-0F-10-11"));
    QCOMPARE(macHistoryRows(), 1);
    // A short retry lets the Set's timer run out; no further sends follow the confirmations.
    page->setRetryInterval(10);
    QTRY_VERIFY(!page->setTimer().isActive());
    QVERIFY(!page->progressIndicator()->isAnimated());
    QCOMPARE(gateway->requests().size(), sent.size());
}

void TestNetworkPage::setTimesOutAfterTenSends()
{
    REQUIRE_PRIVATE_NETWORK();
    openStationNetwork();
    // Silent to the write, so with 20 ms retries the write goes out ten times before the timeout
    // toast.
    gateway->silentFor << 0x09;
    fillForSet(1);
    page->setRetryInterval(20);
    save(true, true);
    QTRY_COMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), QString("Save Server Information (Time Out)!"));
    QVERIFY(!page->setTimer().isActive());
    QVERIFY(!page->progressIndicator()->isAnimated());
    QTRY_COMPARE(gateway->requests().size(), 10);
    for (const QByteArray &p : gateway->payloads())
        QCOMPARE(quint8(p.at(0)), quint8(0x09));
    QCOMPARE(networkValue("device_id"), QString("0"));
    QCOMPARE(macHistoryRows(), 0);
    QCOMPARE(pageRequests->size(), 0);
}

void TestNetworkPage::cutShortAcknowledgementStoresNothing()
{
    REQUIRE_PRIVATE_NETWORK();
    // A write acknowledgement without its status byte, whose CRC reads where the status would as success.
    const QByteArray frame =
        gatewayReplyCutShort(QByteArray("\x09", 1), 0xF8, stationfixture::stationSubnet, stationfixture::stationDevice);
    // An empty frame would mean the helper could not build one.
    QVERIFY(!frame.isEmpty());
    openStationNetwork();
    gateway->silentFor << 0x09;
    fillForSet(1);
    save(true, true);
    QTRY_COMPARE(gateway->requests().size(), 1);
    gateway->send(frame);
    // The page is connected before the test's own recorder, so a recorded frame has been handled.
    QTRY_VERIFY(handled.contains(frame));
    QCOMPARE(toasts->size(), 0);
    QCOMPARE(pageRequests->size(), 0);
    QCOMPARE(networkValue("device_id"), QString("0"));
    // The Set still waits: the cut-short frame counted as no answer.
    QVERIFY(page->setTimer().isActive());
    QVERIFY(page->progressIndicator()->isAnimated());

    // No answer, as silence: the Set times out and nothing is stored.
    page->setRetryInterval(10);
    QTRY_COMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), QString("Save Server Information (Time Out)!"));
    QCOMPARE(networkValue("device_id"), QString("0"));
    QCOMPARE(macHistoryRows(), 0);
    QCOMPARE(pageRequests->size(), 0);
}

void TestNetworkPage::failedStatus_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("subCommand");
    QTest::addColumn<QString>("message");
    QTest::newRow("read") << false << 0x08 << "Failed To Get Server Information!";
    QTest::newRow("write") << true << 0x09 << "Failed To Save Server Information!";
    QTest::newRow("domain write") << true << 0xBD << "Failed To Save Domain Name!";
}

void TestNetworkPage::failedStatus()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(bool, set);
    QFETCH(int, subCommand);
    QFETCH(QString, message);
    openStationNetwork();
    // Status 0xF5 for the chosen sub-command makes the gateway answer it with a failure; in the
    // domain row the server write before it succeeds.
    gateway->status[quint8(subCommand)] = 0xF5;
    if (set) {
        fillForSet(2);
        save(true, true);
    } else {
        enterPage();
        QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
        // The hint toast is dropped, so the one toast left is the failure.
        toasts->clear();
        gateway->send(searchFrame());
    }
    QTRY_COMPARE(toasts->size(), 1);
    QCOMPARE(toasts->at(0).at(0).toString(), message);
    // A failure ends both waits at once, without further tries.
    QVERIFY(!page->getTimer().isActive() && !page->setTimer().isActive());
    QVERIFY(!page->progressIndicator()->isAnimated());
    QCOMPARE(networkValue("device_id"), QString("0"));
    QCOMPARE(pageRequests->size(), 0);
    // A failed read fills no password.
    if (!set)
        QCOMPARE(edit("lineEditPassword")->text(), QString());
}

void TestNetworkPage::passwordReadBackAfterASet()
{
    REQUIRE_PRIVATE_NETWORK();
    openStationNetwork();
    fillForSet(1);
    // An empty password passes the check and goes out as four zero bytes.
    edit("lineEditPassword")->clear();
    save(true, true);
    QTRY_COMPARE(pageRequests->size(), 1);
    // The gateway now holds four zero bytes as its password.
    QCOMPARE(gateway->password, QByteArray(4, '\0'));

    enterPage();
    edit("lineEditPassword")->setText("old!");
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame());
    QTRY_COMPARE(combo("comboBoxDomain")->currentText(), QString("gw.zoduv.invalid"));
    // Read back, the four zero bytes give an empty password field, replacing the typed "old!".
    QCOMPARE(edit("lineEditPassword")->text(), QString(""));
    QCOMPARE(edit("lineEditPassword")->text().size(), 0);
    QCOMPARE(combo("comboBoxServer")->currentText(), QString("ORV Server USA"));
}

void TestNetworkPage::hiddenMidGetTimesOutAndShownAgainListens()
{
    REQUIRE_PRIVATE_NETWORK();
    openStationNetwork();
    gateway->silentFor << 0x08;
    enterPage();
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame());
    QTRY_COMPARE(gateway->requests().size(), 1);

    // Staff leave the page; the gateway's answer comes after and is not taken.
    page->hide();
    const QByteArray reply =
        makeDeviceFrame(gatewaySubnet, gatewayDevice, 0x2025, stationfixture::stationSubnet,
                        stationfixture::stationDevice, QByteArray::fromHex("08F8C000020917D461623132") + char(1));
    gateway->send(reply);
    QTRY_VERIFY(handled.contains(reply));
    QCOMPARE(edit("lineEditPassword")->text(), QString());
    QCOMPARE(page->gatewayPort(), quint16(6000));
    // The Get goes on as with a silent gateway, and says so when its tries are spent.
    page->setRetryInterval(20);
    QTRY_COMPARE(toasts->size(), 2);
    QCOMPARE(toasts->at(1).at(0).toString(), QString("Get Server Information (Time Out)!"));
    // Three reads in all; the reply that came while hidden counted as none.
    QCOMPARE(gateway->requests().size(), 3);
    QVERIFY(!page->progressIndicator()->isAnimated());
    QCOMPARE(edit("lineEditPassword")->text(), QString());

    // Entered again, the page's exchange hears the gateway: a search finds it and reads its settings.
    page->setRetryInterval(60000);
    // The gateway answers again, and the page is shown and entered anew.
    gateway->silentFor.clear();
    page->show();
    enterPage();
    QTest::mouseClick(field("labelSearch"), Qt::LeftButton);
    gateway->send(searchFrame());
    QTRY_COMPARE(combo("comboBoxDomain")->currentText(), QString("gw.zoduv.invalid"));
    QCOMPARE(page->gatewayPort(), quint16(6100));
    QCOMPARE(edit("lineEditSubnetId")->text(), QString("1"));
}

QTEST_MAIN(TestNetworkPage)
#include "tst_network.moc"
