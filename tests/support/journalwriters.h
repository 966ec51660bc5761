#pragma once
// Writers of the journal of guest calls that open it through descriptors of their own, for the tests that build a
// journal as a station left it, damaged or not. The station writes its journals through CallJournal::Journal alone.

#include "core/calljournalrecords.h"

namespace CallJournal {

// Appends the calls and syncs the file to disk; false (why says why) when not all of them are on disk.
[[nodiscard]] bool append(const QString &databasePath, const QVector<Call> &calls, QString *why = nullptr);
// Notes that the calls of these arrivals are stored; they are not read again. Nothing is written when there is no
// journal.
[[nodiscard]] bool markWritten(const QString &databasePath, const QVector<quint64> &arrivals, QString *why = nullptr);
// Appends the intents of a batch and syncs the file to disk. Nothing is written when there is no journal.
[[nodiscard]] bool appendIntents(const QString &databasePath, const QVector<Intent> &intents, QString *why = nullptr);
// Makes the journal hold exactly these calls, replacing the file whole; no calls removes it.
[[nodiscard]] bool rewrite(const QString &databasePath, const QVector<Call> &calls, QString *why = nullptr);

} // namespace CallJournal
