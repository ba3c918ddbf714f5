// Sprites on screen: where they land, their tint, mirroring, order and visibility.
#include "RenderFixture.h"

#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace gr;
using namespace gr::test;

namespace {
// The probe picture is 2 x 2 pixels at 2 per unit: one world unit, quarters of half a unit.
// Upright: red top-left, green top-right, blue bottom-left, white bottom-right.
std::string probe(const std::string& name, const std::string& extra = "", const std::string& objExtra = "",
                  const std::string& frame = "quad") {
    return R"({"name":")" + name + R"(")" + objExtra + R"(,"components":[{"type":"SpriteRenderer","sprite":"probe","frame":")" +
           frame + "\"" + extra + "}]}";
}
struct Corners {
    Rgb tl, tr, bl, br;
};
}  // namespace

using Sprites = RenderWorld;

TEST_F(Sprites, QuadLandsAtItsPositionWithThePivotInTheMiddle) {
    load(probe("P", "", R"(,"position":[2,1,0])"));
    draw();
    EXPECT_TRUE(near(at(1.75f, 1.25f), kRed)) << str(at(1.75f, 1.25f));
    EXPECT_TRUE(near(at(2.25f, 1.25f), kGreen));
    EXPECT_TRUE(near(at(1.75f, 0.75f), kBlue));
    EXPECT_TRUE(near(at(2.25f, 0.75f), kWhite));
    // Exactly one unit wide: 18 pixels from x = 2 * 18 + 160 - 9 = 187 to 204 (rows 63 to 71 are the top half).
    EXPECT_TRUE(near(px(187, 70), kRed));
    EXPECT_TRUE(near(px(186, 70), kBackground));
    EXPECT_TRUE(near(px(204, 70), kGreen));
    EXPECT_TRUE(near(px(205, 70), kBackground));
    EXPECT_TRUE(near(at(0, 0), kBackground));
}

