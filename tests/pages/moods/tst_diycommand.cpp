// The free-command editor of a mood: the command form (type list, parameter inputs, cascade, limits, encoding and
// showing) and stepping through, keeping and saving the commands, observed in the database.

#include "pages/moods/pagesettingroommanagermoodsdiycommand.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "panels/sliderctrl.h"
#include "panels/timectrl.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

namespace {

// command_type, prm1 .. prm4
using Bytes = QList<int>;

// Packs a command's type and four parameters into a Bytes list in the same order as the Bytes
// alias, so whole commands can be compared with one QCOMPARE.
Bytes bytesOf(const moodCommandRecord &command)
{
    return {command.command_type, command.prm1, command.prm2, command.prm3, command.prm4};
}

// Every stored command of the mood: command_id, subnet, device, type, prm1 .. prm4.
QList<QList<int>> storedRows(int moodId, int roomId)
{
    // Rows are collected in table order: each row is the eight named columns read as integers, and
    // rows of other moods or rooms are left out.
    QList<QList<int>> rows;
    // The rows are ordered by id, so rows inserted by storeCommand come back in the order they
    // were inserted.
    QSqlQuery query = gDatabase.querySql("select * from tbl_mood_command where mood_id=? and room_id=? order by id",
                                         {moodId, roomId});
    while (query.next()) {
        QList<int> row;
        // Columns are read by name rather than by position, so the row layout matches
        // storeCommand's input whatever the table's column order is.
        for (const char *column :
             {"command_id", "subnet_id", "device_id", "command_type", "prm1", "prm2", "prm3", "prm4"})
            row << query.value(column).toInt();
        rows << row;
    }
    return rows;
}

// Inserts one command row directly, bypassing the page. The row must hold at least eight values in
// the order command_id, subnet, device, type, prm1 to prm4. The result is execSql's success flag,
// which callers wrap in QVERIFY so a failed insert fails the test.
bool storeCommand(int moodId, int roomId, const QList<int> &row)
{
    return gDatabase.execSql(
        "insert into tbl_mood_command(command_id,subnet_id,device_id,command_type,prm1,prm2,prm3,"
        "prm4,mood_id,room_id) values(?,?,?,?,?,?,?,?,?,?)",
        {row.at(0), row.at(1), row.at(2), row.at(3), row.at(4), row.at(5), row.at(6), row.at(7), moodId, roomId});
}

} // namespace

// Drives the page through its named child widgets and the shared broadcast socket, then checks the
// page's accessors and the tbl_mood_command rows it leaves behind.
class TestDiyCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typeListOffersSeventeenTypes();
    void formEncodes_data();
    void formEncodes();
    void storedBytesShowAndEncodeAgain_data();
    void storedBytesShowAndEncodeAgain();
    void dimCommandsShowUnderTheirOwnEntry();
    void steppingKeepsEveryStoredCommand();

    void limits_data();
    void limits();
    void negativeNumbersCannotBeTyped();
    void newUniversalSwitchShowsItsInputs();
    void invalidPanelFunctionHidesPrm2();
    void broadcastFormsAreFixed();
    void sliderRewritesItsUnit();
    void refillShowsStoredBytesNotTypedText();
    void newAudioCommandOpensOnFirstEntries();
    void storedTimeShowsMinutesAndSeconds();

    void emptyMoodOpensOnNewCommandOne();
    void nextAppendsAndPrevNeedsAnAddress();
    void stepsThroughStoredCommandsAndSavesAll();
    void editedCommandOverwritesItsEntry();
    void incompleteAddressIsRefused_data();
    void incompleteAddressIsRefused();
    void failedSaveKeepsTheStoredCommands();
    void unreadableVocabularySavesNothing();

private:
    // Opens the page for a mood and room by emitting the socket's page-enter signal with both ids
    // as strings. The defaults 7 and 12 match the ids most tests use with storeCommand and
    // storedRows.
    void enter(int moodId = 7, int roomId = 12)
    {
        emit gBroadcastSocket.signalsPageEnter(QString::number(moodId), QString::number(roomId));
    }
    // Looks up a child widget of the page by object name. A missing name is logged so a failing
    // lookup can be identified in the test output.
    template <class T> T *child(const QString &name) const
    {
        T *widget = page->findChild<T *>(name);
        // The warning is the only report of a missing widget; the null pointer is still returned
        // to the caller.
        if (!widget)
            qWarning() << "no" << name;
        return widget;
    }
    // The helpers below build widget names from a parameter number, for example list(3) finds
    // "comboBoxPrm3" and field(2) finds "lineEditPrm2".
    QtMaterialComboBox *typeList() const { return child<QtMaterialComboBox>("comboBoxType"); }
    QtMaterialComboBox *list(int prm) const { return child<QtMaterialComboBox>(QString("comboBoxPrm%1").arg(prm)); }
    QtMaterialLineEdit *field(int prm) const { return child<QtMaterialLineEdit>(QString("lineEditPrm%1").arg(prm)); }
    QtMaterialLabel *unit(int prm) const { return child<QtMaterialLabel>(QString("labelUnit%1").arg(prm)); }
    QtMaterialLabel *prmLabel(int prm) const { return child<QtMaterialLabel>(QString("labelPrm%1").arg(prm)); }
    // Reads the shown command number as text; tests compare it with strings such as "3".
    QString commandId() const { return child<QtMaterialLabel>("labelCommandId")->text(); }
    // Clicks a flat button by object name, for example "pushButtonNext", "pushButtonPrev" or
    // "pushButtonSave".
    void click(const QString &name) { child<QtMaterialFlatButton>(name)->click(); }
    // Sets the subnet and device fields as text; an empty string leaves a field blank, which the
    // refusal tests rely on.
    void setAddress(const QString &subnet, const QString &device)
    {
        child<QtMaterialLineEdit>("lineEditSubnet")->setText(subnet);
        child<QtMaterialLineEdit>("lineEditDevice")->setText(device);
    }
    // Selects a combo entry by its exact text. An unknown text gives index -1, which Qt treats as
    // clearing the selection, and a warning names the missing entry and the box.
    static void choose(QComboBox *box, const QString &text)
    {
        const int at = box->findText(text);
        if (at < 0)
            qWarning() << "no entry" << text << "in" << box->objectName();
        box->setCurrentIndex(at);
    }
    // Fills the form: "type=...", "L<n>=entry", "F<n>=number", "slider=value", "time=m:s".
    void apply(const QStringList &steps);
    // Tests visibility relative to the page rather than on screen, so a widget counts as shown
    // whenever the page's form would show it.
    bool shown(QWidget *widget) const { return widget->isVisibleTo(page.data()); }

    // Temporary home directory set up once for the whole run; each test's database file is created
    // inside it.
    QTemporaryDir home;
    // Owns the page under test. It is rebuilt for every test function and destroyed in cleanup.
    QScopedPointer<PageSettingRoomManagerMoodsDiyCommand> page;
    // Every text the socket's information signal carried since the current test began, in order;
    // the page's user messages such as "End!" arrive here.
    QStringList toasts;
    // Every page-change request since the current test began, recorded as "id/prm1/prm2", for
    // example "Moods Information/7-12/0".
    QStringList navigations;
};

