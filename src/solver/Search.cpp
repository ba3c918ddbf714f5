#include "solver/Search.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/core/Engine.h"

namespace gr::solver {

namespace {
/// Priorities: the empty build and the designed build before everything; the other plans of a build
/// after the "right" runs of builds that reached as far.
constexpr double kFirst = 1e9;
constexpr double kOtherPlans = 2000;
constexpr size_t kProblemsKept = 5;

using Clock = std::chrono::steady_clock;

// A task for a worker: what to play, as bytes (placements and plans are plain values).
constexpr char kProbe = 'p', kProbeEntry = 'e', kPlay = 'r';

template <class T>
void put(std::string& out, const std::vector<T>& items) {
    static_assert(std::is_trivially_copyable_v<T>, "sent as its bytes");
    const uint32_t n = static_cast<uint32_t>(items.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(reinterpret_cast<const char*>(items.data()), n * sizeof(T));
}

template <class T>
std::vector<T> take(std::string_view& in) {
    uint32_t n = 0;
    std::memcpy(&n, in.data(), sizeof n);
    std::vector<T> items(n);
    // An empty vector may hold no storage at all, and memcpy must not see its null pointer.
    if (n > 0) std::memcpy(items.data(), in.data() + sizeof n, n * sizeof(T));
    in.remove_prefix(sizeof n + n * sizeof(T));
    return items;
}

std::string task(char kind, const Build& build, const std::vector<Plan>& plans = {}) {
    std::string out(1, kind);
    put(out, build.placements());
    put(out, plans);
    return out;
}
}  // namespace

Search::Search(Engine& engine, Level& level, SearchOptions options)
    : eng_(engine),
      level_(level),
      opt_(std::move(options)),
      pool_(opt_.jobs, opt_.limits.maxPlay + 60.0, [this](const std::string& t, const WorkerPool::Send& send) { play(t, send); },
            // Each worker plays the opening every candidate shares once; its runs start after it.
            [this](std::string& error) { return playOpening(eng_, level_, error); }) {}

void Search::play(const std::string& t, const WorkerPool::Send& send) {
    std::string_view in(t);
    const char kind = in.front();
    in.remove_prefix(1);
    const Build build(take<Placement>(in));
    const std::vector<Plan> plans = take<Plan>(in);
    if (kind == kPlay)
        playPlans(eng_, level_, build, plans, opt_.limits, [&](size_t k, const RunResult& r) { send(packResult(k, r)); });
    else
        send(tapsPlace(eng_, level_, build, kind == kProbeEntry) ? "1" : "0");
}

bool Search::findCells(std::string& error) {
    // Each cell is tried in its own copy of the loaded level, as the first object of a build.
    const auto& cells = level_.onScreen;
    auto probeAll = [&](auto makeBuild, bool entryOnly) {
        std::vector<char> accepted(cells.size(), 0);
        for (size_t k = 0; k < cells.size(); ++k) {
            std::optional<Build> b = makeBuild(cells[k]);
            if (!b) continue;
            pool_.submit(task(entryOnly ? kProbeEntry : kProbe, *b), [&accepted, k](std::string_view a) { accepted[k] = a == "1"; },
                         nullptr);
        }
        pool_.drain();
        std::vector<Cell> out;
        for (size_t k = 0; k < cells.size(); ++k)
            if (accepted[k]) out.push_back(cells[k]);
        return out;
    };
    int singleKind = -1;
    for (int k = 0; k < kKinds && singleKind < 0; ++k)
        if (k != static_cast<int>(Kind::Portal) && level_.stock[k] > 0) singleKind = k;
    if (singleKind >= 0) {
        level_.singleCells = probeAll([&](Cell c) { return std::optional<Build>(Build({{static_cast<Kind>(singleKind), c, {}}})); }, false);
        if (level_.singleCells.empty()) {
            error = "no cell of \"" + level_.scene + "\" takes a " + kindName(static_cast<Kind>(singleKind)) +
                    " by a tap: the build stage refuses every press";
            return false;
        }
    }
    if (level_.stock[static_cast<int>(Kind::Portal)] > 0) {
        level_.entryCells = probeAll([&](Cell c) { return std::optional<Build>(Build({{Kind::Portal, c, c}})); }, true);
        if (level_.entryCells.empty()) {
            error = "no cell of \"" + level_.scene + "\" takes a portal by a tap";
            return false;
        }
        // The exit is tried with the pair entered at one accepted cell (another for that cell itself).
        const Cell in = level_.entryCells.front();
        const std::optional<Cell> other =
            level_.entryCells.size() > 1 ? std::optional<Cell>(level_.entryCells[1]) : std::nullopt;
        level_.exitCells = probeAll([&](Cell c) -> std::optional<Build> {
            if (c != in) return Build({{Kind::Portal, in, c}});
            if (other) return Build({{Kind::Portal, *other, c}});
            return std::nullopt;
        }, false);
    }
    return true;
}

void Search::push(Task t) {
    t.seq = seq_++;
    if (t.node >= 0) builds_[t.node].plansQueued += static_cast<int>(t.plans.size());
    tasks_.push(std::move(t));
}

double Search::score(const RunResult& r) const {
    return r.coins * 1000.0 + (r.won() ? 500.0 : 0.0) + std::clamp(r.progress, 0.0f, 400.0f);
}

void Search::queueOtherPlans(int node, double priority) {
    const BuildRecord& b = builds_[node];
    std::vector<Plan> plans = otherPlans(b.right->playTime, opt_.planStep);
    if (b.designed && opt_.designedPlan && opt_.designedPlan->kind != Plan::Kind::Right &&
        std::find(plans.begin(), plans.end(), *opt_.designedPlan) == plans.end())
        plans.push_back(*opt_.designedPlan);
    push({priority, 0, node, -1, {}, std::move(plans)});
}

void Search::grow(int node) {
    const BuildRecord& b = builds_[node];
    const double priority = score(*b.right);
    for (int k = 0; k < kKinds; ++k) {
        const Kind kind = static_cast<Kind>(k);
        if (b.build.count(kind) >= level_.stock[k]) continue;
        if (kind == Kind::Portal) {
            for (Cell in : level_.entryCells) {
                if (!b.near.count(in) || b.build.occupies(in)) continue;
                for (Cell out : level_.exitCells)
                    if (out != in && !b.build.occupies(out)) push({priority, 0, -1, node, {kind, in, out}, {Plan{}}});
            }
            continue;
        }
        for (Cell c : level_.singleCells)
            if (b.near.count(c) && !b.build.occupies(c)) push({priority, 0, -1, node, {kind, c, {}}, {Plan{}}});
    }
}

void Search::record(int node, const Plan& plan, const RunResult& r) {
    BuildRecord& b = builds_[node];
    ++b.plansTried;
    if (plan.kind == Plan::Kind::Right) {
        b.right = r;
        b.near.insert(r.touched.begin(), r.touched.end());
        if (b.parent >= 0 && builds_[b.parent].right && r.sameRun(*builds_[b.parent].right)) b.inert = true;
        b.rightWins = r.won();
        const bool first = node == 0 || b.designed;
        if (!b.inert) {
            int total = 0;
            for (int k = 0; k < kKinds; ++k) total += level_.stock[k];
            if (static_cast<int>(b.build.size()) < total) grow(node);
            if (first) queueOtherPlans(node, kFirst);
            else if (!(r.won() && r.coins >= 3)) queueOtherPlans(node, score(r) - kOtherPlans);
        }
    }
    // The best win: most coins, then the plan first in the family's order (hold right first), so
    // the plan reported does not depend on which run came back first.
    if (r.won() && (!b.win || r.coins > b.win->coins || (r.coins == b.win->coins && plan < *b.winPlan))) {
        b.win = r;
        b.winPlan = plan;
    }
}

bool Search::proven() const {
    bool threeCoins = false;
    for (const auto& b : builds_) {
        if ((&b == &builds_.front() || b.designed) && !b.settled()) return false;
        threeCoins = threeCoins || (b.win && b.win->coins >= 3);
    }
    return threeCoins;
}

bool Search::launchNext() {
    while (!tasks_.empty()) {
        Task t = tasks_.top();
        tasks_.pop();
        int node = t.node;
        if (node < 0) {
            Build next = builds_[t.parent].build.with(t.placement);
            auto key = next.key();
            if (byKey_.count(key)) continue;  // reached before in another order
            BuildRecord rec;
            rec.build = std::move(next);
            rec.parent = t.parent;
            rec.near = builds_[t.parent].near;
            builds_.push_back(std::move(rec));
            node = static_cast<int>(builds_.size()) - 1;
            byKey_[key] = node;
            builds_[node].plansQueued = 1;
        }
        // Which plans of the task have come back, so each counts once: a copy that crashed is
        // reported for all of its plans, some of which may have come back before.
        auto reported = std::make_shared<std::vector<char>>(t.plans.size(), 0);
        auto plans = std::make_shared<std::vector<Plan>>(std::move(t.plans));
        auto take = [this, node, plans, reported](size_t k, RunResult r) {
            if (k >= plans->size() || (*reported)[k]) return;
            (*reported)[k] = 1;
            ++runs_;
            const Plan& plan = (*plans)[k];
            if (r.outcome == Outcome::Failed || r.outcome == Outcome::Misplaced) {
                ++failures_;
                if (problems_.size() < kProblemsKept)
                    problems_.push_back(builds_[node].build.key() + " " + plan.name() + ": " + r.message);
            }
            record(node, plan, r);
        };
        pool_.submit(
            task(kPlay, builds_[node].build, *plans),
            [take](std::string_view m) {
                if (auto got = unpackResult(m)) take(got->first, std::move(got->second));
            },
            [take, plans, reported](bool ok, const std::string& why) {
                for (size_t k = 0; k < plans->size(); ++k)
                    if (!(*reported)[k]) {
                        RunResult r;
                        r.message = ok ? "the run sent no result" : why;
                        take(k, r);
                    }
            });
        return true;
    }
    return false;
}

void Search::run() {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(opt_.budget));
    BuildRecord empty;
    builds_.push_back(empty);
    byKey_[Build().key()] = 0;
    push({kFirst + 1, 0, 0, -1, {}, {Plan{}}});
    if (opt_.designed && !opt_.designed->empty()) {
        BuildRecord d;
        d.build = *opt_.designed;
        d.designed = true;
        builds_.push_back(d);
        byKey_[d.build.key()] = 1;
        push({kFirst + 1, 0, 1, -1, {}, {Plan{}}});
    }
    for (;;) {
        if (Clock::now() >= deadline) {
            stoppedBy_ = "budget";
            break;
        }
        if (opt_.untilProven && proven()) {
            stoppedBy_ = "proven";
            break;
        }
        if (!pool_.full() && launchNext()) continue;
        if (pool_.idle()) {  // nothing running and nothing left to run
            stoppedBy_ = "space";
            break;
        }
        pool_.collect(0.05);
    }
    // What the running tasks have sent so far counts; the rest of their plans are not played.
    pool_.cancel();
    exhaustive_ = stoppedBy_ == "space";
    seconds_ = std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace gr::solver
