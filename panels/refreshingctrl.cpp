#include "panels/refreshingctrl.h"

#include "core/devicestore.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "panels/progressindicator.h"

#include <QDateTime>
#include <QGridLayout>

namespace {
constexpr int bannerHeight = 80;
constexpr int growSteps = 4; // 20, 40, 60 and 80 px
} // namespace

QString RefreshingCtrl::timeText(const QDateTime &moment)
{
    return moment.toString(Qt::TextDate);
}

RefreshingCtrl::RefreshingCtrl(QWidget *parent, int stepMs) : QWidget(parent), stepInterval(stepMs)
{
    labelStatus = new QtMaterialLabel(tr("Is Refreshing..."), this);
    labelStatus->setObjectName("labelStatus");
    labelLastUpdate = new QtMaterialLabel(QString("Last Update:%1").arg(timeText(QDateTime::currentDateTime())), this);
    labelLastUpdate->setObjectName("labelLastUpdate");
    spinner = new ProgressIndicator(this);
    spinner->setObjectName("spinner");
    spinner->setColor(QColor(0x00, 0xFF, 0x00));

    auto *layout = new QGridLayout(this);
    // The wheel spins at the top centre while a refresh runs: the status stands beside it, left of a middle column
    // as wide as the wheel and a gap on each side, and the time below both; none is drawn under another.
    constexpr int gap = 8;
    layout->setContentsMargins(layout->contentsMargins().left(), 0, layout->contentsMargins().right(), 0);
    layout->setHorizontalSpacing(0);
    layout->setVerticalSpacing(2);
    layout->addWidget(labelStatus, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->setColumnMinimumWidth(1, spinner->width() + 2 * gap);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowMinimumHeight(0, spinner->height());
    layout->addWidget(labelLastUpdate, 1, 0, 1, 3, Qt::AlignCenter);
    layout->setRowStretch(2, 1);
    setFixedHeight(bannerHeight);

    connect(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh, this,
            qOverload<bool>(&RefreshingCtrl::stopRefresh));
    connect(&growTimer, &QTimer::timeout, this, &RefreshingCtrl::loading);
    connect(&hideTimer, &QTimer::timeout, this, &RefreshingCtrl::delay);
}

void RefreshingCtrl::startRefresh(const QString &lastUpdateId)
{
    showRefreshStart(lastUpdateId);
    storeRefreshTime(lastUpdateId);
}

void RefreshingCtrl::showRefreshStart(const QString &lastUpdateId)
{
    tickCount = 0;
    growTimer.stop();
    hideTimer.stop();
    // A restart while the banner is still up grows it again from 20 px; the wheel comes back at the end.
    spinner->stopAnimation();

    QString shown = timeText(QDateTime::currentDateTime());
    // A time that cannot be read shows as none stored yet; the connection has said why.
    const StoreRead<std::optional<QString>> stored = DeviceStore::readLastUpdateTime(lastUpdateId);
    if (stored.ok() && stored->has_value())
        shown = **stored;
    labelLastUpdate->setText(QString("Last Update:%1").arg(shown));
    labelStatus->setText(tr("Start Refreshing..."));

    loading();
}

void RefreshingCtrl::storeRefreshTime(const QString &lastUpdateId)
{
    // A time that cannot be stored (the connection has said why) leaves the view's last stored one in place, and
    // the next refresh shows that one.
    QString error;
    if (!DeviceStore::storeLastUpdateTime(lastUpdateId, timeText(QDateTime::currentDateTime()), error))
        return;
}

void RefreshingCtrl::keepRefreshTime(const QString &lastUpdateId)
{
    DeviceStore::keepLastUpdateTime(lastUpdateId, timeText(QDateTime::currentDateTime()));
}

void RefreshingCtrl::stopRefresh()
{
    stopRefresh(false);
}

void RefreshingCtrl::stopRefresh(bool delay)
{
    tickCount = 0;
    growTimer.stop();
    hideTimer.stop();
    spinner->stopAnimation();
    if (!delay) {
        hide();
        return;
    }
    if (height() < bannerHeight)
        setFixedHeight(bannerHeight);
    labelStatus->setText(tr("Refresh Successfully"));
    hideTimer.start(stepInterval);
}

void RefreshingCtrl::loading()
{
    if (tickCount >= growSteps) {
        growTimer.stop();
        tickCount = 0;
        labelStatus->setText(tr("Is Refreshing..."));
        spinner->startAnimation();
        return;
    }
    ++tickCount;
    setFixedHeight(20 * tickCount);
    if (isHidden())
        show();
    if (!growTimer.isActive())
        growTimer.start(stepInterval);
}

void RefreshingCtrl::delay()
{
    if (tickCount > 2) {
        hideTimer.stop();
        tickCount = 0;
        hide();
        return;
    }
    ++tickCount;
}
