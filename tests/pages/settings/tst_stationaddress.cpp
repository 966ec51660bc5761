// The station address page: its lock, its typing limits, what a save stores and purges, and the new
// address on the bus inside the private network.

#include "core/appsettings.h"
#include "core/queryhelpers.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/settings/pagesettingchangedeviceaddress.h"
#include "resources/stationresources.h"
#include "shell/unlockdlg.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/queryreads.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Answers the unlock dialog with password, pressing its "Confirm" as a user would.
void answerUnlock(ModalAnswers &modal, const QString &password)
{
    // The handler returns the dialog's result as the click left it, so a wrong password comes back
    // as a rejection, as newLockPasswordAppliesAtOnce shows on a bare dialog.
    modal.answer<UnlockDlg>([password](UnlockDlg &dialog) {
        dialog.passwordField()->setText(password);
        dialog.findChild<QtMaterialFlatButton *>("pushButtonOk")->click();
        return dialog.result();
    });
}

QString iniValue(const QString &key)
{
    QString value;
    // Reads the key from the "address" group. The tests take an empty result to mean that no save
    // stored the key.
    readIniSetting("address", key, value);
    return value;
}

QString timeText(const QDateTime &t)
{
    // Seconds precision in the layout that the log tables' time columns are compared against.
    // queryStringList results are matched to these strings exactly, so the format must not change.
    return t.toString("yyyy-MM-dd HH:mm:ss");
}

} // namespace

// Each test gets a fresh project folder, reset globals, cleared settings and a newly built, shown
// page from init. The home folder is set up once for the whole run.
class TestStationAddress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lockedOnEveryEntry();
    void typingLimits_data();
    void typingLimits();
    void emptyFieldStoresNothing_data();
    void emptyFieldStoresNothing();
    void addressAbove255StoresNothing_data();
    void addressAbove255StoresNothing();
    void saveStoresPurgesAndReopens();
    void refusedPurgeIsTold_data();
    void refusedPurgeIsTold();
    void newLockPasswordAppliesAtOnce();
    void newAddressOnTheBus();

private:
    // findChild returns null for an unknown name, and callers dereference the result at once, so a
    // renamed widget crashes the test instead of failing it.
    QtMaterialLineEdit *field(const char *name) const { return page->findChild<QtMaterialLineEdit *>(name); }
    void enter();
    void save() { page->findChild<QtMaterialFlatButton *>("pushButtonSave")->click(); }

    // Lives for the whole run. appDir is replaced before every test and dropped after it.
    QTemporaryDir home;
    std::unique_ptr<QTemporaryDir> appDir;
    std::unique_ptr<PageSettingChangeDeviceAddress> page;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestStationAddress::initTestCase()
{
    // Points the home folder at the temporary directory once, before any test creates settings or
    // resources.
    testenv::useFreshHome(home);
    initStationResources();
}

void TestStationAddress::init()
{
    // A new temporary directory per test, so rows inserted into the log tables by one test never
    // reach the next.
    appDir.reset(new QTemporaryDir);
    stationfixture::prepareProject(appDir->path(), LocalNetwork);
    // Saves overwrite these globals, for example to "4321" or "9999", so each test restores the
    // lock password and the 30-day retention its checks start from.
    gLockPassword = "1234";
    gRetainDays = "30";
    // Wipes the user-scope settings, so iniValue reads empty until this test's own save stores
    // something.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "ORV", "Zoduv").clear();
    // Built after the globals are reset. No parent widget, so the unique_ptr alone owns it.
    page.reset(new PageSettingChangeDeviceAddress("Change Device Address", "Change Device Address", nullptr));
    page->show();
}

void TestStationAddress::cleanup()
{
    // Drops any unlock handler left by this test, so it cannot answer a dialog in the next one.
    modal.forget<UnlockDlg>();
    // The page goes first. The socket is then shut down and the database closed, and the project
    // folder is removed only after all of these.
    page.reset();
    gBroadcastSocket.shutDown();
    gDatabase.close();
    appDir.reset();
}

