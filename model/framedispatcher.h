#pragma once
// The one receiver of the hub's dataIsComming for everything that reads device replies (panels, and pages that
// watch device addresses). Each frame is copied once into a zero-filled BusFrame. Receivers are registered under
// the source addresses they hear, so the lookup only narrows which receivers are asked; each of them then sees the
// filters in the same order before anything is parsed: listening (visible, or built to listen while hidden), the
// device link's acceptance test, then its own tests (which of its rows the source is, opcode, markers).
//
// The station makes one and hands it down to whatever makes device sessions; each receiver is made for one
// dispatcher. The dispatcher hears the hub from its first listener on, so that the receivers that connected to the
// hub before (the guest-call intake, the window's own handler) still hear each frame first. It also carries the
// pace its sessions keep.

#include "model/sessionpace.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVarLengthArray>

class BusFrame;
class FrameDispatcher;

// Implemented by whatever reads device replies; registered with FrameDispatcher under the addresses it hears.
class FrameReceiver
{
public:
    // The receiver is registered with dispatcher only; the dispatcher must outlive the receiver or forget it first
    // (it does so when it goes).
    explicit FrameReceiver(FrameDispatcher &dispatcher) : owner(&dispatcher) {}
    virtual ~FrameReceiver();
    FrameReceiver(const FrameReceiver &) = delete;
    FrameReceiver &operator=(const FrameReceiver &) = delete;

    // Whether frames reach the receiver now (a panel: visible, or built to listen while hidden).
    virtual bool isListening() const = 0;
    // A frame from one of the receiver's addresses that passed the acceptance test.
    virtual void frameReceived(const BusFrame &frame) = 0;

protected:
    FrameDispatcher &frameDispatcher() const { return *owner; }

private:
    friend class FrameDispatcher;
    FrameDispatcher *owner;
    // The addresses the receiver is registered under: kept with it rather than in a table of the dispatcher, which
    // for a hotel's pages grew to tens of thousands of entries, each with a list of its own to make and free.
    QVarLengthArray<quint16, 4> heardAddresses;
};

class FrameDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit FrameDispatcher(QObject *parent = nullptr);
    // The receivers still registered forget the dispatcher: their own end no longer reaches it.
    ~FrameDispatcher() override;

    // receiver (made for this dispatcher) hears frames whose source is subnet/device; adding an address twice
    // changes nothing. The first address added connects the dispatcher to the hub.
    void add(FrameReceiver *receiver, int subnet, int device);
    // Forgets every address of receiver; safe during a dispatch (a receiver removed there hears nothing more).
    void remove(FrameReceiver *receiver);
    // Number of receivers registered under the address.
    int receiverCount(int subnet, int device) const;

    // The pace of the device traffic of the sessions made for this dispatcher.
    SessionPace &pace() { return sessionPace; }
    const SessionPace &pace() const { return sessionPace; }

public slots:
    void dataIsComming(quint8 *recvBuff, qlonglong recvLength);

private:
    static quint16 key(int subnet, int device) { return quint16(((subnet & 0xFF) << 8) | (device & 0xFF)); }

    // Receivers per source address, in the order they registered. A receiver going forgets its own addresses only:
    // a hotel's page holds thousands of sessions, and one going must not walk every address of the bus.
    QHash<quint16, QList<FrameReceiver *>> receivers;
    bool hearsTheHub = false;
    SessionPace sessionPace;
};
