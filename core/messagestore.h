#pragma once
// What the station does with its guest messages: the message definitions behind the wall panels' universal
// switches (tbl_message), the names of message types and statuses (tbl_message_type, tbl_message_status), and
// the message log (tbl_message_log) that guest calls open and staff deal with.
//
// Reads answer a StoreRead, which tells a failed statement from "no rows". Writes answer whether they were stored,
// error then saying why not; the steps of one write run in one transaction.

#include "core/logslice.h"
#include "core/messagerecord.h"
#include "core/storeread.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <optional>

class QSqlQuery;

// One row of tbl_message.
struct MessageDefinition
{
    int messageId = 0;
    int type = 0; // 0 service, 1 alarm
    QString remark;
    QString iconName;
    int switchNo = 0;
};

namespace MessageStore {

// All definitions by ascending message_id.
StoreRead<QVector<MessageDefinition>> definitions();
// The definition messageId (its first row); none when there is none.
StoreRead<std::optional<MessageDefinition>> readDefinition(int messageId);

} // namespace MessageStore
// What a universal switch raises.
struct SwitchMessage
{
    int messageId = 0;
    int messageType = 0;
};

namespace MessageStore {

// Id and type of the definition a universal switch number raises (the first row); none when none. Runs for every
// guest call: the definitions are read once and kept in memory until tbl_message changes.
StoreRead<std::optional<SwitchMessage>> forSwitch(int switchNo);
// True when a definition is raised by switchNo.
StoreRead<bool> isSwitchNumberUsed(int switchNo);
// Stores a new definition.
[[nodiscard]] bool addDefinition(const MessageDefinition &definition, QString &error);
// Stores the definition's type, name, picture and number; with dropOccurrences its log rows are deleted too, all
// in one transaction.
[[nodiscard]] bool updateDefinition(const MessageDefinition &definition, bool dropOccurrences, QString &error);
// Deletes the definition and its log rows, in one transaction.
[[nodiscard]] bool deleteDefinition(int messageId, QString &error);

// The names of tbl_message_type and tbl_message_status in ascending code order, so that an index is the code.
StoreRead<QStringList> typeNames();
StoreRead<QStringList> statusNames();
// A room as the message log's room filter offers it.
struct RoomFilterRoom
{
    int roomId = 0;
    int regionId = 0;
    int floorId = 0;
    QString name;
};
// Every room in the order of the room filter (region, floor, room), with only the columns the filter shows.
StoreRead<QVector<RoomFilterRoom>> roomFilterRooms();
// How many rooms there are, without reading them.
StoreRead<int> roomCount();
// Where the room filter's names come from, as it stands: while the stamp stays the same, the rooms read with it are
// the rooms there are, and a hotel's thousands are not read again at every entry of the page.
struct RoomFilterStamp
{
    quint64 rooms = 0;
    quint64 regions = 0;
    quint64 floors = 0;
    bool operator==(const RoomFilterStamp &other) const
    {
        return rooms == other.rooms && regions == other.regions && floors == other.floors;
    }
};
// None when the database could not be asked.
std::optional<RoomFilterStamp> roomFilterStamp();
// The name of one code; empty when the code has none.
StoreRead<QString> typeName(int type);
StoreRead<QString> statusName(int status);
// The code of a status name; 0 when no status has that name.
StoreRead<int> statusByName(const QString &name);

// The current row of a query on tbl_message_log as a record; texts are cut to fit their fields.
messageRecord recordFromRow(const QSqlQuery &query);

// Inserts an open row of a guest call (status 0, empty remark and deal time) received at recvTime, and answers
// its id; 0 when it could not be written, error then saying what the database answered. Runs for every alarm.
[[nodiscard]] int insertOpenLog(int messageId, int type, int panelId, int roomId, const QString &recvTime,
                                QString &error);

} // namespace MessageStore
// A hotel's thousands of rooms are read into one vector: moved as bytes when it grows.
Q_DECLARE_TYPEINFO(MessageStore::RoomFilterRoom, Q_MOVABLE_TYPE);
// A row of tbl_message_log as the day's first row of a call is known by.
struct MessageLogDayRow
{
    int id = 0;
    int status = 0;
};

namespace MessageStore {

// The first row (lowest id) of the message, panel and room received on day ("yyyy-MM-dd"): its id and status.
// None when there is none.
StoreRead<std::optional<MessageLogDayRow>> firstLogOfDay(int messageId, int type, int panelId, int roomId,
                                                         const QString &day);
// A guest call re-opens or cancels row id: its status and time of reception. error as above.
[[nodiscard]] bool setLogState(int id, int status, const QString &recvTime, QString &error);
// The row id; none when it does not exist. Kept prepared: the strip and the room tiles read every announced row.
StoreRead<std::optional<messageRecord>> readLog(int id);
// The pending rows (status 0) received on day, of one room or, for roomId 0, of every room.
StoreRead<QVector<messageRecord>> pendingOfDay(const QString &day, int roomId);

} // namespace MessageStore

