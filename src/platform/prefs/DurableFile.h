#pragma once
// Small POSIX file helpers for the preferences store: whole-file reads, crash-safe replacement of a
// file with a kept backup, and moving a damaged file out of the way. No exceptions; every failure
// comes back as a message that names the file and the system's reason.

#include <filesystem>
#include <optional>
#include <string>

namespace gr::prefs_io {

/// Result of readWhole: the bytes, or an error message naming the file.
struct ReadResult {
    bool exists = false;               ///< false: the file is simply not there (not an error)
    std::optional<std::string> bytes;  ///< set when the file was read completely
    std::string error;                 ///< set when it exists but could not be read
};

/// Reads the whole file. Called by the store when it loads; any thread, no shared state.
ReadResult readWhole(const std::filesystem::path& file);

/// Replaces `file` by `bytes` so that a crash at any moment leaves either the old or the new
/// complete file: writes `<file>.tmp`, fsyncs it, renames it over `file`, fsyncs the folder.
/// When `backupOld` is set and `file` exists, the old file is first kept as `backup` (by a hard
/// link, or a synced copy where links are not supported), itself replaced atomically.
/// Creates missing folders. Returns an empty string on success, else the reason.
std::string replaceDurably(const std::filesystem::path& file, const std::string& bytes, bool backupOld,
                           const std::filesystem::path& backup);

/// Renames `file` to the first free `<file>.corrupt-<n>` (n from 1) and syncs the folder.
/// Returns the new path, or nullopt with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string& error);

}  // namespace gr::prefs_io
