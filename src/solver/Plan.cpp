#include "solver/Plan.h"

#include <cmath>
#include <cstdio>

namespace gr::solver {

namespace {
constexpr double kLongestStop = 4.0;

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(s * 100.0) / 100.0);
    return buf;
}
}  // namespace

std::vector<std::pair<double, float>> Plan::axisChanges() const {
    switch (kind) {
        case Kind::Right: return {{0.0, 1.0f}};
        case Kind::Left: return {{0.0, -1.0f}};
        case Kind::Stop: return {{0.0, 1.0f}, {at, 0.0f}, {at + pause, 1.0f}};
        case Kind::Turn: return {{0.0, 1.0f}, {at, -1.0f}};
    }
    return {};
}

double Plan::lastChange() const { return axisChanges().back().first; }

std::string Plan::name() const {
    switch (kind) {
        case Kind::Right: return "right";
        case Kind::Left: return "left";
        case Kind::Stop: return "stop " + seconds(at) + " for " + seconds(pause);
        case Kind::Turn: return "turn " + seconds(at);
    }
    return {};
}

nlohmann::json Plan::toJson() const {
    nlohmann::json j = {{"name", name()}};
    const char* kinds[] = {"right", "left", "stop", "turn"};
    j["plan"] = kinds[static_cast<int>(kind)];
    if (kind == Kind::Stop || kind == Kind::Turn) j["at"] = at;
    if (kind == Kind::Stop) j["for"] = pause;
    return j;
}

std::vector<Plan> otherPlans(double runLength, double step) {
    std::vector<Plan> out;
    out.push_back({Plan::Kind::Left});
    // Integer steps, so the times are exact multiples of `step` and read as the designer wrote them.
    const int changes = static_cast<int>(std::floor(runLength / step + 1e-9));
    for (int k = 1; k <= changes; ++k) out.push_back({Plan::Kind::Turn, k * step});
    const int pauses = static_cast<int>(std::floor(kLongestStop / step + 1e-9));
    for (int k = 1; k <= changes; ++k)
        for (int p = 1; p <= pauses; ++p) out.push_back({Plan::Kind::Stop, k * step, p * step});
    return out;
}

}  // namespace gr::solver
