#pragma once
// A whole file read into memory in one call.
#include <filesystem>
#include <string>

namespace gr {

/// The bytes of `path` in `out`. False, with `out` empty, when it is not a regular file or cannot
/// be read to its end. Any thread.
bool readWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace gr
