#include "platform/core/ReadFile.h"

#include <fstream>

namespace gr {

bool readWholeFile(const std::filesystem::path& path, std::string& out) {
    out.clear();
    // Only regular files: a stream opened on a folder reports a nonsense size.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(out.data(), static_cast<std::streamsize>(size))) {
        out.clear();  // it shrank while being read
        return false;
    }
    return true;
}

}  // namespace gr