// Runs once. The signal connections made here outlive the per-test pages, because they are on the
// global socket and not on any one page.
void TestDiyCommand::initTestCase()
{
    testenv::useFreshHome(home);
    // Collects each information text so tests can check exactly which messages were raised,
    // including that none was.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, this, [this](QString text) { toasts << text; });
    // Keeps only the page id and the two parameters of a navigation request; the second argument
    // is ignored.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged, this,
            [this](QString id, QString, QString prm1, QString prm2) { navigations << id + "/" + prm1 + "/" + prm2; });
}

// Each test starts with a new database file and a new page, so rows stored by one test never reach
// another.
void TestDiyCommand::init()
{
    // The database is opened before the page is built and entered, so the page reads this test's
    // tables.
    projectfixture::openFreshDatabase(QDir(home.path()).filePath("p.db3"));
    // The page has no parent; the scoped pointer alone owns it.
    page.reset(new PageSettingRoomManagerMoodsDiyCommand("Diy Command", "Diy Command", nullptr));
    page->show();
    // The lists are cleared after the page is built, so only what happens inside the test itself
    // is recorded.
    toasts.clear();
    navigations.clear();
}

void TestDiyCommand::cleanup()
{
    // Destroys the page before the next test's init opens another database.
    page.reset();
}

// Applies form steps in order; later steps can depend on widgets that earlier steps made visible,
// such as "L1=Lock Button" before "L3=Valid".
void TestDiyCommand::apply(const QStringList &steps)
{
    for (const QString &step : steps) {
        // The key is the text before the first '=', for example "L3" or "type".
        const QString key = step.section('=', 0, 0);
        // The value is everything after the first '=', so a value that contains '=' stays whole.
        const QString value = step.section('=', 1);
        if (key == "type")
            choose(typeList(), value);
        else if (key.startsWith('L'))
            choose(list(key.mid(1).toInt()), value);
        else if (key.startsWith('F'))
            field(key.mid(1).toInt())->setText(value);
        else if (key == "slider")
            child<SliderCtrl>("sliderPrm2")->setValue(value.toInt());
        else if (key == "time")
            child<TimeCtrl>("timeCtrlPrm3")->setTime(value);
        else
            qWarning() << "unknown step" << step;
    }
}

// The test expects the fresh type list to hold seventeen types without the two dim types, and
// expects the page's type index to differ from the list row.
void TestDiyCommand::typeListOffersSeventeenTypes()
{
    enter();
    QCOMPARE(typeList()->count(), 17);
    QVERIFY(typeList()->findText("Dim Up") < 0);
    QVERIFY(typeList()->findText("Dim Down") < 0);
    // Zigbee Channel is the last list row, at row 16.
    QCOMPARE(typeList()->itemText(16), QString("Zigbee Channel"));
    // For the same entry typeIndexOfItem is expected to return 18, not its row of 16; the two dim
    // types, which the list does not offer, also account for the gap.
    QCOMPARE(page->typeIndexOfItem("Zigbee Channel"), 18);
    // An empty item text maps to type index 0.
    QCOMPARE(page->typeIndexOfItem(QString()), 0);
    // With no stored command the form opens on the first entry, Invalid Switch.
    QCOMPARE(typeList()->currentText(), QString("Invalid Switch"));
}

