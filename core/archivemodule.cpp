#include "core/archivemodule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

// Outside any namespace, as the resource's registration asks.
static void initArchiveModuleResource()
{
    Q_INIT_RESOURCE(archivemodule);
}

namespace {

struct ArchiveModule
{
    QString testPath; // empty: the module built into the program
    bool lookedFor = false;
    NewZipArchive make = nullptr;
    QString problem;
};

ArchiveModule &archiveModule()
{
    static ArchiveModule module;
    return module;
}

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

NewZipArchive archiveEntry()
{
    ArchiveModule &module = archiveModule();
    if (module.lookedFor)
        return module.make;
    module.lookedFor = true;
    void *handle = nullptr;
    QString reason;
    if (module.testPath.isEmpty()) {
        reason = loadBuiltIn(&handle);
    } else if (!QFileInfo::exists(module.testPath)) {
        reason = QStringLiteral("%1 is missing").arg(module.testPath);
    } else {
        handle = dlopen(QFile::encodeName(module.testPath).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            reason = QString::fromLocal8Bit(dlerror());
    }
    if (handle) {
        module.make = reinterpret_cast<NewZipArchive>(dlsym(handle, STATION_ZIP_ARCHIVE_ENTRY));
        if (!module.make)
            reason = QString::fromLocal8Bit(dlerror());
    }
    if (!module.make) {
        // Every archive and workbook of the run fails: said once, with the loader's reason.
        qWarning().noquote() << "project archives and workbooks cannot be read or written: the archive module"
                             << "cannot be loaded:" << reason;
        module.problem =
            QCoreApplication::translate("ArchiveModule", "Archives and workbooks cannot be made or read: the station's "
                                                         "archive module cannot be loaded (%1).")
                .arg(reason);
    }
    return module.make;
}

} // namespace

std::unique_ptr<ZipArchive> newZipArchive(QString *problem)
{
    if (const NewZipArchive make = archiveEntry())
        return std::unique_ptr<ZipArchive>(make());
    if (problem)
        *problem = archiveModule().problem;
    return nullptr;
}

void setArchiveModuleForTests(const QString &path)
{
    ArchiveModule &module = archiveModule();
    module.testPath = path;
    module.lookedFor = false;
    module.make = nullptr;
    module.problem.clear();
}
