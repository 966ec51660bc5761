// The message tones' sound output: a sound module that cannot be found is told to the staff once, at the first tone
// that cannot play; a module that is there says nothing, with or without an audio output.

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "pages/messages/messagetone.h"
#include "pages/messages/soundmodule.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestMessageTone : public QObject
{
    Q_OBJECT

private slots:
    void missingModuleIsToldOnce();
    void moduleThatCannotLoadIsNamed();
    void toldOnceItsWindowIsShown();
    void moduleBesideTheProgramIsLookedFor();
    void presentModuleSaysNothing();
    void lookedForAtTheFirstToneOnly_data();
    void lookedForAtTheFirstToneOnly();

private:
    QTemporaryDir dir;
};

void TestMessageTone::missingModuleIsToldOnce()
{
    SoundModule sound(dir.filePath("libmessagetonesound.so"));
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^message tones stay silent: .*libmessagetonesound"));
    MessageTone tone(sound);
    tone.play(1);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(),
             QString("Alarm and service tones cannot play: the sound module libmessagetonesound.so is missing "
                     "beside the program."));

    // The tones after it, of either kind and from any strip, add nothing.
    tone.play(0);
    MessageTone(sound).play(1);
    QCOMPARE(told.count(), 1);
}

void TestMessageTone::moduleThatCannotLoadIsNamed()
{
    // A file in the module's place that is no module (a copy cut short, say).
    const QString path = dir.filePath("broken/libmessagetonesound.so");
    QVERIFY(QDir().mkpath(dir.filePath("broken")));
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a module");
    broken.close();
    SoundModule sound(path);
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^message tones stay silent: the sound module " +
                                                          QRegularExpression::escape(path) + " cannot be loaded: .*" +
                                                          QRegularExpression::escape(path)));
    MessageTone(sound).play(1);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(), QString("Alarm and service tones cannot play: the sound module "
                                                  "libmessagetonesound.so beside the program cannot be loaded."));
}

void TestMessageTone::toldOnceItsWindowIsShown()
{
    // The strip's tone while its window is hidden (a call answered as the station starts): the text would be lost,
    // so it waits for a tone that comes while the window is shown, and is told once.
    SoundModule sound(dir.filePath("libmessagetonesound.so"));
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    // The file looked for, by its whole name, not one of those the loader tried in its place.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("message tones stay silent: the sound module " +
                                                  dir.filePath("libmessagetonesound.so") + " is missing"));
    QWidget window;
    auto *strip = new QWidget(&window);
    MessageTone tone(sound);
    tone.setShownIn(strip);
    tone.play(1);
    QCOMPARE(told.count(), 0);
    window.show();
    tone.play(0);
    tone.play(1);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(),
             QString("Alarm and service tones cannot play: the sound module libmessagetonesound.so is missing "
                     "beside the program."));
}

void TestMessageTone::moduleBesideTheProgramIsLookedFor()
{
    const QString besideProgram = QCoreApplication::applicationDirPath() + "/" + MESSAGE_TONE_MODULE_NAME;
    QCOMPARE(SoundModule::besideProgram(), besideProgram);
}

void TestMessageTone::presentModuleSaysNothing()
{
    SoundModule sound(MESSAGE_TONE_MODULE_FILE);
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    MessageTone tone(sound);
    tone.play(1);
    tone.play(0);
    QCOMPARE(told.count(), 0);
}

void TestMessageTone::lookedForAtTheFirstToneOnly_data()
{
    QTest::addColumn<bool>("beforeFirstTone");
    QTest::newRow("in place before the first tone") << true;
    QTest::newRow("in place after it") << false;
}

void TestMessageTone::lookedForAtTheFirstToneOnly()
{
    // The module is looked for when the first tone plays, not when the output is made, and not again: one that
    // turns up later in the run stays unloaded.
    QFETCH(bool, beforeFirstTone);
    const QString path = dir.filePath(QString("late-%1/libmessagetonesound.so").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    SoundModule sound(path);
    QObject owner;
    if (!beforeFirstTone) {
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("message tones stay silent: the sound module " + path + " is missing"));
        QVERIFY(!sound.play(&owner, MessageTone::toneFor(1)));
    }
    QVERIFY(QFile::copy(MESSAGE_TONE_MODULE_FILE, path));
    QCOMPARE(sound.play(&owner, MessageTone::toneFor(1)), beforeFirstTone);
}

QTEST_MAIN(TestMessageTone)
#include "tst_messagetone.moc"
