#pragma once
// Announcing a guest call in a test as the guest-request code does once the call's row is written: the
// guest-message model first, then the hub's signal for every other listener. For tests of the model's readers
// that write the row themselves.

#include "core/messagestore.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestmessagemodel.h"
#include "model/guestrequests.h"
#include "tests/support/messagemodel.h"

namespace guestannounce {

// msg.id 0 is a call that could not be stored. For a stored call the row is read as the guest-request code reads
// it after writing the call's status: a test's announcement names the status and the row takes it. A row that
// cannot be read is not in the model.
inline void announce(const universalSwitchMessage &msg)
{
    if (quint32(msg.message_status) <= 1) {
        const StoreRead<std::optional<messageRecord>> read =
            msg.id == 0 ? StoreRead<std::optional<messageRecord>>(std::nullopt) : MessageStore::readLog(msg.id);
        if (msg.id == 0) {
            testmessages::model().announceUnsaved(GuestRequests::unsavedRecord(msg));
        } else if (read.ok() && read->has_value()) {
            messageRecord record = **read;
            record.message_status = msg.message_status;
            testmessages::model().announceStored(record);
        }
    }
    emit gBroadcastSocket.signalsAppendMessage(msg);
}

} // namespace guestannounce
