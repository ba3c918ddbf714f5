// The camera: the letterboxed playfield, what it shows, and screen <-> world conversion.
#include "RenderFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/WorldView.h"

using namespace gr;
using namespace gr::test;

TEST(Playfield, KeepsFourThirdsToTwentyOneNinths) {
    struct Case {
        int w, h;
        RectF want;
    } cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},    // 16:9: all of it
        {2520, 1080, {0, 0, 2520, 1080}},    // 21:9: all of it
        {1280, 576, {0, 0, 1280, 576}},      // 20:9, between the bounds
        {3000, 1000, {333, 0, 2333, 1000}},  // 3:1, wider: bars left and right
        {1200, 900, {0, 0, 1200, 900}},      // 4:3, a tablet: all of it
        {1280, 800, {0, 0, 1280, 800}},      // 16:10: all of it
        {1000, 1000, {0, 125, 1000, 750}},   // 1:1, taller: bars above and below
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        RectF v = playfieldViewport(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_FLOAT_EQ(v.x, c.want.x);
        EXPECT_FLOAT_EQ(v.y, c.want.y);
        EXPECT_FLOAT_EQ(v.w, c.want.w);
        EXPECT_FLOAT_EQ(v.h, c.want.h);
    }
}

using Cameras = RenderWorld;

TEST_F(Cameras, AMinimumAspectZoomsOutOnNarrowScreensOnly) {
    load("");
    Camera* cam = Camera::main();
    cam->setOrthographicSize(4);
    cam->minVisibleAspect = 20.0f / 9;
    struct Case {
        int w, h;
        float halfWidth, halfHeight;
    } cases[] = {
        {1920, 1080, 4 * 20.0f / 9, 4 * 20.0f / 16},  // 16:9: the 20:9 width fits, more shown above and below
        {1280, 576, 4 * 20.0f / 9, 4},                // 20:9: as without it
        {1440, 1080, 4 * 20.0f / 9, 4 * 20.0f / 12},  // 4:3: the same width, far more above and below
        {2520, 1080, 4 * 21.0f / 9, 4},               // 21:9: wider screens keep the height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        eng.screen() = {c.w, c.h};
        Vec3 corner = cam->screenToWorld({0, 0});
        EXPECT_NEAR(corner.x, -c.halfWidth, 1e-3);
        EXPECT_NEAR(corner.y, c.halfHeight, 1e-3);
    }
}

TEST_F(Cameras, ScreenToWorldAndBackWithLetterboxing) {
    load("");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->transform().setPosition({3, -2, -10});
    cam->setOrthographicSize(4);
    struct Case {
        int w, h;
        float halfWidth;  // world units from the centre to the playfield's side
        float left, top;  // the playfield's top-left corner in window pixels
    } cases[] = {
        {1920, 1080, 4 * 16.0f / 9, 0, 0},
        {2520, 1080, 4 * 21.0f / 9, 0, 0},
        {3000, 1000, 4 * 2333.0f / 1000, 333, 0},
        {1200, 900, 4 * 4.0f / 3, 0, 0},
        {1000, 1000, 4 * 4.0f / 3, 0, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        eng.screen() = {c.w, c.h};
        RectF vp = playfieldViewport(c.w, c.h);
        // The playfield's centre is the camera; its top edge is orthographicSize above it; its
        // left edge halfWidth to the left.
        Vec3 mid = cam->screenToWorld({vp.x + vp.w / 2, vp.y + vp.h / 2});
        EXPECT_NEAR(mid.x, 3, 1e-4);
        EXPECT_NEAR(mid.y, -2, 1e-4);
        EXPECT_EQ(mid.z, 0);
        Vec3 corner = cam->screenToWorld({c.left, c.top});
        EXPECT_NEAR(corner.x, 3 - c.halfWidth, 1e-3);
        EXPECT_NEAR(corner.y, -2 + 4, 1e-4);
        // Back again, for points inside and outside the view.
        for (Vec3 p : {Vec3{3, -2, 0}, Vec3{0.5f, 1.25f, 7}, Vec3{-40, 30, 0}}) {
            Vec2 s = cam->worldToScreen(p);
            Vec3 back = cam->screenToWorld(s);
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
        // y grows downwards on screen: a point above the camera is nearer the top.
        EXPECT_LT(cam->worldToScreen({3, 0, 0}).y, cam->worldToScreen({3, -2, 0}).y);
    }
}

TEST_F(Cameras, DrawsBarsAndBackgroundAndFollowsItsPosition) {
    load(R"({"name":"P","position":[1,0,0],"components":[{"type":"SpriteRenderer","sprite":"probe","frame":"white"}]})");
    // 1:1 target: bars above and below.
    draw(240, 240);
    EXPECT_TRUE(near(px(120, 5), kBlack));
    EXPECT_TRUE(near(px(120, 234), kBlack));
    EXPECT_TRUE(near(px(5, 120), kBackground));
    // 4:3 target (a tablet): no bars.
    draw(320, 240);
    EXPECT_TRUE(near(px(5, 3), kBackground));
    // 3:1 target: bars left and right.
    draw(540, 180);
    EXPECT_TRUE(near(px(5, 90), kBlack));
    EXPECT_TRUE(near(px(534, 90), kBlack));
    EXPECT_TRUE(near(px(70, 90), kBackground));
    // Moving the camera right moves the world left.
    draw();
    EXPECT_TRUE(near(at(1, 0), kWhite));
    Camera::main()->transform().setPosition({1, 0, -10});
    draw();
    EXPECT_TRUE(near(at(0, 0), kWhite));
    EXPECT_TRUE(near(at(1, 0), kBackground));
    // A smaller size zooms in: the one-unit sprite covers twice the pixels.
    Camera::main()->setOrthographicSize(2.5f);
    draw();
    EXPECT_TRUE(near(px(160 + 17, 90), kWhite));
    EXPECT_TRUE(near(px(160 + 19, 90), kBackground));
}

TEST_F(Cameras, MainPrefersTheTaggedCamera) {
    load(R"({"name":"Other","components":[{"type":"Camera"}]})");
    EXPECT_EQ(&Camera::main()->object(), obj("Cam"));
    obj("Cam")->setActive(false);
    EXPECT_EQ(&Camera::main()->object(), obj("Other"));
    obj("Other")->getComponent<Camera>()->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Without a camera the frame is the bar colour (and the UI would still draw).
    draw();
    EXPECT_TRUE(near(px(160, 90), kBlack));
}
