// The hazard-outline choice in shipped levels: off for a fresh installation; on, every hazard on
// screen gets its light and dark rings, and nothing else of the picture changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteOutline.h"
#include "platform/render/WorldView.h"
#include "platform/replay/Replay.h"

using namespace gr;

namespace {

constexpr int kW = 1200, kH = 540;
const std::vector<std::string> kHazardTags{"Spikes", "Saw", "Bullet", "LightWall"};

struct Shot {
    PngImage img;
    std::vector<Vec2> hazards;  // target pixels of every hazard on screen
};

// The build stage of `level` as a 20:9 phone shows it, with the outline choice as given (absent: a
// fresh installation).
Shot buildStage(const std::string& level, int outline) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    if (outline >= 0) eng.prefs().setInt("HazardOutline", outline);
    std::string err;
    EXPECT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    EXPECT_TRUE(eng.scenes().loadNow(level, err)) << err;
    for (int i = 0; i < 75; ++i) eng.frame(1.0 / 60);
    Shot s;
    EXPECT_TRUE(renderFrameImage(s.img, kW, kH, err)) << err;
    const WorldView view = Camera::main()->view(kW, kH);
    eng.scene().forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy() || std::find(kHazardTags.begin(), kHazardTags.end(), o.tag) == kHazardTags.end()) return;
        const Vec2 p = view.toPixels(Vec2{o.transform().position().x, o.transform().position().y});
        if (p.x > 20 && p.y > 20 && p.x < kW - 20 && p.y < kH - 20) s.hazards.push_back(p);
    });
    return s;
}

uint32_t opaque(uint32_t c) { return c | 0xffu; }

}  // namespace

TEST(HazardOutlines, OnlyTheChoiceDrawsRingsRoundEveryHazard) {
    // Spikes and a glass wall in the desert; spikes and a saw in the city.
    for (const char* level : {"Desert11", "City5"}) {
        SCOPED_TRACE(level);
        const Shot fresh = buildStage(level, -1), off = buildStage(level, 0), on = buildStage(level, 1);
        ASSERT_FALSE(on.hazards.empty());
        EXPECT_EQ(fresh.img.rgba, off.img.rgba) << "a fresh installation draws no outline";

        int changed = 0, ring = 0;
        for (size_t i = 0; i < on.img.rgba.size(); ++i) {
            if (on.img.rgba[i] == off.img.rgba[i]) continue;
            ++changed;
            const uint32_t p = opaque(on.img.rgba[i]);
            if (p == kOutlineLight || p == kOutlineDark) ++ring;
        }
        EXPECT_GT(changed, 0);
        // Only the rings are new (a faint glow of the picture may lie over a few of them).
        EXPECT_GE(ring, changed * 9 / 10) << ring << " ring pixels of " << changed << " changed";

        // Each hazard has light ring pixels close round it (within a cell and a half).
        const int reach = kH / 12 * 3 / 2;
        for (const Vec2& h : on.hazards) {
            int light = 0;
            for (int y = std::max(0, int(h.y) - reach); y < std::min(kH, int(h.y) + reach); ++y)
                for (int x = std::max(0, int(h.x) - reach); x < std::min(kW, int(h.x) + reach); ++x)
                    if (on.img.rgba[size_t(y) * kW + x] == kOutlineLight) ++light;
            EXPECT_GT(light, 20) << "no outline round the hazard at pixel " << h.x << ", " << h.y;
        }
    }
}

// Drawing only: a solution plays out the same, event for event, with the outlines drawn every frame.
TEST(HazardOutlines, ARunPlaysTheSameWithTheOutlinesOnOrOff) {
    std::ifstream in(std::string(GRIDRUN_DATA_DIR) + "/solutions/City5.json");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    auto play = [&](int outline) {
        Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
        eng.trace().setQuiet(true);
        std::string err;
        EXPECT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
        nlohmann::json d = doc;
        d["prefs"]["HazardOutline"] = outline;
        Replay replay;
        EXPECT_TRUE(parseReplay(d, replay, err)) << err;
        std::vector<std::string> events;
        eng.trace().listen([&](const TraceEvent& e) { events.push_back(std::to_string(e.time) + " " + e.name + " " + e.detail); });
        int outlinedFrames = 0;
        PngImage img;
        const ReplayOutcome out = runReplay(eng, replay, [&](double) {
            EXPECT_TRUE(renderFrameImage(img, 320, 144, err)) << err;
            if (!Engine::current().system<RenderSystem>().outlinedTags().empty()) ++outlinedFrames;
        });
        EXPECT_TRUE(out.ok) << out.message;
        EXPECT_EQ(outlinedFrames > 0, outline == 1);
        return events;
    };
    const std::vector<std::string> off = play(0), on = play(1);
    EXPECT_GT(off.size(), 3u);
    EXPECT_EQ(off, on);
}
