#pragma once
// The readers of the journal of guest calls (core/calljournalrecords.h): what a journal holds still unsettled, read
// once when a project is taken up, and the calls of a stretch of arrivals, read back when they were kept in the
// journal alone. Every place of the journal is read, and every record judged by the sound records before it.

#include "core/calljournalrecords.h"

#include <QSet>

#include <functional>

namespace CallJournal {

// The identity of the database the journal at databasePath's place was written for, from its first record; not
// known for a journal written before journals carried it, or without a database then.
DatabaseIdentity journalIdentity(const QString &databasePath);

// The calls of the journal not yet stored, in the order they are to be written; a damaged or torn record is
// skipped. Both places are read (the first, then the second), each with what a compaction cut short left beside it.
// Empty without a journal. lastArrival, when given, is set to the highest arrival the journal names. openIntents, when
// given, receives the intents of every batch some call of which is still unmarked (a batch whose commit may or may not
// have happened), and lastBatch the highest batch the journal names.
QVector<Call> read(const QString &databasePath, quint64 *lastArrival = nullptr, QVector<Intent> *openIntents = nullptr,
                   quint32 *lastBatch = nullptr);

// Hands each call of the journal of databasePath numbered first to last to take, in the order of the file (the
// order they were answered in), each once; answers how many. This is how a call kept in the journal alone, while the
// GUI thread was too far behind to hold it in memory, is read back.
int readCalls(const QString &databasePath, quint64 first, quint64 last, const std::function<void(const Call &)> &take);

// All that read finds in a journal, at once.
struct Contents
{
    QVector<Call> calls;
    quint64 lastArrival = 0;
    QVector<Intent> openIntents;
    quint32 lastBatch = 0;
    // Whole records in the file, whatever they are.
    qint64 records = 0;
    // The marks of the calls moved here from the station's own journals, settled or not.
    QVector<Taken> taken;
};
// As read, with the record count.
Contents readContents(const QString &databasePath);

// The calls of the station's own journal of sourceBase (from, as read from it) that the journal of databasePath holds
// already, moved there before a crash kept the station's file from going: their arrivals in the station's journal.
QSet<quint64> alreadyTaken(const QString &databasePath, const QString &sourceBase, const QVector<Call> &from);

} // namespace CallJournal
