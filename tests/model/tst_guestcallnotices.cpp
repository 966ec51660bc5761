// What staff and the log are told of answered guest calls that are not safe yet: a journal that cannot be written
// (a folder in its place, a full disk) is told on screen once per episode, and the log names its first failure and,
// once it ends, its counts; a journal set aside because its database was replaced is told with the name it is kept
// under; and calls kept while the project cannot be written are told as kept, not as lost, with where they are.

#include "core/calljournal.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestcallnotices.h"
#include "model/guestcalls.h"
#include "model/guestmessagemodel.h"
#include "model/projectreadwatch.h"
#include "tests/support/guestfixture.h"
#include "tests/support/journalwriters.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <memory>

namespace {

// The warnings logged while a test runs.
QStringList logged;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg)
        logged << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

int loggedContaining(const QString &part)
{
    int count = 0;
    for (const QString &line : qAsConst(logged))
        if (line.contains(part))
            ++count;
    return count;
}

// The station's toasts that contain part.
int toldContaining(const QSignalSpy &told, const QString &part)
{
    int count = 0;
    for (const QList<QVariant> &toast : told)
        if (toast.at(0).toString().contains(part))
            ++count;
    return count;
}

// An alarm of panel 1.20 as a journal holds it once looked up.
CallJournal::Call journaledAlarm(qint64 received)
{
    CallJournal::Call call;
    call.arrival = 1;
    call.recvSeconds = received;
    call.eventSeconds = received;
    call.subnet = 1;
    call.device = 20;
    call.switchNo = 6;
    call.state = 1;
    call.identified = true;
    call.panelId = 7;
    call.roomId = 3;
    call.messageId = 12;
    call.messageType = 1;
    return call;
}

QString toasts(const QSignalSpy &told)
{
    QStringList texts;
    for (const QList<QVariant> &toast : told)
        texts << toast.at(0).toString();
    return texts.join('\n');
}

} // namespace

class TestGuestCallNotices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void journalThatCannotBeWrittenIsToldOncePerEpisode_data();
    void journalThatCannotBeWrittenIsToldOncePerEpisode();
    void journalSetAsideIsToldWithTheNameItIsKeptUnder();
    void callsKeptWhileTheProjectIsLockedAreToldAsKept();
    void callsNeitherStoredNorJournaledAreCountedOnScreen();
    void callKeptForAProjectLeftNamesItsProject();
    void journalAtItsSecondPlaceIsToldOnce();
    void callsTriedAgainAreCountedOnce();

private:
    QString file() const { return gDatabase.databaseName(); }
    QString journal() const { return CallJournal::pathFor(file()); }
    // Makes the journal unwritable as the row asks: a folder in its place, or a disk that refuses every write.
    void breakJournal(const QString &how);
    void mendJournal(const QString &how);

    QTemporaryDir home;
    qint64 clock = 0;
    ProjectReadWatch readWatch;
    GuestMessageModel model{readWatch};
    std::unique_ptr<GuestCalls> calls;
};

void TestGuestCallNotices::initTestCase()
{
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    previousHandler = qInstallMessageHandler(collect);
}

void TestGuestCallNotices::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void TestGuestCallNotices::init()
{
    clock = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
    model.clear();
    guestfixture::openFreshDatabase(home);
    QDir(journal()).removeRecursively();
    QFile::remove(journal());
    QVERIFY(guestfixture::addPanel(7, 1, 20, 3));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", 6));
    calls = std::make_unique<GuestCalls>(&model);
    calls->setClock([this] { return clock; });
    calls->setRetryInterval(20);
    calls->takeUpJournal();
    logged.clear();
}

void TestGuestCallNotices::cleanup()
{
    calls.reset();
    QCoreApplication::sendPostedEvents();
    gDatabase.close();
}

void TestGuestCallNotices::breakJournal(const QString &how)
{
    if (how == "folder") {
        // At both of its places: with only the first taken, the journal is written at the second.
        QVERIFY(QDir().mkpath(journal() + "/in-the-way"));
        QVERIFY(QDir().mkpath(CallJournal::secondPathFor(file()) + "/in-the-way"));
    } else
        calls->journal().setRefusingWrites(true);
}

