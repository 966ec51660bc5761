// A shared library a test preloads into the station (LD_PRELOAD) to replay a power cut: every file call the station
// makes under one folder (POWERCUT_ROOT) is counted and written to a side log (POWERCUT_LOG) before it runs, and at
// the call numbered POWERCUT_AT the process ends itself with SIGKILL instead of making it. What a sync made durable
// is recorded as it happens: the contents of a file synced, copied beside the log (POWERCUT_LOG.<call>), and the
// names in a folder synced. The test then builds from the log what a disk holds after a cut there
// (tests/support/powercut.h). The calls of one process are made one at a time under the library's lock, so the
// log's order is the order they took effect.

// open and open64 (and the other pairs) are both defined here, each as itself.
#undef _FILE_OFFSET_BITS

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace {

// The per-descriptor flags are fixed arrays indexed by fd. A descriptor at or above this bound is
// never tracked, and its calls go straight to the real function without being logged.
constexpr int maxFds = 65536;

// count numbers the logged calls from 1. at is the number that ends the process, where 0 means
// never. logFd is the side log, opened for appending. tracked marks descriptors whose path lies
// under root.
struct State
{
    bool ready = false;
    std::string root;
    std::string log;
    long at = 0;
    long count = 0;
    int logFd = -1;
    bool tracked[maxFds] = {};
    // The descriptor was looked at (opened here, or named once): one made by dup or fcntl is looked at on first use.
    bool known[maxFds] = {};
};

State &state()
{
    // A function-local static exists on first use, even when an interposed call arrives before the
    // library's other static objects are set up.
    static State s;
    return s;
}

std::recursive_mutex &lock()
{
    // The mutex is recursive, so a thread that already holds it can take it again without
    // deadlocking.
    static std::recursive_mutex m;
    return m;
}

template <typename F> F next(F, const char *name)
{
    // RTLD_NEXT finds the definition the call would have reached without this library. The first
    // argument only fixes the pointer type, and the result is null when no such symbol exists.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void rawWrite(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        // This is the raw system call rather than write(), so the library's own log lines never
        // pass through its write wrapper and are never counted. On an error or a zero-length write
        // it stops silently, which can leave a partial line.
        const long n = syscall(SYS_write, fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

void init()
{
    State &s = state();
    if (s.ready)
        return;
    // ready is set before the environment is read, so init never runs twice. Without POWERCUT_ROOT
    // and POWERCUT_LOG, logFd stays -1, active() stays false, and every wrapper only forwards. A
    // missing or non-numeric POWERCUT_AT gives 0, which never cuts.
    s.ready = true;
    const char *root = std::getenv("POWERCUT_ROOT");
    const char *log = std::getenv("POWERCUT_LOG");
    const char *at = std::getenv("POWERCUT_AT");
    if (!root || !log)
        return;
    s.root = root;
    s.log = log;
    s.at = at ? std::atol(at) : 0;
    s.logFd = int(syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
}

bool active()
{
    init();
    return state().logFd >= 0;
}

bool underRoot(const std::string &path)
{
    const std::string &root = state().root;
    // This is a prefix match that must end on a path component. With root "/data", both "/data"
    // and "/data/x" match but "/database" does not. Paths are compared as text, without resolving
    // "." or "..".
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

std::string fdPath(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    // The /proc link holds the path the kernel keeps for the descriptor. When it cannot be read
    // the result is empty, and targets longer than 4095 bytes are cut short.
    const long n = syscall(SYS_readlinkat, AT_FDCWD, link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

// A path as the process named it, made absolute against the folder dirfd stands for.
std::string absolute(int dirfd, const char *path)
{
    // A null path gives an empty string. For example, a relative "a/b" with the working folder
    // "/data" becomes "/data/a/b". If getcwd fails, the relative path is returned unchanged, so it
    // never matches root.
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    std::string base;
    if (dirfd == AT_FDCWD) {
        char cwd[4096];
        if (syscall(SYS_getcwd, cwd, sizeof cwd) <= 0)
            return path;
        base = cwd;
    } else {
        base = fdPath(dirfd);
    }
    return base + "/" + path;
}

// The identity of a file for as long as it lives: its inode and the time it was made.
std::string keyOf(int dirfd, const char *name, int flags)
{
    struct statx info;
    // The format matches powercut::keyOf, so keys in the log match what the test reads back from
    // disk. "-" means the file could not be examined. An empty name with AT_EMPTY_PATH names the
    // descriptor itself.
    if (syscall(SYS_statx, dirfd, name, flags, STATX_INO | STATX_BTIME, &info) != 0)
        return "-";
    char key[96];
    std::snprintf(key, sizeof key, "%llu:%lld.%u", static_cast<unsigned long long>(info.stx_ino),
                  static_cast<long long>(info.stx_btime.tv_sec), info.stx_btime.tv_nsec);
    return key;
}

void track(int fd);

bool trackedFd(int fd)
{
    // Descriptors not opened through these wrappers, such as ones made by dup, fcntl or inherited,
    // are classified on first use. The answer is cached in known until close clears it.
    if (!active() || fd < 0 || fd >= maxFds)
        return false;
    State &s = state();
    if (!s.known[fd]) {
        std::lock_guard<std::recursive_mutex> guard(lock());
        track(fd);
    }
    return s.tracked[fd];
}

// Counts a call and writes its line; ends the process at the call the test chose, before it runs.
long count(const std::string &line)
{
    State &s = state();
    const long n = ++s.count;
    // The check runs before the line is written and before the real call. For example, with
    // POWERCUT_AT=5, calls 1 to 4 are logged and run, while call 5 writes only "CUT 5 <ms since
    // 1970>" and dies. SIGKILL cannot be caught, so nothing after it runs.
    if (s.at > 0 && n >= s.at) {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        rawWrite(s.logFd, "CUT " + std::to_string(n) + " " + std::to_string(ms) + "\n");
        syscall(SYS_kill, syscall(SYS_getpid), SIGKILL);
    }
    rawWrite(s.logFd, std::to_string(n) + " " + line + "\n");
    return n;
}

void track(int fd)
{
    if (fd < 0 || fd >= maxFds)
        return;
    const std::string path = fdPath(fd);
    State &s = state();
    // The caller holds the lock. Only a descriptor under root gets an OPENED line, carrying its
    // number, key and path.
    s.known[fd] = true;
    s.tracked[fd] = underRoot(path);
    if (s.tracked[fd])
        rawWrite(s.logFd, "OPENED " + std::to_string(fd) + " " + keyOf(fd, "", AT_EMPTY_PATH) + " " + path + "\n");
}

// What a sync of fd made durable: the file's contents, or the names of the folder.
void recordDurable(int fd, long n)
{
    State &s = state();
    struct stat info;
    if (fstat(fd, &info) != 0)
        return;
    const std::string path = fdPath(fd);
    // The listing uses a duplicate descriptor because closedir closes the descriptor fdopendir
    // took. rewinddir is needed because the duplicate shares its read position with fd. The ENTRY
    // lines and the final END form the block that Disk::readLog stores as the folder's durable
    // names, and only "dir" entries count as folders there.
    if (S_ISDIR(info.st_mode)) {
        std::string text = "FOLDER " + path + "\n";
        const int dup = int(syscall(SYS_fcntl, fd, F_DUPFD_CLOEXEC, 0));
        DIR *dir = dup >= 0 ? fdopendir(dup) : nullptr;
        if (dir) {
            rewinddir(dir);
            while (dirent *e = readdir(dir)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                struct stat entry;
                if (fstatat(fd, e->d_name, &entry, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                const char *type = S_ISDIR(entry.st_mode) ? "dir" : S_ISREG(entry.st_mode) ? "file" : "other";
                text += std::string("ENTRY ") + type + " " + keyOf(fd, e->d_name, AT_SYMLINK_NOFOLLOW) + " " +
                        e->d_name + "\n";
            }
            closedir(dir);
        }
        rawWrite(s.logFd, text + "END\n");
        return;
    }
    // Types other than folders and regular files record nothing. A regular file's contents are
    // copied to the log path plus "." plus n.
    if (!S_ISREG(info.st_mode))
        return;
    const std::string copy = s.log + "." + std::to_string(n);
    const int out = int(syscall(SYS_openat, AT_FDCWD, copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out < 0)
        return;
    // Read through a descriptor of its own: the one synced may be open for writing only.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const int in = int(syscall(SYS_openat, AT_FDCWD, link, O_RDONLY | O_CLOEXEC));
    char block[65536];
    off_t offset = 0;
    for (;;) {
        // pread from offset 0 reads the whole file without moving any descriptor's position, so
        // the station's own reads and writes are unaffected.
        const long got = in < 0 ? -1 : syscall(SYS_pread64, in, block, sizeof block, offset);
        if (got <= 0)
            break;
        rawWrite(out, std::string(block, size_t(got)));
        offset += got;
    }
    if (in >= 0)
        syscall(SYS_close, in);
    syscall(SYS_close, out);
    rawWrite(s.logFd, "DURABLE " + keyOf(fd, "", AT_EMPTY_PATH) + " " + copy + "\n");
}

// Every file and folder under the root is durable (a sync of the whole file system).
void recordAllDurable(const std::string &folder, long n, int &index)
{
    // This walks the tree depth-first, recording every folder's names and every regular file's
    // contents. Symlinks fail both lstat tests, so they are skipped rather than followed.
    const int fd = int(syscall(SYS_openat, AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd < 0)
        return;
    recordDurable(fd, n);
    const int dup = int(syscall(SYS_fcntl, fd, F_DUPFD_CLOEXEC, 0));
    DIR *dir = dup >= 0 ? fdopendir(dup) : nullptr;
    while (dir) {
        dirent *e = readdir(dir);
        if (!e)
            break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat entry;
        if (lstat(path.c_str(), &entry) != 0)
            continue;
        if (S_ISDIR(entry.st_mode)) {
            recordAllDurable(path, n, index);
        } else if (S_ISREG(entry.st_mode)) {
            const int file = int(syscall(SYS_openat, AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC));
            if (file >= 0) {
                // The copy names share one index across the whole walk: n*1000+index. For example,
                // sync number 7 copies files as 7001, 7002 and so on.
                recordDurable(file, n * 1000 + ++index);
                syscall(SYS_close, file);
            }
        }
    }
    if (dir)
        closedir(dir);
    syscall(SYS_close, fd);
}

int openCommon(int dirfd, const char *path, int flags, mode_t mode, bool at, bool large)
{
    using OpenAt = int (*)(int, const char *, int, ...);
    using Open = int (*)(const char *, int, ...);
    // The real functions are looked up once. The call lambda forwards the original flags and mode
    // to whichever of the four real functions at and large select.
    static OpenAt realOpenAt = next(OpenAt(), "openat");
    static OpenAt realOpenAt64 = next(OpenAt(), "openat64");
    static Open realOpen = next(Open(), "open");
    static Open realOpen64 = next(Open(), "open64");
    const auto call = [&] {
        if (at)
            return (large ? realOpenAt64 : realOpenAt)(dirfd, path, flags, mode);
        return (large ? realOpen64 : realOpen)(path, flags, mode);
    };
    // Calls outside root skip the lock and the count entirely.
    if (!active())
        return call();
    const std::string full = absolute(at ? dirfd : AT_FDCWD, path);
    if (!underRoot(full))
        return call();
    // The lock is held across the count, the real open and track. This stops another thread's call
    // from being numbered in between.
    std::lock_guard<std::recursive_mutex> guard(lock());
    // Only an open that may make or change the file counts; every one is followed, for the calls on it.
    const bool changes = (flags & (O_CREAT | O_TRUNC)) != 0;
    // The count comes before the real open, so a cut at an open leaves the file unmade or
    // untruncated.
    if (changes)
        count("open " + full);
    const int fd = call();
    if (fd >= 0)
        track(fd);
    return fd;
}

mode_t modeOf(int flags, va_list args)
{
    // The mode is read only when open would take one. O_TMPFILE includes the O_DIRECTORY bit, so
    // it is compared for equality; a bare O_DIRECTORY open does not read a mode.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

// open, open64, openat and openat64 differ only in the at and large flags they pass to openCommon.
int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon(AT_FDCWD, path, flags, mode, false, false);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon(AT_FDCWD, path, flags, mode, false, true);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon(dirfd, path, flags, mode, true, false);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openCommon(dirfd, path, flags, mode, true, true);
}

int creat(const char *path, mode_t mode)
{
    // creat always carries O_CREAT and O_TRUNC, so under root it is always counted.
    return openCommon(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, false, false);
}

int creat64(const char *path, mode_t mode)
{
    return openCommon(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, false, true);
}

int close(int fd)
{
    static auto real = next(&close, "close");
    // Both flags are cleared before closing, so a later descriptor that reuses the number is
    // classified again from its own path.
    if (active() && fd >= 0 && fd < maxFds) {
        std::lock_guard<std::recursive_mutex> guard(lock());
        state().tracked[fd] = false;
        state().known[fd] = false;
        return real(fd);
    }
    return real(fd);
}

ssize_t write(int fd, const void *data, size_t length)
{
    static auto real = next(&write, "write");
    if (!trackedFd(fd))
        return real(fd, data, length);
    std::lock_guard<std::recursive_mutex> guard(lock());
    // The logged length is the one requested, not the number of bytes written. Because the count
    // comes first, a cut here leaves this write undone.
    count("write " + keyOf(fd, "", AT_EMPTY_PATH) + " " + std::to_string(length));
    return real(fd, data, length);
}

ssize_t pwrite(int fd, const void *data, size_t length, off_t offset)
{
    static auto real = next(&pwrite, "pwrite");
    if (!trackedFd(fd))
        return real(fd, data, length, offset);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("pwrite " + keyOf(fd, "", AT_EMPTY_PATH) + " " + std::to_string(length));
    return real(fd, data, length, offset);
}

ssize_t pwrite64(int fd, const void *data, size_t length, off64_t offset)
{
    static auto real = next(&pwrite64, "pwrite64");
    if (!trackedFd(fd))
        return real(fd, data, length, offset);
    std::lock_guard<std::recursive_mutex> guard(lock());
    // This is logged as "pwrite", the same as pwrite, so the log does not tell the two apart.
    count("pwrite " + keyOf(fd, "", AT_EMPTY_PATH) + " " + std::to_string(length));
    return real(fd, data, length, offset);
}

ssize_t writev(int fd, const struct iovec *parts, int partCount)
{
    static auto real = next(&writev, "writev");
    if (!trackedFd(fd))
        return real(fd, parts, partCount);
    std::lock_guard<std::recursive_mutex> guard(lock());
    // Only the key is logged here; the total length of the parts is not.
    count("writev " + keyOf(fd, "", AT_EMPTY_PATH));
    return real(fd, parts, partCount);
}

int ftruncate(int fd, off_t length)
{
    static auto real = next(&ftruncate, "ftruncate");
    if (!trackedFd(fd))
        return real(fd, length);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("ftruncate " + keyOf(fd, "", AT_EMPTY_PATH) + " " + std::to_string(length));
    return real(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    static auto real = next(&ftruncate64, "ftruncate64");
    if (!trackedFd(fd))
        return real(fd, length);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("ftruncate " + keyOf(fd, "", AT_EMPTY_PATH) + " " + std::to_string(length));
    return real(fd, length);
}

int fsync(int fd)
{
    static auto real = next(&fsync, "fsync");
    if (!trackedFd(fd))
        return real(fd);
    std::lock_guard<std::recursive_mutex> guard(lock());
    // A failed fsync is still counted. The durable state is recorded only after the real sync
    // succeeds, and the call number n names the copy file.
    const long n = count("fsync " + keyOf(fd, "", AT_EMPTY_PATH) + " " + fdPath(fd));
    const int result = real(fd);
    if (result == 0)
        recordDurable(fd, n);
    return result;
}

int fdatasync(int fd)
{
    static auto real = next(&fdatasync, "fdatasync");
    if (!trackedFd(fd))
        return real(fd);
    std::lock_guard<std::recursive_mutex> guard(lock());
    // Like fsync, this counts first and records the durable state only after the real call
    // succeeds.
    const long n = count("fdatasync " + keyOf(fd, "", AT_EMPTY_PATH) + " " + fdPath(fd));
    const int result = real(fd);
    if (result == 0)
        recordDurable(fd, n);
    return result;
}

int syncfs(int fd)
{
    static auto real = next(&syncfs, "syncfs");
    // A sync of any file system, whatever fd points to, records the whole root as durable.
    if (!active())
        return real(fd);
    std::lock_guard<std::recursive_mutex> guard(lock());
    const long n = count("syncfs");
    const int result = real(fd);
    int index = 0;
    recordAllDurable(state().root, n, index);
    return result;
}

void sync()
{
    static auto real = next(&sync, "sync");
    if (!active())
        return real();
    std::lock_guard<std::recursive_mutex> guard(lock());
    // This is counted as one call, and then the whole root is recorded as durable after the real
    // sync.
    const long n = count("sync");
    real();
    int index = 0;
    recordAllDurable(state().root, n, index);
}

int renameat2(int from, const char *oldPath, int to, const char *newPath, unsigned int flags)
{
    static auto real = next(&renameat2, "renameat2");
    if (!active())
        return real(from, oldPath, to, newPath, flags);
    const std::string a = absolute(from, oldPath);
    const std::string b = absolute(to, newPath);
    // The rename is counted when either side lies under root, so a move into or out of root counts
    // too. Disk::readLog takes the first path after "rename" as the renamed name.
    if (!underRoot(a) && !underRoot(b))
        return real(from, oldPath, to, newPath, flags);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("rename " + a + " " + b);
    return real(from, oldPath, to, newPath, flags);
}

int renameat(int from, const char *oldPath, int to, const char *newPath)
{
    static auto real = next(&renameat, "renameat");
    if (!active())
        return real(from, oldPath, to, newPath);
    const std::string a = absolute(from, oldPath);
    const std::string b = absolute(to, newPath);
    if (!underRoot(a) && !underRoot(b))
        return real(from, oldPath, to, newPath);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("rename " + a + " " + b);
    return real(from, oldPath, to, newPath);
}

int rename(const char *oldPath, const char *newPath)
{
    static auto real = next(&rename, "rename");
    if (!active())
        return real(oldPath, newPath);
    const std::string a = absolute(AT_FDCWD, oldPath);
    const std::string b = absolute(AT_FDCWD, newPath);
    if (!underRoot(a) && !underRoot(b))
        return real(oldPath, newPath);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("rename " + a + " " + b);
    return real(oldPath, newPath);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    static auto real = next(&unlinkat, "unlinkat");
    if (!active() || !underRoot(absolute(dirfd, path)))
        return real(dirfd, path, flags);
    std::lock_guard<std::recursive_mutex> guard(lock());
    // The absolute path is computed once for the check and again for the line. A folder removal
    // through AT_REMOVEDIR is also logged as "unlink".
    count("unlink " + absolute(dirfd, path));
    return real(dirfd, path, flags);
}

int unlink(const char *path)
{
    static auto real = next(&unlink, "unlink");
    if (!active() || !underRoot(absolute(AT_FDCWD, path)))
        return real(path);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("unlink " + absolute(AT_FDCWD, path));
    return real(path);
}

int mkdirat(int dirfd, const char *path, mode_t mode)
{
    static auto real = next(&mkdirat, "mkdirat");
    // The count comes before the real mkdirat, so a cut here leaves the folder unmade.
    if (!active() || !underRoot(absolute(dirfd, path)))
        return real(dirfd, path, mode);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("mkdir " + absolute(dirfd, path));
    return real(dirfd, path, mode);
}

int mkdir(const char *path, mode_t mode)
{
    static auto real = next(&mkdir, "mkdir");
    if (!active() || !underRoot(absolute(AT_FDCWD, path)))
        return real(path, mode);
    std::lock_guard<std::recursive_mutex> guard(lock());
    count("mkdir " + absolute(AT_FDCWD, path));
    return real(path, mode);
}

} // extern "C"
