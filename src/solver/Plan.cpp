/*
 * Describes a steering plan as a short list of timed axis changes and works with it in both
 * directions. axisChanges() is the one definition of what each kind does, and planOfReplay()
 * recognises a plan by comparing against it. otherPlans() lists the plans to try besides holding
 * right, on a grid of equal time steps.
 */
#include "solver/Plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gr::solver {

namespace {
constexpr double kLongestStop = 4.0;

// Rounds to hundredths and drops trailing zeros: 1.50 reads 1.5, 2.00 reads 2.
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(s * 100.0) / 100.0);
    return buf;
}
}  // namespace

// Each pair is a time and the axis held from then on. A stop at 2 for 0.5 gives right at 0, none
// at 2 and right again at 2.5.
std::vector<std::pair<double, float>> Plan::axisChanges() const {
    switch (kind) {
        case Kind::Right: return {{0.0, 1.0f}};
        case Kind::Left: return {{0.0, -1.0f}};
        case Kind::Stop: return {{0.0, 1.0f}, {at, 0.0f}, {at + pause, 1.0f}};
        case Kind::Turn: return {{0.0, 1.0f}, {at, -1.0f}};
        case Kind::Back: return {{0.0, -1.0f}, {at, 1.0f}};
        case Kind::Reverse: return {{0.0, 1.0f}, {at, -1.0f}, {at + pause, 1.0f}};
    }
    return {};
}

// Relies on the list being non-empty, which holds for the six kinds above.
double Plan::lastChange() const { return axisChanges().back().first; }

std::string Plan::name() const {
    switch (kind) {
        case Kind::Right: return "right";
        case Kind::Left: return "left";
        case Kind::Stop: return "stop " + seconds(at) + " for " + seconds(pause);
        case Kind::Turn: return "turn " + seconds(at);
        case Kind::Back: return "back " + seconds(at);
        case Kind::Reverse: return "reverse " + seconds(at) + " for " + seconds(pause);
    }
    return {};
}

nlohmann::json Plan::toJson() const {
    nlohmann::json j = {{"name", name()}};
    const char* kinds[] = {"right", "left", "stop", "turn", "back", "reverse"};
    // Indexed by the value of Kind, so the names must follow its order.
    j["plan"] = kinds[static_cast<int>(kind)];
    if (kind != Kind::Right && kind != Kind::Left) j["at"] = at;
    if (kind == Kind::Stop || kind == Kind::Reverse) j["for"] = pause;
    return j;
}

std::optional<Plan> planOfReplay(const nlohmann::json& replay) {
    std::vector<std::pair<double, float>> changes;
    if (replay.contains("steps") && replay["steps"].is_array())
        for (const auto& s : replay["steps"])
            if (s.contains("axis") && s["axis"].is_number() && s.contains("at") && s["at"].is_number())
                changes.emplace_back(s["at"].get<double>(), s["axis"].get<float>());
    if (changes.empty()) return std::nullopt;
    std::stable_sort(changes.begin(), changes.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // The first change is taken as the start of play: axis 1 at 2.45 and -1 at 3.95 become 0 and
    // 1.5, which matches a turn at 1.5.
    const double start = changes.front().first;
    for (auto& c : changes) c.first = std::round((c.first - start) * 1000.0) / 1000.0;
    // Candidates of each kind, kept only when their steering is exactly the replay's.
    std::vector<Plan> candidates = {{Plan::Kind::Right}, {Plan::Kind::Left}};
    if (changes.size() == 2) {
        candidates.push_back({Plan::Kind::Turn, changes[1].first});
        candidates.push_back({Plan::Kind::Back, changes[1].first});
    }
    if (changes.size() == 3) {
        const double at = changes[1].first, pause = changes[2].first - changes[1].first;
        candidates.push_back({Plan::Kind::Stop, at, pause});
        candidates.push_back({Plan::Kind::Reverse, at, pause});
    }
    for (const Plan& p : candidates) {
        auto mine = p.axisChanges();
        if (mine.size() != changes.size()) continue;
        bool same = true;
        for (size_t k = 0; k < mine.size(); ++k)
            same = same && std::fabs(mine[k].first - changes[k].first) < 1e-6 && mine[k].second == changes[k].second;
        if (same) return p;
    }
    return std::nullopt;
}

std::vector<Plan> otherPlans(double runLength, double step) {
    std::vector<Plan> out;
    out.push_back({Plan::Kind::Left});
    // Integer steps, so the times are exact multiples of `step` and read as the designer wrote them.
    const int changes = static_cast<int>(std::floor(runLength / step + 1e-9));
    for (int k = 1; k <= changes; ++k) out.push_back({Plan::Kind::Turn, k * step});
    const int pauses = static_cast<int>(std::floor(kLongestStop / step + 1e-9));
    for (int p = 1; p <= pauses; ++p) out.push_back({Plan::Kind::Back, p * step});
    for (int k = 1; k <= changes; ++k)
        for (int p = 1; p <= pauses; ++p) {
            out.push_back({Plan::Kind::Stop, k * step, p * step});
            out.push_back({Plan::Kind::Reverse, k * step, p * step});
        }
    return out;
}

}  // namespace gr::solver
