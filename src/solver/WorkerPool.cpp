#include "solver/WorkerPool.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace gr::solver {

namespace {
// Every message on a pipe is framed: its length (4 bytes, this machine's order), its type, then the
// payload. Both ends are this program on this machine.
constexpr char kMessage = 'm', kDone = 'd', kFailed = 'x';
constexpr size_t kHeader = sizeof(uint32_t) + 1;

bool writeAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool sendFrame(int fd, char type, std::string_view payload) {
    std::string frame(kHeader, '\0');
    const auto size = static_cast<uint32_t>(payload.size());
    std::memcpy(frame.data(), &size, sizeof size);
    frame[sizeof size] = type;
    frame.append(payload);
    return writeAll(fd, frame.data(), frame.size());
}

bool readFrame(int fd, std::string& payload) {
    char header[kHeader];
    if (!readAll(fd, header, kHeader)) return false;
    uint32_t size = 0;
    std::memcpy(&size, header, sizeof size);
    payload.assign(size, '\0');
    return readAll(fd, payload.data(), size);
}

/// One core for each of `workers` workers, taken in turn from the cores this process may use, the
/// first after the one it is on now; none when there are more workers than cores. A worker held to
/// one core starts every run's copy there, where its last copy left the level's pages in the core's
/// own cache. Left free, nearly every copy starts on another core (the worker, woken by the copy's
/// exit, moves to an idle one) and pays for a cold cache: a fifth to two fifths of a lone run's CPU
/// on this kind of machine.
std::vector<int> coresFor(size_t workers) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cores.push_back(c);
    if (cores.empty() || workers > cores.size()) return {};
    // Starting after this process's own core: two searches started side by side (each on a core of
    // its own) then spread their workers apart instead of both from the first core.
    const int here = ::sched_getcpu();
    size_t next = 0;
    while (next < cores.size() && cores[next] <= here) ++next;
    std::vector<int> out;
    for (size_t k = 0; k < workers; ++k) out.push_back(cores[(next + k) % cores.size()]);
    return out;
}

void keepToCore(int core) {
    if (core < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    ::sched_setaffinity(0, sizeof one, &one);  // a refusal only costs speed
}

std::string howItEnded(int status) {
    if (WIFSIGNALED(status)) return std::string("the run crashed (") + strsignal(WTERMSIG(status)) + ")";
    return "the run ended with status " + std::to_string(WEXITSTATUS(status));
}

/// A worker: takes tasks until the parent closes its pipe, each played in a fresh fork of itself.
[[noreturn]] void workerLoop(int tasks, int out, const WorkerPool::Handler& handler, const WorkerPool::Start& start) {
    const WorkerPool::Send send = [out](std::string_view m) {
        if (!sendFrame(out, kMessage, m)) ::_exit(3);  // the parent has gone
    };
    std::string task, startError;
    if (start && !start(startError) && startError.empty()) startError = "the worker could not start";
    while (readFrame(tasks, task)) {
        if (!startError.empty()) {
            if (!sendFrame(out, kFailed, startError)) break;
            continue;
        }
        const pid_t copy = ::fork();
        if (copy == 0) {
            ::close(tasks);
            handler(task, send);
            // _exit: the copy ends without running destructors meant for the parent's engine.
            ::_exit(0);
        }
        if (copy < 0) {
            sendFrame(out, kFailed, std::string("fork: ") + std::strerror(errno));
            continue;
        }
        int status = 0;
        while (::waitpid(copy, &status, 0) < 0 && errno == EINTR) {
        }
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!sendFrame(out, ok ? kDone : kFailed, ok ? std::string() : howItEnded(status))) break;
    }
    ::_exit(0);
}
}  // namespace

WorkerPool::WorkerPool(int workers, double quiet, Handler handler, Start start)
    : quiet_(quiet), handler_(std::move(handler)), start_(std::move(start)),
      workers_(static_cast<size_t>(workers < 1 ? 1 : workers)) {
    // A worker that died must not take the parent with it when a task is written to it.
    ::signal(SIGPIPE, SIG_IGN);
    const std::vector<int> cores = coresFor(workers_.size());
    for (size_t k = 0; k < cores.size(); ++k) workers_[k].core = cores[k];
    for (auto& w : workers_) spawn(w);
}

WorkerPool::~WorkerPool() {
    for (auto& w : workers_) stop(w);
}

bool WorkerPool::full() const {
    for (const auto& w : workers_)
        if (!w.busy) return false;
    return true;
}

bool WorkerPool::idle() const {
    for (const auto& w : workers_)
        if (w.busy) return false;
    return true;
}

