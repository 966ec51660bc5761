// What each parameter of a mood's free command shows and where its value is kept, without the editor: fixed cases
// by command type, and the cases that follow the entries chosen before them.

#include "model/commandparameters.h"

#include <QtTest>

// Registering ParameterCase::Input as a metatype lets QTest keep it in a data column and compare
// it with QCOMPARE in cases().
Q_DECLARE_METATYPE(ParameterCase::Input)

class TestCommandParameters : public QObject
{
    Q_OBJECT

private slots:
    void cases_data();
    void cases();
    void lists_data();
    void lists();
};

// Each row gives a command type, a parameter number and the entries chosen in the parameters
// before it, then what the case must hold: the input, the unit text, the maximum, the byte the
// value is kept in and a second byte, whether the label is hidden. Rows with no input expect
// maximum 255 and -1 for both bytes.
void TestCommandParameters::cases_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("prm");
    QTest::addColumn<QVector<int>>("chosen");
    QTest::addColumn<ParameterCase::Input>("input");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("lowByte");
    QTest::addColumn<bool>("hideLabel");

    const QVector<int> none;
    // The scene area is a field labelled "(Area NO.)" up to 48 and kept in the first byte (0); no
    // second byte, so lowByte is -1.
    QTest::newRow("scene area") << int(SceneSwitchType) << 1 << none << ParameterCase::Field << "(Area NO.)" << 48 << 0
                                << -1 << false;
    // A scene switch has two parameters, so Prm3 expects no input and the default values.
    QTest::newRow("scene beyond its two")
        << int(SceneSwitchType) << 3 << none << ParameterCase::None << "" << 255 << -1 << -1 << false;
    // The unit is compared as literal text: the "%%%d" in it is expected as it stands, not
    // formatted.
    QTest::newRow("single channel level") << int(SingleChannelLightingType) << 2 << none << ParameterCase::Slider
                                          << "(Intensity %%%d)" << 255 << 1 << -1 << false;
    // The running time is the only Time input here and takes two bytes, 2 and 3.
    QTest::newRow("single channel running time") << int(SingleChannelLightingType) << 3 << none << ParameterCase::Time
                                                 << "(Running Time(mm:ss))" << 255 << 2 << 3 << false;
    // Broadcast scene's Prm1 is Fixed: nothing to enter, yet it still names byte 0 as where its
    // value goes.
    QTest::newRow("broadcast scene: every area")
        << int(BroadcastSceneType) << 1 << none << ParameterCase::Fixed << "" << 255 << 0 << -1 << false;
    QTest::newRow("UPB channel fade") << int(UpbChannelType) << 4 << none << ParameterCase::Field << "(Fade)" << 15 << 3
                                      << -1 << false;
    // For a UPB scene the level field depends on the second chosen entry (1), not on the first.
    QTest::newRow("UPB scene: go to level") << int(UpbSceneType) << 3 << QVector<int>{-1, 1} << ParameterCase::Field
                                            << "(Level)" << 100 << 2 << -1 << false;
    // An address up to 9999 does not fit one byte, so it spans bytes 0 and 1.
    QTest::newRow("Modbus coil address in two bytes")
        << int(ModbusCoilType) << 1 << none << ParameterCase::Field << "(Address NO.)" << 9999 << 0 << 1 << false;
    QTest::newRow("Modbus register value")
        << int(ModbusRegisterType) << 2 << none << ParameterCase::Field << "" << 65535 << 2 << 3 << false;
    // A panel's Prm2 depends on the function chosen in Prm1: 22 gives a page field up to 30, kept
    // in byte 1.
    QTest::newRow("panel: goto page") << int(PanelControlType) << 2 << QVector<int>{22} << ParameterCase::Field << ""
                                      << 30 << 1 << -1 << false;
    // Function 0 is the only row here that hides the label, and it also has no input.
    QTest::newRow("panel: no function hides the label")
        << int(PanelControlType) << 2 << QVector<int>{0} << ParameterCase::None << "" << 255 << -1 << -1 << true;
    QTest::newRow("panel: rise temperature")
        << int(PanelControlType) << 2 << QVector<int>{9} << ParameterCase::Field << "" << 5 << 1 << -1 << false;
    // With three entries chosen, Prm4 follows the first and third (38 and 3) and is kept in byte
    // 3.
    QTest::newRow("panel FH x: reduce") << int(PanelControlType) << 4 << QVector<int>{38, -1, 3} << ParameterCase::Field
                                        << "" << 255 << 3 << -1 << false;
    // For the audio player, Prm1 = 5 gives a song number up to 999 in bytes 2 and 3.
    QTest::newRow("audio: song number") << int(AudioPlayerType) << 3 << QVector<int>{5} << ParameterCase::Field << ""
                                        << 999 << 2 << 3 << false;
    // Prm1 = 2 with Prm2 = 5 gives a channel number up to 255 in one byte, while Prm2 = 1 in the
    // next row gives no input at all.
    QTest::newRow("audio: radio channel number")
        << int(AudioPlayerType) << 3 << QVector<int>{2, 5} << ParameterCase::Field << "" << 255 << 2 << -1 << false;
    QTest::newRow("audio: other play list entry")
        << int(AudioPlayerType) << 3 << QVector<int>{2, 1} << ParameterCase::None << "" << 255 << -1 << -1 << false;
    // Parameters 0 and 5 lie outside the four a command has, and type 40 below is unknown; all
    // three expect the default case.
    QTest::newRow("parameter 0") << int(SceneSwitchType) << 0 << none << ParameterCase::None << "" << 255 << -1 << -1
                                 << false;
    QTest::newRow("parameter 5") << int(ZigbeeChannelType) << 5 << none << ParameterCase::None << "" << 255 << -1 << -1
                                 << false;
    QTest::newRow("unknown type") << 40 << 1 << none << ParameterCase::None << "" << 255 << -1 << -1 << false;
}