// Cases of every type, and of the panel control and audio player functions with their own sub-lists.
static void commandCases()
{
    // steps fills the form, bytes are the expected type and prm1 to prm4, and shownType is the
    // type-list text that the same bytes should show.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QString>("shownType");
    // The degree sign is built from UTF-8 so the temperature entries match the list text exactly.
    const QString deg = QString::fromUtf8("\u00b0C");

    // In each row the first byte is the command type, for example 85 for Scene Switch, 89 for
    // Single Channel Lighting and 95 for Panel Control.
    QTest::newRow("invalid switch") << QStringList{"type=Invalid Switch", "F1=3", "F2=200"} << Bytes{0, 3, 200, 0, 0}
                                    << "Invalid Switch";
    QTest::newRow("scene switch") << QStringList{"type=Scene Switch", "F1=48", "F2=3"} << Bytes{85, 48, 3, 0, 0}
                                  << "Scene Switch";
    QTest::newRow("sequence switch") << QStringList{"type=Sequence Switch", "F1=2", "F2=99"} << Bytes{86, 2, 99, 0, 0}
                                     << "Sequence Switch";
    QTest::newRow("universal switch on") << QStringList{"type=Universal Switch", "F1=4", "L2=On", "F3=30"}
                                         << Bytes{88, 4, 255, 30, 0} << "Universal Switch";
    // Running time is stored in seconds across prm3 and prm4: 1:30 is 90 seconds, so prm3 is 0 and
    // prm4 is 90.
    QTest::newRow("channel 1:30") << QStringList{"type=Single Channel Lighting", "F1=5", "slider=50", "time=1:30"}
                                  << Bytes{89, 5, 50, 0, 90} << "Single Channel Lighting";
    // 59:59 is 3599 seconds, and 14 × 256 + 15 = 3599, so prm3 is 14 and prm4 is 15.
    QTest::newRow("channel 59:59") << QStringList{"type=Single Channel Lighting", "F1=240", "slider=100", "time=59:59"}
                                   << Bytes{89, 240, 100, 14, 15} << "Single Channel Lighting";
    QTest::newRow("curtain stop") << QStringList{"type=Curtain Switch", "F1=99", "L2=Stop"} << Bytes{92, 99, 0, 0, 0}
                                  << "Curtain Switch";
    QTest::newRow("sms remote") << QStringList{"type=SMS Control", "L1=Remote", "F2=24"} << Bytes{94, 2, 24, 0, 0}
                                << "SMS Control";
    // The broadcast forms share the type bytes of Scene Switch and Single Channel Lighting and put
    // 255 in prm1, which is why their shown type differs from the plain forms.
    QTest::newRow("broadcast scene") << QStringList{"type=Broadcast Scene", "F2=7"} << Bytes{85, 255, 7, 0, 0}
                                     << "Broadcast Scene";
    QTest::newRow("broadcast channel") << QStringList{"type=Broadcast Channel", "slider=75", "time=0:10"}
                                       << Bytes{89, 255, 75, 0, 10} << "Broadcast Channel";
    QTest::newRow("security fire") << QStringList{"type=Security Module", "F1=200", "L2=Fire"}
                                   << Bytes{102, 200, 8, 0, 0} << "Security Module";
    QTest::newRow("upb channel") << QStringList{"type=UPB Channel", "F1=250", "F2=9", "F3=100", "F4=15"}
                                 << Bytes{112, 250, 9, 100, 15} << "UPB Channel";
    QTest::newRow("upb scene activate") << QStringList{"type=UPB Scene", "F1=3", "L2=Scene", "L3=Activate", "F4=2"}
                                        << Bytes{113, 3, 0, 1, 2} << "UPB Scene";
    QTest::newRow("upb go to level") << QStringList{"type=UPB Scene", "F1=3", "L2=Go To Level", "F3=80", "F4=2"}
                                     << Bytes{113, 3, 1, 80, 2} << "UPB Scene";
    // Address 1000 is split into 3 and 232, since 3 × 256 + 232 = 1000; On gives prm4 1.
    QTest::newRow("modbus coil 1000 on") << QStringList{"type=Modbus Coil", "F1=1000", "L2=On"}
                                         << Bytes{115, 3, 232, 1, 0} << "Modbus Coil";
    // 9999 gives 39 and 15 (39 × 256 + 15), and the register value 65535 gives 255 and 255.
    QTest::newRow("modbus register 65535") << QStringList{"type=Modbus Register", "F1=9999", "F2=65535"}
                                           << Bytes{116, 39, 15, 255, 255} << "Modbus Register";
    QTest::newRow("zigbee") << QStringList{"type=Zigbee Channel", "F1=1", "F2=2", "F3=3", "F4=4"}
                            << Bytes{121, 1, 2, 3, 4} << "Zigbee Channel";

    QTest::newRow("panel invalid") << QStringList{"type=Panel Control", "L1=Invalid"} << Bytes{95, 0, 0, 0, 0}
                                   << "Panel Control";
    QTest::newRow("panel ir receiver on")
        << QStringList{"type=Panel Control", "L1=IR Receiver", "L2=On"} << Bytes{95, 1, 1, 0, 0} << "Panel Control";
    QTest::newRow("panel cooling setpoint") << QStringList{"type=Panel Control", "L1=AC Cooling Setpoint", "F2=22"}
                                            << Bytes{95, 4, 22, 0, 0} << "Panel Control";
    QTest::newRow("panel fan speed low") << QStringList{"type=Panel Control", "L1=AC FAN Speed", "L2=Low"}
                                         << Bytes{95, 5, 3, 0, 0} << "Panel Control";
    QTest::newRow("panel mode dry") << QStringList{"type=Panel Control", "L1=AC Mode", "L2=Dry"}
                                    << Bytes{95, 6, 4, 0, 0} << "Panel Control";
    QTest::newRow("panel rise") << QStringList{"type=Panel Control", "L1=Rise Temperature", "F2=5"}
                                << Bytes{95, 9, 5, 0, 0} << "Panel Control";
    QTest::newRow("panel status light") << QStringList{"type=Panel Control", "L1=LCD Status Light", "slider=60"}
                                        << Bytes{95, 14, 60, 0, 0} << "Panel Control";
    QTest::newRow("panel lock button valid") << QStringList{"type=Panel Control", "L1=Lock Button", "F2=2", "L3=Valid"}
                                             << Bytes{95, 15, 2, 1, 0} << "Panel Control";
    QTest::newRow("panel floor heating mode") << QStringList{"type=Panel Control", "L1=Floor Heating Mode", "L2=Away"}
                                              << Bytes{95, 21, 4, 0, 0} << "Panel Control";
    QTest::newRow("panel goto page") << QStringList{"type=Panel Control", "L1=Goto Page", "F2=30"}
                                     << Bytes{95, 22, 30, 0, 0} << "Panel Control";
    // The temperature entry's number becomes prm3 directly, so "24°C" gives 24.
    QTest::newRow("panel ac 2 set temperature 24")
        << QStringList{"type=Panel Control", "L1=Panel AC 2", "L2=Set Temperature", "L3=24" + deg}
        << Bytes{95, 26, 4, 24, 0} << "Panel Control";
    QTest::newRow("panel ac all speed") << QStringList{"type=Panel Control", "L1=Panel AC All", "L2=AC Speed",
                                                       "L3=Medium"}
                                        << Bytes{95, 33, 5, 2, 0} << "Panel Control";
    QTest::newRow("panel ac 1 reduce") << QStringList{"type=Panel Control", "L1=Panel AC 1", "L2=Reduce", "F3=2"}
                                       << Bytes{95, 25, 10, 2, 0} << "Panel Control";
    QTest::newRow("panel heat 1 set temperature")
        << QStringList{"type=Panel Control", "L1=Panel Heat 1", "L2=Set Temperature", "L3=22" + deg}
        << Bytes{95, 34, 24, 22, 0} << "Panel Control";
    QTest::newRow("panel heat all power on")
        << QStringList{"type=Panel Control", "L1=Panel Heat All", "L2=Floor Heater Power", "L3=On"}
        << Bytes{95, 36, 20, 1, 0} << "Panel Control";
    QTest::newRow("panel ac x 3 heat mode")
        << QStringList{"type=Panel Control", "L1=Panel AC x", "F2=3", "L3=AC Mode", "L4=Heat"} << Bytes{95, 45, 3, 6, 1}
        << "Panel Control";
    QTest::newRow("panel ac x power on") << QStringList{"type=Panel Control", "L1=Panel AC x", "F2=1", "L3=AC Power",
                                                        "L4=On"}
                                         << Bytes{95, 45, 1, 3, 1} << "Panel Control";
    QTest::newRow("panel fh x rise 3") << QStringList{"type=Panel Control", "L1=Panel FH x", "F2=2", "L3=Rise", "F4=3"}
                                       << Bytes{95, 46, 2, 9, 3} << "Panel Control";
    QTest::newRow("panel fh x set temperature")
        << QStringList{"type=Panel Control", "L1=Panel FH x", "F2=1", "L3=Set Temperature", "L4=30" + deg}
        << Bytes{95, 46, 1, 4, 30} << "Panel Control";

    QTest::newRow("audio source usb zone 2") << QStringList{"type=Audio Player", "L1=Source Control", "L2=USB", "F3=2"}
                                             << Bytes{103, 1, 8, 2, 0} << "Audio Player";
    QTest::newRow("audio play mode") << QStringList{"type=Audio Player", "L1=Play Mode", "L2=Repeat All"}
                                     << Bytes{103, 2, 4, 0, 0} << "Audio Player";
    QTest::newRow("audio next play list")
        << QStringList{"type=Audio Player", "L1=Play List/Radio Channel", "L2=Next Play List"} << Bytes{103, 3, 2, 0, 0}
        << "Audio Player";
    QTest::newRow("audio radio channel 12")
        << QStringList{"type=Audio Player", "L1=Play List/Radio Channel", "L2=Specify Radio Channel", "F3=12"}
        << Bytes{103, 3, 6, 12, 0} << "Audio Player";
    QTest::newRow("audio play control") << QStringList{"type=Audio Player", "L1=Play Control", "L2=Stop", "F3=4"}
                                        << Bytes{103, 4, 4, 4, 0} << "Audio Player";
    // Volume entries run from "VOL:0%" to "VOL:100%", and the byte counts down: 100% is expected
    // as prm4 0 and 0% as prm4 79.
    QTest::newRow("audio zone 2 volume 100%")
        << QStringList{"type=Audio Player", "L1=Volume Control", "L2=VOL", "L3=Zone2 VOL Value", "L4=VOL:100%"}
        << Bytes{103, 5, 1, 13, 0} << "Audio Player";
    // Zone1 VOL Value is expected as 3 in prm3, against 13 for Zone2 in the previous case.
    QTest::newRow("audio zone 1 volume 0%")
        << QStringList{"type=Audio Player", "L1=Volume Control", "L2=VOL", "L3=Zone1 VOL Value", "L4=VOL:0%"}
        << Bytes{103, 5, 1, 3, 79} << "Audio Player";
    QTest::newRow("audio zone 2 mute on")
        << QStringList{"type=Audio Player", "L1=Volume Control", "L2=VOL", "L3=Zone2 Mute", "L4=ON"}
        << Bytes{103, 5, 1, 14, 0} << "Audio Player";
    QTest::newRow("audio zone 4 mute off")
        << QStringList{"type=Audio Player", "L1=Volume Control", "L2=VOL", "L3=Zone4 Mute", "L4=OFF"}
        << Bytes{103, 5, 1, 34, 1} << "Audio Player";
    QTest::newRow("audio treble raise") << QStringList{"type=Audio Player", "L1=Volume Control", "L2=TREBLE",
                                                       "L3=Raise VOL"}
                                        << Bytes{103, 5, 2, 2, 0} << "Audio Player";
    // Song 999 splits as 3 and 231 (3 × 256 + 231 = 999), after play list 2 in prm2.
    QTest::newRow("audio song 999") << QStringList{"type=Audio Player", "L1=Play Specify Song", "F2=2", "F3=999"}
                                    << Bytes{103, 6, 2, 3, 231} << "Audio Player";
}

