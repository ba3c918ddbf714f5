// Placement of elements in canvas space, and the canvas in the window.
#include "UiFixture.h"
#include "platform/render/WorldView.h"
#include "platform/ui/UiRect.h"

namespace gr::test {
namespace {

class Layout : public UiFixture {};

// Edges are in canvas units with y up, so y0 is the bottom and y1 the top.
void expectBox(const UiBox& b, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(b.x0, x0, 1e-3);
    EXPECT_NEAR(b.y0, y0, 1e-3);
    EXPECT_NEAR(b.x1, x1, 1e-3);
    EXPECT_NEAR(b.y1, y1, 1e-3);
}

TEST_F(Layout, AnchorsPivotSizePositionAndScale) {
    struct Case {
        const char* what;
        const char* element;  // the JSON of one object under a 1000 x 500 panel at the centre
        float x0, y0, x1, y1;
    };
    // The panel spans -500 to 500 by -250 to 250. With a single anchor point, the pivot lands at
    // anchor plus position: the second row puts it at (30, -20), and half of 100 x 50 each way
    // gives -20 to 80 and -45 to 5. With split anchors, size is added to the anchored span
    // instead: 1000 - 40 = 960 wide, hence -480 to 480. Scale acts about the pivot, which stays at
    // (0, 0) in the last row while 100 x 100 becomes 200 x 50.
    const Case cases[] = {
        {"centred, default pivot", R"({"name": "E", "components": [{"type": "UiRect", "size": [100, 50]}]})",
         -50, -25, 50, 25},
        {"position offsets the pivot from the anchor",
         R"({"name": "E", "position": [30, -20, 0], "components": [{"type": "UiRect", "size": [100, 50]}]})",
         -20, -45, 80, 5},
        {"anchored top-right, pivot top-right",
         R"({"name": "E", "components": [{"type": "UiRect", "anchor": [1, 1], "pivot": [1, 1], "size": [100, 50]}]})",
         400, 200, 500, 250},
        {"stretched over the parent with a margin",
         R"({"name": "E", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -20]}]})",
         -480, -240, 480, 240},
        {"stretched across the bottom half",
         R"({"name": "E", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "size": [0, 0]}]})",
         -500, -250, 500, 0},
        {"no UiRect: fills the parent", R"({"name": "E"})", -500, -250, 500, 250},
        {"scaled about its pivot",
         R"({"name": "E", "scale": [2, 0.5], "components": [{"type": "UiRect", "pivot": [0, 0], "size": [100, 100]}]})",
         0, 0, 200, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(canvasScene(std::string(R"({"name": "Panel", "components": [{"type": "UiRect", "size": [1000, 500]}],
                                         "children": [)") + c.element + "]}"));
        // No frame runs after load, so the box has to be right straight from the loaded scene.
        expectBox(uiBox(*obj("E")), c.x0, c.y0, c.x1, c.y1);
    }
}

TEST_F(Layout, ChildrenOfAScaledParentScaleToo) {
    load(canvasScene(R"({"name": "Panel", "scale": [0.5, 0.5], "position": [200, 0, 0],
                         "components": [{"type": "UiRect", "size": [1000, 500]}],
                         "children": [{"name": "E", "position": [100, 0, 0],
                                       "components": [{"type": "UiRect", "size": [100, 100]}]}]})"));
    expectBox(uiBox(*obj("Panel")), -50, -125, 450, 125);
    // The parent's scale applies to the child's offset as well as its size: the centre is 200 +
    // 100 * 0.5 = 250 and the width 100 * 0.5 = 50, giving 225 to 275.
    expectBox(uiBox(*obj("E")), 225, -25, 275, 25);
}

TEST_F(Layout, MovingTheTransformMovesTheElement) {
    load(canvasScene(R"({"name": "Strip", "components": [{"type": "UiRect", "size": [2400, 1080]}],
                         "children": [{"name": "Panel1", "position": [2400, 0, 0]}]})"));
    // Panel1 sits 2400 to the right of the strip's centre, so shifting the strip by -2400 brings
    // it to the middle. Having no UiRect, it takes the strip's full 2400 x 1080.
    obj("Strip")->transform().setLocalPosition({-2400, 0, 0});
    expectBox(uiBox(*obj("Panel1")), -1200, -540, 1200, 540);
    EXPECT_EQ(uiBox(*obj("Probe")).width(), 0.0f) << "not under a canvas";
}

TEST(CanvasViewportTest, FitsTheReferenceAreaInsideThePlayfield) {
    // The first three sizes share the shape 20:9 at different scales; the others are narrower or
    // wider.
    for (auto [w, h] : {std::pair{1200, 540}, {2400, 1080}, {1280, 576}, {1920, 1080}, {3000, 1080}, {1000, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const CanvasViewport vp = CanvasViewport::forTarget(w, h);
        const RectF field = playfieldViewport(w, h);
        // The canvas box is the playfield...
        Vec2 tl = vp.toPixels({vp.area.x0, vp.area.y1}), br = vp.toPixels({vp.area.x1, vp.area.y0});
        // Pixel y grows downwards, so the canvas corner (x0, y1) is the top left one.
        EXPECT_NEAR(tl.x, field.x, 0.01);
        EXPECT_NEAR(tl.y, field.y, 0.01);
        EXPECT_NEAR(br.x, field.x + field.w, 0.01);
        EXPECT_NEAR(br.y, field.y + field.h, 0.01);
        // ...and holds the whole reference area, touching it on at least one axis.
        EXPECT_LE(vp.area.x0, -kCanvasWidth / 2 + 0.01);
        EXPECT_LE(vp.area.y0, -kCanvasHeight / 2 + 0.01);
        // The two checks above would also pass for an area too large both ways; an exact fit on
        // one axis rules that out.
        EXPECT_TRUE(std::abs(vp.area.width() - kCanvasWidth) < 0.01 || std::abs(vp.area.height() - kCanvasHeight) < 0.01);
        // Round trip, y up in canvas space.
        Vec2 c = vp.toCanvas(vp.toPixels({300, 200}));
        EXPECT_NEAR(c.x, 300, 1e-3);
        EXPECT_NEAR(c.y, 200, 1e-3);
        EXPECT_LT(vp.toPixels({0, 100}).y, vp.toPixels({0, 0}).y);
    }
    // A target without width gives scale 0.
    EXPECT_EQ(CanvasViewport::forTarget(0, 100).scale, 0.0f);
}

}  // namespace
}  // namespace gr::test