void WorkerPool::spawn(Worker& w) {
    int tasks[2], answers[2];
    if (::pipe(tasks) != 0) return;
    if (::pipe(answers) != 0) {
        ::close(tasks[0]);
        ::close(tasks[1]);
        return;
    }
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);  // its own group, so a hung task is killed with every copy it forked
        keepToCore(w.core);
        for (auto& other : workers_) {
            if (other.toWorker >= 0) ::close(other.toWorker);
            if (other.fromWorker >= 0) ::close(other.fromWorker);
        }
        ::close(tasks[1]);
        ::close(answers[0]);
        workerLoop(tasks[0], answers[1], handler_, start_);
    }
    ::close(tasks[0]);
    ::close(answers[1]);
    if (pid < 0) {
        ::close(tasks[1]);
        ::close(answers[0]);
        return;
    }
    ::setpgid(pid, pid);
    const int core = w.core;
    w = Worker{};
    w.core = core;
    w.pid = pid;
    w.toWorker = tasks[1];
    w.fromWorker = answers[0];
}

void WorkerPool::stop(Worker& w) {
    if (w.pid <= 0) return;
    ::kill(-w.pid, SIGKILL);
    ::kill(w.pid, SIGKILL);
    while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(w.toWorker);
    ::close(w.fromWorker);
    w.pid = w.toWorker = w.fromWorker = -1;
}

void WorkerPool::end(Worker& w, bool ok, const std::string& why) {
    w.busy = false;
    w.inbox.clear();
    Done done = std::move(w.done);
    w.message = nullptr;
    w.done = nullptr;
    if (done) done(ok, why);
}

void WorkerPool::submit(std::string task, Message message, Done done) {
    while (full()) collect();
    for (auto& w : workers_) {
        if (w.busy) continue;
        if (w.pid <= 0) spawn(w);
        if (w.pid <= 0 || !sendFrame(w.toWorker, 'm', task)) {
            stop(w);
            if (done) done(false, "no worker could take the run");
            return;
        }
        w.busy = true;
        w.heard = std::chrono::steady_clock::now();
        w.message = std::move(message);
        w.done = std::move(done);
        return;
    }
}

bool WorkerPool::deliver(Worker& w) {
    size_t at = 0;
    while (w.busy && w.inbox.size() - at >= kHeader) {
        uint32_t size = 0;
        std::memcpy(&size, w.inbox.data() + at, sizeof size);
        const char type = w.inbox[at + sizeof size];
        if (w.inbox.size() - at - kHeader < size) break;
        const std::string_view payload(w.inbox.data() + at + kHeader, size);
        at += kHeader + size;
        if (type == kMessage) {
            if (w.message) w.message(payload);
        } else if (type == kDone || type == kFailed) {
            w.inbox.erase(0, at);
            if (!w.inbox.empty()) return false;  // nothing may follow the end of a task
            end(w, type == kDone, std::string(payload));
            return true;
        } else {
            return false;
        }
    }
    w.inbox.erase(0, at);
    return true;
}

void WorkerPool::collect(double maxWait) {
    std::vector<pollfd> fds;
    std::vector<Worker*> polled;
    for (auto& w : workers_)
        if (w.busy) {
            fds.push_back({w.fromWorker, POLLIN, 0});
            polled.push_back(&w);
        }
    if (fds.empty()) return;
    const int n = ::poll(fds.data(), fds.size(), static_cast<int>(maxWait * 1000));
    if (n < 0 && errno != EINTR) return;
    const auto now = std::chrono::steady_clock::now();
    for (size_t k = 0; k < polled.size(); ++k) {
        Worker& w = *polled[k];
        bool broken = false;
        if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[65536];
            const ssize_t got = ::read(w.fromWorker, buf, sizeof buf);
            if (got > 0) {
                w.heard = now;
                w.inbox.append(buf, static_cast<size_t>(got));
                broken = !deliver(w);
            } else if (got == 0 || errno != EINTR) {
                broken = true;
            }
        }
        if (broken) {
            stop(w);
            end(w, false, "the worker playing the run ended");
            spawn(w);
        } else if (w.busy && std::chrono::duration<double>(now - w.heard).count() > quiet_) {
            stop(w);
            end(w, false, "the run went " + std::to_string(static_cast<int>(quiet_)) + " s without an answer and was stopped");
            spawn(w);
        }
    }
}

void WorkerPool::drain() {
    while (!idle()) collect();
}

void WorkerPool::cancel() {
    for (auto& w : workers_)
        if (w.busy) {
            stop(w);
            w.busy = false;
            w.message = nullptr;
            w.done = nullptr;
            spawn(w);
        }
}

}  // namespace gr::solver
