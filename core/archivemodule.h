#pragma once
// The archive module, loaded on the first archive or workbook a run reads or writes: the zip library stays out of
// the station's start. The module is built into the program as a resource and loaded from memory, so the install
// stays the program and its sound module, and no file another account could put in its place is ever loaded.

#include "core/ziparchive.h"

#include <QString>

#include <memory>
#include <mutex>

// One archive module, loaded on its first archive and kept loaded for the rest of the process.
class ArchiveModule
{
public:
    // The module in file; an empty file names the one built into the program. A missing or broken file fails as a
    // module that cannot be loaded.
    explicit ArchiveModule(QString file = QString());

    // A new, closed archive; null when the module cannot be loaded (the zip library is not installed, say). The
    // first failure is logged with its reason; problem, when given, receives a text for the operator.
    std::unique_ptr<ZipArchive> newArchive(QString *problem = nullptr) const;

    // The module built into the program, loaded once per process: the one every archive and workbook of the
    // station is made by.
    static const ArchiveModule &builtIn();

private:
    NewZipArchive entry() const;

    const QString m_file;
    mutable std::once_flag m_lookedFor;
    mutable NewZipArchive m_make = nullptr;
    mutable QString m_problem;
};
