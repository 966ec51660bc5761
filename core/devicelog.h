#pragma once
// The device log: the panels describe a device's state in a sentence and it is stored in tbl_log, unless the same
// device of the same room last logged the same sentence under the same log type; and what the log page reads,
// deletes and exports of it.

#include "core/storeread.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace DeviceLogStore {

// device: the panel's key ("light_<remark>", "ac_<remark>", "fh_<remark>", "master", "occupation");
// event: the sentence; logType: 0 device status, 1 device alert. A room without its room, floor or region
// row logs nothing. Among entries of the same second the latest insert counts as the last one.
// False when the entry could not be written; the connection has logged why, and a panel has nothing more to do
// about its history, so the answer may go unused.
[[nodiscard]] bool add(const QString &device, const QString &event, int roomId, int logType);

} // namespace DeviceLogStore

// One row of tbl_log.
struct logRecord
{
    qint32 id;
    qint32 log_type;       // 0 device status, 1 device alert
    char log_address[256]; // "region-floor-room", NUL-terminated UTF-8
    char log_device[256];  // the panel's key of the device
    char log_event[256];   // what happened
    char log_time[256];    // "yyyy-MM-dd hh:mm:ss", local time
};
Q_DECLARE_METATYPE(logRecord)

// What the device log page lists: the entries whose time lies from from to to (both included). With lastKey (a row
// key, see lastKey()) the entries logged after it stay out, so that a list read a slice at a time stays the list it
// was when it was begun.
struct DeviceLogFilter
{
    QString from;
    QString to;
    std::optional<qint64> lastKey;
};

// The place of an entry in the page's order: newest first by time, then by the row's key (SQLite's rowid: the id
// itself in a table of this station's, so that among entries of the same second the latest written comes first).
// The time is the stored text's bytes as they are: another program may have written any bytes, of any length, and a
// list walked by a key read back as other text would skip entries or come back to them without end.
struct DeviceLogKey
{
    QByteArray time;
    qint64 rowId = 0;
};

// A slice of the entries a filter lets through, in the list's order: their ids as stored (0 for an id that is no
// integer: text, a blob, a fraction or NULL, in a table another program made), and the key of the last one when the
// slice was full, from which the next slice goes on.
struct DeviceLogSlice
{
    QVector<qint64> ids;
    std::optional<DeviceLogKey> last;
};

namespace DeviceLogStore {

// The highest row key of the log; none when it is empty.
StoreRead<std::optional<qint64>> lastKey();
// Up to count entries the filter lets through, newest first: the first ones, or with after those that follow it.
// Read through the index of the log's times, so that a slice examines about the entries it hands, whatever the log
// holds outside the range.
StoreRead<DeviceLogSlice> sliceAfter(const DeviceLogFilter &filter, const std::optional<DeviceLogKey> &after,
                                     int count);
// The statement sliceAfter runs and its values: what its plan is can be asked of the database.
QString sliceStatement(const DeviceLogFilter &filter, const std::optional<DeviceLogKey> &after, int count,
                       QVariantList &values);
// The entries ids as records (texts cut before the first character that does not fit whole), in the order of ids;
// an id without its entry is left out.
StoreRead<QList<logRecord>> entries(const QVector<int> &ids);
// Deletes the entries ids, together or not at all.
[[nodiscard]] bool deleteEntries(const QVector<int> &ids, QString *error = nullptr);
// The names of the log types by their code.
QHash<int, QString> typeNames();

} // namespace DeviceLogStore

// One entry with its whole texts, as the export writes it.
struct DeviceLogLine
{
    QString time;
    QString address;
    QString device;
    QString event;
    int type = 0;
};

namespace DeviceLogStore {

// Hands take every entry whose time lies from from to to (both included), newest first and among entries of the
// same second the latest written first. True when every entry was handed; false when take answered false or the
// read failed (error then says why).
bool readRange(const QString &from, const QString &to, const std::function<bool(const DeviceLogLine &)> &take,
               QString *error = nullptr);
// The entries ids with their whole texts, in the order of ids; an id without its entry (deleted since it was
// listed) is left out. False when the read failed. For exporting a long range a batch at a time.
[[nodiscard]] bool readLines(const QVector<int> &ids, QList<DeviceLogLine> &lines);

// Deletes the entries logged at cutoff ("yyyy-MM-dd HH:mm:ss") or before.
[[nodiscard]] bool purgeBefore(const QString &cutoff, QString *error = nullptr);

} // namespace DeviceLogStore
