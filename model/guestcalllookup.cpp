/*
 * Fills a call's panel, room, message and type from the stores and remembers each hit per project.
 * recalled gives a frame that cannot be looked up what was last found for it. Both entry points
 * call followProject first, so what is remembered is dropped as soon as the open database changes.
 */
#include "model/guestcalllookup.h"

#include "core/cppsqlite3db.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/messagestore.h"

void GuestCallLookup::followProject()
{
    if (project == gDatabase.databaseName())
        return;
    // forget clears project too, so the new name is set only after it.
    forget();
    project = gDatabase.databaseName();
}

void GuestCallLookup::forget()
{
    panels.clear();
    messages.clear();
    project.clear();
}

GuestRequests::Lookup GuestCallLookup::lookUp(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds,
                                              universalSwitchMessage &msg, QString &why)
{
    using GuestRequests::Lookup;
    followProject();
    msg = GuestRequests::frameMessage(subnet, device, switchNo, state, recvSeconds);
    // One statement per table, its first row deciding, as each frame of a burst runs through here.
    const StoreRead<std::optional<StoredPanel>> panel = DeviceStore::panelAtAddress(subnet, device);
    // A store that cannot be read is Failed with why set; a missing row is only NotConfigured.
    if (!panel.ok()) {
        why = panel.error();
        return Lookup::Failed;
    }
    if (!panel->has_value())
        return Lookup::NotConfigured;
    msg.panel_id = (*panel)->panelId;
    msg.room_id = (*panel)->roomId;
    // The key packs subnet over device: subnet 1, device 2 gives 0x0102, 258. The panel is
    // remembered even if the message lookup below fails.
    panels.insert(quint16(subnet << 8 | device), {msg.panel_id, msg.room_id});

    const StoreRead<std::optional<SwitchMessage>> message = MessageStore::forSwitch(msg.universal_switch_no);
    if (!message.ok()) {
        why = message.error();
        return Lookup::Failed;
    }
    if (!message->has_value())
        return Lookup::NotConfigured;
    msg.message_id = (*message)->messageId;
    msg.message_type = (*message)->messageType;
    messages.insert(msg.universal_switch_no, {msg.message_id, msg.message_type});
    // Set only after message_type, which the status depends on.
    msg.message_status = GuestRequests::statusOf(msg);
    return Lookup::Found;
}

universalSwitchMessage GuestCallLookup::recalled(const universalSwitchMessage &frame)
{
    followProject();
    const auto panel = panels.constFind(quint16(frame.subnet_id << 8 | frame.device_id));
    const auto message = messages.constFind(frame.universal_switch_no);
    // Both halves must be known; otherwise the frame comes back with nothing filled in.
    if (panel == panels.cend() || message == messages.cend())
        return frame;
    universalSwitchMessage msg = frame;
    msg.panel_id = panel->first;
    msg.room_id = panel->second;
    msg.message_id = message->first;
    msg.message_type = message->second;
    msg.message_status = GuestRequests::statusOf(msg);
    return msg;
}
