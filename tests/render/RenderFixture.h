#pragma once
// A small world for drawing tests: an engine whose content comes from tests/render/fixture
// (sprites "probe", "anim", "tiles"), a scene from JSON, and the frame read back as pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/render/Png.h"
#include "platform/render/Screenshot.h"

namespace gr::test {

inline std::string fixtureDir() { return std::string(GRIDRUN_TEST_DIR) + "/fixture"; }

/// 0xRRGGBBAA split into bytes.
struct Rgb {
    int r, g, b;
};
inline Rgb rgbOf(uint32_t p) { return {int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)}; }
inline Rgb rgbOf(Color c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}
inline bool near(Rgb a, Rgb b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
inline std::string str(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

struct RenderWorld : ::testing::Test {
    Engine eng{EngineConfig{fixtureDir()}};
    PngImage img;

    /// A scene of these objects plus a camera "Cam" at the origin (size 5, dark grey background).
    void load(const std::string& objects) {
        std::string err;
        std::string doc = R"({"objects":[{"name":"Cam","tag":"MainCamera","position":[0,0,-10],
            "components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0.2,0.2,0.2,1]}]})" +
                          std::string(objects.empty() ? "" : ",") + objects + "]}";
        ASSERT_TRUE(eng.scenes().loadFromJson("Fixture", nlohmann::json::parse(doc), err)) << err;
    }
    /// Draws the frame at 320 x 180: 18 pixels per world unit, the origin at pixel (160, 90).
    void draw(int w = 320, int h = 180) {
        std::string err;
        ASSERT_TRUE(renderFrameImage(img, w, h, err)) << err;
    }
    Rgb px(int x, int y) const { return rgbOf(img.rgba[static_cast<size_t>(y) * img.w + x]); }
    /// The pixel under a world point (at the default size).
    Rgb at(float wx, float wy) const { return px(int(std::floor(160 + wx * 18)), int(std::floor(90 - wy * 18))); }
    SceneObject* obj(const std::string& name) { return eng.scene().findIncludingInactive(name); }
};

inline const Rgb kBackground{51, 51, 51};
inline const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

}  // namespace gr::test
