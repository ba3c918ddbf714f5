// The window's side of input: SDL events into the primary pointer, held pointers and the axis;
// and the window frame itself on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/app/HeldPointers.h"
#include "platform/app/InputTranslator.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Png.h"

using namespace gr;

namespace {
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}
SDL_Event key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}

struct Translate : ::testing::Test {
    Input input;
    HeldPointers held;
    InputTranslator tr;
    void SetUp() override { tr.setGeometry(2, 2, 2000, 1000); }  // a high-DPI window: 2 pixels per point
    WindowRequest send(const SDL_Event& e) { return tr.handle(e, input, held); }
    /// A frame ran: the input's edges are cleared and the translator starts a new batch of events.
    void nextFrame() {
        input.beginFrame();
        tr.beginFrame(input, held);
    }
};
}  // namespace

TEST_F(Translate, FirstFingerIsPrimaryAndASecondOneOnlyHolds) {
    send(finger(SDL_FINGERDOWN, 7, 0.1f, 0.5f));
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), (Vec2{200, 500}));
    nextFrame();
    // A second finger while the first is down: held, not a new press of the primary pointer.
    send(finger(SDL_FINGERDOWN, 9, 0.9f, 0.5f));
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), (Vec2{200, 500}));
    ASSERT_EQ(held.held().size(), 2u);
    EXPECT_TRUE(held.find(7)->primary);
    EXPECT_FALSE(held.find(9)->primary);
    // Moving the second finger moves only its held entry.
    send(finger(SDL_FINGERMOTION, 9, 0.8f, 0.25f));
    EXPECT_EQ(held.find(9)->position, (Vec2{1600, 250}));
    EXPECT_EQ(input.pointerPosition(), (Vec2{200, 500}));
    // The first finger lifts: the primary pointer is released, the second finger still holds.
    send(finger(SDL_FINGERUP, 7, 0.1f, 0.5f));
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_FALSE(input.pointerHeld());
    ASSERT_EQ(held.held().size(), 1u);
    EXPECT_EQ(held.held()[0].id, 9);
    nextFrame();
    // Lifting the second finger is no release of the primary pointer.
    send(finger(SDL_FINGERUP, 9, 0.8f, 0.25f));
    EXPECT_FALSE(input.pointerReleased());
    EXPECT_TRUE(held.held().empty());
    // With nothing held, the next finger is primary again.
    send(finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f));
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_TRUE(held.find(11)->primary);
}

TEST_F(Translate, MouseInWindowPointsScaledToPixels) {
    send(mouse(SDL_MOUSEMOTION, 10, 20));
    EXPECT_EQ(input.pointerPosition(), (Vec2{20, 40}));
    EXPECT_TRUE(held.held().empty());
    send(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), (Vec2{200, 100}));
    ASSERT_NE(held.find(kMousePointer), nullptr);
    send(mouse(SDL_MOUSEMOTION, 110, 50));
    EXPECT_EQ(held.find(kMousePointer)->position, (Vec2{220, 100}));
    nextFrame();
    send(mouse(SDL_MOUSEBUTTONUP, 110, 50));
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_EQ(held.find(kMousePointer), nullptr);
    // SDL's mouse copies of touches are not a second pointer.
    nextFrame();
    send(mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_TRUE(held.held().empty());
}

TEST_F(Translate, ATapWithinOneFrameIsReleasedOnTheNextFrame) {
    // A touchpad's tap-to-click (or a very quick finger) brings the press and the release in the
    // same batch of events; the game must still see the press frame first, as for any tap.
    for (bool useFinger : {false, true}) {
        SCOPED_TRACE(useFinger ? "finger" : "mouse");
        nextFrame();
        send(useFinger ? finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f) : mouse(SDL_MOUSEBUTTONDOWN, 250, 250));
        send(useFinger ? finger(SDL_FINGERUP, 3, 0.25f, 0.5f) : mouse(SDL_MOUSEBUTTONUP, 250, 250));
        EXPECT_TRUE(input.pointerPressed());
        EXPECT_FALSE(input.pointerReleased());
        EXPECT_TRUE(input.pointerHeld());
        nextFrame();
        EXPECT_FALSE(input.pointerPressed());
        EXPECT_TRUE(input.pointerReleased());
        EXPECT_EQ(input.pointerPosition(), (Vec2{500, 500}));
        EXPECT_TRUE(held.held().empty());
        // A press in a later batch is a press again.
        nextFrame();
        send(useFinger ? finger(SDL_FINGERDOWN, 4, 0.25f, 0.5f) : mouse(SDL_MOUSEBUTTONDOWN, 250, 250));
        EXPECT_TRUE(input.pointerPressed());
        nextFrame();
        send(useFinger ? finger(SDL_FINGERUP, 4, 0.25f, 0.5f) : mouse(SDL_MOUSEBUTTONUP, 250, 250));
        EXPECT_TRUE(input.pointerReleased()) << "a release in its own batch is not held back";
    }
}

