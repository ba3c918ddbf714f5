// The level manager: pause, restart with the build kept, next level, back to the menus with the
// music fading, and doubling the coins of a finish through a rewarded advertisement.
#include <algorithm>
#include <climits>

#include "support/LevelFixture.h"
#include "build/BuildStageScript.h"
#include "platform/ads/AdsService.h"
#include "platform/ui/UiGeometry.h"

namespace gr::test {
namespace {

// ---- in a level with the character (the game's own data) ----------------------------------------

class InLevel : public LevelFixture {
protected:
    // Runs one frame after loading, so a test body begins in a level that has already been updated
    // once. finishWithTwoCoins() repeats both calls, since its total has to be in the store before
    // the load.
    void SetUp() override {
        load();
        frames(1);
    }
    // Looks the manager up again on each call. A reference kept from before finishWithTwoCoins()
    // would point into the scene which that helper replaces.
    LevelManager& manager() { return *find("Manager")->getComponent<LevelManager>(); }
    // Gathers the text of the "log" events in the order they were traced, so comparing the whole
    // list also proves that no further line was written.
    std::vector<std::string> logLines() {
        std::vector<std::string> out;
        for (auto& e : eng.trace().events())
            if (e.name == "log") out.push_back(e.detail);
        return out;
    }
    /// A run from a coin total of `total` that collects two coins and finishes, its count-up over.
    void finishWithTwoCoins(int total) {
        // The total goes in before load(), so the level starts with it. The coins must be touched
        // before the finish, which pays what was collected: a total of 10 becomes 12.
        store().setInt("Coins", total);
        load();
        frames(1);
        touch(Kind::Trigger, "Coin1");
        touch(Kind::Trigger, "Coin2");
        touch(Kind::Collision, "Finish");
        runFor(1.8);
    }
    // Canvas coordinates become pixels first, because the pointer input takes pixels. Press and
    // release each get a frame of their own, so the interface sees a whole click.
    void tapAt(Vec2 canvas) {
        const Vec2 p = CanvasViewport::forScreen().toPixels(canvas);
        eng.input().pressPointer(p);
        frames(1);
        eng.input().releasePointer(p);
        frames(1);
    }
};

// Follows the 0.49 s death wait through a pause. 2 s pass while paused and the character stays;
// after resuming, 0.2 s is still too short, and 0.2 + 0.35 = 0.55 s is past the wait, so it is
// gone.
TEST_F(InLevel, PauseFreezesSequencesAndPhysicsUntilResumed) {
    // Gives the body something to do: without gravity an unchanged height would prove nothing
    // about the pause, and there would be no fall to see after it.
    body().setGravityScale(1);
    const Vec3 at = player()->transform().position();
    ctl().dirX = 5;
    touch(Kind::Collision, "Spikes");  // the death sequence deactivates the character 0.49 s later

    manager().openPause();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 0);
    EXPECT_FALSE(shown("PauseButton"));
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(shown("ControlButtons"));
    EXPECT_TRUE(playing("Click"));
    // Taken after the pause opened and before any paused frame, so the comparison below covers the
    // frozen time alone.
    const Vec2 v = body().velocity();
    runFor(2);
    EXPECT_TRUE(player()->activeSelf()) << "the sequence's wait stands still";
    EXPECT_EQ(player()->transform().position(), at) << "no physics step ran";
    EXPECT_EQ(body().velocity(), v);
    EXPECT_FLOAT_EQ(ctl().dirX, 5) << "no damping in frozen time";

    manager().resume();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_TRUE(shown("PauseButton"));
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_TRUE(shown("ControlButtons"));
    runFor(0.2);
    EXPECT_TRUE(player()->activeSelf());
    EXPECT_GT(body().velocity().x, 0) << "the drive runs again";
    EXPECT_LT(player()->transform().position().y, at.y) << "and the body falls again";
    runFor(0.35);
    EXPECT_FALSE(player()->activeSelf());
}

// The build stage opens the same panel before the pause button and the steering are shown.
TEST_F(InLevel, ResumingTheBuildStageShowsNothingOfThePlayStage) {
    // Both are hidden by hand to stand for the build stage. Resuming has to bring back what was
    // visible when the panel opened, not simply show everything.
    find("PauseButton")->setActive(false);
    find("ControlButtons")->setActive(false);
    manager().openPause();
    manager().openPause();  // the back key and the button in one frame: the first open counts
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 0);
    manager().resume();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_FALSE(shown("PausePanel"));
    EXPECT_FALSE(shown("PauseButton"));
    EXPECT_FALSE(shown("ControlButtons"));

    find("PauseButton")->setActive(true);  // play has begun
    find("ControlButtons")->setActive(true);
    manager().openPause();
    // The first open has already hidden the button and the steering. If the second one noted their
    // state again, it would note them as hidden and resume would leave the player without
    // controls.
    manager().openPause();
    manager().resume();
    EXPECT_TRUE(shown("PauseButton"));
    EXPECT_TRUE(shown("ControlButtons"));
}

