#pragma once
// Modal dialog that fetches a project archive by code, from the project-exchange server or straight from
// another station that posts it here after our beacons, and adds its projects under free names.

#include "devicelink/httpserver.h"
#include "shell/mydialog.h"

#include <QPointer>

#include <memory>

class Disk;
class HttpClient;
class QTemporaryFile;
class ProjectTransferBeacon;
class QTimer;
class QtMaterialLabel;
class QtMaterialLineEdit;

class ProjectDownloadDlg : public MyDialog
{
    Q_OBJECT

public:
    // disk: where the archive is received and its projects unpacked; it outlives the dialog.
    ProjectDownloadDlg(Disk &disk, QWidget *parent);
    ~ProjectDownloadDlg() override;

    // Set once an archive has added projects; the caller then rebuilds its list.
    bool projectImported = false;
    bool isTransferring() const { return transferring; }

    QtMaterialLineEdit *codeField() const { return lineEditCode; }
    HttpClient *httpClient() const { return client; }
    QTimer *beaconTimer() const;
    // The receiver while a station download waits or runs; tests shorten its limits.
    HttpServer *httpServer() const;

public slots:
    void pushButtonDownloadDevice_clicked();
    void pushButtonDownloadServer_clicked();
    void slotsDownloadDB();
    void slotsDownloadData(QByteArray postData);
    void slotsDownloadServer(QByteArray received);
    void slotsReplyPercent(int percent);
    void slotsReplyFinished();
    void slotsReplyErrorString(QString errorString);
    void slotsSenderDropped(QString reason);

protected:
    void paintEvent(QPaintEvent *event) override;
    // However the dialog goes (Escape, its close button), the transfer it runs ends with it, connection and all.
    void hideEvent(QHideEvent *event) override;

private:
    bool checkCode(bool deviceWay);
    // What the receiver answers the sending station once the whole archive is in.
    HttpServer::Verdict receivedArchiveVerdict() const;
    bool startArchive();
    void stopReceiving();

    Disk &disk;
    QtMaterialLabel *labelStatus = nullptr;
    QtMaterialLineEdit *lineEditCode = nullptr;
    HttpClient *client = nullptr;
    ProjectTransferBeacon *beacon = nullptr;
    QPointer<HttpServer> server;
    std::unique_ptr<QTemporaryFile> archive;
    bool archiveWriteFailed = false;
    bool archiveDiskFull = false;
    bool transferring = false;
};
