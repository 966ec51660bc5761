#pragma once
// The project switch: opening the database of the chosen project, the care taken with a file that is not a
// project database of this station, and the announcement of the new project.

#include <QString>

#include <functional>

namespace ProjectSwitch {

// The path of a project's database file: database/<name>/<name>.db3 in the application folder.
QString databasePath(const QString &projectName);

// Points gDatabase at the project's database, ready for use, creating the project's folder when needed; the
// checks are those of start-up (openProjectDatabase). gDatabase stays on the current project until then: also
// while warn() waits for the user. A missing file, or one that is damaged, unreadable or no project database of
// this station, is, once warn() has returned, moved aside under a backup name and replaced by an emptied copy of
// the current project's database; nothing of it is deleted. False when the file is of a newer version (it is
// left untouched, and error names the version found and the one supported, without a warning first) or can be
// neither moved aside nor replaced: gDatabase is then back on the database it was on, the file is where it was,
// and error says so.
// beforeLeaving runs right before gDatabase leaves the current project (see switchProject).
bool openDatabase(const QString &projectName, const std::function<void()> &warn,
                  const std::function<void()> &beforeLeaving, QString &error);

// The project switch of the menu bar and of the network settings page, in one order for both: the database
// of the project (openDatabase, with warn() before a file that is not a project database is kept aside and
// replaced: the callers show the box "Illegally formatted databases,..."), the current project of the project
// list, gNetworkType
// from the project's network_type, then switched() (a caller that shows project data reloads it there), and
// last the hub's signalsProjectStateChanged(name), signalsNetworkStateChanged(false), signalsNetworkOpen().
// False when openDatabase refused the file: the station stays on the project it had, nothing is announced but
// the reason, as a toast on the hub. While the opening waits for another program that holds the file, the hub's
// toast says so. When that program keeps it, the switch is tried again every projectRetryMs until the file is
// free and then done as above (unless another switch came first).
//
// beforeLeaving runs just before gDatabase leaves the current project, after the user has confirmed the switch:
// the last writes that belong to the project being left (the guest requests still in their debounce), given by
// whoever switches.
bool switchProject(const QString &projectName, const std::function<void()> &warn,
                   const std::function<void()> &beforeLeaving, const std::function<void()> &switched = {});

// Drops a switch still waiting for another program: whoever asked for it is going, with the steps it gave.
void dropWaitingSwitch();

// When start-up left the current project unopened because another program held its file
// (projectWaitingToOpen), tries it again every projectRetryMs until it opens, then announces it as a switch
// does (signalsProjectStateChanged, signalsNetworkStateChanged(false), signalsNetworkOpen), with a toast.
void openWhenFree();

// The project whose opening the station tries again on its own; empty when none.
QString projectOpenedWhenFree();

} // namespace ProjectSwitch
