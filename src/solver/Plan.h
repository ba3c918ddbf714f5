#pragma once
// Steering plans: how the solver holds the runner's steering during the play stage. Every plan
// starts holding right the moment the runner appears; times count from then.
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
    };
    Kind kind = Kind::Right;
    double at = 0;
    double pause = 0;

    /// The steering as (seconds after the runner appears, axis value) changes, first at 0.
    std::vector<std::pair<double, float>> axisChanges() const;
    /// Seconds after the runner appears of the last change of steering.
    double lastChange() const;
    /// "right", "left", "stop 2.5 for 3.5", "turn 5.9": how the report names it.
    std::string name() const;
    nlohmann::json toJson() const;
    bool operator==(const Plan&) const = default;
};

/// The plans tried besides "right" on a build whose "right" run lasted `runLength` seconds:
/// hold left; turn back and stop every `step` seconds up to the end of that run (a change after it
/// cannot matter), stops lasting `step` to 4 seconds.
std::vector<Plan> otherPlans(double runLength, double step);

}  // namespace gr::solver