// A service request at a wall panel's switch, once its debounce has run out, as the message log takes it.
struct ServiceRequest
{
    int messageId = 0;
    int messageType = 0;
    int panelId = 0;
    int roomId = 0;
    int status = 0;          // what the day's row becomes: 0 re-opened (switched on), 1 cancelled (switched off)
    bool switchedOn = false; // only a request switched on opens a new row
    QString recvTime;        // "yyyy-MM-dd HH:mm:ss": the time the row takes; its date picks the day's row
};
// What storing a service request did to the message log.
struct ServiceRequestOutcome
{
    enum Kind {
        Opened,     // a new row was inserted; id is its id
        Changed,    // the day's row id was re-opened or cancelled
        Nothing,    // switched off with no open row of the day: there is nothing to change
        NewRowLost, // the new row could not be inserted; id is 0
        ChangeLost  // the change of row id could not be written (id 0: the day's row could not be read)
    };
    Kind kind = Nothing;
    int id = 0;
    QString error; // what the database answered, for the two lost kinds
};

namespace MessageStore {

// Applies a service request to the first row of its message, panel and room on the day it was received: a row
// still open (0) or cancelled (1) takes the request's status and time, else a request switched on opens a new
// row. Not knowing the day's row, nothing is written: lost as a new row when switched on, else as a change.
ServiceRequestOutcome storeServiceRequest(const ServiceRequest &request);
// The service requests that fell due together, in one transaction and in order, each seeing the rows of those
// before it. True when every one was written or had nothing to change and the group is committed: outcomes then
// holds one outcome per request. When any write or the commit fails, the group is rolled back whole, nothing of
// it is stored, outcomes is empty and error says what the database answered.
[[nodiscard]] bool storeServiceRequests(const QVector<ServiceRequest> &requests,
                                        QVector<ServiceRequestOutcome> &outcomes, QString &error);

} // namespace MessageStore

// What the message log page lists: a negative type, status or room takes every value; from and to bound the
// time of reception, both included. With lastKey (a row key, see MessageLogSlices::lastKey()) the rows logged after it
// stay out, so that a list read a slice at a time stays the list it was when it was begun.
struct MessageLogFilter
{
    int type = -1;
    int status = -1;
    int roomId = -1;
    QString from;
    QString to;
    std::optional<qint64> lastKey;
};

namespace MessageStore {

// The rows ids that are still there, in the order of ids; a row deleted since is left out.
StoreRead<QVector<messageRecord>> logRows(const QVector<int> &ids);

} // namespace MessageStore

// The message log's slices, newest first by time of reception, as core/logslice.h describes them. Each filter is
// read through an index that leads with its columns, so a slice examines about the rows it hands.
struct MessageLogSlices
{
    using Filter = MessageLogFilter;
    using Record = messageRecord;
    static StoreRead<std::optional<qint64>> lastKey();
    static StoreRead<LogSlice> sliceAfter(const Filter &filter, const std::optional<LogKey> &after, int count);
    static QString sliceStatement(const Filter &filter, const std::optional<LogKey> &after, int count,
                                  QVariantList &values);
    static StoreRead<QVector<messageRecord>> rows(const QVector<int> &ids) { return MessageStore::logRows(ids); }
};

// The whole texts of a row, as the export writes them (the record cuts them to its fields).
struct MessageLogTexts
{
    QString recvTime;
    QString remark;
    QString dealTime;
};

namespace MessageStore {

// None when the row does not exist.
StoreRead<std::optional<MessageLogTexts>> readLogTexts(int id);

// Staff dealt with the row record.id: its status, remark and time of dealing are stored.
[[nodiscard]] bool dealLog(const messageRecord &record, QString &error);
// Deletes the rows ids, together or not at all.
[[nodiscard]] bool deleteLogEntries(const QList<int> &ids, QString &error);
// Deletes the rows a panel raised (its address changed or it is deleted).
[[nodiscard]] bool deleteLogOfPanel(int panelId, QString &error);
// Deletes the rows received at cutoff ("yyyy-MM-dd HH:mm:ss") or before.
[[nodiscard]] bool purgeLogBefore(const QString &cutoff, QString &error);

} // namespace MessageStore

// The texts a row of the message strip or the message log page shows beside the record's own.
struct MessageRowNames
{
    QString messageName;
    QString iconName;
    QString panelName;
    QString typeName;
    QString statusName;
};

namespace MessageStore {

// Read in one statement kept prepared, as a row is made for every announced call. None when the record's
// message definition is gone; a name without its row is empty.
StoreRead<std::optional<MessageRowNames>> readRowNames(const messageRecord &record);

} // namespace MessageStore

// Which of the panel, message and room a row of the message log would name the project holds.
struct LogRowReferences
{
    bool panel = false;
    bool message = false;
    bool room = false;
    // The panel stands in that room: the room a lookup of the panel gives, whether or not tbl_room has it.
    bool panelInRoom = false;
};

namespace MessageStore {

// Read in one statement, for rows written from what another run left (its ids may name what this project lacks).
// Fails only when the project could not be read.
StoreRead<LogRowReferences> readLogRowReferences(int panelId, int roomId, int messageId);

} // namespace MessageStore
