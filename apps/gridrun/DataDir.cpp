/*
 * Picks the game data folder and explains what is wrong with one. A folder given by option is
 * returned unchecked.
 */
#include "DataDir.h"

#include <string>

namespace gr::app {

std::filesystem::path findDataDir(const std::string& fromOption) {
    namespace fs = std::filesystem;
    if (!fromOption.empty()) return fs::path(fromOption);
#ifdef __EMSCRIPTEN__
    return fs::path("/data");  // where the page's preloaded package puts it
#endif
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/g/bin/gridrun this tries /opt/g/bin/data, then /opt/g/data. A folder counts
        // only if it holds build-order.json, so an unrelated "data" folder is passed over.
        for (fs::path dir : {exe.parent_path() / "data", exe.parent_path().parent_path() / "data"})
            if (fs::exists(dir / "build-order.json", ec)) return dir;
    }
#ifdef GRIDRUN_DATA_DIR
    return fs::path(GRIDRUN_DATA_DIR);
#else
    return fs::path("data");
#endif
}

std::string dataDirProblem(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // Passing ec makes the filesystem calls report errors through it instead of throwing.
    std::error_code ec;
    const std::string name = "data folder " + dir.string();
    if (!fs::exists(dir, ec)) return name + " does not exist";
    if (!fs::is_directory(dir, ec)) return name + " is not a folder";
    if (!fs::exists(dir / "build-order.json", ec)) return name + " holds no build-order.json";
    return {};
}

}  // namespace gr::app
