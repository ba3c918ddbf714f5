// Where the pool's workers play their runs.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "solver/WorkerPool.h"

using gr::solver::WorkerPool;

namespace {

std::set<int> coresOf(const cpu_set_t& set) {
    std::set<int> out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out.insert(c);
    return out;
}

/// The cores each task's copy may run on, as the copies report them, with every worker busy at once.
std::vector<std::set<int>> coresOfCopies(int workers) {
    // The task sends its affinity mask back as raw bytes, which works because sender and receiver
    // are the same program and agree on the layout of cpu_set_t.
    WorkerPool pool(workers, 120, [](const std::string&, const WorkerPool::Send& send) {
        cpu_set_t mine;
        CPU_ZERO(&mine);
        sched_getaffinity(0, sizeof mine, &mine);
        send(std::string_view(reinterpret_cast<const char*>(&mine), sizeof mine));
    });
    std::vector<std::set<int>> got;
    for (int k = 0; k < workers; ++k)
        pool.submit("where", [&](std::string_view m) {
            // Copied into a real cpu_set_t, since the bytes of a string_view need not be aligned
            // for one. The size check comes first, and its ASSERT leaves only this callback, not
            // the test.
            cpu_set_t set;
            ASSERT_EQ(m.size(), sizeof set);
            std::memcpy(&set, m.data(), sizeof set);
            got.push_back(coresOf(set));
        }, [](bool ok, const std::string& why) { EXPECT_TRUE(ok) << why; });
    // The callbacks write to got by reference, so they must all have run before it is returned.
    pool.drain();
    return got;
}

/// Restricts this process to at most `n` of its cores for the test's length.
class FewCores {
public:
    // Takes the lowest-numbered cores of the current mask, so it never asks for one the process
    // was not given. On a machine with a single core, cores() holds one entry even for n = 2.
    explicit FewCores(size_t n) {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int c : coresOf(saved_)) {
            if (cores_.size() == n) break;
            CPU_SET(c, &few);
            cores_.insert(c);
        }
        sched_setaffinity(0, sizeof few, &few);
    }
    // Restores the mask even when an ASSERT leaves the test early, so later tests in the process
    // are not confined.
    ~FewCores() { sched_setaffinity(0, sizeof saved_, &saved_); }
    const std::set<int>& cores() const { return cores_; }

private:
    cpu_set_t saved_;
    std::set<int> cores_;
};

}  // namespace

TEST(WorkerPool, EachWorkerPlaysItsRunsOnACoreOfItsOwnWhileThereAreEnough) {
    // Must come before the pool is built, so that the pool starts under the narrowed mask. The
    // worker count follows the cores really obtained.
    FewCores few(2);
    const int workers = static_cast<int>(few.cores().size());
    const auto copies = coresOfCopies(workers);
    ASSERT_EQ(copies.size(), size_t(workers));
    std::set<int> used;
    for (const auto& c : copies) {
        ASSERT_EQ(c.size(), 1u) << "a copy free to move between cores";
        EXPECT_TRUE(few.cores().count(*c.begin())) << "a core this process may not use: " << *c.begin();
        used.insert(*c.begin());
    }
    // A set drops duplicates, so with 2 workers on the same core used would hold 1 entry, not 2.
    EXPECT_EQ(used.size(), size_t(workers)) << "two workers share a core";
}

TEST(WorkerPool, MoreWorkersThanCoresAreLeftToTheScheduler) {
    FewCores few(2);
    // One worker too many, such as 3 on 2 cores: no copy may be pinned, so each must report the
    // full set.
    for (const auto& c : coresOfCopies(static_cast<int>(few.cores().size()) + 1)) EXPECT_EQ(c, few.cores());
}