// Shares the case table with storedBytesShowAndEncodeAgain, so each case is checked in both
// directions.
void TestDiyCommand::formEncodes_data()
{
    commandCases();
}

// Fills a new command from the steps and checks the encoded bytes together with the address and
// command number.
void TestDiyCommand::formEncodes()
{
    QFETCH(QStringList, steps);
    QFETCH(Bytes, bytes);
    enter();
    // A valid address is set first so the form can be encoded, and the expected subnet 1 and
    // device 20 are checked below.
    setAddress("1", "20");
    apply(steps);
    page->encodeCommand();
    QCOMPARE(bytesOf(page->command()), bytes);
    // On an empty mood the new command is number 1.
    QCOMPARE(page->command().command_id, 1);
    QCOMPARE(int(page->command().subnet_id), 1);
    QCOMPARE(int(page->command().device_id), 20);
}

void TestDiyCommand::storedBytesShowAndEncodeAgain_data()
{
    commandCases();
}

// Stores the expected bytes, lets the page show them, then encodes the form again; getting the
// same bytes back shows that decoding and encoding agree.
void TestDiyCommand::storedBytesShowAndEncodeAgain()
{
    QFETCH(Bytes, bytes);
    QFETCH(QString, shownType);
    // The row stores command 3 at subnet 9, device 40, followed by the five case bytes, which
    // makes the eight values storeCommand needs.
    QVERIFY(storeCommand(7, 12, QList<int>{3, 9, 40} + bytes));
    enter();
    QCOMPARE(commandId(), QString("3"));
    QCOMPARE(child<QtMaterialLineEdit>("lineEditSubnet")->text(), QString("9"));
    // The shown type is checked separately because the broadcast rows share type bytes with other
    // forms.
    QCOMPARE(typeList()->currentText(), shownType);
    page->encodeCommand();
    // Encoding again without touching the form must give back exactly the stored bytes.
    QCOMPARE(bytesOf(page->command()), bytes);
}

