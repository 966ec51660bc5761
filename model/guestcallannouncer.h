#pragma once
// Tells the station of guest calls: the model of the messages staff see hears first, so that every reader of the
// hub's signalsAppendMessage finds the call's row in it; then the hub.

#include "devicelink/messagerecords.h"

#include <QPointer>
#include <QString>

class GuestMessageModel;

class GuestCallAnnouncer
{
public:
    explicit GuestCallAnnouncer(GuestMessageModel *messages);

    // A committed call is shown as stored: the model's row first, then the hub's news for every other listener.
    void showStored(const universalSwitchMessage &msg, const messageRecord &record) const;
    // A call not stored is shown as not saved, with id 0, kept for project (the database file; the open one when
    // empty); answers the key of its row (0 when none is shown).
    quint64 showUnsaved(const universalSwitchMessage &msg, const QString &project = QString()) const;
    // A call shown as not saved is stored now: its row becomes an ordinary one with its real id.
    void showNowStored(quint64 key, const universalSwitchMessage &msg, const messageRecord &record) const;
    // A call shown as not saved turned out to need no row.
    void dropShown(quint64 key) const;

private:
    QPointer<GuestMessageModel> model;
};