// The test makes no call of its own to the service: loading the level and the one frame of SetUp()
// must be enough.
TEST_F(InLevel, AdvertisingServiceStartsWithTheLevel) {
    EXPECT_TRUE(ads().isInitialized());
    EXPECT_TRUE(ads().isReady());
}

// Traces the amounts: 10 in the store, 12 after the finish, 14 after doubling. The level's own
// count stays 2, while the panel shows 2 + 2.
TEST_F(InLevel, DoublingCreditsTheNewCoinsOnceWithItsTwoLogLines) {
    finishWithTwoCoins(10);
    ASSERT_EQ(store().getInt("Coins"), 12);
    ASSERT_TRUE(find("X2")->getComponent<Button>()->enabled());

    tapAt({0, 0});  // the double-coins button in the middle of the level-complete panel
    EXPECT_EQ(store().getInt("Coins"), 14) << "two new coins, paid twice";
    EXPECT_EQ(manager().coins, 2);
    EXPECT_EQ(text("Total"), "14");
    EXPECT_EQ(text("EndCoins"), "+ 4") << "the panel shows what the finish paid in all";
    EXPECT_FALSE(store().dirty()) << "what the advertisement paid for is saved at once";
    EXPECT_EQ(logLines(), (std::vector<std::string>{"toX22", "Ad should play!"}));
    EXPECT_TRUE(eng.trace().seen("ad"));
    EXPECT_FALSE(find("X2")->getComponent<Button>()->enabled());
    EXPECT_EQ(find("X2")->getComponent<Image>()->color(), Color(0.5f, 0.5f, 0.5f, 1));

    // While the advertisement shows none is ready: the doubling does nothing at all.
    find("Click")->getComponent<AudioSource>()->stop();
    // Called directly because the button is already disabled. That way the refusal comes from the
    // advertisement not being ready. The click sound was stopped just before, so any sound heard
    // now would come from this call.
    manager().doubleCoins();
    EXPECT_FALSE(playing("Click"));
    EXPECT_EQ(store().getInt("Coins"), 14);

    // Once it has ended, the gray button no longer clicks.
    runFor(1);
    // With an advertisement ready again, the disabled button is what keeps this tap from paying a
    // second time.
    ASSERT_TRUE(ads().isReady());
    tapAt({0, 0});
    EXPECT_EQ(store().getInt("Coins"), 14);
    EXPECT_EQ(logLines().size(), 2u);
}

// The finish would bring the total to INT_MAX + 1, which an int cannot hold, so it has to stop at
// INT_MAX. Doubling then adds nothing to the store, yet the level still counts its two coins.
TEST_F(InLevel, CoinTotalNearTheTopStopsThereThroughFinishAndDoubling) {
    finishWithTwoCoins(INT_MAX - 1);  // a hand-edited preferences file
    EXPECT_EQ(store().getInt("Coins"), INT_MAX);
    tapAt({0, 0});
    EXPECT_EQ(manager().coins, 2);
    EXPECT_EQ(store().getInt("Coins"), INT_MAX);
    EXPECT_EQ(text("Total"), std::to_string(INT_MAX));
}

// ---- scene changes (a small build order of test scenes) ------------------------------------------

class Leaving : public ::testing::Test, public Harness {
protected:
    Leaving() : Harness(GRIDRUN_TEST_DIR "/level_data") {}
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    }
    // Loads at once, without a transition or a wait, and runs a single frame, so the timings in
    // the tests start from a scene that is already running.
    void open(const std::string& scene) {
        std::string err;
        ASSERT_TRUE(eng.scenes().loadNow(scene, err)) << err;
        eng.frame(1.0 / 60);
    }
    LevelManager& manager() { return *find("Manager")->getComponent<LevelManager>(); }
    const std::string& scene() { return eng.scenes().activeName(); }
    bool transitionStarted() { return find("Transition")->getComponent<Animator>()->getTrigger("Start"); }
    // Needs a "Music" object in the active scene, so it must not be called once that object is
    // destroyed.
    float musicVolume() { return find("Music")->getComponent<AudioSource>()->volume(); }
};

TEST_F(Leaving, RestartWhilePausedSavesTheBuildAndReloadsTheLevelWithIt) {
    open("Desert1");
    // The piece has to be a child of "Built", where the restored piece is looked for as well. Its
    // tag is what gets saved as "Type0".
    SceneObject& placed = eng.scene().createObject("PlacedSlope", find("Built"));
    placed.tag = "Slope";
    placed.transform().setPosition({3.5f, 2.5f, 0});
    manager().openPause();

    manager().restartScene();
    // Time must run again straight away: a pause freezes sequences, and the wait before the reload
    // would otherwise never end.
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_EQ(eng.prefs().getInt("ObjectsAmount"), 1);
    EXPECT_EQ(eng.prefs().getString("Type0"), "Slope");
    EXPECT_TRUE(transitionStarted());
    EXPECT_FLOAT_EQ(musicVolume(), 1) << "a restart leaves the music alone";
    runFor(0.7);
    ASSERT_NE(find("PlacedSlope"), nullptr) << "not before 0.75 s";

    runFor(0.1);
    EXPECT_EQ(scene(), "Desert1");
    // This name was given only to the piece made by hand above, so finding none shows that the old
    // scene is gone.
    EXPECT_EQ(find("PlacedSlope"), nullptr) << "a fresh copy of the level";
    runFor(0.1);
    SceneObject* built = find("Built");
    // Exactly one child: the piece came back, and came back once. It is an assertion because
    // child(0) is read next.
    ASSERT_EQ(built->childCount(), 1) << "the saved build is back";
    EXPECT_EQ(built->child(0)->tag, "Slope");
    EXPECT_EQ(built->child(0)->transform().position().xy(), (Vec2{3.5f, 2.5f}));
}

