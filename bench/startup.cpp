// Start-up: from launching the game to its first presented frame (the first scene of the build
// order, the main menu), each run a new process. The game itself is untouched: a preloaded shim
// (bench/probe/first_present.c) notes the time of the first SDL_RenderPresent and ends the process.
// Needs a display (bench/run runs it under Xvfb).
//   GRIDRUN_BENCH_BINARY  the gridrun executable
//   GRIDRUN_BENCH_PROBE   the built shim (libfirstpresent.so)
//   GRIDRUN_BENCH_ARGS    extra arguments for the game, separated by spaces
//   GRIDRUN_BENCH_DROP_CACHES=1  drop the page cache before each run (root, where allowed)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "BenchSupport.h"

namespace {

using namespace gr::bench;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool dropCaches() {
    ::sync();
    int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY);
    if (fd < 0) return false;
    bool ok = ::write(fd, "3\n", 2) == 2;
    ::close(fd);
    return ok;
}

/// One launch; seconds to the first present, or a negative value with `error` set.
double launchOnce(const std::string& binary, const std::string& probe, const std::vector<std::string>& args,
                  std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) {
        error = "pipe failed";
        return -1;
    }
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::string fdText = std::to_string(fds[1]);

    double t0 = wallNow();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv("LD_PRELOAD", probe.c_str(), 1);
        ::setenv("GRIDRUN_PROBE_FD", fdText.c_str(), 1);
        ::setenv("GRIDRUN_PROBE_FRAMES", "1", 1);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(binary.c_str(), cargv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        error = "fork failed";
        return -1;
    }
    int64_t ns = 0;
    pollfd p{fds[0], POLLIN, 0};
    bool got = ::poll(&p, 1, 20000) == 1 && ::read(fds[0], &ns, sizeof ns) == static_cast<ssize_t>(sizeof ns);
    ::close(fds[0]);
    if (!got) ::kill(pid, SIGKILL);  // never presented: stop the one process this run started
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!got) {
        error = "the game exited or hung before its first frame (status " + std::to_string(status) + ")";
        return -1;
    }
    return ns * 1e-9 - t0;
}

void startup(benchmark::State& state) {
    std::string binary = env("GRIDRUN_BENCH_BINARY"), probe = env("GRIDRUN_BENCH_PROBE");
    if (binary.empty() || probe.empty()) {
        state.SkipWithError("set GRIDRUN_BENCH_BINARY and GRIDRUN_BENCH_PROBE (bench/run does)");
        return;
    }
    std::vector<std::string> args;
    std::istringstream in(env("GRIDRUN_BENCH_ARGS"));
    for (std::string a; in >> a;) args.push_back(a);
    bool drop = env("GRIDRUN_BENCH_DROP_CACHES") == "1";
    bool dropped = true;
    for (auto _ : state) {
        if (drop) dropped = dropCaches() && dropped;
        std::string error;
        double s = launchOnce(binary, probe, args, error);
        if (s < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(s);
    }
    state.SetLabel(drop && dropped ? "page cache dropped" : "page cache warm");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("startup/first_present", startup)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(20);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
