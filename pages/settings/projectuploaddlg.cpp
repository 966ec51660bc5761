/*
 * A dialog that packs every listed project into one archive and posts it either to the exchange
 * server or to another station. For a station it shows a four-digit code and waits for broadcast
 * beacons. A beacon carrying that code names the address and port to post to, and acceptRequester
 * keeps one station from being served twice in quick succession. transferring blocks a second send
 * from the buttons or from beacons until the client reports the end. Only a server reply yields a
 * token, which is stored in the ini settings and shown again by showUploadCode.
 */
#include "pages/settings/projectuploaddlg.h"

#include "core/appsettings.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/httpclient.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/busframe.h"
#include "model/projecttransferbeacon.h"
#include "pages/settings/projecttransfer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHideEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {
// A station served this many whole seconds ago or less is not served again.
const qint64 serveAgainAfterSeconds = 9;
} // namespace

ProjectUploadDlg::ProjectUploadDlg(QWidget *parent)
    : MyDialog(parent), now([] { return QDateTime::currentSecsSinceEpoch(); })
{
    setObjectName("ProjectUploadDlg");
    makeFramelessPanel();
    resize(400, 300);
    setMinimumWidth(480);
    labelStatus = new QtMaterialLabel(QString(), 12, nullptr);
    labelHint = new QtMaterialLabel(tr("Please select upload method"), nullptr);
    labelHint->setObjectName("labelHint");

    labelCodeTitle = new QtMaterialLabel(tr("Code:"), 12, nullptr);
    labelCodeTitle->setObjectName("labelCodeTitle");
    labelCode = new QtMaterialLabel(QString(), 0, nullptr);
    labelCode->setObjectName("labelCode");
    labelCode->setTextColor(QColor("#00FF00"));
    labelCode->hide();
    labelTime = new QtMaterialLabel(QString(), 12, nullptr);
    labelTime->setObjectName("labelTime");
    auto *codeGrid = new QGridLayout;
    codeGrid->setSizeConstraint(QLayout::SetNoConstraint);
    codeGrid->setSpacing(20);
    codeGrid->addWidget(labelCodeTitle, 0, 0, Qt::AlignLeft);
    // labelCode shares cell (0,0) with the title, centred; the title is hidden whenever the code
    // is shown.
    codeGrid->addWidget(labelCode, 0, 0, Qt::AlignCenter);
    codeGrid->addWidget(labelTime, 1, 0, Qt::AlignLeft);
    codeGrid->setRowStretch(2, 1);

    buttonServer = new QtMaterialFlatButton(tr("Send To Server"), 7, nullptr);
    buttonServer->setObjectName("pushButtonSendToServer");
    connect(buttonServer, &QtMaterialFlatButton::clicked, this, &ProjectUploadDlg::pushButtonSendToServer_clicked);
    buttonDevice = new QtMaterialFlatButton(tr("Send To Other Device"), 7, nullptr);
    buttonDevice->setObjectName("pushButtonSendToOtherDevice");
    connect(buttonDevice, &QtMaterialFlatButton::clicked, this, &ProjectUploadDlg::pushButtonSendToOtherDevice_clicked);
    layOutTransferDialog(this, labelStatus, ":/myImages/png/icon-projectsettings-upload.png", labelHint, buttonServer,
                         buttonDevice)
        ->addLayout(codeGrid, 3, 0);

    client = new HttpClient(this);
    connect(client, &HttpClient::signalsReplyPercent, this, &ProjectUploadDlg::slotsReplyPercent);
    connect(client, &HttpClient::signalsReplyFinished, this, &ProjectUploadDlg::slotsReplyFinished);
    connect(client, &HttpClient::signalsReplyErrorString, this, &ProjectUploadDlg::slotsReplyErrorString);
    // Beacons reach the dialog for its whole life, and dataIsComming filters them itself.
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, this, &ProjectUploadDlg::dataIsComming);
}

ProjectUploadDlg::~ProjectUploadDlg() = default;

QString ProjectUploadDlg::transferCode() const
{
    // Empty until "Send To Other Device" is pressed; it then holds the code that beacons must
    // carry.
    return labelCode->text();
}

void ProjectUploadDlg::showUploadCode()
{
    QString code;
    QString time;
    readIniSetting("project", "upload_code", code);
    readIniSetting("project", "upload_time", time);
    // A stored upload is shown only when both its code and its time were saved.
    if (code.isEmpty() || time.isEmpty())
        return;
    labelCodeTitle->setText(QString("Code:%1").arg(code));
    labelTime->setText(time);
}

void ProjectUploadDlg::pushButtonSendToServer_clicked()
{
    if (transferring) {
        emit signalsInformation(tr("Uploading...,please wait a moment"));
        return;
    }
    const QString url = exchangeServerUrl("/v1/dbUpload");
    if (url.isEmpty()) {
        emit signalsInformation(tr("The project exchange server is not set!"));
        return;
    }
    sendToServer = true;
    labelStatus->clear();
    transferring = true;
    // sendArchive clears transferring itself when packing fails; otherwise one of the reply slots
    // clears it.
    sendArchive(url);
}

