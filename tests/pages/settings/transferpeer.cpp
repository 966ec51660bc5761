// The receiving station of a station-to-station transfer, in a process of its own as a second station is: it
// shows the download dialog with the code given, presses "Download Device" and prints, one per line, "toast: "
// and each text its dialog tells, with "shown: " and the text the dialog's toast box then holds. It ends once
// its dialog has told the transfer's outcome, or after 60 s.
// Arguments: the application folder, the transfer code, the bus port, the host address.

#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialsnackbar.h"
#include "pages/settings/projectdownloaddlg.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("ORV");
    QCoreApplication::setApplicationName("Zoduv");
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5)
        return 2;
    gAppDirPath = arguments.at(1);
    if (!QDir().mkpath(databaseFolderPath()) || !createProjectXml() || !QDir().mkpath(projectFolderPath("Home")))
        return 3;
    gNetworkType = LocalNetwork;
    gHostIp = arguments.at(4);
    gBroadcastSocket.setPorts(quint16(arguments.at(3).toUInt()), quint16(arguments.at(3).toUInt() + 10));
    gBroadcastSocket.setKeepAliveInterval(3600 * 1000);
    gBroadcastSocket.setLocalAddress(1, 253);
    if (!gBroadcastSocket.connectNetwork())
        return 4;

    // The disk as the station hands it in.
    Disk disk;
    ProjectDownloadDlg download(disk, nullptr);
    QObject::connect(&download, &MyDialog::signalsInformation, &download, [&download](const QString &text) {
        std::printf("toast: %s\n", qUtf8Printable(text));
        std::printf("shown: %s\n", qUtf8Printable(download.toast()->messages().join('|')));
        std::fflush(stdout);
        if (!download.isTransferring() && download.beaconTimer() && !download.beaconTimer()->isActive())
            QTimer::singleShot(0, &download, &QDialog::accept);
    });
    // As the project page runs it: modal, in a loop of its own.
    QTimer::singleShot(0, &download, [&download, &arguments] {
        download.codeField()->setText(arguments.at(2));
        download.pushButtonDownloadDevice_clicked();
        std::printf("waiting: %s\n", download.isTransferring() ? "yes" : "no");
        std::fflush(stdout);
    });
    QTimer::singleShot(60000, &download, &QDialog::reject);
    const int result = download.exec() == QDialog::Accepted ? 0 : 1;
    gBroadcastSocket.shutDown();
    return result;
}
