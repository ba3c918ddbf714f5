/*
 * Holds a build as a sorted list of placements and converts it to JSON, to a string key and back
 * from a recorded replay. Sorting in the constructor is what makes equality and key() independent
 * of the order of placing, and with() goes through that constructor too. buildOfReplay() walks the
 * steps in the order listed, turns calls into kinds and presses into cells, and hands the result
 * to the same constructor.
 */
#include "solver/Build.h"

#include <algorithm>
#include <cmath>

#include "build/BuildGrid.h"
#include "build/BuildStageScript.h"
#include "platform/data/Registry.h"

namespace gr::solver {

namespace {
constexpr const char* kNames[kKinds] = {"Slope", "Jumper", "Portal", "Booster", "Gravity"};

/// The build stage's choice buttons, by kind, as replays call them.
const std::array<std::string, kKinds>& chooseCalls() {
    // Indexed by the value of Kind, so the order must follow the enum; kindFromOperation()
    // searches the same array for the way back.
    static const std::array<std::string, kKinds> calls = {
        callName(&BuildStageScript::chooseSlope), callName(&BuildStageScript::chooseJumper),
        callName(&BuildStageScript::choosePortal), callName(&BuildStageScript::chooseBooster),
        callName(&BuildStageScript::chooseGravityPlatform)};
    return calls;
}

nlohmann::json centre(Cell c) { return nlohmann::json::array({c.centreX(), c.centreY()}); }
}  // namespace

Cell Cell::at(float wx, float wy) {
    // The build stage's own rule, which puts -3.0 in the cell left of it, unlike floor().
    return {static_cast<int>(std::floor(buildgrid::cellCentre(wx))),
            static_cast<int>(std::floor(buildgrid::cellCentre(wy)))};
}

const char* kindName(Kind k) { return kNames[static_cast<int>(k)]; }
const std::string& chooseOperation(Kind k) { return chooseCalls()[static_cast<int>(k)]; }

std::optional<Kind> kindFromOperation(const std::string& call) {
    for (int k = 0; k < kKinds; ++k)
        if (call == chooseCalls()[k]) return static_cast<Kind>(k);
    return std::nullopt;
}

Build::Build(std::vector<Placement> p) : placements_(std::move(p)) {
    std::sort(placements_.begin(), placements_.end());
}

Build Build::with(const Placement& p) const {
    auto next = placements_;
    next.push_back(p);
    return Build(std::move(next));
}

int Build::count(Kind k) const {
    return static_cast<int>(std::count_if(placements_.begin(), placements_.end(),
                                          [k](const Placement& p) { return p.kind == k; }));
}

// The exit counts for portals only: other kinds leave it at its default 0,0, which would otherwise
// make that cell look taken.
bool Build::occupies(Cell c) const {
    return std::any_of(placements_.begin(), placements_.end(), [c](const Placement& p) {
        return p.cell == c || (p.kind == Kind::Portal && p.exit == c);
    });
}

int Build::cells() const {
    int n = 0;
    for (const auto& p : placements_) n += p.kind == Kind::Portal ? 2 : 1;
    return n;
}

std::string Build::key() const { return toJson().dump(); }

nlohmann::json Build::toJson() const {
    auto out = nlohmann::json::array();
    for (const auto& p : placements_) {
        nlohmann::json j = {{"kind", kindName(p.kind)}, {"cell", centre(p.cell)}};
        if (p.kind == Kind::Portal) j["exit"] = centre(p.exit);
        out.push_back(std::move(j));
    }
    return out;
}

// A kind needs its own choice before each placement, since placing clears it. Choose Slope, press
// A, press B puts a slope on B; choose Portal, press A, B, C enters at B and leaves at C. A
// sequence that stops short places nothing, and a replay without a steps array gives an empty
// build.
Build buildOfReplay(const nlohmann::json& replay) {
    std::vector<Placement> placed;
    std::optional<Kind> chosen;
    int presses = 0;  // presses since the kind was chosen
    Placement pending;
    if (!replay.contains("steps") || !replay["steps"].is_array()) return {};
    for (const auto& step : replay["steps"]) {
        if (step.contains("call") && step["call"].is_string()) {
            if (auto k = kindFromOperation(step["call"].get<std::string>())) {
                chosen = k;
                presses = 0;
            }
            // Other calls, such as opening the inventory, leave the choice and the press count as
            // they are.
            continue;
        }
        if (!chosen || !step.contains("press") || !step["press"].is_array() || step["press"].size() != 2) continue;
        Cell c = Cell::at(step["press"][0].get<float>(), step["press"][1].get<float>());
        ++presses;
        if (presses == 1) continue;  // starts the placing mode
        if (*chosen != Kind::Portal) {
            placed.push_back({*chosen, c, {}});
            chosen.reset();
        } else if (presses == 2) {
            pending = {Kind::Portal, c, {}};
        } else {
            pending.exit = c;
            placed.push_back(pending);
            chosen.reset();
        }
    }
    return Build(std::move(placed));
}

}  // namespace gr::solver