// The test expects the dim types to appear in the type list only while a stored dim command is
// shown, each under its own entry.
void TestDiyCommand::dimCommandsShowUnderTheirOwnEntry()
{
    // Types 117 and 118 are the stored dim commands; for both prm1 is the channel and prm2 the
    // percentage.
    QVERIFY(storeCommand(7, 12, {1, 1, 2, 117, 3, 40, 0, 0}));
    QVERIFY(storeCommand(7, 12, {2, 1, 2, 118, 4, 60, 0, 0}));
    enter();
    QCOMPARE(typeList()->currentText(), QString("Dim Up"));
    // The list gains one entry for the shown dim type: 17 + 1 = 18.
    QCOMPARE(typeList()->count(), 18);
    QCOMPARE(field(1)->text(), QString("3"));
    QCOMPARE(unit(2)->text(), QString("(Percent %40)"));
    QVERIFY(shown(child<SliderCtrl>("sliderPrm2")));
    page->encodeCommand();
    QCOMPARE(bytesOf(page->command()), (Bytes{117, 3, 40, 0, 0}));

    // Stepping to the Dim Down command swaps the extra entry, so the count stays 18 and Dim Up is
    // gone.
    click("pushButtonNext");
    QCOMPARE(typeList()->currentText(), QString("Dim Down"));
    QCOMPARE(typeList()->count(), 18);
    QVERIFY(typeList()->findText("Dim Up") < 0);
    // Past the last stored command a new command 3 opens with the plain seventeen types again.
    click("pushButtonNext");
    QCOMPARE(commandId(), QString("3"));
    QCOMPARE(typeList()->count(), 17);
    QCOMPARE(typeList()->currentText(), QString("Invalid Switch"));
}

// Covers every stored form type, including both dim types, in one stepping pass.
void TestDiyCommand::steppingKeepsEveryStoredCommand()
{
    // Stepping through commands made by this form and saving gives back every byte.
    QList<QList<int>> before;
    // Each row is stored as command i + 1 at subnet 1, device i + 2, so the first row is {1, 1, 2,
    // 85, 255, 7, 0, 0}.
    const QList<Bytes> commands = {{85, 255, 7, 0, 0},     {85, 48, 3, 0, 0},   {89, 255, 75, 0, 10},
                                   {89, 240, 100, 14, 15}, {117, 3, 40, 0, 0},  {95, 45, 3, 6, 1},
                                   {103, 5, 1, 13, 0},     {103, 6, 2, 3, 231}, {116, 39, 15, 255, 255},
                                   {115, 3, 232, 1, 0},    {113, 3, 1, 80, 2},  {118, 9, 0, 0, 0}};
    for (int i = 0; i < commands.size(); ++i) {
        before << (QList<int>{i + 1, 1, i + 2} + commands.at(i));
        QVERIFY(storeCommand(7, 12, before.last()));
    }
    enter();
    // Eleven Next clicks walk from position 0 to the last of the twelve commands.
    for (int i = 1; i < commands.size(); ++i)
        click("pushButtonNext");
    QCOMPARE(page->position(), commands.size() - 1);
    for (int i = 1; i < commands.size(); ++i)
        click("pushButtonPrev");
    QCOMPARE(page->position(), 0);
    // No message is expected, and the saved rows must equal the inserted rows exactly.
    click("pushButtonSave");
    QCOMPARE(toasts, QStringList());
    QCOMPARE(storedRows(7, 12), before);
}

// Each row types a value past a field's limit into a form chosen by the steps and expects the
// field to show the capped value; rows where the typed value equals the shown one check that a
// limit value is accepted.
void TestDiyCommand::limits_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // Subnet and device accept up to 255.
    QTest::newRow("subnet") << QStringList() << "lineEditSubnet"
                            << "300"
                            << "255";
    QTest::newRow("device") << QStringList() << "lineEditDevice"
                            << "256"
                            << "255";
    QTest::newRow("device in range") << QStringList() << "lineEditDevice"
                                     << "255"
                                     << "255";
    // With no steps the form is the default Invalid Switch, whose prm2 also stops at 255.
    QTest::newRow("invalid switch prm2") << QStringList() << "lineEditPrm2"
                                         << "256"
                                         << "255";
    // Each limit depends on the chosen type: a scene area stops at 48, while a channel stops at
    // 240.
    QTest::newRow("scene area") << QStringList{"type=Scene Switch"} << "lineEditPrm1"
                                << "300"
                                << "48";
    QTest::newRow("sequence") << QStringList{"type=Sequence Switch"} << "lineEditPrm2"
                              << "100"
                              << "99";
    QTest::newRow("universal seconds") << QStringList{"type=Universal Switch"} << "lineEditPrm3"
                                       << "61"
                                       << "60";
    QTest::newRow("channel") << QStringList{"type=Single Channel Lighting"} << "lineEditPrm1"
                             << "241"
                             << "240";
    QTest::newRow("curtain") << QStringList{"type=Curtain Switch"} << "lineEditPrm1"
                             << "100"
                             << "99";
    QTest::newRow("sms") << QStringList{"type=SMS Control"} << "lineEditPrm2"
                         << "25"
                         << "24";
    QTest::newRow("upb uid") << QStringList{"type=UPB Channel"} << "lineEditPrm1"
                             << "251"
                             << "250";
    QTest::newRow("upb level") << QStringList{"type=UPB Channel"} << "lineEditPrm3"
                               << "101"
                               << "100";
    QTest::newRow("upb fade") << QStringList{"type=UPB Scene"} << "lineEditPrm4"
                              << "16"
                              << "15";
    QTest::newRow("upb scene level") << QStringList{"type=UPB Scene", "L2=Go To Level"} << "lineEditPrm3"
                                     << "101"
                                     << "100";
    QTest::newRow("modbus address") << QStringList{"type=Modbus Coil"} << "lineEditPrm1"
                                    << "10000"
                                    << "9999";
    QTest::newRow("modbus address in range") << QStringList{"type=Modbus Register"} << "lineEditPrm1"
                                             << "9999"
                                             << "9999";
    QTest::newRow("modbus register") << QStringList{"type=Modbus Register"} << "lineEditPrm2"
                                     << "70000"
                                     << "65535";
    QTest::newRow("rise temperature") << QStringList{"type=Panel Control", "L1=Rise Temperature"} << "lineEditPrm2"
                                      << "7"
                                      << "5";
    QTest::newRow("goto page") << QStringList{"type=Panel Control", "L1=Goto Page"} << "lineEditPrm2"
                               << "40"
                               << "30";
    // Lock Page accepts 40 while Goto Page caps at 30, so the limit follows the chosen panel
    // function and not only the field.
    QTest::newRow("lock page") << QStringList{"type=Panel Control", "L1=Lock Page"} << "lineEditPrm2"
                               << "40"
                               << "40";
    QTest::newRow("song") << QStringList{"type=Audio Player", "L1=Play Specify Song"} << "lineEditPrm3"
                          << "1000"
                          << "999";
    QTest::newRow("song play list") << QStringList{"type=Audio Player", "L1=Play Specify Song"} << "lineEditPrm2"
                                    << "1000"
                                    << "255";
    QTest::newRow("zone") << QStringList{"type=Audio Player", "L1=Source Control"} << "lineEditPrm3"
                          << "300"
                          << "255";
}

