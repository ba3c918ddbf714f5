#pragma once
// A candidate build: which objects of the stock stand on which cells.
#include <array>
#include <compare>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gr::solver {

/// A cell of the build grid by its lower-left corner; its centre is (x + 0.5, y + 0.5).
struct Cell {
    int x = 0, y = 0;
    auto operator<=>(const Cell&) const = default;
    /// The cell a tap at a world point places on, by the build grid's rule.
    static Cell at(float wx, float wy);
    float centreX() const { return x + 0.5f; }
    float centreY() const { return y + 0.5f; }
};

/// The five kinds of the stock, in the order of the counters.
enum class Kind { Slope, Jumper, Portal, Booster, Gravity };
inline constexpr int kKinds = 5;
const char* kindName(Kind k);                 ///< "Slope", ... as the report names them
const std::string& chooseOperation(Kind k);   ///< the replay call of the kind's choice button
std::optional<Kind> kindFromOperation(const std::string& call);

using Stock = std::array<int, kKinds>;

/// One placement: a single object on `cell`, or a portal pair entered at `cell` and left at `exit`.
struct Placement {
    Kind kind = Kind::Slope;
    Cell cell;
    Cell exit;  ///< portals only
    auto operator<=>(const Placement&) const = default;
};

/// Placements in a canonical order, so that one build placed in another order is the same build.
class Build {
public:
    Build() = default;
    explicit Build(std::vector<Placement> p);
    const std::vector<Placement>& placements() const { return placements_; }
    size_t size() const { return placements_.size(); }
    bool empty() const { return placements_.empty(); }
    /// The same build with one more placement.
    Build with(const Placement& p) const;
    /// How many of a kind it uses (a portal pair counts once).
    int count(Kind k) const;
    bool occupies(Cell c) const;
    /// Cells, a portal pair's two included.
    int cells() const;
    std::string key() const;
    nlohmann::json toJson() const;
    bool operator==(const Build&) const = default;

private:
    std::vector<Placement> placements_;
};

/// The build a replay places: each kind chosen and the press that places it, read from its steps as
/// the build stage would take them (the first press after a choice starts the placing mode).
Build buildOfReplay(const nlohmann::json& replay);

}  // namespace gr::solver
