/*
 * Receives a project archive in one of two ways and imports it into the projects on the shared
 * disk. In the device way, a local HttpServer listens while a beacon repeatedly sends the typed
 * code, and the server hands back body pieces, progress, errors and dropped senders. Before the
 * sender gets its answer, a body check returns a verdict on what arrived. In the server way, the
 * HttpClient posts the code to the exchange server and streams the reply in pieces. Both ways
 * write into one temporary archive opened by startArchive and end in slotsReplyFinished, which
 * imports it; transferring and server together tell which way is running.
 */
#include "pages/settings/projectdownloaddlg.h"

#include "core/globals.h"
#include "core/projectfolders.h"
#include "devicelink/httpclient.h"
#include "devicelink/httpserver.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "model/projecttransferbeacon.h"
#include "pages/settings/projecttransfer.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QTemporaryFile>

namespace {
// One wording for every full-disk case, both before a transfer starts and while it runs.
QString diskFullText()
{
    return ProjectDownloadDlg::tr("The disk is full: the archive cannot be received!");
}
} // namespace

ProjectDownloadDlg::ProjectDownloadDlg(Disk &transferDisk, QWidget *parent) : MyDialog(parent), disk(transferDisk)
{
    setObjectName("ProjectDownloadDlg");
    makeFramelessPanel();
    resize(400, 300);
    setMinimumWidth(480);
    labelStatus = new QtMaterialLabel(QString(), 12, nullptr);
    auto *hint = new QtMaterialLabel(tr("Enter the code from sending device"), nullptr);
    hint->setObjectName("labelHint");
    lineEditCode = new QtMaterialLineEdit(nullptr);
    lineEditCode->setObjectName("lineEditCode");
    lineEditCode->setAlignment(Qt::AlignCenter);
    auto *fromServer = new QtMaterialFlatButton(tr("Download Server"), 7, nullptr);
    fromServer->setObjectName("pushButtonDownloadServer");
    connect(fromServer, &QtMaterialFlatButton::clicked, this, &ProjectDownloadDlg::pushButtonDownloadServer_clicked);
    auto *fromDevice = new QtMaterialFlatButton(tr("Download Device"), 7, nullptr);
    fromDevice->setObjectName("pushButtonDownloadDevice");
    connect(fromDevice, &QtMaterialFlatButton::clicked, this, &ProjectDownloadDlg::pushButtonDownloadDevice_clicked);
    layOutTransferDialog(this, labelStatus, ":/myImages/png/icon-projectsettings-download.png", hint, fromServer,
                         fromDevice)
        ->addWidget(lineEditCode, 3, 0);

    // The client lives as long as the dialog; no reply may be larger than the disk's archive size
    // cap.
    client = new HttpClient(this);
    // The archive goes to its file piece by piece as it arrives, never whole through memory.
    client->setReplyInPieces(true);
    client->setLargestReply(disk.archiveSizeCap());
    connect(client, &HttpClient::signalsReplyData, this, &ProjectDownloadDlg::slotsDownloadData);
    connect(client, &HttpClient::signalsReplyPercent, this, &ProjectDownloadDlg::slotsReplyPercent);
    connect(client, &HttpClient::signalsReplyFinished, this, &ProjectDownloadDlg::slotsDownloadServer);
    connect(client, &HttpClient::signalsReplyErrorString, this, &ProjectDownloadDlg::slotsReplyErrorString);

    // Read at every beacon, so that a corrected code takes effect with the next one.
    beacon = new ProjectTransferBeacon([this] { return quint16(lineEditCode->text().toUInt()); }, this);
}

ProjectDownloadDlg::~ProjectDownloadDlg()
{
    // Stops the beacon and disposes of any server before the dialog's members go.
    stopReceiving();
}

// Both ways need a non-empty code made only of the digits 0 to 9. The device way also needs at
// most four digits once leading zeros are dropped. For example, "00123" gives firstDigit 2 and
// three digits, so it passes, while "12345" has five and is refused. The loop stops one short of
// the end, so "0000" counts as one digit.
bool ProjectDownloadDlg::checkCode(bool deviceWay)
{
    const QString code = lineEditCode->text();
    if (code.isEmpty()) {
        emit signalsInformation(tr("Please input the complete content!"));
        return false;
    }
    for (const QChar c : code) {
        if (c < '0' || c > '9') {
            emit signalsInformation(tr("Invalid code,please input new value!"));
            return false;
        }
    }
    // Leading zeros are fine; only the value counts, and a beacon has 16 bits for it.
    int firstDigit = 0;
    while (firstDigit < code.size() - 1 && code.at(firstDigit) == '0')
        ++firstDigit;
    if (deviceWay && code.size() - firstDigit > 4) {
        emit signalsInformation(tr("Invalid code,please input new value!"));
        return false;
    }
    return true;
}

