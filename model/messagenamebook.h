#pragma once
// The names a guest call's row shows, for every room, wall panel and message definition of the project, read ahead
// while the project can be read: what a row shows while another program holds the project. The guest-request code
// keeps and shows the calls of such a lock for the panel and message it last looked up (an alarm, a room); the
// names of that room, panel and message need not have been shown before, and cannot be read until the lock ends.
//
// The book is read whole once the project has answered (one statement per table, a few milliseconds at 10,000
// rooms), again after a name was stored anew, and forgotten with the project. It holds a name per room and panel
// and the few definitions and type and status names, not a copy per call.

#include "devicelink/messagerecords.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

struct GuestMessageNames;

class MessageNameBook : public QObject
{
    Q_OBJECT

public:
    explicit MessageNameBook(QObject *parent = nullptr);
    ~MessageNameBook() override;

    // Reads every name now. False when the project could not be read: the book keeps what it held and reads
    // again at the next readSoon().
    bool read();
    // Reads once the station is back in its event loop (not in the paint or the lookup that asks), unless the book
    // is read, has not gone stale since and knows the room, panel and definition of record (one added since the
    // book was read is not in it).
    void readSoon(const messageRecord &record);
    // A name was stored anew: the next readSoon() reads the book again; until then it answers what it knew.
    void markStale();
    // Forgets everything, as another project's opening does.
    void forget();

    // The book was read since it was made or last forgotten.
    bool isRead() const { return loaded; }

    // The names a row of record shows, as the book knows them: a definition it does not know leaves the row
    // without (hasDefinition false). readFailed is set: they are what was known, not what was read now.
    void fill(const messageRecord &record, GuestMessageNames &names) const;
    // The room's "region-floor-room" and where its own name begins in it, when the book knows the room.
    bool fillRoom(int roomId, GuestMessageNames &names) const;

private:
    struct Definition
    {
        QString name;
        QString picture; // resource path
    };
    struct RoomLabel
    {
        QString name;
        int ownNameAt = 0;
    };

    QHash<int, RoomLabel> rooms;
    QHash<int, QString> panels;
    QHash<int, Definition> definitions;
    QStringList typeNames;   // by type code
    QStringList statusNames; // by status code
    bool loaded = false;
    bool stale = false;
    bool readPending = false;
};
