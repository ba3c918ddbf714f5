// The tilemap collider: outlines of the solid cells, sliding without snags, cells in queries.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/TileOutline.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"

using namespace gr;
using gr::physics::GridPoint;
using gr::test::PhysicsWorldFixture;

namespace {

// Rows top first, '#' solid.
std::vector<std::vector<GridPoint>> outlines(std::vector<std::string> rows) {
    // The width comes from the first row, so there must be at least one row and none may be
    // shorter than the first; a shorter one would be read past its end.
    int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    std::vector<char> solid(static_cast<size_t>(w * h));
    // Row 0 of the grid is the bottom one, while the text starts at the top, hence h - 1 - y. For
    // {"#..", "###"} the first three cells come from "###" and the fourth is the lone '#'.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) solid[static_cast<size_t>(y * w + x)] = rows[static_cast<size_t>(h - 1 - y)][static_cast<size_t>(x)] == '#';
    return physics::traceOutlines(w, h, solid);
}

// Sums the cross product of each corner with the next. The sign gives the direction, positive for
// counter-clockwise, and leaving out the division by two keeps it in whole numbers. The unit
// square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2.
long twiceArea(const std::vector<GridPoint>& loop) {
    long a = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const GridPoint& p = loop[i];
        // The remainder pairs the last corner with the first, which closes the loop.
        const GridPoint& q = loop[(i + 1) % loop.size()];
        a += static_cast<long>(p.x) * q.y - static_cast<long>(q.x) * p.y;
    }
    return a;
}

}  // namespace

// Corner counts catch points left in the middle of a straight edge, and signed areas catch a wrong
// direction. The L has four cells, so twice its area is 8. The ring expects 18 for the outer loop
// of nine cells, then -2 for the hole, so the order of the loops matters too.
TEST(TileOutlines, CornersOnlyOuterCounterClockwiseHolesClockwise) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<size_t> corners;  // per loop
        std::vector<long> areas;      // twice the signed area per loop
    } cases[] = {
        {"one cell", {"#"}, {4}, {2}},
        {"a row is one box", {"#####"}, {4}, {10}},
        {"an L", {"#..", "###"}, {6}, {8}},
        {"a ring has a hole", {"###", "#.#", "###"}, {4, 4}, {18, -2}},
        {"cells touching at a corner stay apart", {".#", "#."}, {4, 4}, {2, 2}},
        {"nothing solid", {"..."}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto loops = outlines(c.rows);
        // Stops the case here on a mismatch, since the loop below uses the loop number as an index
        // into both expected lists.
        ASSERT_EQ(loops.size(), c.corners.size());
        for (size_t i = 0; i < loops.size(); ++i) {
            EXPECT_EQ(loops[i].size(), c.corners[i]);
            EXPECT_EQ(twiceArea(loops[i]), c.areas[i]);
        }
    }
}

TEST(TilemapCollider, ABodySlidingAlongARowOfTilesKeepsItsSpeed) {
    // A frictionless box slides over 20 tiles; on single boxes per tile it would catch on the seams.
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Slider","position":[1.5,1.5,0],"components":[{"type":"Rigidbody2D","fixedRotation":true,"velocity":[6,0]},
         {"type":"BoxCollider2D","size":[0.9,0.9],"friction":0}]},
      {"name":"Map","components":[{"type":"Tilemap","tileset":"tiles_desert","legend":{"#":"auto"},
         "rows":["########################"]},{"type":"TilemapCollider2D","friction":0}]}]})");
    auto* col = w.comp<TilemapCollider2D>("Map");
    ASSERT_TRUE(col->inWorld());
    EXPECT_EQ(col->loopCount(), 1);
    auto* rb = w.comp<Rigidbody2D>("Slider");
    // Starts above the slider's speed of 6, so the first frame replaces it. Keeping the lowest
    // speed shows a snag of a single frame that the final speed could hide.
    float minVx = 99;
    for (int f = 0; f < 150; ++f) {
        w.frames(1);
        minVx = std::min(minVx, rb->velocity().x);
    }
    EXPECT_NEAR(minVx, 6.0f, 0.01f);
    // From x = 1.5 at 6 units a second, passing 15 takes 2.25 s, still well short of the row's end
    // at 24.
    EXPECT_GT(rb->position().x, 15.0f);
    // The tiles' top is at y = 1 and half the box is 0.45, which gives 1.45.
    EXPECT_NEAR(rb->position().y, 1.45f, 0.03f) << "resting on the tiles' top";
}