QTimer *ProjectDownloadDlg::beaconTimer() const
{
    return beacon->timer();
}

HttpServer *ProjectDownloadDlg::httpServer() const
{
    return server;
}

// Works with no server as well. The server is deleted later rather than at once, because this runs
// from the server's own signals through slotsReplyFinished and slotsSenderDropped.
void ProjectDownloadDlg::stopReceiving()
{
    beacon->stop();
    if (server) {
        if (server->isListening())
            server->close();
        server->deleteLater();
        server = nullptr;
    }
}

// Clears both failure flags, then replaces archive with a newly opened one.
bool ProjectDownloadDlg::startArchive()
{
    archiveWriteFailed = false;
    archiveDiskFull = false;
    archive = makeTransferArchive();
    if (!archive) {
        emit signalsInformation(tr("Failed to open file!"));
        return false;
    }
    return true;
}

void ProjectDownloadDlg::pushButtonDownloadDevice_clicked()
{
    if (!checkCode(true))
        return;
    // Transferring with no server means the server way is running. Transferring with a server is
    // an earlier device wait, which this press replaces below.
    if (transferring && !server) {
        // The server download runs in a nested loop; its archive must not be swapped under it.
        emit signalsInformation(tr("Downloading...,please wait a moment"));
        return;
    }
    // Checked before anything is stopped, so a full disk leaves an earlier device wait running.
    if (noRoomForArchives(databaseFolderPath(), disk)) {
        emit signalsInformation(diskFullText());
        return;
    }
    // A second press restarts the wait with the code now typed.
    stopReceiving();
    labelStatus->clear();

    // Made without a parent; stopReceiving is what disposes of it.
    server = new HttpServer(disk, nullptr);
    if (!server->listenOnHost(HttpServer::DefaultPort)) {
        server->deleteLater();
        server = nullptr;
        // Any earlier wait was already stopped above, so after this failure the dialog is idle.
        transferring = false;
        emit signalsInformation(QString::asprintf(qUtf8Printable(tr("Failed to start server(%s:%d)!")),
                                                  qUtf8Printable(gHostIp), int(HttpServer::DefaultPort)));
        return;
    }
    connect(server, &HttpServer::signalsDownloadData, this, &ProjectDownloadDlg::slotsDownloadData);
    connect(server, &HttpServer::signalsReplyPercent, this, &ProjectDownloadDlg::slotsReplyPercent);
    connect(server, &HttpServer::signalsReplyFinished, this, &ProjectDownloadDlg::slotsReplyFinished);
    connect(server, &HttpServer::signalsReplyErrorString, this, &ProjectDownloadDlg::slotsReplyErrorString);
    connect(server, &HttpServer::signalsSenderDropped, this, &ProjectDownloadDlg::slotsSenderDropped);
    // The server asks for this verdict before answering the sender, so an archive that is bad or
    // could not be stored is refused in the reply itself.
    server->setBodyCheck([this] { return receivedArchiveVerdict(); });

    // The archive is opened only once the server listens; if it fails, the new server is disposed
    // of as well.
    if (!startArchive()) {
        stopReceiving();
        transferring = false;
        return;
    }
    transferring = true;
    // From now on the beacon reads the code field at every send.
    beacon->start();
}

void ProjectDownloadDlg::pushButtonDownloadServer_clicked()
{
    if (!checkCode(false))
        return;
    if (transferring) {
        emit signalsInformation(tr("Downloading...,please wait a moment"));
        return;
    }
    const QString url = exchangeServerUrl("/v1/dbDownload");
    // An empty URL means no exchange server is set.
    if (url.isEmpty()) {
        emit signalsInformation(tr("The project exchange server is not set!"));
        return;
    }
    if (noRoomForArchives(databaseFolderPath(), disk)) {
        emit signalsInformation(diskFullText());
        return;
    }
    stopReceiving();
    labelStatus->clear();
    // The server way has no server to dispose of, so a failed open only returns, leaving
    // transferring false.
    if (!startArchive())
        return;
    transferring = true;
    // Posts the typed code; the pieces then arrive through slotsDownloadData and the end through
    // slotsDownloadServer.
    client->postJson(url, lineEditCode->text());
}

void ProjectDownloadDlg::slotsDownloadDB()
{
    // Sends one beacon at once, apart from the timer.
    beacon->send();
}

void ProjectDownloadDlg::slotsDownloadData(QByteArray postData)
{
    // After the first failed write every later piece is dropped, so nothing more of this transfer
    // is stored.
    if (!archive || archiveWriteFailed)
        return;
    // The file is reopened in append mode for each piece, so the pieces are laid end to end in the
    // order they arrive.
    QFile file(archive->fileName());
    const WriteResult written =
        file.open(QIODevice::WriteOnly | QIODevice::Append) ? disk.write(file, postData) : WriteResult::Failed;
    if (written != WriteResult::Written) {
        // One message for the whole transfer, and no import of what arrived.
        archiveWriteFailed = true;
        archiveDiskFull = written == WriteResult::DiskFull;
        emit signalsInformation(written == WriteResult::DiskFull ? diskFullText() : tr("Failed to open file!"));
    }
}

