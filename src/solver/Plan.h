#pragma once
// Steering plans: how the solver holds the runner's steering during the play stage. Every plan
// starts holding right the moment the runner appears; times count from then.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace gr::solver {

struct Plan {
    enum class Kind {
        Right,  ///< hold right all the way
        Left,   ///< hold left all the way
        Stop,   ///< hold right, let go at `at` for `pause` seconds, then hold right again
        Turn,   ///< hold right, then hold left from `at` on
        Back,   ///< hold left until `at`, then hold right (for what lies behind the start)
        Reverse,  ///< hold right, hold left from `at` for `pause` seconds, then hold right again
    };
    Kind kind = Kind::Right;
    double at = 0;
    double pause = 0;

    /// The steering as (seconds after the runner appears, axis value) changes, first at 0.
    std::vector<std::pair<double, float>> axisChanges() const;
    /// Seconds after the runner appears of the last change of steering.
    double lastChange() const;
    /// "right", "left", "stop 2.5 for 3.5", "turn 5.9", "back 2.5", "reverse 0.6 for 1.6": how the
    /// report names it.
    std::string name() const;
    nlohmann::json toJson() const;
    bool operator==(const Plan&) const = default;
    /// The family's order: by kind (hold right first), then by time.
    bool operator<(const Plan& o) const {
        return kind != o.kind ? kind < o.kind : at != o.at ? at < o.at : pause < o.pause;
    }
};

/// The plan a replay steers by, its times counted from its first "axis" step; none when its
/// steering is not one of the family.
std::optional<Plan> planOfReplay(const nlohmann::json& replay);

/// The plans tried besides "right" on a build whose "right" run lasted `runLength` seconds:
/// hold left; turn, stop and reverse every `step` seconds up to the end of that run (a change after
/// it cannot matter), stops and reversals lasting `step` to 4 seconds; go left first for `step` to
/// 4 seconds.
std::vector<Plan> otherPlans(double runLength, double step);

}  // namespace gr::solver
