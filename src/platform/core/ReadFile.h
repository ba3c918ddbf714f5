#pragma once
// A whole file read into memory in one call.
#include <filesystem>
#include <string>

namespace gr {

/// The bytes of `path` in `out`. False, with `out` empty, when the file cannot be opened or read
/// to its end. Any thread.
bool readWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace gr
