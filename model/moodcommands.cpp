/*
 * Converts a mood's stored command rows into the byte-wide records the bus sender takes, and back
 * again, and passes a replacement list to the store.
 */
#include "model/moodcommands.h"

#include "core/moodstore.h"

StoreRead<QList<moodCommandRecord>> loadMoodCommands(int moodId, int roomId)
{
    const StoreRead<QList<MoodCommandRow>> rows = MoodStore::readCommands(moodId, roomId);
    // On a failed read only the store's error is passed on; no partial list is returned.
    if (!rows.ok())
        return StoreFailure{rows.error()};
    QList<moodCommandRecord> commands;
    for (const MoodCommandRow &row : *rows) {
        moodCommandRecord command{};
        command.command_id = row.commandId;
        // Each quint8 cast keeps only the low eight bits of the stored column: a stored 300
        // becomes 44.
        command.subnet_id = quint8(row.subnetId);
        command.device_id = quint8(row.deviceId);
        command.command_type = quint8(row.commandType);
        command.prm1 = quint8(row.prm1);
        command.prm2 = quint8(row.prm2);
        command.prm3 = quint8(row.prm3);
        command.prm4 = quint8(row.prm4);
        commands.append(command);
    }
    return commands;
}

QList<MoodCommandRow> moodCommandRows(const QList<moodCommandRecord> &commands)
{
    QList<MoodCommandRow> rows;
    for (const moodCommandRecord &command : commands) {
        MoodCommandRow row;
        row.commandId = command.command_id;
        row.subnetId = command.subnet_id;
        row.deviceId = command.device_id;
        row.commandType = command.command_type;
        row.prm1 = command.prm1;
        row.prm2 = command.prm2;
        row.prm3 = command.prm3;
        row.prm4 = command.prm4;
        rows.append(row);
    }
    return rows;
}

bool replaceMoodCommands(int moodId, int roomId, const QList<moodCommandRecord> &commands, QString &error)
{
    // The records are converted to rows first; the store then replaces the old rows as one step
    // and reports its own error.
    return MoodStore::saveCommands(moodId, roomId, moodCommandRows(commands), error);
}
