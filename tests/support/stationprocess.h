#pragma once
// The station as a program of its own, the way staff and the system start it, with a simulated wall panel calling it
// over loopback. It runs from a copy of its program file in a fresh install folder (where it keeps its projects),
// with its own temporary folder (where the machine's guard lives): a station that runs beside the suite keeps its
// own, and this one stands alone. A test that installed the station elsewhere names that folder in installFolder.
// When the test fails, ending the station prints what it wrote that the test kept, so the failure shows its cause.

#include "core/calljournal.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/projectswitch.h"
#include "tests/support/guestfixture.h"
#include "tests/support/simulatedwallpanel.h"
#include "tests/support/stationfixture.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTest>

class StationProcess
{
public:
    static constexpr quint8 panelSubnet = 1;
    static constexpr quint8 panelDevice = 20;
    static constexpr int alarmSwitch = 6;

    // Copies the station's program file into the install folder.
    bool install(const QString &binary)
    {
        return appDir.isValid() && temp.isValid() && QFile::copy(binary, appDir.path() + "/zoduv");
    }

    // Where the station is installed: appDir, unless the test put it in installFolder.
    QString folder() const { return installFolder.isEmpty() ? appDir.path() : installFolder; }

    // A fresh project with the panel's alarm (message 12 on panel 7 of room 3) configured, closed here so that only
    // the station writes it, and the panel on the bus. The project file goes to file.
    void prepareHome(QString &file)
    {
        stationfixture::prepareProject(folder(), LocalNetwork);
        QVERIFY(guestfixture::addPanel(7, panelSubnet, panelDevice, 3));
        QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", alarmSwitch));
        file = ProjectSwitch::databasePath("Home");
        gDatabase.close();
        QFile::remove(CallJournal::pathFor(file));
        panel.reset(new SimulatedWallPanel(panelSubnet, panelDevice, BroadcastSocket::UdpPort));
        QVERIFY(panel->isBound());
    }

    // Starts the station with its own temporary folder and whatever else environment adds. A launcher (a program
    // and its arguments, such as one that starts it as another user) is given the station's program file to run.
    bool start(QProcess::ProcessChannelMode channels,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
               const QStringList &launcher = QStringList())
    {
        environment.insert("TMPDIR", temp.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(channels);
        const QString program = folder() + "/zoduv";
        if (launcher.isEmpty())
            process.start(program, QStringList());
        else
            process.start(launcher.first(), launcher.mid(1) << program);
        return process.waitForStarted(10000);
    }

    // Sends the switch until the station answers it (at most timeoutMs).
    bool answered(int switchNo, int timeoutMs)
    {
        const int before = panel->answers.size();
        return QTest::qWaitFor(
            [&] {
                if (process.state() != QProcess::Running)
                    return false;
                panel->sendSwitch(switchNo, 1);
                return QTest::qWaitFor([&] { return panel->answers.size() > before; }, 200);
            },
            timeoutMs);
    }

    // Ends the station. After a failed test it first prints what the station wrote that the test kept.
    void kill()
    {
        if (QTest::currentTestFailed())
            tellOutput();
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(10000);
    }

    // Prints what the station wrote that the test has not read (its output, where the test kept it).
    void tellOutput()
    {
        const QByteArray said = process.readAllStandardOutput() + process.readAllStandardError();
        if (!said.isEmpty())
            qWarning().noquote() << "the station wrote:\n" + QString::fromLocal8Bit(said);
    }

    QTemporaryDir appDir;
    QString installFolder;
    QTemporaryDir temp;
    QProcess process;
    QScopedPointer<SimulatedWallPanel> panel;
};
