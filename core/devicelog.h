#pragma once
// The device log: the panels describe a device's state in a sentence and it is stored in tbl_log, unless the same
// device of the same room last logged the same sentence under the same log type; and what the log page reads,
// deletes and exports of it.

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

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

namespace DeviceLogStore {

// Hands take the id and time of at most limit entries with a row key above afterId whose time lies from from to to
// (both included), by ascending key; answers how many it handed, and sets lastKey to the key of the last one. For
// listing a long range a slice at a time: a listing goes on after lastKey. The key is SQLite's rowid, the id itself
// in a table of this station's. Ids are handed as stored, any 64-bit number; an id that is no integer (text, a blob,
// a fraction or NULL, in a table another program made) as 0.
int readStamps(qint64 afterId, const QString &from, const QString &to, int limit,
               const std::function<void(qint64 id, const QString &time)> &take, qint64 *lastKey = nullptr);
// The entries ids as records (texts cut before the first character that does not fit whole); an id without its
// entry is left out.
QList<logRecord> entries(const QVector<int> &ids);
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
