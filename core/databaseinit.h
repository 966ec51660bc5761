#pragma once
// Bringing a project database file into the state the station expects: opening the current project at
// start-up, creating and repairing tables, seeding vocabularies, upgrading older files, purging old log rows,
// validating a file before a project switch and making a new empty project.

#include <QString>

#include <functional>

// What a project's database file is, as far as the station may work on it.
struct ProjectDatabaseCheck
{
    enum Verdict {
        Usable,         // a readable project database of this schema version or an older one
        Absent,         // no file, or an empty one: there is nothing in it to keep
        Unusable,       // damaged, unreadable, a folder, or no project database of this station
        Newer,          // a project database of a newer schema version: not to be written to
        UnknownVersion, // a project database whose version is a number no version can be (not finite, out of range)
        InUse,          // another program holds the file locked: nothing can be told of it until it lets go
        Unreadable      // it cannot be read now for a reason that is no damage (no permission, an I/O error)
    };
    Verdict verdict = Absent;
    QString reason;       // Unusable, InUse, Unreadable: why, in words for the operator
    QString foundVersion; // Newer, UnknownVersion: the version the file states
};

// Looks at file on a connection of its own, without creating it and leaving gDatabase alone: the file must be
// a plain file that SQLite reads as a database, no shorter than its header says, with the product's version row,
// and no name of its schema's tables taken by something other than a table (a view, an index). Only what SQLite
// answers for damage (not a database, corrupt, cut short) makes it Unusable: another program's lock is InUse,
// any other failure to read it Unreadable. The whole look is one read, so that a lock taken meanwhile by another
// program cannot make a later step of it fail.
// A hot journal left by a crash is rolled back on the way, as any opening would. The pages are not all read, so
// that a large project opens quickly; damage deep inside a file shows when a statement reads it.
ProjectDatabaseCheck checkProjectDatabase(const QString &file);

// An unused name beside file for keeping it aside: file + ".invalid", else file + ".invalid-2", -3 ...; the
// names of SQLite's journal files that go with it are free as well.
QString databaseBackupPath(const QString &file);

// Moves file, with SQLite's journal files beside it (so that none is played into a new file of that name), to
// databaseBackupPath. Answers the new name, or an empty text when nothing could be moved.
QString keepDatabaseAside(const QString &file);

// What openProjectDatabase found and did.
struct ProjectOpening
{
    enum Outcome {
        Opened,   // the project's own database is in use
        Replaced, // a fresh database is in use; an unusable file was kept aside first (keptAs)
        Refused,  // gDatabase is where it was and the file as it was
        InUse     // as Refused, because another program holds the file, it cannot be read now, or another opening
                  // waits for a lock: try again later
    };
    Outcome outcome = Refused;
    ProjectDatabaseCheck check;
    QString keptAs;
    // For the operator: which project, what was found and what became of it; empty when there is nothing to tell.
    QString notice;
};

// The steps a caller adds to openProjectDatabase. Any of them may be left empty.
struct ProjectOpeningSteps
{
    // Before a missing or unusable file is replaced, while gDatabase is still on the database it was on.
    std::function<void(const ProjectDatabaseCheck &)> beforeReplacing;
    // Right before gDatabase leaves the database it was on.
    std::function<void()> beforeLeaving;
    // Makes a fresh project database at file (where no file is now) and leaves gDatabase on it; true on
    // success. Left empty: createDatabaseTables on the new file.
    std::function<bool(const QString &file)> makeFresh;
    // The file is held by another program and the opening waits for it (projectLockWaitMs at most), the event
    // loop running: text says so for the operator. Called once per opening, when the wait begins.
    std::function<void(const QString &text)> waiting;
    // Whether to wait at all; a retry of an opening that waited before does not.
    bool waitForLock = true;
};

// How long an opening waits for another program to let go of the project's file, and how often it looks again
// (also the interval of the station's own retries of a project left unopened). Tests shorten them.
void setProjectLockWait(int waitMs, int retryMs);
int projectLockWaitMs();
int projectRetryMs();

// The one way a project's database comes into use, at start-up and at a project switch: creates the project's
// folder when needed and checks its database file. A usable file is opened with createDatabaseTables. A missing
// one is made fresh; an unusable one is kept aside (keepDatabaseAside) and then made fresh, and so is one that
// lacks a table of the schema after the repairs. A file of a newer version, or of a version that is no version,
// is refused and not touched, and so is a file that could be neither kept aside nor replaced; gDatabase
// is then back on the database it was on. A file that another program holds locked is waited for, and when the
// lock lasts the opening answers InUse: the file is not touched and gDatabase is back where it was. The same goes
// for a file that cannot be read now for a reason that is no damage.
ProjectOpening openProjectDatabase(const QString &projectName, const ProjectOpeningSteps &steps = {});

// Start-up: makes sure database/, the project list and the current project's folder exist, finishes or removes
// what an interrupted project import left (finishInterruptedImports), then opens the current project with
// openProjectDatabase. A list that names no usable project is renamed to a free name ending ".bak" beside it
// (and the debug log says so) before the default list is written; one that cannot be set aside is left in place.
// When the current project's database is refused, its file stays as it is and the station goes on with a new
// empty project under a free name, made current; failing that, with an empty database in memory. When another
// program holds it (InUse), it is neither opened nor replaced: gDatabase is pointed at its file with every
// statement held (holdStatements) and the project waits to be opened (projectWaitingToOpen,
// openWaitingProject). Answers what the operator must be told (which project, what was found, what became of it),
// or an empty text. waiting is told when the opening waits for another program's lock (ProjectOpeningSteps).
QString initDatabase(const std::function<void(const QString &text)> &waiting = {});

// Whether start-up refused the current project's database as it found it (a link, a second name, damage: kept aside
// or left as it was) and went on with a new database: what is answered until the operator has read the notice may
// belong to the database refused, which the new one does not know.
bool databaseRefusedAtStart();

// The current project that start-up could not open because another program held its file; empty when none.
QString projectWaitingToOpen();
// Tries that opening again, without waiting, as start-up does it; true when the project is opened now (or was
// refused and the station went on with a new one, as at start-up), with notice set to what the operator must be
// told. False while the file is still held.
bool openWaitingProject(QString &notice);

// Points gDatabase at path and creates missing tables (seeding vocabularies that were just created), repairs
// older tables without losing their rows, purges log rows past the retention, trims the gateway list, loads
// the network values and upgrades the vocabularies of an older version. Each table's step, and the upgrade,
// commit as a whole or not at all.
void createDatabaseTables(const QString &path);

// Points gDatabase at path and tells whether the file is a project database of this station (tbl_version
// names the product). A path without a file fails (an empty file is left there).
bool isProjectDatabase(const QString &path);

// Copies the current project's network row into gIpPortMac, gPassword, gServerIp, gDomainName and gHostIp;
// all empty when there is no row.
void loadNetworkSettings();

// Makes newPath a copy of the current project's database without project data (vocabularies and the gateway
// list are kept; fresh network and version rows) and leaves gDatabase pointed at it. The emptying is one
// transaction: on failure nothing of it remains, a copy made for it is removed, and the answer is false.
[[nodiscard]] bool createEmptyProjectDatabase(const QString &newPath);

// Cutoff for the retention purge: now minus retainDays days as "yyyy-MM-dd HH:mm:ss", or an empty text when
// retainDays is not a non-negative decimal integer (then nothing is purged).
QString retentionCutoff(const QString &retainDays);
