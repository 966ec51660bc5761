#pragma once
// The guest messages staff see, oldest first: the day's stored open messages that the room cards show, and every
// call announced during this run, which the message strip lists and whose alarms join the alarm dialog. The views
// read it through filters (model/guestmessagefilter.h). The guest-request code fills it once a call's row is
// committed (or once it knows the call could not be stored); the model keeps the rows current from the hub (an
// entry dealt with, entries deleted, another project opened) and hands out the names a row shows, read once per
// room, panel and message, read again when one of them is renamed, and kept as last known while the project
// cannot be read.
//
// The strip lists every call of the run, so a run of months keeps hundreds of thousands of rows: a row is held
// packed in 40 bytes (its key, ids, type, status, times as digits), and what few rows carry beside that (a remark,
// a time of another layout, a type or status past a byte) is kept aside for those rows alone. The names are shared
// by every row of the same room, panel and message.
//
// Opening another project drops the stored rows of the project left: their ids are that project's, and would name
// other entries in the next. The calls not saved stay: they are still to be stored in their own project, and are
// shown and queued as before, with the names read before their project was left, until it is open again.

#include "core/messagerecord.h"
#include "core/namenotices.h"
#include "devicelink/messagerecords.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

struct RoomNameParts;
class GuestMessageFilter;
class MessageNameBook;
class ProjectReadWatch;

// One row of the model as the views read it: the record as stored, with its times as digits.
struct GuestMessage
{
    quint64 key = 0; // the row's own number in this run (calls not saved all have id 0); grows with each new row
    qint32 id = 0;   // the message-log row; 0 while the call is not saved
    qint32 messageId = 0;
    qint32 messageType = 0;
    qint32 messageStatus = 0;
    qint32 panelId = 0;
    qint32 roomId = 0;
    // recv_time and deal_time as the digits of "yyyy-MM-dd HH:mm:ss" (20261212083000); 0 for an empty text, -1
    // for a text of another layout, which is then kept whole beside.
    qint64 recvStamp = 0;
    qint64 dealStamp = 0;
    QString remark;
    QString oddRecvTime;
    QString oddDealTime;
    // When it was first announced in this run (1, 2, ...); 0 for a stored row of the day not announced since.
    quint32 announcement = 0;
    bool saved = true;
    // A call not saved, kept for a project that is not open: it shows the names read before that project was
    // left, and none of the open project's ids can name it.
    bool elsewhere = false;

    messageRecord record() const;
    void setRecord(const messageRecord &record);
    // Its panel and message are known: a call made from its frame alone (another program held the project) is not.
    bool identified() const { return messageId != 0 || panelId != 0; }
    bool isAlarm() const { return identified() && messageType == 1; }
    bool announcedThisRun() const { return announcement != 0; }
    // "yyyy-MM-dd" of its reception.
    QString recvDay() const;

private:
    // setRecord for a record whose texts are known to end within their fields as whole characters.
    void takeRecord(const messageRecord &record);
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
    // The project could not be read for them: what is above is the last known, or nothing.
    bool readFailed = false;
    // A call not saved, kept for a project that is not open now: that project's name; empty for every other row.
    QString keptFor;
};

