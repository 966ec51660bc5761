#pragma once
// Guest requests raised at the wall panels' universal switches: reading the switch frame, finding the panel
// and the message, the pending list of service requests and their 20-second debounce, and the rows of the
// message log that a request opens, re-opens or cancels.
//
// The guest intake (model/guestrequestintake.h) answers the frames, owns the pending list and the switch timer and
// calls these functions. What they keep of their own: the clock seam, and the calls the project could not store yet.
//
// What staff see is what is stored. A call is announced as stored only once its row is committed; a call whose
// row could not be written, whose transaction was rolled back (another program's lock, a full disk), or whose
// panel and message could not be looked up is announced as not saved (id 0) and kept, in arrival order with its
// reception time. While any call is kept, every new one is kept behind it without trying, whatever the failure
// was. A kept call is put into the project's journal (core/calljournal.h) before its reading pass ends, so that
// it outlives a crash; when the journal cannot be written either, it stays in memory and staff are told it is at
// risk. The kept calls are written when the project can be written again (retried every few seconds), by the
// same rules as live ones at their reception time: an alarm gets its row, a service request goes through its
// debounce. Each is announced then with its real id, and the journal lets it go once its row is committed.
// At quit and when the project is left, one last bounded try writes them and the requests still in their
// debounce; what remains stays in the project's journal and is written when the project is next opened.
// Staff are told once per such episode.

#include "devicelink/messagerecords.h"

#include <QList>
#include <QString>

#include <functional>

class GuestMessageModel;

