#pragma once
// The disk as a power cut leaves it, built from the side log of the station's file calls that the preloaded library
// tests/support/powercut/filecalls.cpp writes. The model is strict (what ext4 promises with data=ordered and no
// more): a file's contents are those of its last sync (fsync or fdatasync of any descriptor of it), or those it had
// before the station started when it was never synced since, or nothing for a file made since and never synced; a
// folder holds the names its last sync saw (names made, renamed or removed after it are undone), or those it had
// before the station started. A sync of the whole file system makes everything durable. The library ends the
// station at the file call the test chose, before that call runs: everything after it never happened.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <fcntl.h>
#include <sys/stat.h>

namespace powercut {

// The identity of a file as the library writes it: its inode and the time it was made.
inline QString keyOf(const QString &path)
{
    struct statx info;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &info) !=
        0)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2.%3")
        .arg(quint64(info.stx_ino))
        .arg(qint64(info.stx_btime.tv_sec))
        .arg(info.stx_btime.tv_nsec);
}

struct Entry
{
    bool folder = false;
    QString key;
    QString name;
};

class Disk
{
public:
    // What the folder root holds now counts as on disk (the station has not started yet).
    void takeBaseline(const QString &root)
    {
        folders.clear();
        contents.clear();
        readFolder(root);
    }

    // Reads the log of one run: how many file calls it counted, and whether (and when, ms since 1970) it was cut.
    bool readLog(const QString &logPath)
    {
        QFile log(logPath);
        if (!log.open(QIODevice::ReadOnly))
            return false;
        fileCalls = 0;
        wasCut = false;
        renamed.clear();
        QString folder;
        QVector<Entry> entries;
        while (!log.atEnd()) {
            const QString line = QString::fromUtf8(log.readLine()).trimmed();
            const QStringList parts = line.split(' ');
            const QString &kind = parts.value(0);
            if (kind == QLatin1String("CUT")) {
                wasCut = true;
                cutAtMs = parts.value(2).toLongLong();
            } else if (kind == QLatin1String("DURABLE")) {
                QFile copy(parts.value(2));
                if (copy.open(QIODevice::ReadOnly))
                    contents.insert(parts.value(1), copy.readAll());
            } else if (kind == QLatin1String("FOLDER")) {
                folder = line.mid(kind.size() + 1);
                entries.clear();
            } else if (kind == QLatin1String("ENTRY")) {
                entries.append({parts.value(1) == QLatin1String("dir"), parts.value(2), line.section(' ', 3)});
            } else if (kind == QLatin1String("END")) {
                folders.insert(folder, entries);
            } else if (!kind.isEmpty() && kind.at(0).isDigit()) {
                fileCalls = std::max(fileCalls, kind.toLong());
                if (parts.value(1) == QLatin1String("rename"))
                    renamed.append(parts.value(2));
            }
        }
        return true;
    }

    // Puts in root what a disk holds after the cut, in place of what is there. A file that is still there keeps
    // its inode and birth (moved aside and back, then written in place), as it does on the disk: the station tells
    // a database from one made anew by them.
    bool rebuild(const QString &root)
    {
        const QString stage = root + QStringLiteral(".stage");
        QDir(stage).removeRecursively();
        if (!QDir().mkpath(stage))
            return false;
        QSet<QString> wanted;
        for (const QVector<Entry> &entries : qAsConst(folders))
            for (const Entry &entry : entries)
                if (!entry.folder)
                    wanted.insert(entry.key);
        staged.clear();
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString key = keyOf(file);
            if (!wanted.contains(key) || staged.contains(key))
                continue;
            const QString aside = stage + QLatin1Char('/') + QString::number(staged.size());
            if (!QFile::rename(file, aside))
                return false;
            staged.insert(key, aside);
        }
        if (!QDir(root).removeRecursively() || !QDir().mkpath(root) || !writeFolder(root))
            return false;
        return QDir(stage).removeRecursively();
    }

    // The calls (by panel, "subnet.device") whose records are on disk in a journal of guest calls under root, as
    // rebuild left it: the station has them to store.
    static QSet<QString> journaledCalls(const QString &root)
    {
        QSet<QString> calls;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!it.fileName().contains(QLatin1String(".calls")) || !f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            // A call's record: "GCJ1", its kind (0) at 25, the panel's subnet and device at 20 and 21.
            for (int at = 0; at + 52 <= bytes.size(); at += 52)
                if (bytes.mid(at, 4) == "GCJ1" && bytes.at(at + 25) == 0)
                    calls.insert(QStringLiteral("%1.%2").arg(uchar(bytes.at(at + 20))).arg(uchar(bytes.at(at + 21))));
        }
        return calls;
    }

    long fileCalls = 0;
    bool wasCut = false;
    qint64 cutAtMs = 0;
    // The files renamed, by the names they had.
    QStringList renamed;

private:
    void readFolder(const QString &path)
    {
        QVector<Entry> entries;
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString file = it.next();
            const QFileInfo info = it.fileInfo();
            Entry entry{info.isDir() && !info.isSymLink(), keyOf(file), info.fileName()};
            entries.append(entry);
            if (entry.folder) {
                readFolder(file);
            } else {
                QFile f(file);
                if (f.open(QIODevice::ReadOnly))
                    contents.insert(entry.key, f.readAll());
            }
        }
        folders.insert(path, entries);
    }

    bool writeFolder(const QString &path)
    {
        for (const Entry &entry : folders.value(path)) {
            const QString target = path + QLatin1Char('/') + entry.name;
            if (entry.folder) {
                if (!QDir().mkpath(target) || !writeFolder(target))
                    return false;
                continue;
            }
            const QString aside = staged.take(entry.key);
            if (!aside.isEmpty() && !QFile::rename(aside, target))
                return false;
            QFile f(target);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contents.value(entry.key)) < 0)
                return false;
        }
        return true;
    }

    // The names of each folder and the contents of each file (by key) on disk.
    QHash<QString, QVector<Entry>> folders;
    QHash<QString, QByteArray> contents;
    // Files still there, moved aside while the folders are made again, by key.
    QHash<QString, QString> staged;
};

} // namespace powercut
