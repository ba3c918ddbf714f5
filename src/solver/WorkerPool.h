#pragma once
// Long-lived worker processes, forked once from a process that has loaded a level and will run no
// frame of it. A worker may first do, once, what every task would do first (`Start`); then it takes
// one task at a time and plays it in a fresh fork of itself, so every task starts from the same
// state, nothing of one task leaks into the next, and a task that crashes or hangs costs only
// itself. The parent only hands out tasks and reads answers: the forks happen in the workers, in
// parallel, not one after another in the parent.
//
// Each worker keeps to a core of its own while there are enough cores (its copies start where the
// last one left the caches warm).
//
// A task's copy (and any copy it forks in turn, one at a time) sends any number of messages back
// while it plays; the worker then reports the task done, or why it ended badly.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gr::solver {

class WorkerPool {
public:
    /// Sends one message to the parent. Only one process of a task may send at a time.
    using Send = std::function<void(std::string_view message)>;
    /// Plays `task` in a fresh copy of a worker.
    using Handler = std::function<void(const std::string& task, const Send& send)>;
    /// A message of the task, in the parent.
    using Message = std::function<void(std::string_view message)>;
    /// The task is over: ok, or why not (crashed, killed, no worker).
    using Done = std::function<void(bool ok, const std::string& why)>;
    /// Run once in each new worker before its first task, for what every task would otherwise do
    /// first; false with `error` fails every task the worker is given, with that error.
    using Start = std::function<bool(std::string& error)>;

    /// Forks `workers` workers now. A task that sends nothing for `quiet` seconds is killed.
    WorkerPool(int workers, double quiet, Handler handler, Start start = {});
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    bool full() const;
    bool idle() const;
    /// Hands `task` to an idle worker (waits for one if all are busy).
    void submit(std::string task, Message message, Done done);
    /// Reads what has come in (waiting up to `maxWait` seconds for something) and reports it.
    void collect(double maxWait = 0.5);
    /// Waits for every running task.
    void drain();
    /// Kills the running tasks; their Done is not called. What they sent is already reported.
    void cancel();

private:
    struct Worker {
        int pid = -1;
        int core = -1;        ///< the core it and its copies keep to, or -1 for any
        int toWorker = -1;    ///< tasks go here
        int fromWorker = -1;  ///< messages come from here
        bool busy = false;
        std::string inbox;    ///< bytes read, not yet a whole message
        std::chrono::steady_clock::time_point heard;
        Message message;
        Done done;
    };
    void spawn(Worker& w);
    void stop(Worker& w);
    /// Reports every whole message in the inbox; false when the stream makes no sense.
    bool deliver(Worker& w);
    void end(Worker& w, bool ok, const std::string& why);

    double quiet_;
    Handler handler_;
    Start start_;
    std::vector<Worker> workers_;
};

}  // namespace gr::solver
