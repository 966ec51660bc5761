#pragma once
// The archive module, loaded on the first archive or workbook a run reads or writes: the zip library stays out of
// the station's start. The module is built into the program as a resource and loaded from memory, so the install
// stays the program and its sound module, and no file another account could put in its place is ever loaded.

#include "core/ziparchive.h"

#include <QString>

#include <memory>

// A new, closed archive; null when the module cannot be loaded (the zip library is not installed, say). The first
// failure of a run is logged with its reason; problem, when given, receives a text for the operator.
std::unique_ptr<ZipArchive> newZipArchive(QString *problem = nullptr);

// Test seam: loads the module from this file in place of the one built into the program; a missing or broken file
// then fails as a module that cannot be loaded. An empty path restores the built-in module. The module once loaded
// stays loaded; a new path is looked at anew.
void setArchiveModuleForTests(const QString &path);
