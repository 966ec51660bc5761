#pragma once
// Finds the panel and the message of a guest call, and remembers what it found in this run for the project it was
// found in: a call that cannot be looked up (another program holds the project) is shown for what it was the last
// time, until it is stored.

#include "devicelink/messagerecords.h"
#include "model/guestrequests.h"

#include <QHash>
#include <QPair>
#include <QString>

class GuestCallLookup
{
public:
    // Fills msg for a frame of the panel subnet/device: panel and room from tbl_panel, message and type from
    // tbl_message by the switch number, status 0 for alarms and for a service request switched on, 1 for one
    // switched off, the reception time recvSeconds.
    [[nodiscard]] GuestRequests::Lookup lookUp(quint8 subnet, quint8 device, int switchNo, int state,
                                               qint64 recvSeconds, universalSwitchMessage &msg, QString &why);
    // What a call made from its frame alone was the last time its panel and switch were looked up in this
    // project: the frame's call with the panel, room, message and type then found. As it is when either was never
    // found.
    universalSwitchMessage recalled(const universalSwitchMessage &frame);
    // Forgets what was found.
    void forget();

private:
    // Starts afresh when the project is another one.
    void followProject();

    QHash<quint16, QPair<int, int>> panels; // subnet << 8 | device: panel id, room id
    QHash<int, QPair<int, int>> messages;   // switch number: message id, type
    QString project;
};
