#pragma once
// Fresh per-test state: a temporary home folder for the settings stores and project files.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testenv {

// Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into dir and names the application as the
// station does, so QSettings writes below dir. Call before the first settings access.
void useFreshHome(const QTemporaryDir &dir);

// Whether the settings file iniFile holds key in group, read from the file as it is now: for a file another process
// writes. Not through QSettings, which keeps what it read of a file for the whole process and reads it again only
// when the file's size or time changed: a look that found no file yet while the other process moved its new file
// into place could keep that empty reading under the new file's size and time, and every later look took it as
// current.
bool settingWritten(const QString &iniFile, const QByteArray &group, const QByteArray &key);

// The project list a first start writes, byte for byte.
extern const char defaultProjectList[];

} // namespace testenv
