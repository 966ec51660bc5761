#include "core/archivemodule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>

// Outside any namespace, as the resource's registration asks.
static void initArchiveModuleResource()
{
    Q_INIT_RESOURCE(archivemodule);
}

namespace {

// The loader wants a file: the module's bytes go into one that lives in memory only and is gone with the process.
QString loadBuiltIn(void **handle)
{
    initArchiveModuleResource();
    QFile resource(QStringLiteral(":/archives/module"));
    if (!resource.open(QIODevice::ReadOnly))
        return QStringLiteral("it is not built into the program");
    const QByteArray bytes = resource.readAll();
    const int fd = memfd_create("zoduv-archives", MFD_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("no memory file could be made for it (%1)").arg(qt_error_string(errno));
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0) {
            ::close(fd);
            return QStringLiteral("it could not be written to memory (%1)").arg(qt_error_string(errno));
        }
        written += n;
    }
    *handle = dlopen(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), RTLD_NOW | RTLD_LOCAL);
    // The loader keeps its own mapping of the file.
    ::close(fd);
    return *handle ? QString() : QString::fromLocal8Bit(dlerror());
}

} // namespace

ArchiveModule::ArchiveModule(QString file) : m_file(std::move(file)) {}

NewZipArchive ArchiveModule::entry() const
{
    std::call_once(m_lookedFor, [this] {
        void *handle = nullptr;
        QString reason;
        if (m_file.isEmpty()) {
            reason = loadBuiltIn(&handle);
        } else if (!QFileInfo::exists(m_file)) {
            reason = QStringLiteral("%1 is missing").arg(m_file);
        } else {
            handle = dlopen(QFile::encodeName(m_file).constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                reason = QString::fromLocal8Bit(dlerror());
        }
        if (handle) {
            m_make = reinterpret_cast<NewZipArchive>(dlsym(handle, STATION_ZIP_ARCHIVE_ENTRY));
            if (!m_make)
                reason = QString::fromLocal8Bit(dlerror());
        }
        if (!m_make) {
            // Every archive and workbook made by this module fails: said once, with the loader's reason.
            qWarning().noquote() << "project archives and workbooks cannot be read or written: the archive module"
                                 << "cannot be loaded:" << reason;
            m_problem = QCoreApplication::translate("ArchiveModule",
                                                    "Archives and workbooks cannot be made or read: the station's "
                                                    "archive module cannot be loaded (%1).")
                            .arg(reason);
        }
    });
    return m_make;
}

std::unique_ptr<ZipArchive> ArchiveModule::newArchive(QString *problem) const
{
    if (const NewZipArchive make = entry())
        return std::unique_ptr<ZipArchive>(make());
    if (problem)
        *problem = m_problem;
    return nullptr;
}

const ArchiveModule &ArchiveModule::builtIn()
{
    // Made on the first archive, never replaced: the program's own module, loaded at most once.
    static const ArchiveModule module;
    return module;
}
