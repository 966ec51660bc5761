#include "panels/devicepanel.h"

#include <QPainter>
#include <QPainterPath>

DevicePanel::DevicePanel(DeviceSession *session, bool readyAtOnce, QWidget *parent)
    : QWidget(parent), ready(readyAtOnce), cycle(session)
{
    // The visibility rule of a panel: a panel hears its device while it is shown.
    cycle->setListeningRule([this] { return isVisible(); });
    // updateStatus is virtual: the connection resolves it when the signal comes, after construction finished.
    connect(cycle.get(), &DeviceSession::stateChanged, this, &DevicePanel::updateStatus);
    connect(cycle.get(), &DeviceSession::offlineChanged, this, &DevicePanel::showOffline);
}

DevicePanel::~DevicePanel()
{
    // The session goes after the panel's own parts: it must not call back into them meanwhile.
    cycle->disconnect(this);
    cycle->setListeningRule({});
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