void TestCommandParameters::cases()
{
    QFETCH(int, type);
    QFETCH(int, prm);
    QFETCH(QVector<int>, chosen);
    QFETCH(ParameterCase::Input, input);
    QFETCH(QString, unit);
    QFETCH(int, maximum);
    QFETCH(int, byte);
    QFETCH(int, lowByte);
    QFETCH(bool, hideLabel);
    // The whole case comes from one call; cases() only compares its fields with the row.
    const ParameterCase c = parameterCase(type, prm, chosen);
    QCOMPARE(c.input, input);
    QCOMPARE(c.unit, unit);
    QCOMPARE(c.maximum, maximum);
    QCOMPARE(c.byte, byte);
    QCOMPARE(c.lowByte, lowByte);
    QCOMPARE(c.hideLabel, hideLabel);
}

// Every row here expects a List input: either a vocabulary with a policy number, or a fixed pair
// of labels, plus the byte the choice is kept in.
void TestCommandParameters::lists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("prm");
    QTest::addColumn<QVector<int>>("chosen");
    QTest::addColumn<int>("vocabulary");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QStringList>("pair");
    QTest::addColumn<int>("byte");

    // Vocabularies go into the rows as ints so the enum needs no metatype; lists() casts back
    // before comparing.
    const int fnt = int(CommandVocabulary::FunctionParameters);
    const int comp2 = int(CommandVocabulary::Comp2Items);
    const int comp3 = int(CommandVocabulary::Comp3Items);
    QTest::newRow("universal switch status")
        << int(UniversalSwitchType) << 2 << QVector<int>() << comp2 << 1 << QStringList() << 1;
    QTest::newRow("panel functions") << int(PanelControlType) << 1 << QVector<int>() << fnt << 2 << QStringList() << 0;
    // Chosen function 27 turns Prm2 into policy 13 of Comp2Items, and with 3 in Prm2 it turns Prm3
    // into policy 5 in the next row.
    QTest::newRow("panel AC 3: actions") << int(PanelControlType) << 2 << QVector<int>{27} << comp2 << 13
                                         << QStringList() << 1;
    QTest::newRow("panel AC 3: mode") << int(PanelControlType) << 3 << QVector<int>{27, 3} << comp2 << 5
                                      << QStringList() << 2;
    // A pair row expects policy 0; lists() does not compare vocabulary or policy for it.
    QTest::newRow("panel AC power: a pair")
        << int(PanelControlType) << 2 << QVector<int>{3} << fnt << 0 << QStringList({"Off", "On"}) << 1;
    QTest::newRow("panel lock button: validity")
        << int(PanelControlType) << 3 << QVector<int>{15} << fnt << 0 << QStringList({"Invalid", "Valid"}) << 2;
    // Audio volume's Prm4 depends on the third chosen entry: 6 gives policy 4 and 7 gives policy
    // 5, both kept in byte 3.
    QTest::newRow("audio volume: zone value")
        << int(AudioPlayerType) << 4 << QVector<int>{4, 0, 6} << comp3 << 4 << QStringList() << 3;
    QTest::newRow("audio volume: zone mute")
        << int(AudioPlayerType) << 4 << QVector<int>{4, 0, 7} << comp3 << 5 << QStringList() << 3;
    // The coil state is chosen in Prm2 but kept in the third byte.
    QTest::newRow("Modbus coil state") << int(ModbusCoilType) << 2 << QVector<int>() << fnt << 0
                                       << QStringList({"Off", "On"}) << 2;
}

void TestCommandParameters::lists()
{
    QFETCH(int, type);
    QFETCH(int, prm);
    QFETCH(QVector<int>, chosen);
    QFETCH(int, vocabulary);
    QFETCH(int, policy);
    QFETCH(QStringList, pair);
    QFETCH(int, byte);
    const ParameterCase c = parameterCase(type, prm, chosen);
    QCOMPARE(c.input, ParameterCase::List);
    QCOMPARE(c.list.pair, pair);
    // isPair() must agree with the expected pair being non-empty, so a list that is a pair and has
    // no labels fails here.
    QCOMPARE(c.list.isPair(), !pair.isEmpty());
    if (!c.list.isPair()) {
        QCOMPARE(int(c.list.vocabulary), vocabulary);
        QCOMPARE(c.list.policy, policy);
    }
    QCOMPARE(c.byte, byte);
}

QTEST_MAIN(TestCommandParameters)
#include "tst_commandparameters.moc"
