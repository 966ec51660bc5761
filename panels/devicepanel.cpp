#include "panels/devicepanel.h"

#include <QPainter>
#include <QPainterPath>

DevicePanel::DevicePanel(DeviceSession &session, Ownership ownership, bool readyAtOnce, QWidget *parent)
    : QWidget(parent), ready(readyAtOnce), cycle(&session), owned(ownership == Ownership::Owned ? &session : nullptr)
{
    // The visibility rule of a panel: a panel hears its device while it is shown.
    if (owned)
        cycle->setListeningRule([this] { return isVisible(); });
    // updateStatus is virtual: the connection resolves it when the signal comes, after construction finished.
    connect(cycle, &DeviceSession::stateChanged, this, &DevicePanel::updateStatus);
    connect(cycle, &DeviceSession::offlineChanged, this, &DevicePanel::showOffline);
}

DevicePanel::~DevicePanel()
{
    // The session outlives the panel's own parts (and a borrowed one the panel): it must not call back into them
    // meanwhile.
    cycle->disconnect(this);
    if (owned)
        cycle->setListeningRule({});
}

void DevicePanel::showSession()
{
    showOffline(cycle->isOffline());
    updateStatus();
}

void DevicePanel::showOffline(bool) {}

void DevicePanel::paintCard(const QColor &fill)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 10, 10);
    painter.setClipPath(clip);
    painter.setPen(fill);
    painter.setBrush(fill);
    painter.drawRect(rect());
}
