// The windowed game records runs played through its own window: SDL events (mouse taps, a mouse held
// on the steering button, arrow keys) on SDL's dummy video driver, in frames paced by the wall clock.
// `gridrun --headless --replay` of the kept file reaches the same end, and so does the run watched
// again in the window.
#include <SDL.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/RunGridrun.h"
#include "PlayerFixture.h"

#include "platform/app/Window.h"

namespace gr {
namespace {

class AtTheWindow : public Player {
protected:
    void SetUp() override {
        // The window takes SDL's invisible driver only when it is asked for by name.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Player::SetUp();
        std::string error;
        ASSERT_TRUE(window.open(WindowOptions{"test", 1200, 540, false, false}, error)) << error;
    }
    void TearDown() override {
        window.close();
        Player::TearDown();
    }
    /// Display frames until `n` more game frames have run.
    void play(int n) {
        const long until = eng.clock().frameCount() + n;
        while (eng.clock().frameCount() < until) ASSERT_TRUE(window.runOneFrame());
    }
    void push(Uint32 type, Vec2 px) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(px.x);
        e.button.y = static_cast<int>(px.y);
        SDL_PushEvent(&e);
    }
    void key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
    void click(Vec2 px, int holdFrames = 3) {
        push(SDL_MOUSEBUTTONDOWN, px);
        play(holdFrames);
        push(SDL_MOUSEBUTTONUP, px);
        play(3);
    }
    void placeByMouse(const std::string& kindButton, float x, float y) {
        click(ui("InvButton"));
        click(ui(kindButton));
        click(world(0, 4.5f));  // the first press starts the placing mode
        click(world(x, y));
    }
    /// Runs until `event` or `frames` frames, then half a second on, and leaves the level.
    void until(const char* event, int frames) {
        for (int k = 0; k < frames && !eng.trace().seen(event); ++k) play(1);
        play(30);
    }
    void expectReplaysTo(const char* outcome) {
        const fs::path file = leave();
        const nlohmann::json run = readJson(file);
        ASSERT_FALSE(run.is_discarded()) << file;
        EXPECT_EQ(run["screen"], nlohmann::json::array({1200, 540}));
        EXPECT_EQ(run["run"]["outcome"], outcome);
        test::GridrunExit r = test::runGridrun("--headless --replay " + file.string());
        EXPECT_EQ(r.code, 0) << r.out;
    }
    GameWindow window;
};

TEST_F(AtTheWindow, AFinishPlayedWithTheMouseReplaysToTheFinish) {
    open("Desert1");
    play(30);
    placeByMouse("SlopBut", -3.5f, -2.5f);
    placeByMouse("JumperBut", 0.5f, -1.5f);
    placeByMouse("JumperBut", -8.5f, -2.5f);
    click(ui("StartButton"));
    play(125);
    const Vec2 right = ui("RightButton");
    push(SDL_MOUSEBUTTONDOWN, right);  // held on the steering button the whole run
    until("finish", 700);
    push(SDL_MOUSEBUTTONUP, right);
    play(2);
    ASSERT_TRUE(eng.trace().seen("finish"));
    expectReplaysTo("finish");
}

TEST_F(AtTheWindow, ADeathSteeredByKeysReplaysAndIsWatchedAgainToTheDeath) {
    open("Desert5");
    play(30);
    click(ui("StartButton"));
    play(130);
    key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    until("death", 900);
    key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    play(2);
    ASSERT_TRUE(eng.trace().seen("death"));
    // Watched again from the panel by clicks, at double speed: the window keeps the clicks from the
    // watched run but the one on the watching panel's button, and the run ends on its panel again.
    play(100);
    click(ui("GameOverWatchButton"));
    play(10);
    ASSERT_TRUE(eng.system<RunPlayback>().watching());
    click(ui("WatchSpeedButton"));
    EXPECT_EQ(eng.system<RunPlayback>().speed(), RunPlayback::kDouble);
    click(world(0, 0));
    for (int k = 0; k < 1200 && eng.system<RunPlayback>().watching(); ++k) play(1);
    play(1);
    EXPECT_EQ(eng.system<RunPlayback>().outcome(), "death");
    EXPECT_TRUE(shown("GameOver"));
    expectReplaysTo("death");
}

}  // namespace
}  // namespace gr