// Types the value key by key, so the field's input checks run as a user would trigger them.
void TestDiyCommand::limits()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    enter();
    apply(steps);
    auto *edit = child<QtMaterialLineEdit>(field);
    // The field is cleared first because choosing a type can fill in a default such as "0".
    edit->clear();
    // keyClicks sends each character separately, for example '3', '0', '0' for "300".
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

// Typing "-5" leaves "5": the minus sign is dropped and the digit is kept.
void TestDiyCommand::negativeNumbersCannotBeTyped()
{
    enter();
    for (const char *name : {"lineEditSubnet", "lineEditDevice", "lineEditPrm1", "lineEditPrm2"}) {
        auto *edit = child<QtMaterialLineEdit>(name);
        edit->clear();
        // Checked on the address fields and on the two parameter fields shown by the default form.
        QTest::keyClicks(edit, "-5");
        QCOMPARE(edit->text(), QString("5"));
    }
}

// The test expects the default form to show prm1 and prm2 fields, and Universal Switch to replace
// prm2 with a two-entry status list and show a seconds field for prm3.
void TestDiyCommand::newUniversalSwitchShowsItsInputs()
{
    enter();
    // Invalid Switch shows two number fields and no third or fourth parameter.
    QVERIFY(shown(field(1)) && shown(field(2)));
    QVERIFY(!shown(prmLabel(3)) && !shown(prmLabel(4)));
    // Choosing the type rebuilds the form, resetting prm1 to "0".
    choose(typeList(), "Universal Switch");
    QCOMPARE(field(1)->text(), QString("0"));
    QVERIFY(shown(list(2)) && !shown(field(2)));
    QCOMPARE(list(2)->currentText(), QString("Off"));
    // The status list holds only Off and On; On encodes as 255 in the case table.
    QCOMPARE(list(2)->count(), 2);
    QCOMPARE(unit(2)->text(), QString("(Switch Status)"));
    QVERIFY(shown(prmLabel(3)) && shown(field(3)) && shown(unit(3)));
    QCOMPARE(field(3)->text(), QString("0"));
    QCOMPARE(unit(3)->text(), QString("(Second)"));
    QVERIFY(!shown(prmLabel(4)) && !shown(field(4)) && !shown(list(4)));
}

// The test expects the Invalid panel function to hide every parameter after prm1, and other
// functions to bring back only the inputs they use.
void TestDiyCommand::invalidPanelFunctionHidesPrm2()
{
    enter();
    choose(typeList(), "Panel Control");
    QCOMPARE(list(1)->currentText(), QString("Invalid"));
    // Panel Control's function list has 39 entries and opens on Invalid.
    QCOMPARE(list(1)->count(), 39);
    QVERIFY(!shown(prmLabel(2)));
    // Each of prm2 to prm4 is checked as both a field and a list, since either kind may be the
    // visible input.
    for (int prm = 2; prm <= 4; ++prm)
        QVERIFY(!shown(field(prm)) && !shown(list(prm)));
    // Lock Button uses a number field for prm2 and a list for prm3, which opens on Invalid.
    choose(list(1), "Lock Button");
    QVERIFY(shown(prmLabel(2)) && shown(field(2)));
    QVERIFY(shown(list(3)));
    QCOMPARE(list(3)->currentText(), QString("Invalid"));
    // Going back to Invalid hides prm2 and prm3 again.
    choose(list(1), "Invalid");
    QVERIFY(!shown(prmLabel(2)) && !shown(prmLabel(3)));
}

// The test expects the broadcast forms to fix prm1 to a disabled text, and another type to give
// the field back as an editable "0".
void TestDiyCommand::broadcastFormsAreFixed()
{
    enter();
    choose(typeList(), "Broadcast Scene");
    // The field shows a label instead of a number; encoding puts 255 in prm1 instead, as the
    // broadcast rows of the case table show.
    QCOMPARE(field(1)->text(), QString("All Areas"));
    QVERIFY(!field(1)->isEnabled());
    choose(typeList(), "Broadcast Channel");
    QCOMPARE(field(1)->text(), QString("All Channels"));
    QVERIFY(!field(1)->isEnabled());
    // Leaving the broadcast forms enables the field and resets it, so the fixed text never reaches
    // another type.
    choose(typeList(), "Scene Switch");
    QVERIFY(field(1)->isEnabled());
    QCOMPARE(field(1)->text(), QString("0"));
}

// The test expects the unit label to follow the slider value, and encoding to take the slider's
// value.
void TestDiyCommand::sliderRewritesItsUnit()
{
    // Type 89 with prm2 50 opens the single channel form with the slider at 50.
    QVERIFY(storeCommand(7, 12, {1, 1, 2, 89, 1, 50, 0, 0}));
    enter();
    QCOMPARE(unit(2)->text(), QString("(Intensity %50)"));
    // Moving the slider alone updates the label; no other input is touched.
    child<SliderCtrl>("sliderPrm2")->setValue(75);
    QCOMPARE(unit(2)->text(), QString("(Intensity %75)"));
    page->encodeCommand();
    QCOMPARE(int(page->command().prm2), 75);
}

// The test expects that, after changing lists, the form refills from the stored bytes and not from
// what was last typed or shown.
void TestDiyCommand::refillShowsStoredBytesNotTypedText()
{
    // The stored row is Panel AC 2, Set Temperature, 24.
    QVERIFY(storeCommand(7, 12, {1, 1, 2, 95, 26, 4, 24, 0}));
    enter();
    QCOMPARE(list(1)->currentText(), QString("Panel AC 2"));
    QCOMPARE(list(2)->currentText(), QString("Set Temperature"));
    QCOMPARE(list(3)->currentText(), QString::fromUtf8("24\u00b0C"));
    QCOMPARE(unit(3)->text(), QString("(Temperature)"));
    // 24 is no fan speed: the first entry.
    choose(list(2), "AC Speed");
    // The fan-speed list has no entry for 24, so it falls back to its first entry.
    QCOMPARE(list(3)->currentText(), QString("Auto"));
    QCOMPARE(unit(3)->text(), QString("(FAN Speed)"));
    // Going back refills 24 from the stored prm3, even though the list had just shown Auto.
    choose(list(2), "Set Temperature");
    QCOMPARE(list(3)->currentText(), QString::fromUtf8("24\u00b0C"));

    // Switching to Panel AC x shows the stored prm2, 4, in the AC number field.
    choose(list(1), "Panel AC x");
    QCOMPARE(field(2)->text(), QString("4"));
    QCOMPARE(unit(2)->text(), QString("(AC NO.)"));
    // The typed 7 is never encoded before the type changes, so it is not kept.
    field(2)->setText("7");
    // Scene Switch refills from the stored bytes: prm1 26 and prm2 4, not the typed 7.
    choose(typeList(), "Scene Switch");
    QCOMPARE(field(1)->text(), QString("26"));
    QCOMPARE(field(2)->text(), QString("4"));
}

