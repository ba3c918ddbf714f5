// The high-contrast outline: a light ring hugging a picture and a dark one outside it, drawn for
// the objects whose tags the renderer is given, wherever and however they are placed.
#include "RenderFixture.h"

#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteOutline.h"
#include "platform/render/SpriteSheet.h"

using namespace gr;
using namespace gr::test;

TEST(SpriteOutline, ALightRingHugsTheSilhouetteAndADarkRingSurroundsIt) {
    // One solid pixel in the middle of 3 x 3 and a faint glow in a corner, which has no outline.
    SpriteFrame f;
    f.w = f.h = 3;
    f.rgba.assign(9, 0);
    f.rgba[4] = 0xff0000ffu;
    f.rgba[0] = 0xffffff40u;
    const std::vector<uint32_t> ring = outlinePixels(f);
    ASSERT_EQ(ring.size(), 49u);  // 3 + 2 * 2 each way
    auto at = [&](int x, int y) { return ring[size_t(y) * 7 + x]; };
    EXPECT_EQ(at(3, 3), 0u) << "the picture itself stays clear";
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const int d = std::max(std::abs(x - 3), std::abs(y - 3));
            const uint32_t want = d == 1 ? kOutlineLight : d == 2 ? kOutlineDark : 0u;
            EXPECT_EQ(at(x, y), want) << "at " << x << ", " << y;
        }
}

using Outlines = RenderWorld;

TEST_F(Outlines, AreDrawnRoundTaggedPicturesOnlyUprightAndTurned) {
    auto pin = [](const char* name, const char* tag, float x, int turn) {
        return std::string(R"({"name":")") + name + R"(","tag":")" + tag + R"(","position":[)" + std::to_string(x) +
               R"(,0,0],"rotation":)" + std::to_string(turn) +
               R"(,"components":[{"type":"SpriteRenderer","sprite":"pin"}]})";
    };
    // A pin stands on its pivot, one unit wide and two tall; an art pixel is half a unit.
    load(pin("Upright", "Hazard", -3, 0) + "," + pin("Turned", "Hazard", 6, 90) + "," + pin("Plain", "Untagged", 0, 0));
    eng.system<RenderSystem>().setOutlinedTags({"Hazard"});
    draw();
    const Rgb light = rgbOf(kOutlineLight), dark = rgbOf(kOutlineDark), red{255, 0, 0};
    struct Probe {
        const char* what;
        float x, y;
        Rgb want;
    } probes[] = {
        {"upright: the post", -3, 1, red},
        {"upright: light ring at its right", -2.25f, 1, light},
        {"upright: dark ring beyond it", -1.75f, 1, dark},
        {"upright: light ring over its top", -3, 2.25f, light},
        {"upright: dark ring under its foot", -3, -0.75f, dark},
        {"upright: nothing further out", -1.25f, 1, kBackground},
        // Turned a quarter anticlockwise about its foot, the post lies from x = 4 to 6.
        {"turned: the post", 5, 0, red},
        {"turned: light ring past its top", 3.75f, 0, light},
        {"turned: dark ring past that", 3.25f, 0, dark},
        {"turned: light ring at its foot", 6.25f, 0, light},
        {"turned: light ring along its side", 5, 0.75f, light},
        {"untagged: no ring", 0.75f, 1, kBackground},
        {"untagged: the post", 0, 1, red},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.want)) << p.what << ": " << str(at(p.x, p.y));

    // The list belongs to the scene: the next one starts without outlines.
    load(pin("Upright", "Hazard", -3, 0));
    EXPECT_TRUE(eng.system<RenderSystem>().outlinedTags().empty());
    draw();
    EXPECT_TRUE(near(at(-2.25f, 1), kBackground)) << str(at(-2.25f, 1));
}
