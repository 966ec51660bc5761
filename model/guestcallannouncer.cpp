/*
 * Puts guest calls in front of staff in a fixed order: the message model, while it still exists,
 * gets its row first (stored, not saved, made stored, or dropped), and only then does the hub's
 * signalsAppendMessage go out, so its readers find the row. A call not saved is shown with id 0
 * and is named afterwards by the key the model answered.
 */
#include "model/guestcallannouncer.h"

#include "devicelink/broadcastsocket.h"
#include "model/guestmessagemodel.h"
#include "model/guestrequests.h"

namespace {

// A guest call opens (0) or cancels (1) its entry; nothing else is shown as a call.
bool showsAsCall(const universalSwitchMessage &msg)
{
    // The cast makes a negative status huge, so -1 becomes 4294967295 and is not shown as a call.
    return quint32(msg.message_status) <= 1;
}

} // namespace

GuestCallAnnouncer::GuestCallAnnouncer(GuestMessageModel *messages) : model(messages) {}

void GuestCallAnnouncer::showStored(const universalSwitchMessage &msg, const messageRecord &record) const
{
    if (showsAsCall(msg) && model)
        model->announceStored(record);
    emit gBroadcastSocket.signalsAppendMessage(msg);
}

quint64 GuestCallAnnouncer::showUnsaved(const universalSwitchMessage &msg, const QString &project) const
{
    universalSwitchMessage shown = msg;
    shown.id = 0;
    // Key 0 when the message is no call or the model is gone; the hub hears of it all the same.
    const quint64 key =
        showsAsCall(shown) && model ? model->announceUnsaved(GuestRequests::unsavedRecord(shown), project) : 0;
    emit gBroadcastSocket.signalsAppendMessage(shown);
    return key;
}

void GuestCallAnnouncer::showNowStored(quint64 key, const universalSwitchMessage &msg,
                                       const messageRecord &record) const
{
    // A key whose row still exists is made stored in place; otherwise a call gets a fresh stored
    // row, so it is not lost when its unsaved row is gone.
    if (model && model->rowOfKey(key) >= 0)
        model->markStored(key, record);
    else if (showsAsCall(msg) && model)
        model->announceStored(record);
    emit gBroadcastSocket.signalsAppendMessage(msg);
}

void GuestCallAnnouncer::dropShown(quint64 key) const
{
    if (model)
        model->dropUnsaved(key);
}