void TestStationAddress::enter()
{
    // Entering the page reloads its fields from the current settings and locks them again, as
    // lockedOnEveryEntry checks after a second entry.
    emit gBroadcastSocket.signalsPageEnter("", "");
}

void TestStationAddress::lockedOnEveryEntry()
{
    // The four fields that the lock covers together.
    const QList<const char *> names = {"lineEditSubnetId", "lineEditDeviceId", "lineEditLockPassword",
                                       "lineEditRetainDays"};
    enter();
    // After entry the fields show subnet 1, device 254 and the globals set in init. The password
    // is masked.
    QCOMPARE(field("lineEditSubnetId")->text(), QString("1"));
    QCOMPARE(field("lineEditDeviceId")->text(), QString("254"));
    QCOMPARE(field("lineEditLockPassword")->text(), QString("1234"));
    QCOMPARE(field("lineEditLockPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(field("lineEditRetainDays")->text(), QString("30"));
    for (const char *name : names)
        QVERIFY(!field(name)->isEnabled());

    // Counts how often the unlock dialog appears, to prove one press asks exactly once.
    int asked = 0;
    modal.answer<UnlockDlg>([&asked](UnlockDlg &dialog) {
        ++asked;
        dialog.passwordField()->setText("wrong");
        dialog.findChild<QtMaterialFlatButton *>("pushButtonOk")->click();
        return dialog.result();
    });
    // A press on a locked field brings up the unlock dialog. The wrong password leaves both the
    // page and the field locked.
    QTest::mousePress(field("lineEditDeviceId"), Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(!page->isUnlocked());
    QVERIFY(!field("lineEditDeviceId")->isEnabled());

    // With the right password, a press on a different field unlocks all four at once.
    answerUnlock(modal, "1234");
    QTest::mousePress(field("lineEditRetainDays"), Qt::LeftButton);
    QVERIFY(page->isUnlocked());
    for (const char *name : names)
        QVERIFY(field(name)->isEnabled());

    // Re-entering locks every field again, even though the page was unlocked a moment ago.
    enter();
    QVERIFY(!page->isUnlocked());
    for (const char *name : names)
        QVERIFY(!field(name)->isEnabled());
}

void TestStationAddress::typingLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Only retention is clamped while typing: 400 becomes 365. Bus addresses above 255 are kept as
    // typed and refused on save instead.
    QTest::newRow("retention above 365") << "lineEditRetainDays"
                                         << "400"
                                         << "365";
    QTest::newRow("retention 365") << "lineEditRetainDays"
                                   << "365"
                                   << "365";
    // A bus address above 255 stays as typed, to be refused on saving.
    QTest::newRow("device above 255") << "lineEditDeviceId"
                                      << "300"
                                      << "300";
    QTest::newRow("subnet above 255") << "lineEditSubnetId"
                                      << "256"
                                      << "256";
    QTest::newRow("subnet 255") << "lineEditSubnetId"
                                << "255"
                                << "255";
    // The minus sign is dropped and the digits stay, so "-5" shows "5". Letters are dropped the
    // same way, so "1a2" shows "12".
    QTest::newRow("no minus in retention") << "lineEditRetainDays"
                                           << "-5"
                                           << "5";
    QTest::newRow("no minus in device") << "lineEditDeviceId"
                                        << "-1"
                                        << "1";
    QTest::newRow("no letters") << "lineEditSubnetId"
                                << "1a2"
                                << "12";
}

void TestStationAddress::typingLimits()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    enter();
    answerUnlock(modal, "1234");
    // findChild needs a C string, so the column's QString is converted first.
    QtMaterialLineEdit *edit = field(name.toLatin1().constData());
    QTest::mousePress(edit, Qt::LeftButton);
    QVERIFY(edit->isEnabled());
    // Cleared first, because keyClicks inserts at the cursor and the field already holds the value
    // loaded on entry.
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TestStationAddress::emptyFieldStoresNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("subnet") << "lineEditSubnetId";
    QTest::newRow("device") << "lineEditDeviceId";
    QTest::newRow("password") << "lineEditLockPassword";
    QTest::newRow("retention") << "lineEditRetainDays";
}

void TestStationAddress::emptyFieldStoresNothing()
{
    QFETCH(QString, name);
    enter();
    // setText works on a locked field, so no unlock is needed. Subnet 2 would show up in the
    // globals, settings and socket if the save went through. For the subnet row the next line
    // clears it again.
    field("lineEditSubnetId")->setText("2");
    field(name.toLatin1().constData())->clear();
    QSignalSpy info(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy open(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen);
    save();
    // Exactly one toast, no request to reopen the network, and the stored, global and bus subnet
    // all stay 1.
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.at(0).at(0).toString(), QString("Please input the complete content"));
    QCOMPARE(open.count(), 0);
    QCOMPARE(gSubId, QString("1"));
    QCOMPARE(iniValue("subId"), QString());
    quint8 subnet = 0;
    quint8 device = 0;
    gBroadcastSocket.localAddress(&subnet, &device);
    QCOMPARE(int(subnet), 1);
}

void TestStationAddress::addressAbove255StoresNothing_data()
{
    QTest::addColumn<QString>("subnet");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("toast");
    // When both addresses are too large, only the subnet's message appears, so the subnet is
    // checked before the device.
    QTest::newRow("subnet") << "256"
                            << "200"
                            << "Subnet ID cannot be greater than 255!";
    QTest::newRow("device") << "2"
                            << "300"
                            << "Device ID cannot be greater than 255!";
    QTest::newRow("both: the subnet is named") << "999"
                                               << "999"
                                               << "Subnet ID cannot be greater than 255!";
}

void TestStationAddress::addressAbove255StoresNothing()
{
    QFETCH(QString, subnet);
    QFETCH(QString, device);
    QFETCH(QString, toast);
    // The row is 100 days old, well past the 30-day retention. If the save purged anything, the
    // count at the end would drop from 1 to 0.
    const QString old = timeText(QDateTime::currentDateTime().addDays(-100));
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                              "values(1,'1-10','Light','On',?)",
                              {old}));
    enter();
    field("lineEditSubnetId")->setText(subnet);
    field("lineEditDeviceId")->setText(device);
    // The password is changed too, so the checks below also prove the valid field was not stored
    // alone.
    field("lineEditLockPassword")->setText("4321");
    QSignalSpy info(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy open(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen);
    QSignalSpy pages(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    save();
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.at(0).at(0).toString(), toast);
    QCOMPARE(open.count(), 0);
    QCOMPARE(pages.count(), 0);
    // Nothing stored, applied or purged; the page keeps what was typed.
    QCOMPARE(QStringList({gSubId, gDevId, gLockPassword}), QStringList({"1", "254", "1234"}));
    QCOMPARE(iniValue("subId"), QString());
    QCOMPARE(iniValue("devId"), QString());
    QCOMPARE(iniValue("lock_password"), QString());
    quint8 subnetNow = 0;
    quint8 deviceNow = 0;
    gBroadcastSocket.localAddress(&subnetNow, &deviceNow);
    QCOMPARE(int(subnetNow), 1);
    QCOMPARE(int(deviceNow), 254);
    QCOMPARE(queryIntValue("select count(*) as n from tbl_log", "n"), 1);
    QCOMPARE(field("lineEditSubnetId")->text(), subnet);
    QCOMPARE(field("lineEditDeviceId")->text(), device);

    // 255 itself is an address the station may take.
    field("lineEditSubnetId")->setText("255");
    field("lineEditDeviceId")->setText("255");
    save();
    QCOMPARE(info.at(1).at(0).toString(), QString("Change successfully"));
    QCOMPARE(iniValue("subId"), QString("255"));
    QCOMPARE(iniValue("devId"), QString("255"));
}

