#include "platform/physics/TileOutline.h"

#include <cstddef>
#include <utility>

namespace gr::physics {

using std::size_t;

namespace {

enum Dir { kEast = 0, kNorth = 1, kWest = 2, kSouth = 3 };
constexpr int kStep[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

struct Edge {
    GridPoint from;
    int dir;
};

}  // namespace

std::vector<std::vector<GridPoint>> traceOutlines(int w, int h, const std::vector<char>& solid) {
    std::vector<std::vector<GridPoint>> loops;
    if (w <= 0 || h <= 0 || solid.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return loops;
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && solid[static_cast<size_t>(y * w + x)]; };

    // Every cell side between a solid cell and an empty one, directed with the solid cell on its left.
    std::vector<Edge> edges;
    const int vw = w + 1;
    std::vector<int> out(static_cast<size_t>(vw * (h + 1)) * 2, -1);  // up to two edges leave a corner
    auto add = [&](GridPoint from, int dir) {
        int id = static_cast<int>(edges.size());
        edges.push_back({from, dir});
        size_t slot = static_cast<size_t>(from.y * vw + from.x) * 2;
        out[out[slot] < 0 ? slot : slot + 1] = id;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!at(x, y)) continue;
            if (!at(x, y - 1)) add({x, y}, kEast);
            if (!at(x + 1, y)) add({x + 1, y}, kNorth);
            if (!at(x, y + 1)) add({x + 1, y + 1}, kWest);
            if (!at(x - 1, y)) add({x, y + 1}, kSouth);
        }

    // The edge that follows `e`: at a corner where two outlines meet, the sharper left turn keeps
    // to the same cell, so cells touching at a corner stay apart.
    auto next = [&](const Edge& e) {
        GridPoint end{e.from.x + kStep[e.dir][0], e.from.y + kStep[e.dir][1]};
        size_t slot = static_cast<size_t>(end.y * vw + end.x) * 2;
        for (int turn : {1, 0, 3})
            for (size_t k = 0; k < 2; ++k) {
                int id = out[slot + k];
                if (id >= 0 && edges[static_cast<size_t>(id)].dir == (e.dir + turn) % 4) return id;
            }
        return -1;
    };

    std::vector<char> used(edges.size(), 0);
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        std::vector<GridPoint> loop;
        int cur = static_cast<int>(first);
        // Walk round once; a corner is kept where the direction changes.
        std::vector<std::pair<GridPoint, int>> walk;
        while (cur >= 0 && !used[static_cast<size_t>(cur)]) {
            used[static_cast<size_t>(cur)] = 1;
            walk.push_back({edges[static_cast<size_t>(cur)].from, edges[static_cast<size_t>(cur)].dir});
            cur = next(edges[static_cast<size_t>(cur)]);
        }
        int prevDir = walk.back().second;
        for (auto& [p, dir] : walk) {
            if (dir != prevDir) loop.push_back(p);
            prevDir = dir;
        }
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

}  // namespace gr::physics