// The test expects a new Audio Player command to open on the first entry of each list, and the
// fourth parameter to appear only for value entries.
void TestDiyCommand::newAudioCommandOpensOnFirstEntries()
{
    enter();
    choose(typeList(), "Audio Player");
    QCOMPARE(list(1)->currentText(), QString("Source Control"));
    QCOMPARE(list(2)->currentText(), QString("SD CARD"));
    QCOMPARE(field(3)->text(), QString("0"));
    QCOMPARE(unit(3)->text(), QString("(ZONE NO.)"));
    // Volume Control with a zone value entry opens prm4 as an 80-entry volume list.
    choose(list(1), "Volume Control");
    choose(list(3), "Zone3 VOL Value");
    QVERIFY(shown(list(4)));
    // Eighty entries run from "VOL:0%" at row 0 to "VOL:100%" at row 79.
    QCOMPARE(list(4)->count(), 80);
    QCOMPARE(list(4)->itemText(0), QString("VOL:0%"));
    QCOMPARE(list(4)->itemText(79), QString("VOL:100%"));
    // A raise entry takes no value, so prm4 is hidden.
    choose(list(3), "Zone3 Raise VOL");
    QVERIFY(!shown(prmLabel(4)) && !shown(list(4)));
}

// The test expects a stored running time in seconds to show as minutes and seconds.
void TestDiyCommand::storedTimeShowsMinutesAndSeconds()
{
    // prm3 1 and prm4 44 give 1 × 256 + 44 = 300 seconds.
    QVERIFY(storeCommand(7, 12, {1, 1, 2, 89, 1, 50, 1, 44}));
    enter();
    QCOMPARE(typeList()->currentText(), QString("Single Channel Lighting"));
    // 300 seconds shows as "5:0"; the seconds are not padded to two digits.
    QCOMPARE(child<TimeCtrl>("timeCtrlPrm3")->time(), QString("5:0"));
    QCOMPARE(unit(3)->text(), QString("(Running Time(mm:ss))"));
}

// The test expects a mood with no stored commands to open on command 1 with a blank address, and
// to refuse saving it.
void TestDiyCommand::emptyMoodOpensOnNewCommandOne()
{
    // Nothing is stored for mood 7, room 12 in this test.
    enter();
    QCOMPARE(commandId(), QString("1"));
    QCOMPARE(child<QtMaterialLineEdit>("lineEditSubnet")->text(), QString());
    QCOMPARE(child<QtMaterialLineEdit>("lineEditDevice")->text(), QString());
    QCOMPARE(typeList()->currentText(), QString("Invalid Switch"));
    // The blank address refuses the save with the incomplete message, no navigation and no row
    // written.
    click("pushButtonSave");
    QCOMPARE(toasts, QStringList{"Please input the complete content!"});
    QCOMPARE(navigations, QStringList());
    QCOMPARE(projectfixture::rowCount("tbl_mood_command"), 0);
}

// The test expects Next to keep the shown command in memory and open a new one, Prev to keep the
// new one too, and nothing to be written before a save.
void TestDiyCommand::nextAppendsAndPrevNeedsAnAddress()
{
    enter();
    setAddress("1", "20");
    // Next keeps command 1 at index 0 and opens command 2 with the address cleared.
    click("pushButtonNext");
    QCOMPARE(page->commands().size(), 1);
    QCOMPARE(page->commands().at(0).command_id, 1);
    QCOMPARE(commandId(), QString("2"));
    QCOMPARE(child<QtMaterialLineEdit>("lineEditSubnet")->text(), QString());

    // Prev is refused while the new command's address is blank, and the kept list stays at one.
    click("pushButtonPrev");
    QCOMPARE(toasts, QStringList{"Please input the complete content!"});
    QCOMPARE(page->commands().size(), 1);
    setAddress("2", "30");
    // With an address, Prev keeps command 2 at index 1, then shows command 1 with its device "20".
    click("pushButtonPrev");
    QCOMPARE(page->commands().size(), 2);
    QCOMPARE(page->commands().at(1).command_id, 2);
    QCOMPARE(int(page->commands().at(1).subnet_id), 2);
    QCOMPARE(commandId(), QString("1"));
    QCOMPARE(child<QtMaterialLineEdit>("lineEditDevice")->text(), QString("20"));

    toasts.clear();
    // At position 0 Prev only reports "End!"; the list and position stay as they were.
    click("pushButtonPrev");
    QCOMPARE(toasts, QStringList{"End!"});
    QCOMPARE(page->commands().size(), 2);
    QCOMPARE(page->position(), 0);
    QCOMPARE(projectfixture::rowCount("tbl_mood_command"), 0);
}

// The test expects stepping past the stored commands to open a new one, and a save to write all of
// them back and leave the page.
void TestDiyCommand::stepsThroughStoredCommandsAndSavesAll()
{
    for (int id = 1; id <= 3; ++id)
        QVERIFY(storeCommand(7, 12, {id, 1, 10 + id, 85, id, 1, 0, 0}));
    // A command of mood 8 is stored as well; saving mood 7 must leave it in place.
    QVERIFY(storeCommand(8, 12, {1, 5, 5, 0, 0, 0, 0, 0}));
    enter();
    QCOMPARE(commandId(), QString("1"));
    click("pushButtonNext");
    click("pushButtonNext");
    QCOMPARE(commandId(), QString("3"));
    QCOMPARE(child<QtMaterialLineEdit>("lineEditDevice")->text(), QString("13"));
    // The third Next goes past the last stored command, opening new command 4 at position 3.
    click("pushButtonNext");
    QCOMPARE(commandId(), QString("4"));
    QCOMPARE(page->position(), 3);
    setAddress("4", "40");
    apply({"type=Modbus Coil", "F1=1000", "L2=On"});
    // Save needs no Next first: the shown command is kept as the fourth row.
    click("pushButtonSave");
    QCOMPARE(toasts, QStringList());
    QCOMPARE(storedRows(7, 12), (QList<QList<int>>{{1, 1, 11, 85, 1, 1, 0, 0},
                                                   {2, 1, 12, 85, 2, 1, 0, 0},
                                                   {3, 1, 13, 85, 3, 1, 0, 0},
                                                   {4, 4, 40, 115, 3, 232, 1, 0}}));
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=8"), 1);
    // A successful save asks for the mood information page with "7-12" and "0".
    QCOMPARE(navigations, QStringList{"Moods Information/7-12/0"});
}

