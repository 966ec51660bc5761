// The archive module: ZipArchive over the zip library. It is the station's only use of that library, which brings a
// compression library of its own; built as a module and loaded when the first archive or workbook is read or
// written (archivemodule.h), it keeps both out of the station's start and its memory until then.

#include "core/ziparchive.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <memory>

namespace {

class QuaZipArchive : public ZipArchive
{
public:
    bool openForReading(const QString &path) override
    {
        reset(std::make_unique<QuaZip>(path));
        return zip->open(QuaZip::mdUnzip);
    }

    bool goToFirstEntry() override { return zip && zip->goToFirstFile(); }
    bool goToNextEntry() override { return zip && zip->goToNextFile(); }

    bool currentEntry(ZipArchiveEntry &entry) override
    {
        entry = ZipArchiveEntry();
        if (!zip)
            return false;
        // The decoded name of an entry flagged as UTF-8 ends at its first NUL: the stored one is read whole.
        unz_file_info64 raw;
        if (unzGetCurrentFileInfo64(zip->getUnzFile(), &raw, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK) {
            QByteArray name(int(raw.size_filename), Qt::Uninitialized);
            if (!name.isEmpty() && unzGetCurrentFileInfo64(zip->getUnzFile(), &raw, name.data(), uLong(name.size()),
                                                           nullptr, 0, nullptr, 0) == UNZ_OK)
                entry.storedName = name;
        }
        QuaZipFileInfo64 info;
        if (!zip->getCurrentFileInfo(&info))
            return false;
        entry.name = info.name;
        entry.uncompressedSize = info.uncompressedSize;
        entry.externalAttr = info.externalAttr;
        entry.flags = info.flags;
        entry.extra = info.extra;
        entry.symbolicLink = info.isSymbolicLink();
        return true;
    }

    QIODevice *openEntry() override
    {
        if (!zip)
            return nullptr;
        openedEntry = std::make_unique<QuaZipFile>(zip.get());
        if (openedEntry->open(QIODevice::ReadOnly))
            return openedEntry.get();
        openedEntry.reset();
        return nullptr;
    }

    bool createFile(const QString &path) override
    {
        reset(std::make_unique<QuaZip>(path));
        zip->setUtf8Enabled(true);
        return zip->open(QuaZip::mdCreate);
    }

    bool createOnDevice(QIODevice *device) override
    {
        reset(std::make_unique<QuaZip>(device));
        return zip->open(QuaZip::mdCreate);
    }

    QIODevice *addEntry(const QString &name, const QString &sourceFile, int level) override
    {
        if (!zip)
            return nullptr;
        openedEntry = std::make_unique<QuaZipFile>(zip.get());
        const QuaZipNewInfo info = sourceFile.isEmpty() ? QuaZipNewInfo(name) : QuaZipNewInfo(name, sourceFile);
        if (openedEntry->open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, level))
            return openedEntry.get();
        openedEntry.reset();
        return nullptr;
    }

    bool closeEntry() override
    {
        if (!openedEntry)
            return false;
        // Closing an entry read compares the checksum of what was read with the stored one.
        openedEntry->close();
        const bool whole = openedEntry->getZipError() == UNZ_OK;
        openedEntry.reset();
        return whole;
    }

    bool close() override
    {
        openedEntry.reset();
        if (!zip || !zip->isOpen())
            return false;
        zip->close();
        return zip->getZipError() == UNZ_OK;
    }

    bool isOpen() const override { return zip && zip->isOpen(); }
    bool intact() const override { return zip && zip->getZipError() == UNZ_OK; }

private:
    void reset(std::unique_ptr<QuaZip> next)
    {
        openedEntry.reset();
        zip = std::move(next);
    }

    std::unique_ptr<QuaZip> zip;
    std::unique_ptr<QuaZipFile> openedEntry;
};

} // namespace

extern "C" Q_DECL_EXPORT ZipArchive *stationNewZipArchive()
{
    return new QuaZipArchive;
}