void TestStationAddress::saveStoresPurgesAndReopens()
{
    // Rows on each side of the cutoff of a 7-day retention, which a retention of 0 becomes.
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-7);
    // With cutoff = now − 7 days, older is cutoff − 1 h and must be purged, while newer is cutoff
    // + 1 h and must be kept. This is what the entered retention of 0 produces once it is raised
    // to 7.
    const QString older = timeText(cutoff.addSecs(-3600));
    const QString newer = timeText(cutoff.addSecs(3600));
    for (const QString &t : {older, newer}) {
        QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                                  "values(1,'1-10','Light','On',?)",
                                  {t}));
        // Each table gets one row on each side of the cutoff, so the check below covers both
        // purges.
        QVERIFY(gDatabase.execSql("insert into tbl_message_log(message_id,recv_time) values(1,?)", {t}));
    }

    enter();
    field("lineEditSubnetId")->setText("2");
    field("lineEditDeviceId")->setText("200");
    field("lineEditLockPassword")->setText("4321");
    field("lineEditRetainDays")->setText("0");
    QStringList events;
    // The connections are tied to this local object. They end with the test, before the captured
    // events list goes out of scope.
    QObject context;
    connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, &context,
            [&events](QString text) { events << "toast " + text; });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkStateChanged, &context,
            [&events](bool on) { events << QString("state %1").arg(on); });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen, &context, [&events] { events << "open"; });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged, &context,
            [&events](QString id, QString name, QString prm1, QString prm2) {
                events << QStringList({"page", id, name, prm1, prm2}).join('|');
            });
    save();

    // The order of events on save: the success toast, the network reported down, a request to
    // reopen it, then a move to the Setting page with empty parameters.
    QCOMPARE(events, QStringList({"toast Change successfully", "state 0", "open", "page|Setting|Setting||"}));
    // A retention of 0 is shown, stored and applied as 7.
    QCOMPARE(field("lineEditRetainDays")->text(), QString("7"));
    QCOMPARE(iniValue("subId"), QString("2"));
    QCOMPARE(iniValue("devId"), QString("200"));
    QCOMPARE(iniValue("lock_password"), QString("4321"));
    QCOMPARE(iniValue("retain_days"), QString("7"));
    QCOMPARE(QStringList({gSubId, gDevId, gLockPassword, gRetainDays}), QStringList({"2", "200", "4321", "7"}));
    quint8 subnet = 0;
    quint8 device = 0;
    gBroadcastSocket.localAddress(&subnet, &device);
    QCOMPARE(int(subnet), 2);
    QCOMPARE(int(device), 200);

    QStringList kept;
    // kept is reused for the second query. The test expects that query to leave it holding only
    // the message log's times.
    queryStringList("select log_time from tbl_log", "log_time", kept);
    QCOMPARE(kept, QStringList({newer}));
    queryStringList("select recv_time from tbl_message_log", "recv_time", kept);
    QCOMPARE(kept, QStringList({newer}));
}

