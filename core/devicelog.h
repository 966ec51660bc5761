#pragma once
// The device log: the panels describe a device's state in a sentence and it is stored in tbl_log, unless the same
// device of the same room last logged the same sentence under the same log type; and what the log page reads,
// deletes and exports of it.

#include "core/logslice.h"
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
// key, see DeviceLogSlices::lastKey()) the entries logged after it stay out, so that a list read a slice at a time
// stays the list it was when it was begun.
struct DeviceLogFilter
{
    QString from;
    QString to;
    std::optional<qint64> lastKey;
};

namespace DeviceLogStore {

// The entries ids as records (texts cut before the first character that does not fit whole), in the order of ids;
// an id without its entry is left out.
StoreRead<QList<logRecord>> entries(const QVector<int> &ids);
// Deletes the entries ids, together or not at all.
[[nodiscard]] bool deleteEntries(const QVector<int> &ids, QString *error = nullptr);
// The names of the log types by their code.
QHash<int, QString> typeNames();

} // namespace DeviceLogStore

// The device log's slices, newest first and among entries of the same second the latest written first, as
// core/logslice.h describes them. A slice is read through the index of the log's times, so that it examines about the
// entries it hands, whatever the log holds outside the range.
struct DeviceLogSlices
{
    using Filter = DeviceLogFilter;
    using Record = logRecord;
    static StoreRead<std::optional<qint64>> lastKey();
    static StoreRead<LogSlice> sliceAfter(const Filter &filter, const std::optional<LogKey> &after, int count);
    static QString sliceStatement(const Filter &filter, const std::optional<LogKey> &after, int count,
                                  QVariantList &values);
    static StoreRead<QList<logRecord>> rows(const QVector<int> &ids) { return DeviceLogStore::entries(ids); }
};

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
