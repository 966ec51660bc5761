#include "model/projecttransferbeacon.h"

#include "core/globals.h"
#include "devicelink/buscommands.h"
#include "devicelink/httpserver.h"

#include <QTimer>

namespace {
constexpr int beaconIntervalMs = 1000;
}

ProjectTransferBeacon::ProjectTransferBeacon(std::function<quint16()> code, QObject *parent)
    : QObject(parent), codeOf(std::move(code)), repeat(new QTimer(this))
{
    repeat->setInterval(beaconIntervalMs);
    connect(repeat, &QTimer::timeout, this, &ProjectTransferBeacon::send);
}

ProjectTransferBeacon::~ProjectTransferBeacon() = default;

void ProjectTransferBeacon::start()
{
    send();
    repeat->start();
}

void ProjectTransferBeacon::stop()
{
    repeat->stop();
}

void ProjectTransferBeacon::send()
{
    sendProjectDownloadRequest(codeOf ? codeOf() : quint16(0), gHostIp, HttpServer::DefaultPort);
}