void TestGuestCallNotices::mendJournal(const QString &how)
{
    if (how == "folder") {
        QVERIFY(QDir(journal()).removeRecursively());
        QVERIFY(QDir(CallJournal::secondPathFor(file())).removeRecursively());
    } else
        calls->journal().setRefusingWrites(false);
}

void TestGuestCallNotices::journalThatCannotBeWrittenIsToldOncePerEpisode_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a folder in its place") << "folder";
    QTest::newRow("a full disk") << "full";
}

void TestGuestCallNotices::journalThatCannotBeWrittenIsToldOncePerEpisode()
{
    QFETCH(QString, how);
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    breakJournal(how);
    if (QTest::currentTestFailed())
        return;

    // Calls answered in many passes, each stored at once: the project can be written, the journal cannot.
    for (int i = 0; i < 12; ++i) {
        calls->receive(1, 20, 6, 1, clock + i);
        QCoreApplication::processEvents();
    }
    QCOMPARE(guestfixture::logRowCount(), 12);
    QCOMPARE(toldContaining(told, "cannot be written"), 1);
    QVERIFY2(told.at(0).at(0).toString().contains(QDir::toNativeSeparators(journal())),
             qPrintable(told.at(0).at(0).toString()));
    // The log names the first failure only: no line per pass.
    QCOMPARE(loggedContaining("journal"), 1);

    // The journal takes the next call: the episode ends, logged once with its counts.
    mendJournal(how);
    calls->receive(1, 20, 6, 1, clock + 20);
    QCoreApplication::processEvents();
    QCOMPARE(guestfixture::logRowCount(), 13);
    QCOMPARE(loggedContaining("journal"), 2);
    QVERIFY2(loggedContaining("12 answered calls were not durable") == 1, qPrintable(logged.join('\n')));

    // A new failure is a new episode: told again.
    breakJournal(how);
    if (QTest::currentTestFailed())
        return;
    calls->receive(1, 20, 6, 1, clock + 30);
    QCoreApplication::processEvents();
    QCOMPARE(toldContaining(told, "cannot be written"), 2);
    mendJournal(how);
}