TEST_F(Sprites, MirroringByFlagsScaleAndTurns) {
    struct Case {
        const char* what;
        std::string fields, objFields;
        Corners want;
    } cases[] = {
        {"upright", "", "", {kRed, kGreen, kBlue, kWhite}},
        {"flipX", R"(,"flipX":true)", "", {kGreen, kRed, kWhite, kBlue}},
        {"flipY", R"(,"flipY":true)", "", {kBlue, kWhite, kRed, kGreen}},
        {"both flips", R"(,"flipX":true,"flipY":true)", "", {kWhite, kBlue, kGreen, kRed}},
        {"negative x scale", "", R"(,"scale":[-1,1])", {kGreen, kRed, kWhite, kBlue}},
        {"negative x scale and flipX cancel", R"(,"flipX":true)", R"(,"scale":[-1,1])", {kRed, kGreen, kBlue, kWhite}},
        {"half-turn", "", R"(,"rotation":180)", {kWhite, kBlue, kGreen, kRed}},
        {"quarter-turn anticlockwise", "", R"(,"rotation":90)", {kGreen, kWhite, kRed, kBlue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(probe("P", c.fields, c.objFields));
        draw();
        EXPECT_TRUE(near(at(-0.25f, 0.25f), c.want.tl)) << "top-left " << str(at(-0.25f, 0.25f));
        EXPECT_TRUE(near(at(0.25f, 0.25f), c.want.tr)) << "top-right " << str(at(0.25f, 0.25f));
        EXPECT_TRUE(near(at(-0.25f, -0.25f), c.want.bl)) << "bottom-left " << str(at(-0.25f, -0.25f));
        EXPECT_TRUE(near(at(0.25f, -0.25f), c.want.br)) << "bottom-right " << str(at(0.25f, -0.25f));
    }
}

TEST_F(Sprites, FlipMirrorsAboutThePivot) {
    // The tiles' pivot is their bottom-left corner: mirrored, the picture lies left of the pivot.
    load(R"({"name":"T","components":[{"type":"SpriteRenderer","sprite":"tiles","frame":"top","flipX":true}]})");
    draw();
    EXPECT_TRUE(near(at(-0.25f, 0.75f), kGreen)) << str(at(-0.25f, 0.75f));
    EXPECT_TRUE(near(at(-0.75f, 0.25f), kWhite));
    EXPECT_TRUE(near(at(0.25f, 0.25f), kBackground));
}

TEST_F(Sprites, TintMultipliesAndAlphaBlends) {
    load(probe("P", R"(,"color":[1,0.5,0,1])") + "," + probe("Q", R"(,"color":[0,0,1,0.5])", R"(,"position":[3,0,0])", "white"));
    draw();
    EXPECT_TRUE(near(at(0.25f, -0.25f), Rgb{255, 128, 0})) << str(at(0.25f, -0.25f));  // white * tint
    EXPECT_TRUE(near(at(0.25f, 0.25f), Rgb{0, 128, 0}));                                 // green * tint
    // Half-transparent blue over the dark grey background.
    EXPECT_TRUE(near(at(3, 0), Rgb{26, 26, 153}, 4)) << str(at(3, 0));
    // Changed by code between frames.
    obj("P")->getComponent<SpriteRenderer>()->setColor(Color::red());
    draw();
    EXPECT_TRUE(near(at(0.25f, -0.25f), kRed));
}

TEST_F(Sprites, SortingOrderThenDepthThenShowOrder) {
    auto white = [](const std::string& name, int order, float z, const std::string& color) {
        return R"({"name":")" + name + R"(","position":[0,0,)" + std::to_string(z) +
               R"(],"components":[{"type":"SpriteRenderer","sprite":"probe","frame":"white","sortingOrder":)" +
               std::to_string(order) + R"(,"color":)" + color + "}]}";
    };
    // Higher sorting order on top, whatever the list order or depth.
    load(white("Top", 2, 5, "[1,0,0,1]") + "," + white("Under", 1, -5, "[0,1,0,1]"));
    draw();
    EXPECT_TRUE(near(at(0, 0), kRed)) << str(at(0, 0));
    // Same order: nearer the camera (lower z) on top.
    load(white("Near", 0, -1, "[1,0,0,1]") + "," + white("Far", 0, 3, "[0,1,0,1]"));
    draw();
    EXPECT_TRUE(near(at(0, 0), kRed)) << str(at(0, 0));
    // Same order and depth: the one shown later on top.
    load(white("First", 0, 0, "[1,0,0,1]") + "," + white("Second", 0, 0, "[0,1,0,1]"));
    draw();
    EXPECT_TRUE(near(at(0, 0), kGreen));
    // Raising the sorting order by code takes effect on the next frame.
    obj("First")->getComponent<SpriteRenderer>()->setSortingOrder(1);
    draw();
    EXPECT_TRUE(near(at(0, 0), kRed));
}

TEST_F(Sprites, HiddenDisabledOrInactiveDrawNothing) {
    load(probe("P") + "," + probe("Inactive", "", R"(,"active":false,"position":[2,0,0])") + "," +
         R"({"name":"Parent","active":false,"children":[)" + probe("Child", "", R"(,"position":[-2,0,0])") + "]}");
    draw();
    EXPECT_TRUE(near(at(0.25f, 0.25f), kGreen));
    EXPECT_TRUE(near(at(2.25f, 0.25f), kBackground));
    EXPECT_TRUE(near(at(-1.75f, 0.25f), kBackground));
    auto* sr = obj("P")->getComponent<SpriteRenderer>();
    sr->setEnabled(false);
    draw();
    EXPECT_TRUE(near(at(0.25f, 0.25f), kBackground));
    sr->setEnabled(true);
    obj("Inactive")->setActive(true);
    obj("Parent")->setActive(true);
    draw();
    EXPECT_TRUE(near(at(0.25f, 0.25f), kGreen));
    EXPECT_TRUE(near(at(2.25f, 0.25f), kGreen));
    EXPECT_TRUE(near(at(-1.75f, 0.25f), kGreen));
    destroyImmediate(obj("P"));
    draw();
    EXPECT_TRUE(near(at(0.25f, 0.25f), kBackground));
}

TEST_F(Sprites, TiledFillsItsAreaWithWholeAndCutCopies) {
    // 2.5 x 1.5 units of a one-unit tile from the pivot (bottom-left): two whole columns and a half one,
    // one whole row and a half one.
    load(R"({"name":"Z","components":[{"type":"SpriteRenderer","sprite":"tiles","frame":"top","tiled":true,"size":[2.5,1.5]}]})");
    draw();
    // Rows from the bottom: the first row whole (green over white), the second cut to its bottom half (white).
    EXPECT_TRUE(near(at(0.25f, 0.75f), kGreen));
    EXPECT_TRUE(near(at(0.25f, 0.25f), kWhite));
    EXPECT_TRUE(near(at(2.25f, 0.75f), kGreen));     // third column, cut to half width
    EXPECT_TRUE(near(at(2.75f, 0.75f), kBackground));
    EXPECT_TRUE(near(at(1.25f, 1.25f), kWhite));     // top row cut: keeps the picture's bottom half
    EXPECT_TRUE(near(at(1.25f, 1.6f), kBackground));
}

TEST_F(Sprites, CodeCanSwitchSheetAndFrame) {
    load(probe("P"));
    auto* sr = obj("P")->getComponent<SpriteRenderer>();
    sr->setSprite("probe", "white");
    draw();
    EXPECT_TRUE(near(at(-0.25f, 0.25f), kWhite));
    sr->setSprite("probe");  // the sheet's first frame
    draw();
    EXPECT_TRUE(near(at(-0.25f, 0.25f), kRed));
    sr->setSprite("probe", "nope");
    draw();
    EXPECT_TRUE(near(at(-0.25f, 0.25f), kBackground));
    EXPECT_TRUE(eng.trace().seen("error"));
}

TEST_F(Sprites, BadNamesFailTheLoadNamingTheField) {
    struct Case {
        const char* component;
        const char* expect;
    } cases[] = {
        {R"({"type":"SpriteRenderer","sprite":"nosuch"})", "field 'sprite': no sprite sheet named 'nosuch'"},
        {R"({"type":"SpriteRenderer","sprite":"probe","frame":"nosuch"})", "field 'frame': sheet 'probe' has no frame 'nosuch'"},
        {R"({"type":"SpriteRenderer","frame":"quad"})", "needs a \"sprite\" sheet"},
        {R"({"type":"SpriteRenderer","sprite":"probe","tiled":true,"size":[0,1]})", "field 'size'"},
    };
    for (const auto& c : cases) {
        std::string err;
        auto doc = nlohmann::json::parse(std::string(R"({"objects":[{"name":"Bad","components":[)") + c.component + "]}]}");
        EXPECT_FALSE(eng.scenes().loadFromJson("Fixture", doc, err)) << c.component;
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        EXPECT_NE(err.find("Bad"), std::string::npos) << err;
    }
}

TEST_F(Sprites, OverlaysDrawOverTheWorldAndCanBeRemoved) {
    load(probe("P"));
    auto& rs = eng.system<RenderSystem>();
    int id = rs.addOverlay([](RenderBackend& b) { b.fillRect({0, 0, 10, 10}, Color::green()); });
    draw();
    EXPECT_TRUE(near(px(5, 5), kGreen));
    rs.removeOverlay(id);
    draw();
    EXPECT_TRUE(near(px(5, 5), kBackground));
}