Q_DECLARE_METATYPE(GuestMessageNames)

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
        HasDefinitionRole, // bool
        RoomIdRole,        // int
        StatusRole,        // int, MessageStatus
        TypeRole,          // int, MessageType
        IdentifiedRole,    // bool: its panel and message are known
        AnnouncedRole,     // bool: announced during this run
        NamesRole          // GuestMessageNames: every name the row shows, as names() gives them
    };

    // readWatch: the station's watch of the project's reads, which tells the model when names it could not read
    // can be read again; it outlives the model.
    explicit GuestMessageModel(ProjectReadWatch &readWatch, QObject *parent = nullptr);
    ~GuestMessageModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row as its fields; made from the row's packed form on each ask.
    GuestMessage at(int row) const;
    int rowOfKey(quint64 key) const; // -1 when none
    int rowOfId(int id) const;       // -1 when none (never matches id 0)
    // The names row shows, read on the first ask for its room, panel and message and kept until one is renamed.
    GuestMessageNames names(int row) const;
    // The names of a record read now (with its room name when withRoom), for a row outside the model; failed
    // tells that the project could not be read.
    static GuestMessageNames readNames(const messageRecord &record, bool withRoom, bool &failed);

    // Filled by the guest-request code only, after the call's row is committed:
    // a stored call: a new row, or the row of that id refreshed (a stored row of the day announced for the first
    // time becomes a call of this run). Answers its row.
    int announceStored(const messageRecord &record);
    // a call the project could not store: a new row of its own, not saved, kept for project (the database file;
    // the open one when empty). Answers its key.
    quint64 announceUnsaved(const messageRecord &record, const QString &project = QString());
    // the call kept under key is stored now: its row becomes an ordinary row with the record (real id). A call that
    // was shown without its panel and message, or as another type, is announced now as new, as it is only now
    // known for what it is.
    void markStored(quint64 key, const messageRecord &record);
    // the call kept under key turned out to need no row (its panel or message is not configured): row goes.
    void dropUnsaved(quint64 key);

    // The day's stored open messages (status 0, received on day, "yyyy-MM-dd"; today when empty) join the rows,
    // unless they are of that day already. A read that fails keeps the rows as they are and answers false; the
    // next call reads again.
    bool loadDay(const QString &day = QString());
    // The day whose open messages the room cards show: the one last asked for, today before any.
    QString cardDay() const;

    // Drops every row and every name read.
    void clear();

    // How often the project is tried, once names could not be read, before they are asked for again: the probe
    // interval of the station's read watch (model/projectreadwatch.h), which tests shorten.
    void setNameRetryInterval(int ms);
    // The watch the model was given, for the views of its rows that read the project themselves.
    ProjectReadWatch &readWatch() const { return watch; }

signals:
    // A row was announced (new, or announced again): the strip sounds its tone; a new alarm joins the
    // alarm dialog. Emitted by markStored only for a call known for what it is only now.
    void announced(int row, bool isNew);

