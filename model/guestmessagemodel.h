#pragma once
// The guest messages announced during this run, oldest first: the one list that the message strip, the alarm
// dialog and the room cards all read. The guest-request code fills it once a call's row is committed (or once it
// knows the call could not be stored); the model keeps the rows current from the hub (an entry dealt with, entries
// deleted, another project opened) and hands out the names a row shows, read once per room, panel and message
// and read again when one of them is renamed.

#include "core/messagerecord.h"
#include "core/namenotices.h"
#include "devicelink/messagerecords.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

struct RoomNameParts;

// One row of the model.
struct GuestMessage
{
    quint64 key = 0;      // the row's own number in this run (calls not saved all have id 0)
    messageRecord record; // as stored; id 0 while the call is not saved
    bool saved = true;
};

// The texts a row shows beside its record.
struct GuestMessageNames
{
    // False when the record's message definition is gone: the row then shows no picture and no text.
    bool hasDefinition = false;
    QString roomName;      // "region-floor-room"
    int roomOwnNameAt = 0; // where the room's own name begins in roomName
    QString panelName;
    QString messageName;
    QString picture; // the message picture's resource path
    QString typeName;
    QString statusName;
};

class GuestMessageModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        RecordRole = Qt::UserRole + 1, // messageRecord
        KeyRole,                       // quint64
        SavedRole,                     // bool
        RoomNameRole,
        PanelNameRole,
        MessageNameRole, // also Qt::DisplayRole
        PictureRole,
        TypeNameRole,
        StatusNameRole,
        HasDefinitionRole // bool
    };

    static GuestMessageModel &instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const GuestMessage &at(int row) const;
    int rowOfKey(quint64 key) const; // -1 when none
    int rowOfId(int id) const;       // -1 when none (never matches id 0)
    // The names row shows, read on the first ask for its room, panel and message and kept until one is renamed.
    GuestMessageNames names(int row) const;
    // The names of a record read now (with its room name when withRoom), for a row outside the model; failed
    // tells that the project could not be read.
    static GuestMessageNames readNames(const messageRecord &record, bool withRoom, bool &failed);

    // Filled by the guest-request code only, after the call's row is committed:
    // a stored call: a new row, or the row of that id refreshed. Answers its row.
    int announceStored(const messageRecord &record);
    // a call the project could not store: a new row of its own, not saved. Answers its key.
    quint64 announceUnsaved(const messageRecord &record);
    // the call kept under key is stored now: its row becomes an ordinary row with the record (real id).
    void markStored(quint64 key, const messageRecord &record);
    // the call kept under key turned out to need no row (its panel or message is not configured): row goes.
    void dropUnsaved(quint64 key);

    // Drops every row and every name read, as another project's opening does.
    void clear();

signals:
    // A row was announced (new, or announced again): the strip sounds its tone; a new alarm joins the
    // alarm dialog. Not emitted by markStored/dropUnsaved.
    void announced(int row, bool isNew);

private:
    GuestMessageModel();

    using NamesKey = QPair<QPair<int, int>, QPair<int, int>>; // message, panel, type, status
    // A room's "region-floor-room" and where its own name begins in it.
    struct RoomLabel
    {
        QString name;
        int ownNameAt = 0;
    };
    static RoomLabel roomLabelOf(const RoomNameParts &parts);
    static NamesKey namesKeyOf(const messageRecord &record);

    int append(const messageRecord &record, bool saved);
    // The hub's news: a dealt entry's record, entries deleted (type 0 by id, 1 room, 2 panel, 3 message).
    void updateRecord(const messageRecord &record);
    void removeMatching(int value, int type);
    // Takes the rows out (ascending), telling views range by range, or all at once when the rows are scattered.
    void removeRows(const QList<int> &rows);
    void rebuildIdIndex();
    // A name a row shows was stored anew: the names read for it are forgotten and its rows repainted.
    void nameChanged(NamedKind kind, int id);
    // Tells views that the names of the rows matching shown changed.
    template <typename Match> void namesChangedWhere(Match matches);

    QList<GuestMessage> rows;
    QHash<int, int> rowById;
    quint64 nextKey = 1;
    // The names read so far: rooms by id, the rest by the record's message, panel, type and status.
    mutable QHash<int, RoomLabel> roomNames;
    mutable QHash<NamesKey, GuestMessageNames> messageNames;
};