// Position 10 plus origin -2 puts the left edge at x = 8, so four columns reach 12 and four rows
// span y from -3 to 1. The top row, y from 0 to 1, is solid only in its first cell.
TEST(TilemapCollider, CellsAnswerQueriesAndPressesInsideAWall) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Map","position":[10,0,0],"components":[{"type":"Tilemap","tileset":"tiles_desert","legend":{"#":"auto","c":{"frame":"fill","solid":false}},
         "origin":[-2,-3],"rows":["#c..","####","####","####"]},{"type":"TilemapCollider2D"}]}]})");
    auto* col = w.comp<TilemapCollider2D>("Map");
    // The grid starts at (8, -3): cell (1, 1) is deep inside the solid block.
    EXPECT_EQ(physics::overlapPoint({9.5f, -1.5f}), col);
    // This box lies wholly within cell (1, 1), x from 9 to 10 and y from -2 to -1, so a test
    // against the outline's edges alone would miss it.
    EXPECT_EQ(physics::overlapArea({9.2f, -1.8f}, {9.8f, -1.2f}), col) << "no outline edge nearby, still found";
    EXPECT_EQ(physics::overlapPoint({9.5f, 0.5f}), nullptr) << "a decoration is not solid";
    EXPECT_EQ(physics::overlapPoint({10.5f, 0.5f}), nullptr) << "an empty cell";
    // The box's lower edge is exactly y = 0, the top of the cell spanning x from 11 to 12;
    // touching counts.
    EXPECT_EQ(physics::overlapArea({11.9f, 0.0f}, {13.0f, 0.2f}), col) << "touching the top of the last cell";
    // Only 0.01 beyond the right edge at 12, so a cell range rounded outwards would show up here.
    EXPECT_EQ(physics::overlapArea({12.01f, -5}, {13.0f, 2}), nullptr) << "right of the map";
}

TEST(TilemapCollider, AnswersTheFirstOnlyQueryBeforeTheShapesOnIt) {
    // A crate joined the world before the map; a strip over both finds the map first, and all of
    // them still come in the order they joined.
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Crate","position":[1.5,1.5,0],"components":[{"type":"BoxCollider2D","size":[1,1]}]},
      {"name":"Map","layer":8,"components":[{"type":"Tilemap","tileset":"tiles_desert","legend":{"#":"auto"},
         "rows":["####"]},{"type":"TilemapCollider2D"}]}]})");
    auto* map = w.comp<Collider2D>("Map");
    auto* crate = w.comp<Collider2D>("Crate");
    // The strip spans y = 1, where the crate's underside meets the top of the cells, so both
    // colliders qualify and only the order decides.
    EXPECT_EQ(physics::overlapArea({1.2f, 0.9f}, {1.8f, 1.1f}), map);
    EXPECT_EQ(physics::overlapAreaAll({1.2f, 0.9f}, {1.8f, 1.1f}), (std::vector<Collider2D*>{crate, map}));
    EXPECT_EQ(physics::overlapArea({1.2f, 0.9f}, {1.8f, 1.1f}, ~layerBit(8)), crate) << "the map's layer left out";
    // The strip starts 0.1 above the cells' top, so the map no longer hides the crate.
    EXPECT_EQ(physics::overlapArea({1.2f, 1.1f}, {1.8f, 1.3f}), crate) << "above the cells";
}

TEST(TilemapCollider, FollowsTheMapWhenItsCellsChange) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Box","position":[0.5,3,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D","size":[0.8,0.8]}]},
      {"name":"Map","components":[{"type":"Tilemap","tileset":"tiles_desert","legend":{"#":"auto"},
         "rows":["#...","####"]},{"type":"TilemapCollider2D"}]}]})");
    // The box falls onto the raised cell, whose top is at y = 2; half its height of 0.8 brings its
    // centre to 2.4.
    w.runFor(1);
    EXPECT_NEAR(w.find("Box")->transform().position().y, 2.4f, 0.03f) << "on the raised cell";
    std::string err;
    // Only the tilemap is told of the change. The collider has to pick it up and the resting body
    // has to start falling again, both without a further call, to reach 1 + 0.4 = 1.4.
    ASSERT_TRUE(w.comp<Tilemap>("Map")->setRows({"....", "####"}, err)) << err;
    w.runFor(1);
    EXPECT_NEAR(w.find("Box")->transform().position().y, 1.4f, 0.03f) << "the raised cell is gone";
}

TEST(TilemapCollider, SwitchedOffAndOnIsBuiltFromTheCellsAsTheyAreNow) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Map","components":[{"type":"Tilemap","tileset":"tiles_desert","legend":{"#":"auto"},
         "rows":["#..#","...."]},{"type":"TilemapCollider2D"}]}]})");
    w.runFor(0.1f);
    auto* col = w.comp<TilemapCollider2D>("Map");
    // The two solid cells do not touch, so each has a loop of its own.
    EXPECT_EQ(col->loopCount(), 2);
    col->setEnabled(false);
    col->setEnabled(true);
    w.runFor(0.1f);
    EXPECT_EQ(col->loopCount(), 2) << "the same cells";
    // The box lies inside the last cell, x from 3 to 4 and y from 1 to 2, so the rebuilt collider
    // must answer queries as well as report its loops.
    EXPECT_NE(physics::overlapArea({3.2f, 1.2f}, {3.8f, 1.8f}), nullptr);
    col->setEnabled(false);
    std::string err;
    // The change happens while the collider is off. An outline kept from before would still count
    // 2 loops, whereas the joined row has 1.
    ASSERT_TRUE(w.comp<Tilemap>("Map")->setRows({"####", "...."}, err)) << err;
    col->setEnabled(true);
    w.runFor(0.1f);
    EXPECT_EQ(col->loopCount(), 1) << "the cells changed while it was off";
}
