#pragma once
// The beacon of a station download: frame 0x2025 (sub-command 0x38) to every device, once at the start and then
// every second, carrying the transfer code and this station's receiver (its host address and the receiver's
// port). The sending station answers it by posting its archive over HTTP.

#include <QObject>

#include <functional>

class QTimer;

class ProjectTransferBeacon : public QObject
{
    Q_OBJECT

public:
    // code() is read at every beacon, so that a code corrected while the station waits counts from the next one.
    explicit ProjectTransferBeacon(std::function<quint16()> code, QObject *parent = nullptr);
    ~ProjectTransferBeacon() override;

    // One beacon at once, then one every interval until stop().
    void start();
    void stop();
    // One beacon now.
    void send();

    // The timer of the repeated beacons (1000 ms); tests shorten its interval.
    QTimer *timer() const { return repeat; }

private:
    std::function<quint16()> codeOf;
    QTimer *repeat = nullptr;
};
