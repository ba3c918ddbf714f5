/*
 * Starts the executables through the shell and turns what they leave behind into values a test can
 * check. solve builds the command line and hands it to runProgram, which collects the output and
 * exit code; solve then reads the report from a file, not from that output. Failures come back as
 * values: code -1 or a report without content.
 */
#include "SolverRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace gr::test {

namespace {
// Inside single quotes only the quote itself is special, so it closes the string, adds an escaped
// quote and reopens: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

Answer runProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string cmd = quoted(program);
    for (const auto& a : args) cmd += " " + quoted(a);
    cmd += " 2>&1";
    Answer a;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return a;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) a.output.append(buf, n);
    // Reading to the end comes first, because a program facing a full pipe would block and never
    // exit.
    int status = ::pclose(p);
    a.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return a;
}

Solved solve(const std::filesystem::path& data, const std::string& level, std::vector<std::string> extra,
             const std::filesystem::path& work) {
    const auto reportFile = work / (level + "-report.json");
    // Removes an earlier report for this level, so a run that writes none cannot pass off the old
    // one as its own.
    std::filesystem::remove(reportFile);
    std::vector<std::string> args = {level, "--data", data.string(), "--out", reportFile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Solved s;
    s.answer = runProgram(GRIDRUN_SOLVE_BINARY, args);
    std::ifstream in(reportFile);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, a damaged report gives a discarded value instead of throwing.
        s.report = nlohmann::json::parse(text.str(), nullptr, false);
    }
    return s;
}

}  // namespace gr::test
