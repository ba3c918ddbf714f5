/*
 * Builds the variable preference keys by joining fixed words, indices and names from level data.
 * Numbers go through decimal() and the pieces through cat(), so a key is spelled the same wherever
 * it is read or written. Changing a word or the order here would leave values already stored under
 * the old key unread.
 */
#include "progress/PrefKeys.h"

#include <cassert>

namespace gr::prefkeys {

std::string decimal(int n) {
    // Keys never carry a sign; a negative index or level here is a programmer error.
    assert(n >= 0);
    return std::to_string(n);
}

namespace {
std::string cat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string s;
    s.reserve(a.size() + b.size() + c.size());
    s.append(a).append(b).append(c);
    return s;
}
// The axis starts with a letter, which ends the index: entry 1 with "x1" gives "Position1x1",
// entry 11 with "x" gives "Position11x".
std::string position(int index, std::string_view axis) {
    return cat("Position", decimal(index), axis);
}
}  // namespace

std::string controlLayout(std::string_view shape, std::string_view control, std::string_view field) {
    // cat() takes three pieces at most, so control and field are joined first.
    return cat("Layout", shape, cat(control, field));
}

std::string buildType(int index) { return cat("Type", decimal(index)); }
std::string buildPosX(int index) { return position(index, "x"); }
std::string buildPosY(int index) { return position(index, "y"); }
std::string buildPosX1(int index) { return position(index, "x1"); }
std::string buildPosY1(int index) { return position(index, "y1"); }
std::string buildPosX2(int index) { return position(index, "x2"); }
std::string buildPosY2(int index) { return position(index, "y2"); }

std::string levelRecord(std::string_view location, std::string_view level) { return cat(location, level); }
// Gives the same key as the text overload as long as that text has no leading zeros: 7 matches
// "7", not "07".
std::string levelRecord(std::string_view location, int level) { return cat(location, decimal(level)); }
std::string levelCheck(std::string_view location, std::string_view level) {
    return cat(location, level, "Check");
}
std::string levelCheck(std::string_view location, int level) {
    return cat(location, decimal(level), "Check");
}
std::string locationBuy(std::string_view location) { return cat(location, "Buy"); }
std::string skinBuy(int skin) { return cat(decimal(skin), "Buy"); }
std::string tutorial(std::string_view prefix) { return cat(prefix, "Tutorial"); }

}  // namespace gr::prefkeys
