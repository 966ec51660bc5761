#pragma once
// A wall panel's universal-switch call as the bus reader answered it, the hook that makes such calls durable as
// they are answered, and the check that reads a call out of a frame.

#include <QVector>
#include <QtGlobal>

#include <functional>

// One universal-switch frame (0xE01C) the bus reader answered (0xE01D to all devices) on its own thread.
struct AnsweredCall
{
    // The number the call's durable record got from the sink; 0 while no sink is set.
    quint64 arrival = 0;
    // When the reader took the frame off the bus: whole seconds since 1970 (UTC).
    qint64 recvSeconds = 0;
    // The panel's address (the frame's source), the switch and its state (1 on, 0 off).
    quint8 subnet = 0;
    quint8 device = 0;
    quint8 switchNo = 0;
    quint8 state = 0;
};

// Makes the calls of one read of the bus durable, in the order they came, and fills in their arrival numbers. Runs
// on the bus reader's thread, before their answers go out: it must not wait for the window's thread.
using AnsweredCallSink = std::function<void(QVector<AnsweredCall> &calls)>;

// Whoever keeps the calls the bus reader answers (the station's guest calls), as the program hands it to the link
// (JournaledAnswers): makes the calls of one read of the bus durable, in the order they came, and fills in their
// arrival numbers (0 for a call it could not keep). Called on the bus reader's thread, before their answers go out:
// it must not wait for the window's thread.
class AnsweredCallJournal
{
public:
    virtual ~AnsweredCallJournal() = default;
    virtual void journalAnswered(QVector<AnsweredCall> &calls) = 0;
};

namespace UniversalSwitch {

constexpr quint16 callOpcode = 0xE01C;
constexpr quint16 answerOpcode = 0xE01D;
// The answer's length byte: 11 and the two payload bytes, switch number and state.
constexpr quint8 answerLengthByte = 13;

// Reads a frame already accepted as a bus frame for this station (length bytes received). False when it is no
// universal-switch frame or too short to carry both the switch number and the state before its CRC. Leaves
// arrival and recvSeconds alone.
bool readCall(const quint8 *frame, qint64 length, AnsweredCall &out);

} // namespace UniversalSwitch