// A saved count of 3 must fall to 0, or the next level would bring back pieces placed in this one.
// The checks at 0.7 s and 0.8 s enclose the same 0.75 s wait as a restart.
TEST_F(Leaving, NextLevelDropsTheBuildAndLoadsTheFollowingScene) {
    open("Desert1");
    eng.prefs().setInt("ObjectsAmount", 3);
    manager().openPause();
    manager().nextLevel();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_EQ(eng.prefs().getInt("ObjectsAmount"), 0);
    EXPECT_TRUE(transitionStarted());
    runFor(0.7);
    EXPECT_EQ(scene(), "Desert1");
    runFor(0.1);
    EXPECT_EQ(scene(), "Desert2");
}

// Relies on "Desert2" having no level after it in the test build order; a scene added behind it
// would change the result.
TEST_F(Leaving, NextLevelAfterTheLastSceneOfTheBuildGoesToTheMenu) {
    open("Desert2");
    manager().nextLevel();
    runFor(0.8);
    EXPECT_EQ(scene(), "Menu");
}

// The first fade step of 0.1 happens within the call itself, hence 0.9 at once. Five more steps by
// 0.55 s leave 0.4, and the menu is open at 1.05 s.
TEST_F(Leaving, ToMenuFadesTheMusicAndReturnsToTheDesertLevels) {
    open("Desert1");
    eng.prefs().setInt("ObjectsAmount", 2);
    // A static flag outlives the scene, so leaving has to clear it. Setting it here makes that
    // visible.
    BuildStageScript::musicFilterOpening = true;
    manager().openPause();
    manager().toMenu();
    EXPECT_FLOAT_EQ(eng.clock().timeScale(), 1);
    EXPECT_EQ(eng.prefs().getInt("ObjectsAmount"), 0);
    EXPECT_FALSE(BuildStageScript::musicFilterOpening);
    EXPECT_NEAR(musicVolume(), 0.9f, 1e-5);
    runFor(0.55);
    EXPECT_NEAR(musicVolume(), 0.4f, 1e-4);
    EXPECT_EQ(scene(), "Desert1");
    runFor(0.5);
    EXPECT_EQ(scene(), "LevelsDesert");
}

// Leaves a desert level for the city menu, so the given name decides and not the current location.
// Checks at 0.95 s and 1.05 s enclose a wait of one second.
TEST_F(Leaving, ToMenuByNameGoesToTheGivenMenu) {
    open("Desert2");
    eng.prefs().setInt("ObjectsAmount", 2);
    manager().toMenuByName("LevelsCity");
    EXPECT_EQ(eng.prefs().getInt("ObjectsAmount"), 0);
    runFor(0.95);
    EXPECT_EQ(scene(), "Desert2");
    runFor(0.1);
    EXPECT_EQ(scene(), "LevelsCity");
}

// The name has to be checked before anything is changed. Were the build dropped or the fade begun
// first, the player would stay in the level without them.
TEST_F(Leaving, ToMenuByNameWithASceneOutsideTheBuildLeavesTheLevelAsItWas) {
    open("Desert2");
    eng.prefs().setInt("ObjectsAmount", 2);
    BuildStageScript::musicFilterOpening = true;
    manager().toMenuByName("LevelsNowhere");
    EXPECT_EQ(eng.prefs().getInt("ObjectsAmount"), 2) << "the saved build is kept";
    EXPECT_TRUE(BuildStageScript::musicFilterOpening);
    EXPECT_FALSE(transitionStarted());
    EXPECT_TRUE(eng.trace().seen("error"));
    // Longer than the one-second wait of a successful exit, so a late scene change or fade would
    // show here.
    runFor(1.1);
    EXPECT_EQ(scene(), "Desert2");
    ASSERT_NE(find("Music"), nullptr);
    EXPECT_FLOAT_EQ(musicVolume(), 1) << "the music plays on";
}

TEST_F(Leaving, MusicFadeWithoutLevelMusicStillLeaves) {
    open("Desert1");
    // Removed at once, so toMenu() already finds no music. The scene change must not depend on the
    // fade having something to work on.
    destroyImmediate(find("Music"));
    manager().toMenu();
    runFor(1.1);
    EXPECT_EQ(scene(), "LevelsDesert");
}

}  // namespace
}  // namespace gr::test
