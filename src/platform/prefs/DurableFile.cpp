#include "platform/prefs/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace gr::prefs_io {
namespace fs = std::filesystem;

namespace {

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

fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool entryExists(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// A rename is only durable once the folder entry itself is on disk.
std::string syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure("cannot open folder", dir, errno);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder and say so with EINVAL; there is nothing more to do.
    if (rc != 0 && err != EINVAL) return failure("cannot sync folder", dir, err);
    return {};
}

bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Writes `bytes` to a fresh `path` and makes it durable. On failure the partial file is removed.
std::string writeSynced(const fs::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failure("cannot create", path, errno);
    if (!writeAll(fd, bytes)) {
        int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return failure("cannot write", path, err);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return failure("cannot sync", path, err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(path.c_str());
        return failure("cannot close", path, err);
    }
    return {};
}

// Creates the folder and any missing parents, syncing each parent so the new entries persist.
std::string makeFolders(const fs::path& dir) {
    std::vector<fs::path> missing;
    for (fs::path p = dir; !p.empty() && !entryExists(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST)
            return failure("cannot create folder", *it, errno);
        if (std::string err = syncFolder(folderOf(*it)); !err.empty()) return err;
    }
    return {};
}

// Makes `backup` a complete copy of `file`, replacing any older backup in one rename.
std::string keepBackup(const fs::path& file, const fs::path& backup) {
    const fs::path staged = withSuffix(backup, ".tmp");
    if (::unlink(staged.c_str()) != 0 && errno != ENOENT) return failure("cannot remove", staged, errno);
    if (::link(file.c_str(), staged.c_str()) != 0) {
        int err = errno;
        // Storage without hard links (some removable or FUSE file systems): fall back to a synced copy.
        if (err != EPERM && err != EXDEV && err != ENOTSUP && err != EOPNOTSUPP && err != EMLINK &&
            err != ENOSYS)
            return failure("cannot link backup", staged, err);
        ReadResult old = readWhole(file);
        if (!old.bytes) return old.error.empty() ? failure("cannot read", file, ENOENT) : old.error;
        if (std::string e = writeSynced(staged, *old.bytes); !e.empty()) return e;
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        int err = errno;
        ::unlink(staged.c_str());
        return failure("cannot rename backup", backup, err);
    }
    // When the backup already was the same file (a save cut short after this step), rename leaves
    // the staged link in place; drop it so the folder stays tidy.
    ::unlink(staged.c_str());
    return {};
}

}  // namespace

ReadResult readWhole(const fs::path& file) {
    ReadResult out;
    // O_NONBLOCK so that a pipe or device put in the file's place cannot hang the game at start.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    std::string bytes;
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
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    out.bytes = std::move(bytes);
    return out;
}

std::string replaceDurably(const fs::path& file, const std::string& bytes, bool backupOld,
                           const fs::path& backup) {
    const fs::path dir = folderOf(file);
    if (std::string err = makeFolders(dir); !err.empty()) return err;

    const fs::path temp = withSuffix(file, ".tmp");
    if (std::string err = writeSynced(temp, bytes); !err.empty()) return err;

    if (backupOld && entryExists(file)) {
        if (std::string err = keepBackup(file, backup); !err.empty()) {
            ::unlink(temp.c_str());
            return err;
        }
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return failure("cannot rename over", file, err);
    }
    return syncFolder(dir);
}

std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    for (int n = 1; n <= 100000; ++n) {
        fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(n));
        if (entryExists(aside)) continue;
        if (::rename(file.c_str(), aside.c_str()) != 0) {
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
