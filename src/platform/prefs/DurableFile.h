#pragma once
// Small POSIX file helpers for the preferences store: whole-file reads, crash-safe replacement of a
// file with a kept backup, and moving a damaged file out of the way. No exceptions; every failure
// comes back as a message that names the file and the system's reason.
//
// This file is the store's only door to the file system: a port with another kind of storage
// replaces it as a whole, and tests swap the system calls a save makes (see SystemCalls).

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace gr::prefs_io {

/// Result of readWhole: the bytes, or an error message naming the file.
struct ReadResult {
    bool exists = false;               ///< false: the file is simply not there (not an error)
    std::optional<std::string> bytes;  ///< set when the file was read completely
    std::string error;                 ///< set when it exists but could not be read
};

/// Reads the whole file, refusing one of more than `maxBytes` (the file is left as it is). Called
/// by the store when it loads; any thread, no shared state.
ReadResult readWhole(const std::filesystem::path& file, std::size_t maxBytes);

/// Follows symbolic links from `path` (a link's relative target counts from the link's folder)
/// to the name that is not a link, whether or not that name exists. A loop of links, or a link
/// that cannot be read, ends the walk at the link.
std::filesystem::path followLinks(const std::filesystem::path& path);

/// Empty when `path` is a regular file or absent; else what it is, e.g. "is a directory",
/// "is a character device". Links are followed.
std::string whyNotAFile(const std::filesystem::path& path);

/// Replaces `file` by `bytes` so that a crash at any moment leaves either the old or the new
/// complete file: writes `<file>.tmp`, fsyncs it, renames it over `file`, fsyncs the folder.
/// When `backupOld` is set and `file` exists, the old file is first kept as `backup` (by a hard
/// link, or a synced copy where links are not supported), itself replaced atomically; a backup
/// name taken by something other than a file skips the backup instead of failing the save.
/// Two processes saving the same file take turns through an advisory lock on the folder; when one
/// cannot get it in time, or a temporary name is blocked, it writes through names of its own
/// (`<file>.tmp-<pid>`). Creates missing folders. Returns an empty string on success, else the
/// reason.
std::string replaceDurably(const std::filesystem::path& file, const std::string& bytes, bool backupOld,
                           const std::filesystem::path& backup);

/// Renames the regular file `file` to the first free `<file>.corrupt-<n>` (n from 1) and syncs the
/// folder. Anything that is not a regular file is never moved. Returns the new path, or nullopt
/// with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string& error);

/// Every system call by which a save changes the disk, and the open of every read. Tests replace them to make any one of them
/// fail (a full disk, an I/O error, a short write) and check what the save left behind.
struct SystemCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* bytes, size_t count)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* from, const char* to)> link;
    std::function<int(const char* path)> unlink;
    std::function<int(const char* path, mode_t mode)> mkdir;
};

/// The calls of the operating system.
SystemCalls realSystemCalls();
/// Makes every later save use `calls`. Main thread, while no save runs; tests only.
void useSystemCalls(SystemCalls calls);

}  // namespace gr::prefs_io
