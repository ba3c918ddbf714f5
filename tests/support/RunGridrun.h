#pragma once
// Runs the game's own executables as a player or a script would, for tests that check their
// command lines.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace gr::test {

struct GridrunExit {
    int code = -1;    ///< the exit code, -1 when it did not exit normally
    std::string out;  ///< standard output and standard error together
};

/// Runs a shell command line and waits for it, standard error read with standard output.
inline GridrunExit runCommandLine(const std::string& commandLine) {
    GridrunExit r;
    FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// `s` as one word of a shell command line, whatever it holds.
inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// `program` with `args`, each passed as one word.
inline GridrunExit runProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string cmd = shellQuoted(program);
    for (const auto& a : args) cmd += " " + shellQuoted(a);
    return runCommandLine(cmd);
}

/// `gridrun ARGS`, with the executable this test was built beside; `before` goes in front of it
/// on the command line (an `env` or `timeout` wrapper).
inline GridrunExit runGridrun(const std::string& args, const std::string& before = "") {
    return runCommandLine(before + std::string(GRIDRUN_BINARY) + " " + args);
}

}  // namespace gr::test