void TestStationAddress::refusedPurgeIsTold_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("purged");
    QTest::newRow("device log") << "tbl_log"
                                << "tbl_message_log";
    QTest::newRow("message log") << "tbl_message_log"
                                 << "tbl_log";
}

void TestStationAddress::refusedPurgeIsTold()
{
    QFETCH(QString, refused);
    QFETCH(QString, purged);
    const QString older = timeText(QDateTime::currentDateTime().addDays(-100));
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                              "values(1,'1-10','Light','On',?)",
                              {older}));
    QVERIFY(gDatabase.execSql("insert into tbl_message_log(message_id,recv_time) values(1,?)", {older}));
    // The SQLite trigger aborts every delete on the table picked by the row, so only that table's
    // purge fails.
    QVERIFY(gDatabase.execSql(
        QString("create trigger refuse before delete on %1 begin select raise(abort,'refused'); end").arg(refused)));
    enter();
    field("lineEditSubnetId")->setText("2");
    QSignalSpy info(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy pages(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    // The other table is still purged and the page still moves on once. Only the toast text tells
    // the user about the failure.
    save();
    // The settings are stored; the refused table keeps its old rows, the other one is purged.
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.at(0).at(0).toString(), QString("Change successfully, but the old records could not be deleted!"));
    QCOMPARE(pages.count(), 1);
    QCOMPARE(iniValue("subId"), QString("2"));
    QCOMPARE(queryIntValue("select count(*) as n from " + refused, "n"), 1);
    QCOMPARE(queryIntValue("select count(*) as n from " + purged, "n"), 0);
}

