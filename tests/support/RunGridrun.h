#pragma once
// Runs the game's own executable as a player or a script would, for tests that check its command line.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace gr::test {

struct GridrunExit {
    int code = -1;    ///< the exit code, -1 when it did not exit normally
    std::string out;  ///< standard output and standard error together
};

/// `gridrun ARGS`, with the executable this test was built beside; `before` goes in front of it
/// on the command line (an `env` or `timeout` wrapper).
inline GridrunExit runGridrun(const std::string& args, const std::string& before = "") {
    GridrunExit r;
    FILE* p = popen((before + std::string(GRIDRUN_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace gr::test