TEST_F(Translate, KeysFeedTheAxisAndBack) {
    struct Step {
        Uint32 type;
        SDL_Scancode code;
        float axis;
    } steps[] = {
        {SDL_KEYDOWN, SDL_SCANCODE_RIGHT, 1}, {SDL_KEYDOWN, SDL_SCANCODE_A, 0},  {SDL_KEYUP, SDL_SCANCODE_RIGHT, -1},
        {SDL_KEYDOWN, SDL_SCANCODE_LEFT, -1}, {SDL_KEYUP, SDL_SCANCODE_A, -1},   {SDL_KEYUP, SDL_SCANCODE_LEFT, 0},
        {SDL_KEYDOWN, SDL_SCANCODE_D, 1},     {SDL_KEYUP, SDL_SCANCODE_D, 0},
    };
    for (const auto& s : steps) {
        send(key(s.type, s.code));
        EXPECT_EQ(input.axis("Horizontal"), s.axis) << SDL_GetScancodeName(s.code);
    }
    // The keys are one source: an on-screen button's value adds to them.
    input.setAxisSource("Horizontal", "button", 0.5f);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), -0.5f);
    send(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(input.backPressed());
    EXPECT_TRUE(send(key(SDL_KEYDOWN, SDL_SCANCODE_F11)).toggleFullscreen);
}

TEST_F(Translate, LosingFocusLetsGoOfEverythingAndFlushes) {
    send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    send(finger(SDL_FINGERDOWN, 2, 0.6f, 0.5f));
    send(key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(send(e).flushPrefs);
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_TRUE(held.held().empty());
    EXPECT_EQ(input.axis("Horizontal"), 0);
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    EXPECT_TRUE(send(bg).flushPrefs);
    SDL_Event q{};
    q.type = SDL_QUIT;
    WindowRequest r = send(q);
    EXPECT_TRUE(r.quit);
    EXPECT_TRUE(r.flushPrefs);
}

TEST(Window, FramesRunUntilQuitAndPrefsAreFlushed) {
    // The dummy video driver gives a real window and renderer without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Engine eng{EngineConfig{}};
    auto prefsPath = std::filesystem::temp_directory_path() / ("gridrun-window-test-" + std::to_string(getpid()) + ".json");
    std::filesystem::remove(prefsPath);
    eng.setPrefs(std::make_unique<Prefs>(prefsPath));
    std::string err;
    GameWindow w;
    ASSERT_TRUE(w.open(WindowOptions{"test", 640, 288, false, false}, err)) << err;
    EXPECT_EQ(eng.screen().width, 640);
    EXPECT_EQ(eng.screen().height, 288);
    // The game runs in frames of exactly 1/60 s, however fast the display comes round.
    for (int i = 0; i < 200 && eng.clock().frameCount() < 3; ++i) ASSERT_TRUE(w.runOneFrame());
    ASSERT_GE(eng.clock().frameCount(), 3);
    EXPECT_DOUBLE_EQ(eng.clock().unscaledTime(), eng.clock().frameCount() / 60.0);
    auto shot = std::filesystem::temp_directory_path() / ("gridrun-window-test-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(w.saveScreenshot(shot.string(), err)) << err;
    EXPECT_GT(std::filesystem::file_size(shot), 640u * 288u * 4u);
    std::filesystem::remove(shot);
    eng.prefs().setInt("Coins", 12);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(w.runOneFrame());
    EXPECT_FALSE(eng.prefs().dirty());  // the quit flushed it
    Prefs reread(prefsPath);
    EXPECT_EQ(reread.getInt("Coins"), 12);
    w.close();
    std::filesystem::remove(prefsPath);
}
