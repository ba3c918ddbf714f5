// "Watch again" on the end panels: the run just made plays back in the level, at normal and at double
// speed, reaches the outcome the player's run reached, ends on its panel, and leaves the player's
// store exactly as it was, whatever the watched run counts and whatever the player taps meanwhile.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "PlayerFixture.h"

#include "flow/LevelManager.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Scene.h"
#include "platform/data/GameApi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace gr {
namespace {

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Watching : public Player {
protected:
    void SetUp() override {
        Player::SetUp();
        fs::create_directories(folder);
        eng.setPrefs(std::make_unique<Prefs>(folder / "prefs.json"));
        eng.prefs().setInt("Coins", 12);
    }
    RunPlayback& playback() { return eng.system<RunPlayback>(); }
    bool usable(const std::string& name) {
        Button* b = comp<Button>(name);
        return b && b->enabled();
    }
    std::string textOf(const std::string& name) {
        Text* t = comp<Text>(name);
        return t ? t->text() : "(no text " + name + ")";
    }
    /// A tap of the player's finger while a run is watched: it goes where the window sends it then.
    void tapAsPlayer(Vec2 px) {
        playback().playerInput().pressPointer(px);
        frames(3);
        playback().playerInput().releasePointer(px);
        frames(1);
    }
    /// Where a UI element is on screen, shown or not.
    Vec2 at(const std::string& name) {
        const UiBox box = uiBox(*find(name));
        return CanvasViewport::forScreen().toPixels({(box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f});
    }
    /// Window frames until the watching ends (at most a minute of them), and the first frame the
    /// player has the level again.
    int watchToTheEnd() {
        int n = 0;
        while (playback().watching() && n < 3600) {
            frames(1);
            ++n;
        }
        EXPECT_FALSE(playback().watching()) << "the watched run never ended";
        frames(1);
        return n;
    }
    std::string storeNow() {
        eng.prefs().flush();
        return bytesOf(folder / "prefs.json");
    }
};

TEST_F(Watching, AFinishPlaysBackAtBothSpeedsToItsPanelAndTheStoreStaysAsItWas) {
    finishDesert1();
    ASSERT_TRUE(eng.trace().seen("finish"));
    EXPECT_FALSE(usable("WatchButton")) << "the coins of the run are still being counted";
    frames(90);
    ASSERT_TRUE(usable("WatchButton"));
    const std::string store = storeNow();
    ASSERT_NE(store.find("\"Desert1Check\""), std::string::npos) << "the finish is in the store";
    const int coins = eng.prefs().getInt("Coins");
    EXPECT_EQ(coins, 15);

    // Normal speed. Meanwhile the player taps where the pause button was and holds the left key:
    // neither reaches the watched run.
    hold(ui("WatchButton"), 3);
    ASSERT_TRUE(playback().watching());
    frames(1);
    EXPECT_TRUE(shown("WatchingPanel"));
    EXPECT_FALSE(shown("LevelComplete")) << "the level starts again from its build stage";
    frames(330);
    ASSERT_TRUE(playback().watching());
    ASSERT_TRUE(shown("RotateButtons")) << "the watched run is in play";
    EXPECT_FALSE(shown("PauseButton")) << "a pause button that cannot pause is not shown";
    EXPECT_FALSE(shown("BuildPauseButton"));
    tapAsPlayer(at("PauseButton"));
    playback().playerInput().setAxisSource("Horizontal", "keys", -1.0f);
    const int normal = 335 + watchToTheEnd();
    EXPECT_EQ(playback().outcome(), "finish");
    EXPECT_TRUE(shown("LevelComplete"));
    EXPECT_FALSE(shown("WatchingPanel"));
    EXPECT_TRUE(usable("WatchButton")) << "it can be watched once more";
    EXPECT_EQ(storeNow(), store) << "the watched run credited nothing";
    EXPECT_EQ(textOf("PlayerCoinsText"), std::to_string(coins));

    // Double speed: a second tap, on the watching panel's button.
    hold(ui("WatchButton"), 3);
    frames(2);
    ASSERT_TRUE(playback().watching());
    EXPECT_EQ(playback().speed(), RunPlayback::kNormal);
    tapAsPlayer(ui("WatchSpeedButton"));
    EXPECT_EQ(playback().speed(), RunPlayback::kDouble);
    const int doubled = 6 + watchToTheEnd();
    EXPECT_EQ(playback().outcome(), "finish");
    EXPECT_TRUE(shown("LevelComplete"));
    EXPECT_NEAR(doubled, normal / 2, 8) << "normal speed took " << normal << " frames";
    EXPECT_EQ(storeNow(), store);

    // The run kept as the level's last run is the player's, not a watched one.
    const nlohmann::json* last = eng.system<RunRecorder>().lastRun("Desert1");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ((*last)["run"]["outcome"], "finish");
    EXPECT_EQ(readJson(folder / "Desert1.json"), *last);
}

TEST_F(Watching, ADoublingSpentBeforeWatchingStaysSpent) {
    finishDesert1();
    frames(90);
    ASSERT_TRUE(usable("X2Button"));
    ASSERT_TRUE(ads().isReady());
    eng.scene().findComponent<LevelManager>()->doubleCoins();
    frames(40);  // the stand-in advertisement closes itself
    const std::string store = storeNow();
    const std::string total = textOf("PlayerCoinsText");
    const std::string won = textOf("EndLevelCoinsText");
    EXPECT_EQ(total, "18");
    EXPECT_FALSE(usable("X2Button"));

    hold(ui("WatchButton"), 3);
    frames(2);
    playback().playerInput().pressBack();  // the back key skips to the end
    frames(1);
    EXPECT_EQ(playback().speed(), RunPlayback::kSkip);
    watchToTheEnd();
    EXPECT_EQ(playback().outcome(), "finish");
    EXPECT_FALSE(usable("X2Button")) << "one doubling per finish, watched or not";
    EXPECT_EQ(textOf("PlayerCoinsText"), total);
    EXPECT_EQ(textOf("EndLevelCoinsText"), won);
    EXPECT_EQ(storeNow(), store);
}

TEST_F(Watching, ADeathPlaysBackToTheGameOverPanel) {
    dieInDesert5();
    ASSERT_TRUE(eng.trace().seen("death"));
    frames(100);
    const std::string store = storeNow();
    // On a window of another size the run's taps would land elsewhere: it is not played there.
    eng.screen() = Screen{1200, 540};
    hold(ui("GameOverWatchButton"), 3);
    EXPECT_FALSE(playback().watching());
    eng.screen() = Screen{1334, 750};
    hold(ui("GameOverWatchButton"), 3);
    ASSERT_TRUE(playback().watching());
    frames(2);
    tapAsPlayer(ui("WatchSpeedButton"));
    watchToTheEnd();
    EXPECT_EQ(playback().outcome(), "death");
    EXPECT_TRUE(shown("GameOver"));
    EXPECT_TRUE(usable("GameOverWatchButton"));
    EXPECT_EQ(storeNow(), store);
}

}  // namespace
}  // namespace gr
