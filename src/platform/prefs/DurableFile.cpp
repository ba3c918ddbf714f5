#include "platform/prefs/DurableFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/prefs/BrowserStorage.h"

namespace gr::prefs_io {
namespace fs = std::filesystem;

namespace {

SystemCalls& calls() {
    static SystemCalls c = realSystemCalls();
    return c;
}

std::string reason(int err) {
    return std::generic_category().message(err);
}

std::string failure(const char* what, const fs::path& p, int err) {
    return std::string(what) + " " + p.string() + ": " + reason(err);
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// The name a save uses when the shared one is taken: unique to this process, so two copies of
// the game never write into each other's temporary file.
fs::path privateName(const fs::path& shared) {
    return withSuffix(shared, "-" + std::to_string(::getpid()));
}

fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool entryExists(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// A name a save may replace: absent, a regular file, or a link (the rename replaces the link).
bool replaceable(const fs::path& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

// A rename is only durable once the folder entry itself is on disk.
std::string syncFolder(const fs::path& dir) {
    int fd = calls().open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return failure("cannot open folder", dir, errno);
    int rc = calls().fsync(fd);
    int err = errno;
    calls().close(fd);
    // Some file systems cannot sync a folder and say so with EINVAL; there is nothing more to do.
    if (rc != 0 && err != EINVAL) return failure("cannot sync folder", dir, err);
    persistBrowserStorage();
    return {};
}

bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = calls().write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress and no reason: never spin on it
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Opens `path` for a fresh write. A link at the name is never followed: the write must not land in
// whatever file the link names.
int openForWrite(const fs::path& path, bool mustBeNew) {
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | (mustBeNew ? O_EXCL : 0);
    return calls().open(path.c_str(), flags, 0644);
}

// Writes `bytes` to the open `fd` for `path` and makes it durable. On failure the partial file is
// removed.
std::string writeSynced(int fd, const fs::path& path, const std::string& bytes) {
    if (!writeAll(fd, bytes)) {
        int err = errno;
        calls().close(fd);
        calls().unlink(path.c_str());
        return failure("cannot write", path, err);
    }
    if (calls().fsync(fd) != 0) {
        int err = errno;
        calls().close(fd);
        calls().unlink(path.c_str());
        return failure("cannot sync", path, err);
    }
    if (calls().close(fd) != 0) {
        int err = errno;
        calls().unlink(path.c_str());
        return failure("cannot close", path, err);
    }
    return {};
}

// Creates `shared` (or, when it is blocked or another process may be using it, this process's own
// name beside it) and writes `bytes` into it durably. Returns the name used, or nullopt and `error`.
std::optional<fs::path> writeTemporary(const fs::path& shared, bool sharedIsOurs, const std::string& bytes,
                                       std::string& error) {
    fs::path path = shared;
    int fd = sharedIsOurs ? openForWrite(path, false) : -1;
    if (fd < 0) {
        // A folder or a link at the shared name, or another copy of the game saving right now.
        path = privateName(shared);
        calls().unlink(path.c_str());  // a leftover of an earlier process with our number
        fd = openForWrite(path, true);
        if (fd < 0) {
            error = failure("cannot create", path, errno);
            return std::nullopt;
        }
    }
    if (std::string e = writeSynced(fd, path, bytes); !e.empty()) {
        error = e;
        return std::nullopt;
    }
    return path;
}

// Creates the folder and any missing parents, syncing each parent so the new entries persist.
std::string makeFolders(const fs::path& dir) {
    std::vector<fs::path> missing;
    for (fs::path p = dir; !p.empty() && !entryExists(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (calls().mkdir(it->c_str(), 0755) != 0 && errno != EEXIST)
            return failure("cannot create folder", *it, errno);
        if (std::string err = syncFolder(folderOf(*it)); !err.empty()) return err;
    }
    return {};
}

// Saves of two running copies of the game take turns on the folder, so that they never share a
// temporary file. Advisory only, and bounded: a copy that hangs mid-save cannot stop the other one,
// which then saves through names of its own.
class FolderTurn {
public:
    explicit FolderTurn(const fs::path& dir) {
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        held_ = true;
    }
    ~FolderTurn() {
        if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Makes `backup` a complete copy of `file`, replacing any older backup in one rename.
std::string keepBackup(const fs::path& file, const fs::path& backup, bool sharedNamesAreOurs) {
    fs::path staged = withSuffix(backup, ".tmp");
    if (!sharedNamesAreOurs || (calls().unlink(staged.c_str()) != 0 && errno != ENOENT)) {
        staged = privateName(staged);
        if (calls().unlink(staged.c_str()) != 0 && errno != ENOENT) return failure("cannot remove", staged, errno);
    }
    if (calls().link(file.c_str(), staged.c_str()) != 0) {
        int err = errno;
        // Storage without hard links (some removable or FUSE file systems): fall back to a synced copy.
        if (err != EPERM && err != EXDEV && err != ENOTSUP && err != EOPNOTSUPP && err != EMLINK &&
            err != ENOSYS)
            return failure("cannot link backup", staged, err);
        ReadResult old = readWhole(file, SIZE_MAX);
        if (!old.bytes) return old.error.empty() ? failure("cannot read", file, ENOENT) : old.error;
        int fd = openForWrite(staged, true);
        if (fd < 0) return failure("cannot create", staged, errno);
        if (std::string e = writeSynced(fd, staged, *old.bytes); !e.empty()) return e;
    }
    if (calls().rename(staged.c_str(), backup.c_str()) != 0) {
        int err = errno;
        calls().unlink(staged.c_str());
        return failure("cannot rename backup", backup, err);
    }
    // When the backup already was the same file (a save cut short after this step), rename leaves
    // the staged link in place; drop it so the folder stays tidy.
    calls().unlink(staged.c_str());
    return {};
}

}  // namespace

SystemCalls realSystemCalls() {
    SystemCalls c;
    c.open = [](const char* p, int flags, mode_t mode) { return ::open(p, flags, mode); };
    c.write = [](int fd, const void* b, size_t n) { return ::write(fd, b, n); };
    c.fsync = [](int fd) { return ::fsync(fd); };
    c.close = [](int fd) { return ::close(fd); };
    c.rename = [](const char* a, const char* b) { return ::rename(a, b); };
    c.link = [](const char* a, const char* b) { return ::link(a, b); };
    c.unlink = [](const char* p) { return ::unlink(p); };
    c.mkdir = [](const char* p, mode_t mode) { return ::mkdir(p, mode); };
    return c;
}

void useSystemCalls(SystemCalls c) {
    calls() = std::move(c);
}

ReadResult readWhole(const fs::path& file, std::size_t maxBytes) {
    ReadResult out;
    // O_NONBLOCK so that a pipe or device put in the file's place cannot hang the game at start.
    int fd = calls().open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return out;
        out.exists = true;
        out.error = failure("cannot open", file, errno);
        return out;
    }
    out.exists = true;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        out.error = failure("cannot read", file, errno);
        ::close(fd);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        out.error = S_ISDIR(st.st_mode) ? failure("cannot read", file, EISDIR)
                                        : "cannot read " + file.string() + ": not a regular file";
        return out;
    }
    const std::string tooLarge =
        "cannot read " + file.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        out.error = tooLarge;
        return out;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = failure("cannot read", file, errno);
            ::close(fd);
            return out;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {  // it grew while we read
            ::close(fd);
            out.error = tooLarge;
            return out;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    out.bytes = std::move(bytes);
    return out;
}

fs::path followLinks(const fs::path& path) {
    fs::path at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> target(PATH_MAX + 1);
        ssize_t n = ::readlink(at.c_str(), target.data(), target.size() - 1);
        if (n <= 0) return at;
        fs::path next(std::string(target.data(), static_cast<size_t>(n)));
        at = next.is_absolute() ? next : folderOf(at) / next;
    }
    return path;  // a loop: the store then finds a link it cannot use and says so
}

std::string whyNotAFile(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return "cannot be examined (" + reason(errno) + ")";
    }
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (S_ISCHR(st.st_mode)) return "is a character device";
    if (S_ISBLK(st.st_mode)) return "is a block device";
    if (S_ISFIFO(st.st_mode)) return "is a FIFO";
    if (S_ISSOCK(st.st_mode)) return "is a socket";
    return "is not a regular file";
}

std::string replaceDurably(const fs::path& file, const std::string& bytes, bool backupOld,
                           const fs::path& backup) {
    const fs::path dir = folderOf(file);
    if (std::string err = makeFolders(dir); !err.empty()) return err;

    FolderTurn turn(dir);
    std::string err;
    std::optional<fs::path> temp = writeTemporary(withSuffix(file, ".tmp"), turn.held(), bytes, err);
    if (!temp) return err;

    // A folder (or the like) at the backup's name costs the backup, never the save itself.
    if (backupOld && entryExists(file) && replaceable(backup)) {
        if (std::string e = keepBackup(file, backup, turn.held()); !e.empty()) {
            calls().unlink(temp->c_str());
            return e;
        }
    }
    if (calls().rename(temp->c_str(), file.c_str()) != 0) {
        int e = errno;
        calls().unlink(temp->c_str());
        return failure("cannot rename over", file, e);
    }
    return syncFolder(dir);
}

std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Only a damaged file of ours is ever moved: never a folder, a device or a link.
        error = "cannot move aside " + file.string() + ": not a regular file";
        return std::nullopt;
    }
    for (int n = 1; n <= 100000; ++n) {
        fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(n));
        if (entryExists(aside)) continue;
        if (calls().rename(file.c_str(), aside.c_str()) != 0) {
            error = failure("cannot move aside", file, errno);
            return std::nullopt;
        }
        // The file is out of the way now; a failed folder sync only leaves that rename less durable,
        // and the next save syncs the folder again.
        (void)syncFolder(folderOf(file));
        return aside;
    }
    error = "cannot move aside " + file.string() + ": too many earlier copies";
    return std::nullopt;
}

}  // namespace gr::prefs_io
