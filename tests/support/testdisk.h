#pragma once
// The disk of a test program, handed to the transfers the tests run: the file system as it is, unless a test gives
// it a room, an archive size cap or a letter case of its own, lets its writes fail as on a full disk after some bytes,
// or watches the steps of an import.

#include "core/projectfolders.h"

#include <QByteArray>
#include <QFileDevice>

#include <functional>
#include <optional>
#include <utility>

class TestDisk : public Disk
{
public:
    // While bytes is 0 or more, archiveSizeLimit and noRoomForArchives see that many bytes of room (after the
    // reserve) in every folder; a negative value gives the file system's own back.
    void setRoom(qint64 bytes) { roomSeen = bytes; }
    // While bytes is 0 or more, writes (of what arrives or is unpacked) fail as on a full disk once that many more
    // bytes have been written; a negative value ends it.
    void setWritesFailAfter(qint64 bytes) { writesLeft = bytes; }
    // While bytes is above 0, no archive may amount to more, so that the limit shows with small archives; 0 gives the
    // station's cap back.
    void setArchiveSizeCap(qint64 bytes) { capSeen = bytes; }
    // While set, every folder's file system ignores letter case, or tells it apart, as said; nullopt gives the file
    // system's own answer back.
    void setIgnoresCase(std::optional<bool> ignores) { caseIgnored = ignores; }
    // Called with the name of each step of an import; an empty function ends it.
    void setStepObserver(std::function<void(const char *step)> observer) { stepObserver = std::move(observer); }

    qint64 room(const QString &folder) const override { return roomSeen >= 0 ? roomSeen : Disk::room(folder); }

    WriteResult write(QFileDevice &file, const QByteArray &data) override
    {
        if (writesLeft < 0)
            return Disk::write(file, data);
        const bool full = data.size() > writesLeft;
        const QByteArray fitting = full ? data.left(int(writesLeft)) : data;
        const WriteResult result = Disk::write(file, fitting);
        writesLeft -= fitting.size();
        return full ? WriteResult::DiskFull : result;
    }

    qint64 archiveSizeCap() const override { return capSeen > 0 ? capSeen : Disk::archiveSizeCap(); }

    bool ignoresCase(const QString &folder) const override
    {
        return caseIgnored ? *caseIgnored : Disk::ignoresCase(folder);
    }

    void step(const char *name) override
    {
        if (stepObserver)
            stepObserver(name);
    }

private:
    qint64 roomSeen = -1;
    qint64 writesLeft = -1;
    qint64 capSeen = 0;
    std::optional<bool> caseIgnored;
    std::function<void(const char *)> stepObserver;
};

namespace testdisk {

inline TestDisk &disk()
{
    static TestDisk testDisk;
    return testDisk;
}

} // namespace testdisk
