// Tilemaps: cells from rows and a legend, auto tiles, solid cells for colliders, drawing and errors.
#include "RenderFixture.h"

#include "platform/render/Tilemap.h"

using namespace gr;
using namespace gr::test;

namespace {
// Bottom row first in cell terms: y 0 is "###", y 1 is "##.", y 2 is "..c".
const char* kMap = R"({"name":"Map","tag":"Map","components":[{"type":"Tilemap","tileset":"tiles",
    "rows":["..c","##.","###"],"legend":{"#":"auto","c":{"frame":"deco","solid":false}},"origin":[-1,-1]}]})";
}  // namespace

using Tilemaps = RenderWorld;

TEST_F(Tilemaps, CellsSolidityAndAutoTiles) {
    load(kMap);
    Tilemap* tm = obj("Map")->getComponent<Tilemap>();
    EXPECT_EQ(tm->width(), 3);
    EXPECT_EQ(tm->height(), 3);
    EXPECT_TRUE(tm->hasTile(0, 0));
    EXPECT_FALSE(tm->hasTile(2, 1));
    EXPECT_TRUE(tm->hasTile(2, 2));   // a decoration is a tile...
    EXPECT_FALSE(tm->isSolid(2, 2));  // ...that nothing collides with
    EXPECT_TRUE(tm->isSolid(1, 1));
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}}) EXPECT_FALSE(tm->hasTile(x, y)) << x << "," << y;
    std::vector<TileCell> want{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(tm->solidCells(), want);
    // Ground pieces follow their open sides; the map's edge counts as more ground.
    EXPECT_EQ(tm->pieceAt(0, 1), "top");
    EXPECT_EQ(tm->pieceAt(1, 1), "top_right");
    EXPECT_EQ(tm->pieceAt(0, 0), "fill");
    EXPECT_EQ(tm->pieceAt(2, 0), "top");
    EXPECT_EQ(tm->pieceAt(1, 0), "inner_top_right");
    EXPECT_EQ(tm->pieceAt(2, 2), "deco");
    EXPECT_EQ(tm->pieceAt(2, 1), "");
    // What is drawn: the pieces this tileset has, "fill" for the ones it lacks.
    EXPECT_EQ(tm->frameAt(0, 1), "top");
    EXPECT_EQ(tm->frameAt(1, 1), "fill");
    EXPECT_EQ(tm->frameAt(2, 2), "deco");
    EXPECT_EQ(tm->frameAt(2, 1), "");
    // World points to cells, with the origin and the object's position.
    EXPECT_EQ(tm->worldToCell({-0.5f, -0.5f}), (TileCell{0, 0}));
    EXPECT_EQ(tm->worldToCell({1.2f, 1.9f}), (TileCell{2, 2}));
    obj("Map")->transform().setPosition({10, 0, 0});
    EXPECT_EQ(tm->worldToCell({9.5f, -0.5f}), (TileCell{0, 0}));
    EXPECT_EQ(tm->cellCorner(1, 2), (Vec2{0, 1}));
}