namespace GuestRequests {

// The model of the messages staff see, which the calls are announced to (none: announced on the hub only).
void setMessageModel(GuestMessageModel *model);

// A service request waits this long after the last change of its switch before it touches the message log.
constexpr qint64 debounceSeconds = 20;

// Opcodes of the universal-switch frame and of the station's answer to it.
constexpr quint16 switchOpcode = 0xE01C;
constexpr quint16 answerOpcode = 0xE01D;

// The current time in whole seconds since 1970 (UTC). Tests replace the clock; an empty function restores
// the platform clock.
qint64 now();
void setClock(const std::function<qint64()> &clock);

// The local-time text of the message log: "yyyy-MM-dd HH:mm:ss".
QString timeText(qint64 seconds);

// The content of a universal-switch frame.
struct SwitchFrame
{
    quint8 subnet = 0; // the panel's address, the frame's source
    quint8 device = 0;
    int switchNo = 0;
    int state = 0; // 1 on, 0 off
};

// Reads a frame that checkPacket has accepted (length bytes received). False when it is no universal-switch
// frame or too short to carry both the switch number and the state before its CRC.
bool readSwitchFrame(const quint8 *frame, qint64 length, SwitchFrame &out);

// What looking up the panel and the message of a frame found.
enum class Lookup {
    Found,         // msg is filled
    NotConfigured, // no panel at that address, or no message on that switch: the frame is dropped
    Failed         // the project could not be read; why says what the database answered
};

// Fills msg for a frame of the panel subnet/device: panel and room from tbl_panel, message and type from
// tbl_message by the switch number, status 0 for alarms and for a service request switched on, 1 for one
// switched off, the reception time recvSeconds (now() when 0).
[[nodiscard]] Lookup lookUp(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds,
                            universalSwitchMessage &msg, QString &why);
// As lookUp at now(): true when found.
[[nodiscard]] bool identify(quint8 subnet, quint8 device, int switchNo, int state, universalSwitchMessage &msg);

// A universal-switch frame from the panel subnet/device, already answered: an alarm is logged at once, a service
// request joins the pending list for its debounce, a frame whose panel and message cannot be looked up is shown
// as not saved and kept; one from a panel or switch that is not configured is dropped.
// The frame was received at recvSeconds (now() when 0).
void receive(quint8 subnet, quint8 device, int switchNo, int state, QList<universalSwitchMessage> &pending,
             qint64 recvSeconds = 0);

// True for a request that is logged at once instead of waiting for the debounce.
bool isAlarm(const universalSwitchMessage &msg);

// Inserts an open row (status 0, empty remark and deal time, received at msg.recv_seconds) and sets msg.id to
// its id. False when the row could not be written: msg.id is then 0 and why, when given, says what the database
// answered.
bool insertOpenRow(universalSwitchMessage &msg, QString *why = nullptr);

// Puts a service request into the pending list: a request of the same panel switch in the same state keeps its
// first reception time, one in the other state is replaced (its wait starts again), a new one is appended.
void queue(QList<universalSwitchMessage> &pending, const universalSwitchMessage &msg);

// Removes from the list, and answers in list order, every request whose debounce has run out at the time now.
QList<universalSwitchMessage> takeDue(QList<universalSwitchMessage> &pending, qint64 now);

// What applying a debounced service request did to the message log.
enum class Stored {
    Written,    // a row was inserted or re-opened or cancelled; msg.id is that row's id
    Nothing,    // switched off with no open row of the day: there is nothing to change
    NewRowLost, // the new row could not be inserted; msg.id is 0
    ChangeLost  // the re-open or cancel of the row msg.id could not be written; the row keeps its old state
};

// Applies a debounced service request to the first row of that message, panel and room of the day it was
// received: an open or cancelled row is re-opened or cancelled, else a request switched on opens a new row.
// On a failure why, when given, says what the database answered; opened, when given, tells whether a new row
// was inserted. When the day's row cannot be read, nothing is written and the request counts as lost.
Stored store(universalSwitchMessage &msg, QString *why = nullptr, bool *opened = nullptr);

// Logs an alarm at once and announces it with its row's id once the row is committed; when the row cannot be
// written or its transaction is rolled back, the alarm is announced with id 0 and kept.
void logAlarm(universalSwitchMessage msg);

// Stores the debounced service requests that fell due together and announces each one stored. They are written
// in one transaction; when any write or the commit fails, nothing of it is kept or announced and each request
// is stored again on its own, so that every one gets its own outcome and only what was stored is announced. A
// request that cannot be stored is kept.
void storeDue(const QList<universalSwitchMessage> &due);

// Logs with qWarning that msg could not be stored and why, and tells staff, once per episode of failures, that
// the project cannot be written.
void reportNotStored(const universalSwitchMessage &msg, const QString &why);

// The calls kept because they could not be stored yet.
int unsavedCount();
// Writes what it can of the kept calls now, oldest first (the retry timer does this every retry interval).
void retryUnsaved();
// How long the kept calls wait between two tries; tests shorten it.
void setRetryInterval(int ms);
// Names every kept call in the log as lost and forgets them, their journal too, and the panels and messages that
// lookups found (a test starts afresh).
void forgetUnsaved(const QString &why);

// The intake's list of service requests in their debounce, which kept requests join when they are written. The
// first call also ties the last try to the application's quit and the taking up of a project's journal to the hub's
// signalsProjectStateChanged.
void attachPending(QList<universalSwitchMessage> *pending);
// Lets go of the list when it is still the one attached (a window that is gone).
void detachPending(const QList<universalSwitchMessage> *pending);
// Takes up the journal of the project gDatabase is on, if that has not been done, and writes its calls soon.
void takeUpJournal();
// The last try before quitting or leaving the project (occasion says which, for the log): the kept calls and the
// requests still in their debounce are written, for at most a few seconds; what remains stays in the project's
// journal, which is said in the log, and is no longer kept in memory.
void finishProject(const QString &occasion);

// The record of a call that could not be stored, as the strip and the alarm dialog show it: id 0, status and
// type as announced, the reception time, no remark and no time of dealing. A call whose panel and message could
// not be looked up carries what its frame says ("Panel 1.20, switch 6 on") as its remark.
messageRecord unsavedRecord(const universalSwitchMessage &msg);

} // namespace GuestRequests
