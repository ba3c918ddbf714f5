#pragma once
// Outlines of a grid of solid cells: what a tilemap collider is made of.
#include <vector>

namespace gr::physics {

/// A corner of the cell grid: (x, y) is the bottom-left corner of cell (x, y).
struct GridPoint {
    int x = 0, y = 0;
    bool operator==(const GridPoint&) const = default;
};

/// The outlines of the solid cells of a `width` x `height` grid (`solid[y * width + x]`, row 0 at
/// the bottom), as closed loops of corner points with the solid side on the left: outer outlines
/// run counter-clockwise, the outlines of holes clockwise. Only the corners of each outline are
/// listed (no points in the middle of a straight run), so one flat floor is one edge. Cells that
/// touch only at a corner get outlines of their own.
std::vector<std::vector<GridPoint>> traceOutlines(int width, int height, const std::vector<char>& solid);

}  // namespace gr::physics