void TestGuestCallNotices::journalSetAsideIsToldWithTheNameItIsKeptUnder()
{
    calls.reset();
    QVERIFY(CallJournal::append(file(), {journaledAlarm(clock)}));
    // The database is made anew beside the journal (a restore of another file, say): the journal is not its own.
    const QString path = file();
    gDatabase.close();
    QVERIFY(QFile::rename(path, path + ".old"));
    guestfixture::openFreshDatabase(home);
    QVERIFY(QFile::remove(path + ".old"));
    QVERIFY(guestfixture::addPanel(7, 1, 20, 3));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", 6));

    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    calls = std::make_unique<GuestCalls>(&model);
    calls->setClock([this] { return clock; });
    calls->takeUpJournal();
    const QStringList aside = QDir(home.path()).entryList({".guest.db3.calls.aside-*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(told.size(), 1);
    const QString text = told.at(0).at(0).toString();
    QVERIFY2(text.contains(QDir::toNativeSeparators(QDir(home.path()).filePath(aside.at(0)))), qPrintable(text));
    QVERIFY2(text.contains("taken up by hand"), qPrintable(text));
    QCOMPARE(loggedContaining("set aside whole"), 1);
}

void TestGuestCallNotices::callsKeptWhileTheProjectIsLockedAreToldAsKept()
{
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    OtherProgram other(file());
    QVERIFY(other.holdExclusive());
    calls->receive(1, 20, 6, 1, clock);
    calls->receive(1, 20, 6, 1, clock + 1);
    QCoreApplication::processEvents();
    QCOMPARE(calls->unsavedCount(), 2);
    // Once for the episode, and as kept where they are: in the project's journal, to be stored later.
    QCOMPARE(told.size(), 1);
    const QString text = told.at(0).at(0).toString();
    QVERIFY2(text.contains("not saved yet"), qPrintable(text));
    QVERIFY2(!text.contains("was not saved"), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(journal())), qPrintable(text));
    QVERIFY(other.release());
    QTRY_COMPARE(guestfixture::logRowCount(), 2);
}

void TestGuestCallNotices::callsNeitherStoredNorJournaledAreCountedOnScreen()
{
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QVERIFY(QDir().mkpath(journal() + "/in-the-way"));
    QVERIFY(QDir().mkpath(CallJournal::secondPathFor(file()) + "/in-the-way"));
    OtherProgram other(file());
    QVERIFY(other.holdExclusive());
    calls->receive(1, 20, 6, 1, clock);
    QCoreApplication::processEvents();
    QCOMPARE(calls->unsavedCount(), 1);
    // The kept calls, and how many are in memory only for want of their journal: each told once, and the journal
    // not told apart.
    QVERIFY2(told.size() == 2, qPrintable(toasts(told)));
    QVERIFY2(toldContaining(told, "1 answered guest call(s) are not stored") == 1, qPrintable(toasts(told)));
    QCOMPARE(toldContaining(told, "this station's memory only"), 2);
    for (int i = 1; i < 4; ++i)
        calls->receive(1, 20, 6, 1, clock + i);
    QCoreApplication::processEvents();
    QCOMPARE(calls->unsavedCount(), 4);
    QCOMPARE(told.size(), 2);

    QVERIFY(other.release());
    QVERIFY(QDir(journal()).removeRecursively());
    QVERIFY(QDir(CallJournal::secondPathFor(file())).removeRecursively());
    QTRY_COMPARE(guestfixture::logRowCount(), 4);
}

void TestGuestCallNotices::callKeptForAProjectLeftNamesItsProject()
{
    const QString guest = file();
    {
        OtherProgram other(guest);
        QVERIFY(other.holdExclusive());
        calls->receive(1, 20, 6, 1, clock);
        QCOMPARE(calls->unsavedCount(), 1);
        QCOMPARE(model.rowCount(), 1);
        // Kept for the project open: no other project to name.
        QVERIFY(model.names(0).keptFor.isEmpty());

        // Another project is opened while the call still waits in the journal of the first.
        calls->finishProject(QStringLiteral("the project is left"));
        QVERIFY(other.release());
    }
    guestfixture::openFreshDatabase(home, "lake.db3");
    emit gBroadcastSocket.signalsProjectStateChanged("lake");
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.names(0).keptFor, QString("guest"));

    // Back on its project, it is stored there, and names no other project.
    gDatabase.close();
    gDatabase.setDatabaseName(guest);
    emit gBroadcastSocket.signalsProjectStateChanged("guest");
    QTRY_COMPARE(guestfixture::logRowCount(), 1);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.names(0).keptFor.isEmpty());
}

void TestGuestCallNotices::journalAtItsSecondPlaceIsToldOnce()
{
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QVERIFY(QDir().mkpath(journal() + "/in-the-way"));
    // A folder at the journal's place: the calls go to its second place, and staff are told where, once.
    for (int i = 0; i < 3; ++i)
        calls->receive(1, 20, 6, 1, clock + i);
    QCOMPARE(guestfixture::logRowCount(), 3);
    QTRY_COMPARE(toldContaining(told, QDir::toNativeSeparators(CallJournal::secondPathFor(file()))), 1);
    QCOMPARE(toldContaining(told, "cannot be written"), 0);
    QCOMPARE(loggedContaining("it is written to"), 1);
    QVERIFY(QDir(journal()).removeRecursively());
}

void TestGuestCallNotices::callsTriedAgainAreCountedOnce()
{
    // The journal cannot take the calls kept for a locked project, however often they are tried: each call is
    // counted once in the episode's line.
    GuestCallNotices notices;
    logged.clear();
    const QVector<quint64> kept{4, 5, 6};
    for (int i = 0; i < 5; ++i)
        notices.journalFailed(file(), QStringLiteral("could not take the guest calls kept for the project"),
                              QStringLiteral("No space left on device"), kept);
    notices.journalFailed(file(), QStringLiteral("could not take an answered call"),
                          QStringLiteral("No space left on device"), QVector<quint64>{7});
    QCOMPARE(notices.answeredNotDurable(), 4);
    notices.endEpisode();
    QVERIFY2(loggedContaining("4 answered calls were not durable") == 1, qPrintable(logged.join('\n')));
    QCOMPARE(loggedContaining("6 writes failed"), 1);
}

QTEST_MAIN(TestGuestCallNotices)
#include "tst_guestcallnotices.moc"