private:
    friend class GuestMessageFilter;

    using NamesKey = QPair<QPair<int, int>, QPair<int, int>>; // message, panel, type, status
    // A room's "region-floor-room" and where its own name begins in it.
    struct RoomLabel
    {
        QString name;
        int ownNameAt = 0;
    };
    static RoomLabel roomLabelOf(const RoomNameParts &parts);
    static NamesKey namesKeyOf(const messageRecord &record);

    int append(const messageRecord &record, bool saved, bool announce, quint16 project = 0, bool elsewhere = false);
    // Another project is open: the stored rows go, and so does every name read; the calls not saved stay, those of
    // another project than the one open now shown with the names they had.
    void followProject();
    // Drops what was looked up in the open project: ids, names and the days read.
    void forgetLookups();
    // The project gDatabase is on is about to be left: the names its calls not saved show are read while it can be.
    void keepNamesOfProjectLeft();
    // The number a project's calls not saved carry (0: none known), made on first use when add is set. Once every
    // number has been given, one that no call not saved carries any more is given again.
    quint16 projectNumber(const QString &project, bool add);
    QString projectOfNumber(quint16 number) const;
    // The hub's news: a dealt entry's record, entries deleted (type 0 by id, 1 room, 2 panel, 3 message).
    void updateRecord(const messageRecord &record);
    void removeMatching(int value, int type);
    // Takes the rows out (ascending), telling views range by range, or all at once when the rows are scattered.
    void removeRows(const QList<int> &rows);
    // A name a row shows was stored anew: the names read for it are forgotten and its rows repainted.
    void nameChanged(NamedKind kind, int id);
    // Tells views that the names of the rows matching shown changed.
    template <typename Match> void namesChangedWhere(Match matches);
    // A name could not be read: the station's read watch is told, and the rows repainted once it can read again.
    void noteNamesFailed() const;
    void retryNames();

    // The filters of one room's rows (a card per room, thousands on a page) hear of new and changed rows and of
    // announcements through these, for their room's rows alone, rather than through the signals every other
    // listener hears. Removals and resets reach them through the signals.
    void addRoomFilter(int roomId, GuestMessageFilter *filter);
    void removeRoomFilter(int roomId, GuestMessageFilter *filter);
    template <typename Tell> void tellRoom(int roomId, Tell tell) const;
    // After rowsInserted or dataChanged over the rows first to last: tells the filters of each room concerned.
    void tellRoomsInserted(int first, int last) const;
    void tellRoomsChanged(int first, int last, const QVector<int> &roles) const;
    // After dataChanged for row, whose room was roomBefore: its room's filters are told, and those of the room it
    // left.
    void tellRowChanged(int row, int roomBefore) const;
    void tellAnnounced(int row, bool isNew) const;

    // A row as held. Keys stay below 2^32 (a run adds far fewer rows); the times' fourteen digits fit 47 bits.
    struct StoredRow
    {
        static constexpr int projectBits = 12;
        quint32 key = 0;
        qint32 id = 0;
        qint32 messageId = 0;
        qint32 panelId = 0;
        qint32 roomId = 0;
        quint32 announcement = 0;
        quint64 recvStamp : 47;
        quint64 messageType : 8; // as a signed byte, unless wide
        quint64 messageStatus : 8;
        quint64 saved : 1;
        quint64 dealStamp : 47;
        quint64 recvOdd : 1; // recv_time of another layout: its text is aside
        quint64 dealOdd : 1;
        quint64 hasRemark : 1;
        quint64 wide : 1; // type or status past a signed byte: both are aside
        quint64 elsewhere : 1;
        quint64 project : projectBits; // of a call not saved: its project's number (projectNumber)

        StoredRow();
        bool hasAside() const { return recvOdd || dealOdd || hasRemark || wide; }
    };
    // What a row carries beside its packed form, for the rows that need it.
    struct Aside
    {
        QString remark;
        QString oddRecvTime;
        QString oddDealTime;
        qint32 messageType = 0;
        qint32 messageStatus = 0;
    };
    // Ids given to consecutive keys: id firstId + i is the id of the row of key firstKey + i, for i below length.
    // The rows of a run mostly come so, one stored call after the other, and a stretch of thousands costs twelve
    // bytes.
    struct IdRun
    {
        qint32 firstId;
        quint32 firstKey;
        quint32 length;
        qint64 endId() const { return qint64(firstId) + length; }
        // Whether id and key come right after the run's last.
        bool continuedBy(qint64 id, quint32 key) const { return id == endId() && key == firstKey + length; }
    };

    GuestMessage unpack(const StoredRow &stored) const;
    // Stores message's fields in row (its key, announcement and saved flag included), its aside kept or dropped.
    void pack(const GuestMessage &message, StoredRow &row);
    // Drops what is kept beside a row that goes.
    void dropAside(const StoredRow &row);
    void indexId(int id, quint32 key);
    // The key of the row of id, or 0.
    quint32 keyOfId(int id) const;
    // The run holding id, or the first run after it.
    int runAtOrAfter(int id) const;
    // Drops the entries of rows gone.
    void pruneIdIndex();

    QVector<StoredRow> rows;
    QHash<quint32, Aside> aside;
    // The rows' ids, in ascending order of id.
    QVector<IdRun> idIndex;
    quint64 nextKey = 1;
    quint32 nextAnnouncement = 1;
    // The projects of the calls not saved, numbered from 1; and the names shown for those kept for a project not
    // open, as read before it was left.
    QStringList keptProjects;
    QHash<quint32, GuestMessageNames> keptNames;
    QString dayLoaded; // read whole
    QString shownDay;  // asked for last
    // The names read so far: rooms by id, the rest by the record's message, panel, type and status.
    mutable QHash<int, RoomLabel> roomNames;
    mutable QHash<NamesKey, GuestMessageNames> messageNames;
    // Names could not be read since the project last answered.
    mutable bool namesOwed = false;
    // Every name of the project, read ahead: what a row whose names were never read shows while the project
    // cannot be read (a call kept during another program's lock).
    MessageNameBook *book;
    QHash<int, QVector<GuestMessageFilter *>> roomFilters;
    ProjectReadWatch &watch;
};