TEST_F(Tilemaps, AutoTilePiecesForEveryNeighbourhood) {
    // One cell in the middle of a 3 x 3 map, with its neighbours set by the map.
    struct Case {
        std::vector<std::string> rows;
        const char* want;
    } cases[] = {
        {{"###", "###", "###"}, "fill"},
        {{"#.#", "###", "###"}, "top"},
        {{"###", "###", "#.#"}, "bottom"},
        {{"###", ".##", "###"}, "left"},
        {{"###", "##.", "###"}, "right"},
        {{"...", ".##", ".##"}, "top_left"},
        {{"...", "##.", "##."}, "top_right"},
        {{".##", ".##", "..."}, "bottom_left"},
        {{"##.", "##.", "..."}, "bottom_right"},
        {{"...", ".#.", ".#."}, "column_top"},
        {{".#.", ".#.", ".#."}, "column"},
        {{".#.", ".#.", "..."}, "column_bottom"},
        {{"...", ".#.", "..."}, "single"},
        {{".##", "###", "###"}, "inner_top_left"},
        {{"##.", "###", "###"}, "inner_top_right"},
        {{"###", "###", ".##"}, "inner_bottom_left"},
        {{"###", "###", "##."}, "inner_bottom_right"},
    };
    load(R"({"name":"Map","components":[{"type":"Tilemap","tileset":"tiles","legend":{"#":"auto"}}]})");
    Tilemap* tm = obj("Map")->getComponent<Tilemap>();
    for (const auto& c : cases) {
        std::string err;
        ASSERT_TRUE(tm->setRows(c.rows, err)) << err;
        EXPECT_EQ(tm->pieceAt(1, 1), c.want) << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
    }
}

TEST_F(Tilemaps, MaterialsDeepGroundAndVariants) {
    // Seven rows: open air over the middle of the top row, sand below, a stone band at the bottom.
    load(R"({"name":"Map","components":[{"type":"Tilemap","tileset":"tiles_rich",
        "legend":{"#":"auto","s":{"auto":"stone"}}}]})");
    Tilemap* tm = obj("Map")->getComponent<Tilemap>();
    std::vector<std::string> rows{"#....................#", "######################", "######################",
                                  "######################", "######################", "ssssssssssssssssssssss",
                                  "ssssssssssssssssssssss"};
    std::string err;
    ASSERT_TRUE(tm->setRows(rows, err)) << err;
    const int top = tm->height() - 1;
    EXPECT_EQ(tm->frameAt(5, top - 1), "top");
    // Within two cells of open air the ground is plain; deeper it is the shaded piece.
    EXPECT_EQ(tm->frameAt(5, top - 2), "fill");
    int deep = 0, variants = 0;
    for (int cx = 3; cx < 19; ++cx) {
        const std::string f = tm->frameAt(cx, top - 3);
        EXPECT_TRUE(f == "deep" || f == "deep_b") << cx << ": " << f;
        deep += f == "deep";
        variants += f == "deep_b";
    }
    // The scatter marks some cells, not all, and the same ones every time.
    EXPECT_GT(variants, 0);
    EXPECT_GT(deep, variants);
    ASSERT_TRUE(tm->setRows(rows, err)) << err;
    int again = 0;
    for (int cx = 3; cx < 19; ++cx) again += tm->frameAt(cx, top - 3) == "deep_b";
    EXPECT_EQ(again, variants);
    // A second material joins the ground it touches (no edge between them) and takes its own
    // frames; a piece it lacks falls back to its own fill, not the sand's.
    EXPECT_EQ(tm->frameAt(5, 1), "stone_deep");
    ASSERT_TRUE(tm->setRows({"....", ".ss.", "####"}, err)) << err;
    EXPECT_EQ(tm->frameAt(1, 1), "stone_fill");  // open top and left: no stone_top_left in the set
    EXPECT_EQ(tm->frameAt(1, 0), "fill");        // under stone: covered, not an edge
    ASSERT_TRUE(tm->setRows({"....", "ssss", "####"}, err)) << err;
    EXPECT_EQ(tm->frameAt(1, 1), "stone_top");
}

