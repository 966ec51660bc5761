#pragma once
// One zip archive, read or written: what the project archives and the workbooks need of a zip library. The zip
// library and what it brings stay out of the station's start: the archive module (core/archives/) implements this
// class and is loaded on the first archive or workbook a run reads or writes (archivemodule.h). Only inline and
// pure virtual members, so that the module needs nothing of the core but this header.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// What the central directory says of the current entry.
struct ZipArchiveEntry
{
    QString name;          // decoded as the archive says (UTF-8 where it is flagged so)
    QByteArray storedName; // the name as stored, all of its stored length; empty when it cannot be read
    quint64 uncompressedSize = 0;
    quint32 externalAttr = 0;
    quint16 flags = 0; // the general purpose flags: bit 0 is encryption
    QByteArray extra;  // the central directory's extra field
    bool symbolicLink = false;
};

class ZipArchive
{
public:
    virtual ~ZipArchive() = default;

    // Reading: the entries are walked in the order of the central directory.
    virtual bool openForReading(const QString &path) = 0;
    virtual bool goToFirstEntry() = 0;
    virtual bool goToNextEntry() = 0;
    // The current entry; false when its record cannot be read (storedName is filled first, on its own).
    virtual bool currentEntry(ZipArchiveEntry &entry) = 0;
    // The current entry's data, inflated; null when it cannot be opened. Valid until closeEntry.
    virtual QIODevice *openEntry() = 0;

    // Writing. To a file: names are written as UTF-8 and flagged so. To an open device: names as they are (ASCII).
    virtual bool createFile(const QString &path) = 0;
    virtual bool createOnDevice(QIODevice *device) = 0;
    // A new entry taking the time and permissions of sourceFile when one is named; level is the deflate level
    // (-1 the library's default, 1 the fastest). Null when it cannot be added. Valid until closeEntry.
    virtual QIODevice *addEntry(const QString &name, const QString &sourceFile, int level) = 0;

    // Ends the entry opened or added; false when it failed (for an entry read: its checksum or length did not
    // match).
    virtual bool closeEntry() = 0;
    // Ends the archive (a written one gets its central directory); false when that failed.
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    // False once the zip library has reported an error on the archive.
    virtual bool intact() const = 0;
};

// The archive module's one entry point: a new archive object, closed, owned by the caller.
using NewZipArchive = ZipArchive *(*)();
#define STATION_ZIP_ARCHIVE_ENTRY "stationNewZipArchive"
