#pragma once
// Runs jobs in forked copies of this process, a few at a time. Each copy starts from the parent's
// state at the moment of the fork (the level loaded, no frame run), does one job, writes its answer
// to a pipe and ends, so no run can leave anything behind for the next one, and a run that crashes
// or hangs costs only itself.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace gr::solver {

class ForkPool {
public:
    /// `jobs` copies at most at once; a copy still running after `timeout` seconds is killed.
    ForkPool(int jobs, double timeout);
    ~ForkPool();
    ForkPool(const ForkPool&) = delete;
    ForkPool& operator=(const ForkPool&) = delete;

    using Job = std::function<std::string()>;
    /// Called in the parent with the job's answer, or with ok false and why it has none.
    using Done = std::function<void(bool ok, const std::string& answer)>;

    bool full() const { return static_cast<int>(running_.size()) >= jobs_; }
    bool idle() const { return running_.empty(); }
    /// Starts a job in a new copy. The parent must not have threads that hold locks the job needs.
    void submit(Job job, Done done);
    /// Waits until at least one running job ends (or `maxWait` seconds pass) and reports it.
    void collect(double maxWait = 0.5);
    /// Waits for every running job.
    void drain();

private:
    struct Running {
        int pid = -1;
        int fd = -1;
        std::string answer;
        std::chrono::steady_clock::time_point started;
        Done done;
    };
    void finish(Running& r, bool killed);
    int jobs_;
    double timeout_;
    std::vector<Running> running_;
};

}  // namespace gr::solver
