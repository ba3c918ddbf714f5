#pragma once
// Share codes: a build written as a short text a player can paste into a chat or a bug report, e.g.
// "Desert1:0G4M-1W5P-Z8". The format is in docs/build-codes.md. Pure functions of the text; the
// build stage checks a decoded build against its level and stock.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace gr::buildcode {

enum class Kind { Slope, Jumper, Portal, Booster, Grav };

/// One placed object (a portal pair is one piece with two cells), by the centre of its cell.
struct Piece {
    Kind kind = Kind::Slope;
    Vec2 cell;
    Vec2 cell2;  ///< the second portal of a pair
    bool operator==(const Piece&) const = default;
};

struct Build {
    std::string level;
    std::vector<Piece> pieces;
    bool operator==(const Build&) const = default;
};

/// The centre of the 1 x 1 cell that holds `p`.
Vec2 cellOf(Vec2 p);

/// The code of `build`. Empty, with `error` set, when it cannot be written (a cell too far out, too
/// many pieces, a level name that is not a plain name).
std::string encode(const Build& build, std::string& error);

/// Reads a code (case, spaces and dashes do not matter; O reads as 0, I and L as 1). False with a
/// one-line reason when it is not a sound code.
bool decode(std::string_view text, Build& out, std::string& error);

/// How many of each kind the build takes: slopes, jumpers, portal pairs, boosters, gravity platforms.
struct Counts {
    int slopes = 0, jumpers = 0, portals = 0, boosters = 0, gravs = 0;
};
Counts countOf(const Build& build);

/// Why the level cannot take this build (another level, more than its stock, two objects on one
/// cell), or empty when it can.
std::string refusal(const Build& build, const std::string& level, const Counts& stock);

}  // namespace gr::buildcode