void TestStationAddress::newLockPasswordAppliesAtOnce()
{
    enter();
    field("lineEditLockPassword")->setText("9999");
    save();

    // Any page's next unlock asks for the new password.
    UnlockDlg other(nullptr);
    other.passwordField()->setText("1234");
    other.findChild<QtMaterialFlatButton *>("pushButtonOk")->click();
    QCOMPARE(other.result(), int(QDialog::Rejected));
    other.passwordField()->setText("9999");
    other.findChild<QtMaterialFlatButton *>("pushButtonOk")->click();
    QCOMPARE(other.result(), int(QDialog::Accepted));

    // Re-entering relocks the page, and the page's own unlock accepts the new password.
    enter();
    answerUnlock(modal, "9999");
    QTest::mousePress(field("lineEditSubnetId"), Qt::LeftButton);
    QVERIFY(page->isUnlocked());
}

void TestStationAddress::newAddressOnTheBus()
{
    // REQUIRE_PRIVATE_NETWORK guards this test, which sends real datagrams between the station and
    // a simulated device.
    REQUIRE_PRIVATE_NETWORK();
    // The simulated device has subnet 1 and device 10 and listens on the station's UDP port.
    SimulatedDevice device(1, 10, BroadcastSocket::UdpPort);
    QVERIFY(device.isBound());
    // The main window's part: a request to reopen the network opens it again.
    QObject context;
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen, &context,
            [] { QVERIFY(gBroadcastSocket.connectNetwork()); });
    // The network is opened once with the old address. The save's reopen request then goes through
    // the handler above.
    QVERIFY(gBroadcastSocket.connectNetwork());

    enter();
    field("lineEditSubnetId")->setText("2");
    field("lineEditDeviceId")->setText("200");
    save();

    // A command to device 1-10 after the save. The test expects the frame to carry the new subnet
    // and device at bytes 17 and 18.
    gBroadcastSocket.sendCommand(11, 0x000E, 1, 10);
    QTRY_COMPARE(device.framesFromStation.size(), 1);
    const QByteArray frame = device.framesFromStation.at(0);
    QCOMPARE(quint8(frame.at(17)), quint8(2));
    QCOMPARE(quint8(frame.at(18)), quint8(200));

    // Frames from the device: to the new address taken, to the old one not.
    int heard = 0;
    QList<QByteArray> taken;
    // Counts only the device's frames, identified by 0032 at bytes 21 and 22. checkPacket then
    // decides which ones the station takes as its own.
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, &context, [&heard, &taken](quint8 *buf, qlonglong n) {
        const QByteArray block(reinterpret_cast<const char *>(buf), int(n));
        if (n < 27 || block.mid(21, 2) != QByteArray::fromHex("0032"))
            return; // the station hears its own broadcasts too
        ++heard;
        if (gBroadcastSocket.checkPacket(buf, n))
            taken.append(block);
    });
    // Both frames come from 1-10 and differ only in the target address and the first payload byte,
    // so the taken frame shows which address matched.
    const QByteArray toOld = makeDeviceFrame(1, 10, 0x0032, 1, 254, QByteArray::fromHex("01F864"));
    const QByteArray toNew = makeDeviceFrame(1, 10, 0x0032, 2, 200, QByteArray::fromHex("02F864"));
    // Both are sent to the loopback broadcast address on the station's port.
    device.sendDatagram(toOld, QHostAddress(QStringLiteral("127.255.255.255")), BroadcastSocket::UdpPort);
    device.sendDatagram(toNew, QHostAddress(QStringLiteral("127.255.255.255")), BroadcastSocket::UdpPort);
    // Both frames arrive, but only the one to the new address 2-200 passes checkPacket.
    QTRY_COMPARE(heard, 2);
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken.at(0).mid(25, 3), QByteArray::fromHex("02F864"));
}

QTEST_MAIN(TestStationAddress)
#include "tst_stationaddress.moc"