void ProjectDownloadDlg::slotsDownloadServer(QByteArray received)
{
    // The client's finished signal carries the last bytes, which are appended before the import
    // starts.
    slotsDownloadData(received);
    slotsReplyFinished();
}

void ProjectDownloadDlg::slotsReplyPercent(int percent)
{
    labelStatus->setText(QString::asprintf("%d%%", percent));
}

void ProjectDownloadDlg::slotsReplyFinished()
{
    // Ends the wait of either way before importing, so the dialog is idle whatever the outcome.
    stopReceiving();
    transferring = false;
    if (!archive)
        return;
    if (archiveWriteFailed) {
        archive.reset(); // already told
        return;
    }
    QStringList added;
    QStringList skipped;
    // The import fills added and skipped; skipped lists entries that held no project database.
    const ImportResult result = importProjectArchive(archive->fileName(), disk, &added, &skipped);
    archive.reset();
    // It stays set once any project was added, even when the result reports a failure, so the
    // project page still refreshes.
    if (!added.isEmpty())
        projectImported = true;
    QString text;
    switch (result) {
    case ImportResult::Imported:
        text = tr("success.");
        break;
    case ImportResult::WriteFailed:
        text = tr("Failed to import the projects!");
        break;
    case ImportResult::DiskFull:
        text = tr("The disk is full: the projects cannot be imported!");
        break;
    case ImportResult::InvalidArchive:
        text = tr("Invalid project archive!");
        break;
    }
    if (!skipped.isEmpty())
        text += ' ' + tr("Not imported, as they hold no project database: %1").arg(skipped.join(", "));
    emit signalsInformation(text);
}

void ProjectDownloadDlg::slotsReplyErrorString(QString errorString)
{
    // An error from either way ends the transfer and drops what arrived; nothing is imported.
    stopReceiving();
    transferring = false;
    archive.reset();
    // The receiver turns away an archive the disk has no room for, in the same words as a malformed request.
    emit signalsInformation(noRoomForArchives(databaseFolderPath(), disk) ? diskFullText() : errorString);
}

void ProjectDownloadDlg::slotsSenderDropped(QString reason)
{
    // The wait goes on: the sender answers a later beacon again. What it sent so far is no part of that.
    labelStatus->clear();
    emit signalsInformation(reason);
    // A fresh archive replaces what the dropped sender left. If the server is already gone or the
    // archive cannot be opened, the wait ends instead.
    if (!server || !startArchive()) {
        stopReceiving();
        transferring = false;
    }
}

HttpServer::Verdict ProjectDownloadDlg::receivedArchiveVerdict() const
{
    // The reasons are the sender's to read in its reply, short and in plain ASCII, not the receiver's toasts.
    if (!archive || archiveWriteFailed) {
        // 413 when a write found the disk full and 500 otherwise, the same answers the checks
        // below give.
        if (archiveDiskFull)
            return {413, QByteArrayLiteral("The disk is full")};
        return {500, QByteArrayLiteral("The archive could not be stored")};
    }
    // A file that is not a project archive at all gets 400 before the deeper check runs.
    if (!isProjectArchive(archive->fileName()))
        return {400, QByteArrayLiteral("Invalid project archive")};
    // What the import would meet is found now, while the sender still waits for its answer: damaged data, and
    // more to unpack than the disk has room for.
    switch (checkProjectArchive(archive->fileName(), databaseFolderPath(), disk)) {
    case ArchiveFailure::None:
        break;
    case ArchiveFailure::NoRoom:
        return {413, QByteArrayLiteral("The disk is full")};
    case ArchiveFailure::Refused:
        return {400, QByteArrayLiteral("Damaged project archive")};
    case ArchiveFailure::WriteFailed:
        return {500, QByteArrayLiteral("The archive could not be stored")};
    }
    // No check failed: an empty verdict, unlike the refusals above.
    return {};
}

void ProjectDownloadDlg::hideEvent(QHideEvent *event)
{
    // Hiding the dialog during a transfer ends it in either way and drops the archive without an
    // import.
    if (transferring) {
        // The server way waits inside the client; its end comes back through slotsReplyErrorString.
        client->abort();
        stopReceiving();
        transferring = false;
        archive.reset();
    }
    MyDialog::hideEvent(event);
}

void ProjectDownloadDlg::paintEvent(QPaintEvent *event)
{
    // The panel is drawn first, and MyDialog's own painting follows.
    paintPanel();
    MyDialog::paintEvent(event);
}