void ProjectUploadDlg::pushButtonSendToOtherDevice_clicked()
{
    if (transferring) {
        emit signalsInformation(tr("Uploading...,please wait a moment"));
        return;
    }
    sendToServer = false;
    labelHint->setText(tr("Enter this code in receiving device"));
    labelStatus->clear();
    // Each press makes a new code; it is not stored anywhere.
    labelCode->setText(makeTransferCode());
    labelCode->show();
    labelCodeTitle->hide();
    labelTime->hide();
    buttonServer->hide();
    buttonDevice->hide();
    // Forgetting the stations already served lets each of them fetch again at once under the new
    // code.
    requesters.clear();
}

void ProjectUploadDlg::dataIsComming(quint8 *recvBuff, qlonglong recvLength)
{
    // Until a code is on show there is nothing a beacon could match.
    if (!isVisible() || labelCode->text().isEmpty())
        return;
    // The hub's buffer lives only during this call; the frame is a copy of it.
    const std::optional<TransferBeaconRequest> beacon = readTransferBeacon(BusFrame(recvBuff, recvLength));
    // The code is compared as a number, so a shown "0042" matches a beacon code of 42. Beacons
    // that arrive during a send are dropped.
    if (!beacon || beacon->code != labelCode->text().toInt() || transferring)
        return;
    const QString &address = beacon->address;
    const quint16 port = beacon->port;

    requesterRecord record;
    record.time = qint32(now());
    record.port = port;
    // qstrncpy copies at most sizeof record.ip - 1 bytes and always terminates, so a longer
    // address is cut short.
    qstrncpy(record.ip, address.toUtf8().constData(), sizeof record.ip);
    // Repeated beacons from one sender within the waiting time start only one post.
    if (!acceptRequester(record))
        return;

    transferring = true;
    const QString url = QString("http://%1:%2").arg(address).arg(port);
    // The POST waits in a nested loop; started from here it would hold up the bus handler that called us.
    QTimer::singleShot(0, this, [this, url] {
        labelStatus->clear();
        sendArchive(url);
    });
}

bool ProjectUploadDlg::acceptRequester(requesterRecord record)
{
    // A station is identified by address and port together. With a listed time of 100, a beacon at
    // 109 is refused (9 ≤ 9), and one at 110 is served and refreshes the stored time.
    for (requesterRecord &listed : requesters) {
        if (std::strcmp(listed.ip, record.ip) == 0 && listed.port == record.port) {
            if (qint64(record.time) - listed.time <= serveAgainAfterSeconds)
                return false;
            listed = record;
            return true;
        }
    }
    // The list grows only by new stations and is cleared whenever a new code is made.
    requesters.append(record);
    return true;
}

void ProjectUploadDlg::sendArchive(const QString &url)
{
    // The packer skips projects without a folder; an archive of none of them would arrive as nothing.
    const bool anyProject = std::any_of(projectList.cbegin(), projectList.cend(), [](const QString &name) {
        return isValidProjectName(name) && QFileInfo(projectFolderPath(name)).isDir();
    });
    archive = makeTransferArchive();
    // An archive file that comes out empty counts as failed packing, the same as a failed
    // compression.
    const bool packed = anyProject && archive && compressProjects(projectList, archive->fileName()) &&
                        QFileInfo(archive->fileName()).size() > 0;
    if (!packed) {
        archive.reset();
        transferring = false;
        emit signalsInformation(tr("Failed to pack the projects!"));
        return;
    }
    client->uploadFile(url, archive->fileName(), 0);
    // Resetting archive deletes the temporary file as soon as uploadFile returns.
    archive.reset();
}

void ProjectUploadDlg::slotsReplyPercent(int percent)
{
    // For a percent of 42 the status reads "42%".
    labelStatus->setText(QString::asprintf("%d%%", percent));
}

void ProjectUploadDlg::slotsReplyFinished(QByteArray reply)
{
    transferring = false;
    // For a station the reply body is not inspected; the end of the post is reported as success.
    if (!sendToServer) {
        emit signalsInformation(tr("success."));
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    const QJsonObject object = document.object();
    const QJsonObject replyData = object.value("data").toObject();
    // Reading through missing keys yields empty objects and an undefined token, so the chain runs
    // before any check. The test below then requires a reply shaped like
    // {"code":0,"data":{"token":"…"}}.
    const QJsonValue token = replyData.value("token");
    // Only a reply that gives a code counts; anything else would leave the sender believing in an upload
    // nobody can fetch.
    if (!document.isObject() || !object.contains("code") || object.value("code").toInt() != 0 ||
        !object.value("data").isObject() || !token.isString() || token.toString().isEmpty()) {
        emit signalsInformation(tr("Upload failed!"));
        return;
    }
    const QString time = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    // Stored so that showUploadCode can show the code again the next time the dialog opens.
    writeIniSetting("project", "upload_code", token.toString());
    writeIniSetting("project", "upload_time", time);
    labelCodeTitle->setText(QString("Code:%1").arg(token.toString()));
    labelTime->setText(time);
    emit signalsInformation(tr("success."));
}

void ProjectUploadDlg::slotsReplyErrorString(QString errorString)
{
    // Clearing the flag lets the buttons and beacons start another send.
    transferring = false;
    emit signalsInformation(errorString);
}

void ProjectUploadDlg::hideEvent(QHideEvent *event)
{
    // The post waits inside the client; its end comes back through slotsReplyErrorString.
    if (transferring)
        client->abort();
    MyDialog::hideEvent(event);
}

void ProjectUploadDlg::paintEvent(QPaintEvent *event)
{
    // The panel is painted before the base class draws on top of it.
    paintPanel();
    MyDialog::paintEvent(event);
}
