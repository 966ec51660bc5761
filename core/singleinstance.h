#pragma once
// The guard that keeps a second station from starting on this machine, or on the same project folder, while one
// runs, whoever starts it.

#include <QString>

// True when another process of the station holds the single-instance lock, or when the lock cannot be trusted.
// The first call takes two locks and keeps them until this process ends, however it ends: the locks are the
// operating system's, held on open files, so a killed station leaves nothing that keeps the next one out. The
// first lock lives in the system's temporary folder and keeps every user's station on the machine apart; the
// second lives in projectsFolder (the database folder beside the program, made when missing) and keeps apart
// the stations that work on the same projects, also where users have temporary folders of their own. The
// machine's lock file must be a plain file that the station could have made itself (open to every user, one name
// only); the lock of the projects must be one of the install's: a plain file of one name that the starting user
// owns, or that another user of a shared install made for the folder's group. One that is not, or cannot be
// opened or locked at all, refuses the start (true) with problem set to a text naming the file and what is wrong
// with it, and remedy to what the user can do about it. A lock file of one name that the starting user owns
// (root's, started as root) is the station's own whatever its permissions (a copy of the install loses them): it is
// given the station's permissions again and taken. projectsFolder is prepared as prepareProjectsFolder does; a
// start it refuses names the folder likewise. The guard never lets a second station run unguarded. problem and
// remedy are left empty when another station holds the locks.
bool isAnotherInstanceRunning(const QString &projectsFolder, QString *problem = nullptr, QString *remedy = nullptr);

// Makes projectsFolder when it is missing, its maker's alone (0700 whatever the umask), or shared with the group of
// the folder that holds it when the installer set that folder's set-group-id bit (02770). A folder that exists
// keeps the permissions it has, unless every user may write to it: its owner's start then closes it to other users
// (as earlier stations left it open to all), and anyone else's start is refused. Sets the process's file creation
// mask so that what the station makes from then on is its user's alone (077), or in a shared folder (set-group-id)
// its group's too (007). An empty text when the folder is there and this user may write to it; else a text that
// names the folder and what is wrong, with remedy set to what can be done about it.
QString prepareProjectsFolder(const QString &projectsFolder, QString *remedy = nullptr);

// Where the machine's lock lives: "Zoduv.lock" in the system's temporary folder, which every user of the machine
// may write to, so that stations of different users and home folders meet at the same file.
QString singleInstanceLockPath();

// Where the lock of the projects lives: a hidden file in projectsFolder, which no project can take for its own.
QString projectsLockPath(const QString &projectsFolder);
