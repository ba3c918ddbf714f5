// What the UI draws: looks of buttons, group alpha, nine-slice sprites, the font filter, the ad
// panel; and text really showing up in a headless screenshot.
#include <map>

#include "UiFixture.h"
#include "platform/ads/AdsService.h"
#include "platform/render/Png.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiSystem.h"

namespace gr::test {
namespace {

/// A target that only records what is drawn on it.
class Recorder : public RenderBackend {
public:
    struct Texture {
        int w, h;
        TextureSampling sampling;
    };
    // Keeps the size and current sampling of each texture but no pixels, which is enough to check
    // the filter and the scale.
    std::map<TextureId, Texture> textures;
    // Quads and fills are listed in the order they were drawn, so an index is a place in the draw
    // order within that list.
    std::vector<QuadDraw> quads;
    std::vector<std::pair<RectF, Color>> fills;

    int width() const override { return 1200; }
    int height() const override { return 540; }
    TextureId createTexture(int w, int h, const uint32_t*, TextureSampling s) override {
        TextureId id = static_cast<TextureId>(textures.size() + 1);
        textures[id] = {w, h, s};
        return id;
    }
    // Reports success just for an id that is in the map, as nothing is uploaded.
    bool updateTexture(TextureId id, const uint32_t*) override { return textures.count(id) > 0; }
    void setSampling(TextureId id, TextureSampling s) override { textures[id].sampling = s; }
    void destroyTexture(TextureId id) override { textures.erase(id); }
    void drawQuad(const QuadDraw& q) override { quads.push_back(q); }
    void fillRect(const RectF& dst, Color c) override { fills.push_back({dst, c}); }
    void present() override {}
    // Nothing is rasterised here, so there are no pixels to give back. The tests that look at
    // pixels use renderFrameImage instead.
    bool readPixels(PngImage&) override { return false; }

protected:
    // Clearing is not recorded as a fill, so the first entry in fills is the first thing the UI
    // itself draws.
    void clear(Color) override {}
    void applyClip(const RectI*) override {}
};

// Draws the UI into a recording target and checks the rectangles, colours and textures it was
// given. The scenes use a 2400 x 1080 reference canvas and the target is 1200 x 540, so reference
// sizes appear halved. The last two tests render a real image instead and count pixels by colour.
class DrawTest : public UiFixture {
protected:
    Recorder target;
    // Empties the two lists so that they describe one frame. The textures stay, because ids handed
    // out in an earlier frame must still be valid when they are drawn again.
    void draw() {
        target.quads.clear();
        target.fills.clear();
        target.beginFrame(Color::black());
        eng.system<UiSystem>().draw(target);
    }
};

// The image names no sprite, so it is drawn as one plain fill and not as textured quads.
const char* kButton = R"(
  {"name": "B", "components": [{"type": "UiRect", "size": [400, 200]}, {"type": "Image", "color": [1, 0, 0, 1]},
     {"type": "Button"}]})";

TEST_F(DrawTest, ButtonLooksAndGroupAlpha) {
    load(canvasScene(kButton));
    // Draws afresh on each call, so it shows the state after the latest change. EXPECT does not
    // stop the test, hence the stand-by colour when there is no fill to read.
    auto fillOfButton = [&]() -> Color {
        draw();
        EXPECT_EQ(target.fills.size(), 1u);
        return target.fills.empty() ? Color::clear() : target.fills[0].second;
    };
    draw();
    ASSERT_EQ(target.fills.size(), 1u);
    // 400 x 200 reference pixels at half scale, centred in 1200 x 540.
    EXPECT_FLOAT_EQ(target.fills[0].first.x, 500);
    // (540 - 100) / 2 = 220, just as x is (1200 - 200) / 2 = 500.
    EXPECT_FLOAT_EQ(target.fills[0].first.y, 220);
    EXPECT_FLOAT_EQ(target.fills[0].first.w, 200);
    EXPECT_FLOAT_EQ(target.fills[0].first.h, 100);
    EXPECT_EQ(fillOfButton(), (Color{1, 0, 0, 1}));

    press(at(0, 0));
    Color held = fillOfButton();
    EXPECT_LT(held.r, 1.0f) << "darker while held";
    EXPECT_EQ(held.a, 1.0f);
    release(at(0, 0));
    EXPECT_EQ(fillOfButton(), (Color{1, 0, 0, 1}));

    Button* b = obj("B")->getComponent<Button>();
    b->setInteractable(false);
    Color off = fillOfButton();
    EXPECT_LT(off.r, 1.0f);
    EXPECT_LT(off.a, 1.0f) << "gray and see-through when not interactable";
    b->setInteractable(true);
    // The button is made interactable again first, so what is tested is the disabled component
    // alone: it no longer tints the image.
    b->setEnabled(false);
    EXPECT_EQ(fillOfButton(), (Color{1, 0, 0, 1})) << "a disabled button component leaves the look alone";

    // The canvas group and the button's own group both apply: 0.5 x 0.5 = 0.25 on a colour whose
    // alpha is 1.
    obj("Canvas")->addComponent<CanvasGroup>()->setAlpha(0.5f);
    obj("B")->addComponent<CanvasGroup>()->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(fillOfButton().a, 0.25f) << "nested group alphas multiply";
    // At alpha 0 the fill is left out altogether, not drawn with a see-through colour.
    obj("B")->getComponent<CanvasGroup>()->setAlpha(0);
    draw();
    EXPECT_TRUE(target.fills.empty());
}

TEST_F(DrawTest, NineSliceSpriteKeepsItsCorners) {
    load(canvasScene(R"(
      {"name": "P", "components": [{"type": "UiRect", "size": [1200, 600]},
         {"type": "Image", "sprite": "ui_panel", "frame": "dark", "sliceScale": 4}]})"));
    draw();
    ASSERT_EQ(target.quads.size(), 9u);
    // ui_panel has 8-pixel borders: 8 sprite pixels x 4 reference pixels x 0.5 = 16 target pixels.
    const QuadDraw& corner = target.quads[0];
    EXPECT_EQ(corner.src, (RectI{0, 0, 8, 8}));
    EXPECT_FLOAT_EQ(corner.dst.w, 16);
    EXPECT_FLOAT_EQ(corner.dst.h, 16);
    float area = 0;
    // 1200 x 600 reference pixels at half scale are 600 x 300 on the target, and the nine areas
    // must add up to that.
    for (auto& q : target.quads) area += q.dst.w * q.dst.h;
    EXPECT_NEAR(area, 600 * 300, 1.0) << "the nine pieces tile the box";
}

TEST_F(DrawTest, UnknownSpriteDrawsItsColourAndIsReportedOnce) {
    load(canvasScene(R"({"name": "P", "components": [{"type": "Image", "sprite": "no_such_sheet"}]})"));
    draw();
    // The second frame is needed for the error count: the trace keeps errors from both frames,
    // while fills holds just the last one.
    draw();
    EXPECT_EQ(target.fills.size(), 1u);
    int errors = 0;
    for (auto& e : eng.trace().events())
        if (e.name == "error" && e.detail.find("no_such_sheet") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(DrawTest, FontFilterFollowsTheSetting) {
    load(canvasScene(R"({"name": "T", "components": [{"type": "Text", "text": "Coins 12", "fontSize": 60}]})"));
    // Looks up the sampling through the text's quad after a new draw, so a changed setting has to
    // reach the texture in use. A line of text is a single quad.
    auto textSampling = [&]() {
        draw();
        EXPECT_EQ(target.quads.size(), 1u);
        return target.quads.empty() ? TextureSampling::Linear : target.textures[target.quads[0].texture].sampling;
    };
    EXPECT_EQ(textSampling(), TextureSampling::Linear);
    setFontFilterPoint(true);
    EXPECT_EQ(textSampling(), TextureSampling::Nearest);
    // Turning the general setting off first means that Nearest below can come just from the
    // setting for this one font.
    setFontFilterPoint(false);
    setFontFilterPoint(kDefaultFont, true);
    EXPECT_EQ(textSampling(), TextureSampling::Nearest);
    // 60 reference pixels at half scale: glyphs about 30 pixels tall, drawn at their own size.
    const QuadDraw& q = target.quads[0];
    const auto& tex = target.textures[q.texture];
    // Equal widths mean one texture pixel per target pixel, so the text is rendered at its final
    // size and not scaled.
    EXPECT_FLOAT_EQ(q.dst.w, float(tex.w));
    EXPECT_GT(tex.h, 25);
    EXPECT_LT(tex.h, 50);
}

TEST_F(DrawTest, AdvertisementPanelCoversEverything) {
    load(canvasScene(kButton));
    ads().initialize("game", false);
    ads().show("rewardedVideo");
    draw();
    // Entry 0 is the button and entry 1 the cover, so there must be two before the cover is read.
    ASSERT_GE(target.fills.size(), 2u);
    const auto& cover = target.fills[1];  // after the button
    EXPECT_EQ(cover.first.w, 1200);
    EXPECT_EQ(cover.first.h, 540);
    EXPECT_GT(cover.second.a, 0.9f);
    EXPECT_FALSE(target.quads.empty()) << "its texts";
}

TEST_F(DrawTest, TextShowsInAHeadlessScreenshot) {
    load(canvasScene(R"(
      {"name": "Back", "components": [{"type": "UiRect", "size": [1200, 400]}, {"type": "Image", "color": [0, 0, 0.5, 1]}],
       "children": [{"name": "T", "components": [{"type": "Text", "text": "GRIDRUN", "fontSize": 200,
                                                 "color": [1, 1, 0, 1]}]}]})"));
    frame();
    PngImage img;
    std::string err;
    ASSERT_TRUE(renderFrameImage(img, 1200, 540, err)) << err;
    ASSERT_EQ(img.w, 1200);
    // The panel spans x 300..900, y 170..370. Yellow text pixels lie inside it, and it shows
    // blue around the text.
    int yellow = 0, blue = 0, yellowOutside = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // A pixel is packed with red in the highest byte and alpha in the lowest. The index is
            // widened to size_t before the multiplication so that it is not computed in int.
            uint32_t p = img.rgba[size_t(y) * img.w + x];
            int r = p >> 24, g = (p >> 16) & 255, b = (p >> 8) & 255;
            bool inPanel = x >= 300 && x < 900 && y >= 170 && y < 370;
            // The thresholds leave out the blended pixels at glyph edges. The conditional picks
            // which of the two counters is raised.
            if (r > 200 && g > 200 && b < 60) (inPanel ? yellow : yellowOutside)++;
            // Blue 0.5 is about 128 of 255, well above the limit of 100.
            if (inPanel && r < 30 && g < 30 && b > 100) ++blue;
        }
    EXPECT_GT(yellow, 2000) << "the text is drawn";
    EXPECT_GT(blue, 20000) << "over its panel";
    EXPECT_EQ(yellowOutside, 0);
}

// A 600-pixel height at 21:9 gives a field 600 x 21 / 9 = 1400 wide, leaving (2000 - 1400) / 2 =
// 300 on each side. The strip spans 500 to 1500 from the centre, past the canvas edge at 1200, so
// without clipping it would run into the right bar.
TEST_F(DrawTest, NothingDrawsIntoTheBarsOfAWideWindow) {
    // A carousel strip half out of the canvas box, as the shop's is while it glides.
    load(canvasScene(R"(
      {"name": "Strip", "position": [1000, 0],
       "components": [{"type": "UiRect", "size": [1000, 400]}, {"type": "Image", "color": [1, 0, 0, 1]}]})"));
    frame();
    // 2000 x 600 is wider than 21:9: the playfield is 1400 x 600 from x = 300, bars on both sides.
    PngImage img;
    std::string err;
    ASSERT_TRUE(renderFrameImage(img, 2000, 600, err)) << err;
    int redInField = 0, redInBars = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint32_t p = img.rgba[size_t(y) * img.w + x];
            // Columns 300 to 1699 are the playfield; red in a column on either side of it counts
            // as drawn into the bars.
            if ((p >> 24) > 200 && ((p >> 16) & 255) < 40) (x >= 300 && x < 1700 ? redInField : redInBars)++;
        }
    EXPECT_GT(redInField, 10000) << "the part inside the playfield is drawn";
    EXPECT_EQ(redInBars, 0);
}

}  // namespace
}  // namespace gr::test
