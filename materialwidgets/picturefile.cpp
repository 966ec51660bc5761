#include "materialwidgets/picturefile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

QImage readPictureFile(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray suffix = info.suffix().toLower().toLatin1();
    if (!suffix.isEmpty()) {
        if (!info.exists())
            return QImage();
        // (Asking which formats the reader supports would load every plugin as well.)
        QImageReader reader(path, suffix);
        reader.setAutoDetectImageFormat(false);
        QImage image;
        if (reader.read(&image))
            return image;
    }
    // Without a suffix the reader also tries the name with each known one appended, as it always has.
    return QImage(path);
}

// Pictures read ahead on a thread of their own, each with the number of times it is still to be handed over.
class Prefetch
{
public:
    void start(const QStringList &paths)
    {
        stop();
        std::lock_guard<std::mutex> lock(mutex);
        for (const QString &path : paths) {
            if (path.startsWith(QLatin1String(":/")))
                ++entries[path].owed;
        }
        if (entries.empty())
            return;
        QStringList order;
        for (const QString &path : paths) {
            if (path.startsWith(QLatin1String(":/")) && !order.contains(path))
                order.append(path);
        }
        worker = std::thread([this, order] {
            for (const QString &path : order) {
                if (claim(path))
                    store(path, readPictureFile(path));
            }
        });
    }

    void stop()
    {
        if (worker.joinable())
            worker.join();
        std::lock_guard<std::mutex> lock(mutex);
        entries.clear();
        // Whoever still waits for a picture reads it itself.
        read.notify_all();
    }

    // The picture read ahead for path; false when none is owed for path. One the thread has not come to yet is read
    // here (on a busy machine the thread may not run for a while); one it is reading is waited for.
    bool take(const QString &path, QImage *image)
    {
        if (claim(path))
            store(path, readPictureFile(path));
        std::unique_lock<std::mutex> lock(mutex);
        read.wait(lock, [this, &path] {
            const auto entry = entries.find(path);
            return entry == entries.end() || entry->second.state == Entry::Read;
        });
        const auto entry = entries.find(path);
        if (entry == entries.end())
            return false;
        *image = entry->second.image;
        if (--entry->second.owed == 0)
            entries.erase(entry);
        return true;
    }

    int owed()
    {
        std::lock_guard<std::mutex> lock(mutex);
        int count = 0;
        for (const auto &entry : entries)
            count += entry.second.owed;
        return count;
    }

    ~Prefetch() { stop(); }

private:
    struct Entry
    {
        enum State { Waiting, Reading, Read };
        QImage image;
        int owed = 0;
        State state = Waiting;
    };

    // Whether the caller is the one to read path: nobody has begun it yet.
    bool claim(const QString &path)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto entry = entries.find(path);
        if (entry == entries.end() || entry->second.state != Entry::Waiting)
            return false;
        entry->second.state = Entry::Reading;
        return true;
    }

    void store(const QString &path, QImage image)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto entry = entries.find(path);
        if (entry != entries.end()) {
            entry->second.image = std::move(image);
            entry->second.state = Entry::Read;
        }
        read.notify_all();
    }

    std::mutex mutex;
    std::condition_variable read;
    std::map<QString, Entry> entries;
    std::thread worker;
};

Prefetch &prefetch()
{
    static Prefetch instance;
    return instance;
}

} // namespace

QImage readPicture(const QString &path)
{
    QImage image;
    if (prefetch().take(path, &image))
        return image;
    return readPictureFile(path);
}

void prefetchPictures(const QStringList &paths)
{
    prefetch().start(paths);
}

void dropPrefetchedPictures()
{
    prefetch().stop();
}

int prefetchedPicturesOwed()
{
    return prefetch().owed();
}

QPixmap picturePixmap(const QString &path)
{
    // A picture of the compiled-in resources never changes while the program runs: its path is key enough, also
    // for a name given without its suffix (the message pictures are), which every row showing it would otherwise
    // decode again at each paint. Asking it for its time costs a look at the time zone each time, and a card shows a
    // dozen pictures.
    const bool resource = path.startsWith(QLatin1Char(':'));
    const QFileInfo info(path);
    if (!resource && !info.exists())
        return info.suffix().isEmpty() ? QPixmap::fromImage(readPicture(path)) : QPixmap();
    const QString key = resource ? QLatin1String("station_picture:") + path
                                 : QLatin1String("station_picture:") + info.absoluteFilePath() + QLatin1Char(':') +
                                       QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':') +
                                       QString::number(info.size());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(readPicture(path));
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}