TEST_F(Tilemaps, DrawsCellsInItsColourAndByOrder) {
    load(std::string(kMap) + R"(,{"name":"P","position":[-0.5,-0.5,0],"components":[{"type":"SpriteRenderer",
        "sprite":"probe","frame":"white","color":[0,0,1,1],"sortingOrder":-1}]})");
    draw();
    EXPECT_TRUE(near(at(-0.25f, -0.75f), kWhite)) << str(at(-0.25f, -0.75f));  // fill, over the sprite
    EXPECT_TRUE(near(at(-0.5f, 0.75f), kGreen));                                // "top": green top half
    EXPECT_TRUE(near(at(-0.5f, 0.25f), kWhite));
    EXPECT_TRUE(near(at(0.5f, 0.5f), kWhite));        // a piece the tileset lacks falls back to "fill"
    EXPECT_TRUE(near(at(1.75f, 1.25f), kRed));        // the decoration's one pixel
    EXPECT_TRUE(near(at(1.25f, 1.75f), kBackground));
    EXPECT_TRUE(near(at(1.5f, 0.5f), kBackground));   // an empty cell
    // Seamless: the pixel columns where two cells meet are both covered.
    EXPECT_TRUE(near(px(160 - 1, 90 + 9), kWhite));
    EXPECT_TRUE(near(px(160, 90 + 9), kWhite));
    // The map's colour tints every tile; the sprite below shows through nowhere.
    obj("Map")->getComponent<Tilemap>()->setColor(Color::red());
    draw();
    EXPECT_TRUE(near(at(-0.25f, -0.75f), kRed));
    EXPECT_TRUE(near(at(-0.5f, 0.75f), kBlack));  // green * red
    obj("Map")->getComponent<Tilemap>()->setSortingOrder(-2);
    draw();
    EXPECT_TRUE(near(at(-0.25f, -0.75f), kBlue));
}

TEST_F(Tilemaps, SetRowsReplacesTheMapOrRefusesIt) {
    load(kMap);
    Tilemap* tm = obj("Map")->getComponent<Tilemap>();
    uint64_t v = tm->version();
    std::string err;
    ASSERT_TRUE(tm->setRows({"#", "#"}, err)) << err;
    EXPECT_NE(tm->version(), v);
    EXPECT_EQ(tm->height(), 2);
    EXPECT_EQ(tm->solidCells(), (std::vector<TileCell>{{0, 0}, {0, 1}}));
    v = tm->version();
    EXPECT_FALSE(tm->setRows({"#x"}, err));
    EXPECT_NE(err.find("row 1 column 2"), std::string::npos) << err;
    EXPECT_NE(err.find("'x'"), std::string::npos) << err;
    EXPECT_EQ(tm->version(), v);
    EXPECT_EQ(tm->height(), 2);
}

TEST_F(Tilemaps, BadDataFailsTheLoadNamingTheField) {
    struct Case {
        const char* fields;
        const char* expect;
    } cases[] = {
        {R"("tileset":"nosuch","rows":["#"],"legend":{"#":"fill"})", "field 'tileset': no sprite sheet named 'nosuch'"},
        {R"("tileset":"tiles","rows":["#"],"legend":{"#":"nosuch"})", "field 'legend': '#': tileset 'tiles' has no frame 'nosuch'"},
        {R"("tileset":"tiles","rows":["#?"],"legend":{"#":"fill"})", "row 1 column 2: '?' is not in the legend"},
        {R"("tileset":"tiles","legend":{".":"fill"})", "reserved for empty cells"},
        {R"("tileset":"tiles","legend":{"ab":"fill"})", "must be one printable character"},
        {R"("tileset":"tiles","legend":{"#":{"frame":"fill","solid":1}})", "\"solid\" must be true or false"},
        {R"("tileset":"tiles","legend":{"#":{"frame":"fill","hard":true}})", "unknown key \"hard\""},
        {R"("rows":["#"])", "needs a tileset"},
        {R"("tileset":"tiles","legend":{"#":{"auto":"stone"}})", "tileset 'tiles' has no frame 'stone_fill'"},
        {R"("tileset":"tiles","legend":{"#":{"auto":3}})", "\"auto\" must name a material"},
        {R"("tileset":"tiles","legend":{"#":{"auto":"a b"}})", "\"auto\" must name a material"},
        {R"("tileset":"tiles_rich","legend":{"#":{"auto":"stone","frame":"fill"}})", "not both"},
    };
    for (const auto& c : cases) {
        std::string err;
        auto doc = nlohmann::json::parse(std::string(R"({"objects":[{"name":"BadMap","components":[{"type":"Tilemap",)") +
                                         c.fields + "}]}]}");
        EXPECT_FALSE(eng.scenes().loadFromJson("Fixture", doc, err)) << c.fields;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        EXPECT_NE(err.find("BadMap"), std::string::npos) << err;
    }
}
