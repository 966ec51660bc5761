#include "panels/devicepanel.h"

#include <QPainter>
#include <QPainterPath>

// The session of a panel that drives its own cycle: its steps are the panel's.
class DevicePanel::OwnSteps : public DeviceSession
{
public:
    OwnSteps(DevicePanel &owner, bool listenAlways) : DeviceSession(listenAlways), panel(owner) {}

    void frameReceived(const BusFrame &frame) override { panel.frameReceived(frame); }

protected:
    void sendPollRequest() override { panel.sendPollRequest(); }
    void sendControlFrame() override { panel.sendControlFrame(); }
    QString deviceName() const override { return panel.deviceName(); }

private:
    DevicePanel &panel;
};

DevicePanel::DevicePanel(DeviceSession *session, bool readyAtOnce, QWidget *parent)
    : QWidget(parent), ready(readyAtOnce), cycle(session), infoFlags(cycle->infoFlags), stepFlags(cycle->stepFlags),
      finished(cycle->finished), retries(cycle->retries), initTimer(cycle->initTimer), pollTimer(cycle->pollTimer),
      setTimer(cycle->setTimer), delayTimer(cycle->delayTimer)
{
    // The visibility rule of a panel: a panel hears its device while it is shown.
    cycle->setListeningRule([this] { return isVisible(); });
    // updateStatus is virtual: the connection resolves it when the signal comes, after construction finished.
    connect(cycle.get(), &DeviceSession::stateChanged, this, &DevicePanel::updateStatus);
    connect(cycle.get(), &DeviceSession::offlineChanged, this, &DevicePanel::showOffline);
}

DevicePanel::DevicePanel(bool listenAlways, bool readyAtOnce, QWidget *parent)
    : DevicePanel(new OwnSteps(*this, listenAlways), readyAtOnce, parent)
{
}

DevicePanel::~DevicePanel()
{
    // The session goes after the panel's own parts: it must not call back into them meanwhile.
    cycle->disconnect(this);
    cycle->setListeningRule({});
}

void DevicePanel::listenTo(int subnet, int device)
{
    cycle->listenTo(subnet, device);
}

void DevicePanel::showOffline(bool) {}

void DevicePanel::sendPollRequest() {}

void DevicePanel::sendControlFrame() {}

QString DevicePanel::deviceName() const
{
    return QString();
}

void DevicePanel::frameReceived(const BusFrame &) {}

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
