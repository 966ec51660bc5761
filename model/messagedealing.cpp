/*
 * Deals with one message-log entry in a fixed order: the stored row is read again and must still
 * name the same message, panel and room, then its dealing is written, then the panel's switch is
 * set and the hub announces the record. A failure at any step stops the steps after it.
 */
#include "model/messagedealing.h"

#include "core/devicestore.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "devicelink/buscommands.h"
#include "devicelink/stationhub.h"

#include <QDebug>

namespace MessageDealing {

namespace {

bool stillTheSameEntry(const messageRecord &record)
{
    const StoreRead<std::optional<messageRecord>> read = MessageStore::readLog(record.id);
    if (!read.ok() || !read->has_value())
        return false;
    const messageRecord &stored = **read;
    // Only these three fields are compared, so a changed status or remark still counts as the same
    // entry.
    return stored.message_id == record.message_id && stored.panel_id == record.panel_id &&
           stored.room_id == record.room_id;
}

void tellPanel(const messageRecord &record)
{
    const StoreRead<std::optional<StoredPanel>> panel = DeviceStore::panelAddress(record.panel_id);
    if (!panel.ok())
        qWarning() << "The panel of message" << record.id << "could not be read:" << panel.error();
    // A panel or definition that is missing or could not be read sends nothing, yet deal() still
    // answers Dealt.
    if (!panel.ok() || !panel->has_value())
        return;
    const StoreRead<std::optional<MessageDefinition>> definition = MessageStore::readDefinition(record.message_id);
    if (!definition.ok())
        qWarning() << "The definition of message" << record.id << "could not be read:" << definition.error();
    if (!definition.ok() || !definition->has_value())
        return;
    // The switch is sent on only when the status is 0.
    sendUniversalSwitch((*panel)->subnet, (*panel)->device, (*definition)->switchNo, record.message_status == 0);
}

} // namespace

Outcome deal(const messageRecord &record)
{
    if (record.id <= 0)
        return Outcome::Unsaved;
    if (!stillTheSameEntry(record))
        return Outcome::Gone;
    QString error;
    if (!MessageStore::dealLog(record, error))
        return Outcome::NotSaved;
    tellPanel(record);
    StationHub::messageDealt(record);
    return Outcome::Dealt;
}

} // namespace MessageDealing