// The test expects an edited stored command, once stepped away from, to replace its own entry in
// memory and leave the database untouched.
void TestDiyCommand::editedCommandOverwritesItsEntry()
{
    for (int id = 1; id <= 3; ++id)
        QVERIFY(storeCommand(7, 12, {id, 1, 10 + id, 0, 0, 0, 0, 0}));
    enter();
    click("pushButtonNext");
    QCOMPARE(commandId(), QString("2"));
    // Command 2 is changed from type 0 to Scene Switch with prm1 5 and prm2 6.
    apply({"type=Scene Switch", "F1=5", "F2=6"});
    // Next writes the edit into entry 1; the list stays at three entries, so nothing is appended.
    click("pushButtonNext");
    QCOMPARE(page->commands().size(), 3);
    QCOMPARE(bytesOf(page->commands().at(1)), (Bytes{85, 5, 6, 0, 0}));
    click("pushButtonPrev");
    QCOMPARE(typeList()->currentText(), QString("Scene Switch"));
    QCOMPARE(field(2)->text(), QString("6"));
    // No row has type 85 until Save, since the edit lives only in memory.
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "command_type=85"), 0);
}

// Subnet "0" is treated the same as an empty field: all three cases count as an incomplete
// address.
void TestDiyCommand::incompleteAddressIsRefused_data()
{
    QTest::addColumn<QString>("subnet");
    QTest::addColumn<QString>("device");
    QTest::newRow("subnet 0") << "0"
                              << "5";
    QTest::newRow("device empty") << "5"
                                  << "";
    QTest::newRow("both empty") << ""
                                << "";
}

// Every button is tried with the bad address, and each must leave the position, the form and the
// rows as they were.
void TestDiyCommand::incompleteAddressIsRefused()
{
    QFETCH(QString, subnet);
    QFETCH(QString, device);
    QVERIFY(storeCommand(7, 12, {1, 1, 2, 0, 0, 0, 0, 0}));
    enter();
    setAddress(subnet, device);
    // The three clicks run in order, so each one starts from the state the refused one before it
    // left.
    for (const char *name : {"pushButtonNext", "pushButtonPrev", "pushButtonSave"})
        click(name);
    const QString incomplete = "Please input the complete content!";
    QCOMPARE(toasts, (QStringList{incomplete, incomplete, incomplete}));
    QCOMPARE(page->position(), 0);
    QCOMPARE(commandId(), QString("1"));
    // The stored row is unchanged, and no navigation was requested.
    QCOMPARE(storedRows(7, 12), (QList<QList<int>>{{1, 1, 2, 0, 0, 0, 0, 0}}));
    QCOMPARE(navigations, QStringList());
}

// The test expects a save that fails while writing to report the failure, keep the stored rows and
// stay on the form.
void TestDiyCommand::failedSaveKeepsTheStoredCommands()
{
    QVERIFY(storeCommand(7, 12, {1, 1, 2, 85, 1, 1, 0, 0}));
    // The trigger aborts only the insert of command 2, so a save reaches the database and then
    // fails partway.
    QVERIFY(gDatabase.execSql("create trigger refuse before insert on tbl_mood_command when new.command_id=2 begin "
                              "select raise(abort, 'refused'); end"));
    enter();
    click("pushButtonNext");
    setAddress("3", "4");
    click("pushButtonSave");
    // The failed save shows "Save failed!" and does not leave the page.
    QCOMPARE(toasts, QStringList{"Save failed!"});
    QCOMPARE(navigations, QStringList());
    // Command 1's stored row survives the failed save unchanged.
    QCOMPARE(storedRows(7, 12), (QList<QList<int>>{{1, 1, 2, 85, 1, 1, 0, 0}}));
    QCOMPARE(commandId(), QString("2"));
}

// The test expects a save whose form cannot be encoded to report a read failure and write nothing,
// and the same form to save once it can be read again.
void TestDiyCommand::unreadableVocabularySavesNothing()
{
    QVERIFY(storeCommand(7, 12, {1, 1, 2, 85, 1, 1, 0, 0}));
    enter();
    QCOMPARE(toasts, QStringList());
    // The command types cannot be read any more: the shown command cannot be encoded into its bytes.
    QVERIFY(gDatabase.execSql("alter table tbl_fnt_type rename to tbl_fnt_type_away"));
    // The save stops at encoding: it reports "Read failed!", writes no rows and does not navigate.
    click("pushButtonSave");
    QCOMPARE(toasts, QStringList{"Read failed!"});
    QCOMPARE(navigations, QStringList());
    QCOMPARE(storedRows(7, 12), (QList<QList<int>>{{1, 1, 2, 85, 1, 1, 0, 0}}));
    // Next also fails to encode, so the form stays on command 1.
    click("pushButtonNext");
    QCOMPARE(commandId(), QString("1"));

    // Readable again, the same form is saved as it shows.
    QVERIFY(gDatabase.execSql("alter table tbl_fnt_type_away rename to tbl_fnt_type"));
    toasts.clear();
    click("pushButtonSave");
    QCOMPARE(toasts, QStringList());
    QCOMPARE(navigations.size(), 1);
    // The successful save rewrites the same row, identical to the stored one.
    QCOMPARE(storedRows(7, 12), (QList<QList<int>>{{1, 1, 2, 85, 1, 1, 0, 0}}));
}

// Builds the application object that the widgets need and runs every private slot of
// TestDiyCommand as a test.
QTEST_MAIN(TestDiyCommand)
#include "tst_diycommand.moc"
