/*
 * Runs each job in a forked child that sends its answer through a pipe, while the parent polls the
 * read ends. submit() adds an entry to running_, collect() gathers output and decides which
 * entries are over, and finish() reaps the process and calls its callback. Callbacks run inside
 * these calls in the parent, so submit() can deliver other jobs' results while it waits for a free
 * place.
 */
#include "solver/ForkPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gr::solver {

namespace {
bool writeAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

// At least one job, since a limit of 0 would leave full() true on an empty pool and submit()
// waiting forever.
ForkPool::ForkPool(int jobs, double timeout) : jobs_(jobs < 1 ? 1 : jobs), timeout_(timeout) {}

ForkPool::~ForkPool() {
    for (auto& r : running_) {
        ::kill(r.pid, SIGKILL);
        ::waitpid(r.pid, nullptr, 0);
        ::close(r.fd);
    }
}

void ForkPool::submit(Job job, Done done) {
    while (full()) collect();
    int fds[2];
    if (::pipe(fds) != 0) {
        done(false, std::string("pipe: ") + std::strerror(errno));
        return;
    }
    std::fflush(nullptr);  // nothing buffered may be written twice
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        done(false, std::string("fork: ") + std::strerror(errno));
        return;
    }
    if (pid == 0) {
        ::close(fds[0]);
        for (auto& r : running_) ::close(r.fd);
        const std::string answer = job();
        // _exit: the copy ends without running destructors meant for the parent's engine.
        ::_exit(writeAll(fds[1], answer) ? 0 : 3);
    }
    ::close(fds[1]);
    // The parent's write end has to be closed by now: read() reports the end of the answer only
    // once no process holds one.
    running_.push_back({pid, fds[0], {}, std::chrono::steady_clock::now(), std::move(done)});
}

// A late copy is killed first, or waitpid() would block until it ended by itself.
void ForkPool::finish(Running& r, bool killed) {
    if (killed) ::kill(r.pid, SIGKILL);
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    ::close(r.fd);
    // Asked first, because a killed copy also counts as ended by a signal.
    if (killed) {
        r.done(false, "the run took longer than " + std::to_string(static_cast<int>(timeout_)) + " s and was stopped");
    } else if (WIFSIGNALED(status)) {
        r.done(false, std::string("the run crashed (") + strsignal(WTERMSIG(status)) + ")");
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.done(false, "the run ended with status " + std::to_string(WEXITSTATUS(status)));
    } else {
        r.done(true, r.answer);
    }
}

void ForkPool::collect(double maxWait) {
    if (running_.empty()) return;
    std::vector<pollfd> fds;
    for (auto& r : running_) fds.push_back({r.fd, POLLIN, 0});
    int n = ::poll(fds.data(), fds.size(), static_cast<int>(maxWait * 1000));
    // An interrupted wait goes on, so timeouts are still checked.
    if (n < 0 && errno != EINTR) return;
    const auto now = std::chrono::steady_clock::now();
    std::vector<Running> still;
    std::vector<std::pair<Running, bool>> over;  // reported after the list is settled: done() may submit
    for (size_t k = 0; k < running_.size(); ++k) {
        Running& r = running_[k];
        bool ended = false;
        if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[65536];
            ssize_t got = ::read(r.fd, buf, sizeof buf);
            if (got > 0) r.answer.append(buf, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR) ended = true;
        }
        const bool late = std::chrono::duration<double>(now - r.started).count() > timeout_;
        // A copy whose pipe ended in this pass counts as finished even when it is also late.
        if (ended || late) over.emplace_back(std::move(r), !ended);
        else still.push_back(std::move(r));
    }
    running_ = std::move(still);
    for (auto& [r, killed] : over) finish(r, killed);
}

void ForkPool::drain() {
    while (!running_.empty()) collect();
}

}  // namespace gr::solver
