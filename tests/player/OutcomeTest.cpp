// The end of a run: coins, the finish with the level record and the count-up, and death.
#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "support/LevelFixture.h"

namespace gr::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder with a prefs.json that backs the engine's store, so records and
// coin totals can be checked both in memory and on disk. A test usually calls start(), then
// collect(), then touches the finish or a hazard, and moves time on with runFor() to reach the
// delayed effects.
class Outcome : public LevelFixture {
protected:
    void SetUp() override {
        // A parameterized test's name holds a '/': one folder each, not a folder of folders.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps test processes running side by side apart, and the test name keeps
        // tests within one process apart. The folder is emptied first because a process id can
        // come round again and leave an old prefs.json in the way.
        dir = fs::temp_directory_path() / ("gridrun-outcome-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng.setPrefs(std::make_unique<Prefs>(dir / "prefs.json"));
    }
    void TearDown() override {
        // The engine outlives TearDown and flushes its store when it goes: it must not write the
        // folder back after it is removed.
        eng.setPrefs(nullptr);
        fs::remove_all(dir);
    }

    /// Starts the level with this record for Desert4 and this coin total.
    void start(int record, int total) {
        // The values must be in the store before load(), because the character reads its record
        // and total as the level starts. Saving them as well means that a later difference between
        // store and disk comes from the run itself.
        store().setInt("Desert4", record);
        store().setInt("Coins", total);
        store().save();
        load();
        frames(1);
    }
    // Touches Coin1 up to Coin n in order, so 0 touches none and the same n picks the same coins
    // in a second run.
    void collect(int n) {
        for (int i = 1; i <= n; ++i) touch(Kind::Trigger, "Coin" + std::to_string(i));
    }
    /// What is on disk now, read as a fresh start of the game would read it.
    int onDisk(const std::string& key) { return Prefs(dir / "prefs.json").getInt(key); }
    // Not the plain opposite of buttonGray(): a button that is enabled but still tinted gray fails
    // both, so a half-done switch is caught whichever one a test asks for.
    bool buttonUsable() {
        SceneObject* x2 = find("X2");
        return x2->getComponent<Button>()->enabled() && x2->getComponent<Image>()->color() == Color::white();
    }
    bool buttonGray() {
        SceneObject* x2 = find("X2");
        return !x2->getComponent<Button>()->enabled() && x2->getComponent<Image>()->color() == Color(0.5f, 0.5f, 0.5f, 1);
    }
    int grayShown() { return shown("Gray1") + shown("Gray2") + shown("Gray3"); }
    int animsShown() {
        // The panel is shown from the finish on, so its children count as shown once active.
        return find("CoinAnim1")->activeSelf() + find("CoinAnim2")->activeSelf() + find("CoinAnim3")->activeSelf();
    }

    // Set in SetUp and removed in TearDown; onDisk() opens the prefs.json inside it afresh on each
    // call.
    fs::path dir;
};

// The record 2 and the total 40 differ so that a mix-up of the two keys would show. The flag's key
// is the level's key with "Check" added.
TEST_F(Outcome, StartUpPreparesKeysPanelAndCounters) {
    start(2, 40);
    EXPECT_EQ(pc().overallCollectedCoinsPrefsName, "Desert4");
    EXPECT_EQ(pc().levelCheckCompletePrefsName, "Desert4Check");
    EXPECT_EQ(pc().levelOverallCollectedCoins, 2);
    EXPECT_EQ(pc().coins, 40);
    EXPECT_EQ(pc().levelCoins, 0);
    EXPECT_EQ(text("Total"), "40");
    EXPECT_TRUE(buttonGray());
    EXPECT_EQ(animsShown(), 0);
    EXPECT_FALSE(find("CoinMain")->getComponent<Animator>()->enabled());
    EXPECT_FLOAT_EQ(pc().fadeOutSpeed, 0.1f);
    EXPECT_EQ(pc().levelMusic.get(), find("Music")->getComponent<AudioSource>());
    EXPECT_EQ(pc().levelManager.get(), find("Manager")->getComponent<LevelManager>());
}

TEST_F(Outcome, CoinIsCountedOnceAndRemovedAfterItsAnimation) {
    start(0, 0);
    touch(Kind::Trigger, "Coin1");
    EXPECT_EQ(pc().levelCoins, 1);
    EXPECT_FALSE(find("Coin1")->getComponent<BoxCollider2D>()->enabled()) << "cannot be touched again";
    EXPECT_TRUE(anim("Coin1").getBool("CoinCollectAnimBool"));
    EXPECT_TRUE(anim(playerName).getTrigger("CoinCollectTrigger"));
    EXPECT_TRUE(playing("CoinSound"));
    EXPECT_TRUE(eng.trace().seen("coin"));
    // These two waits bracket the removal: the coin is still there 0.4 s after the touch and gone
    // by 0.45 s.
    runFor(0.4);
    EXPECT_NE(find("Coin1"), nullptr);
    runFor(0.05);
    EXPECT_EQ(find("Coin1"), nullptr);
}

// One row of the finish table. With at most three coins, expectedWrite is collected minus record
// but not below 0, expectedRecord is the larger of the two, and grayLeft is 3 minus
// expectedRecord. Record 1 and collected 3 give 2, 3 and 0.
struct FinishCase {
    const char* name;
    int record, collected;
    int expectedWrite;    // levelCoinsWrite
    int expectedRecord;
    int grayLeft;         // gray placeholders still shown
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one the fixture already has.
class Finish : public Outcome, public ::testing::WithParamInterface<FinishCase> {};

// Checks the finish in two stages. The store, the flag and the gray placeholders must be right as
// soon as the contact returns, while the texts and coin animations follow on a timer, sampled at
// 0.95, 1.05 and 1.8 s after the finish.
TEST_P(Finish, WritesFlagRecordAndBanksTheNewCoinsAtTheFinish) {
    const FinishCase& c = GetParam();
    start(c.record, 40);
    collect(c.collected);
    touch(Kind::Collision, "Finish");

    EXPECT_FALSE(pc().isAlive);
    EXPECT_TRUE(shown("LevelComplete"));
    EXPECT_FALSE(shown("ControlButtons"));
    EXPECT_TRUE(playing("Complete"));
    EXPECT_TRUE(eng.trace().seen("finish"));
    EXPECT_EQ(pc().levelCoinsWrite, c.expectedWrite);
    EXPECT_EQ(store().getInt("Desert4Check"), 1);
    EXPECT_EQ(store().getInt("Desert4"), c.expectedRecord);
    EXPECT_EQ(store().getInt("Coins"), 40 + c.expectedWrite);
    EXPECT_EQ(grayShown(), c.grayLeft);
    if (c.expectedWrite > 0) {
        // Banked and on disk at the finish, with the record that makes them impossible to win again.
        EXPECT_EQ(onDisk("Coins"), 40 + c.expectedWrite);
        EXPECT_EQ(onDisk("Desert4"), c.expectedRecord);
    }

    runFor(0.95);
    EXPECT_EQ(text("EndCoins"), "+ 0") << "nothing shown before 1 s";
    EXPECT_EQ(text("Total"), "40");
    runFor(0.1);  // 1.05 s
    // With nothing new won, the labels keep their initial texts. The record label reads "0/3" even
    // in the cases where the stored record is 2 or 3.
    if (c.expectedWrite == 0) {
        EXPECT_EQ(text("EndCoins"), "+ 0");
        EXPECT_EQ(text("Record"), "0/3");
        EXPECT_EQ(text("Total"), "40");
    } else {
        EXPECT_EQ(text("EndCoins"), "+ " + std::to_string(c.expectedWrite));
        EXPECT_EQ(text("Record"), std::to_string(c.expectedRecord) + "/3");
        EXPECT_EQ(text("Total"), "40") << "the count-up starts from the old total";
        // One animation per newly won coin, not per collected coin: record 1 and collected 3 show
        // two.
        EXPECT_EQ(animsShown(), c.expectedWrite);
        EXPECT_TRUE(buttonGray());
    }
    runFor(0.75);  // 1.8 s
    if (c.expectedWrite == 0) {
        EXPECT_TRUE(buttonGray());
        EXPECT_EQ(text("Total"), "40");
        EXPECT_FALSE(find("CoinMain")->getComponent<Animator>()->enabled());
    } else {
        EXPECT_TRUE(buttonUsable());
        EXPECT_EQ(text("Total"), std::to_string(40 + c.expectedWrite));
        EXPECT_EQ(animsShown(), 0);
        EXPECT_TRUE(find("CoinMain")->getComponent<Animator>()->enabled());
    }
    // The coins were already added to the store at the finish, so the count-up may only change
    // what is displayed. With two new coins the store stays at 42 instead of reaching 44, and
    // pc().coins ends on the same number.
    EXPECT_EQ(store().getInt("Coins"), 40 + c.expectedWrite) << "the count-up adds nothing a second time";
    EXPECT_EQ(pc().coins, 40 + c.expectedWrite);
    EXPECT_EQ(grayShown(), c.grayLeft);
}

// The rows cover a run equal to, below and above the record. The name field becomes the part of
// the test name after the '/', so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Finish,
    ::testing::Values(FinishCase{"RecordNotBeaten", 2, 2, 0, 2, 1}, FinishCase{"FewerThanRecord", 3, 1, 0, 3, 0},
                      FinishCase{"FirstFinishWithoutCoins", 0, 0, 0, 0, 3},
                      FinishCase{"RecordOneThenThree", 1, 3, 2, 3, 0}, FinishCase{"RecordZeroThenOne", 0, 1, 1, 1, 2},
                      FinishCase{"RecordZeroThenThree", 0, 3, 3, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both rounds share one store. start() puts the record back to 0 each time, so the second round's
// two coins count as new again.
TEST_F(Outcome, ThreeNewCoinsFlushTheStoreWhenTheCountUpEndsFewerLeaveItToTheStore) {
    for (int collected : {3, 2}) {
        start(0, 10);
        collect(collected);
        touch(Kind::Collision, "Finish");
        store().setInt("Unrelated", 1);  // a later write the count-up's flush must carry
        // Guards the check below: if the store were already clean here, the round with three coins
        // would pass without any flush.
        ASSERT_TRUE(store().dirty());
        runFor(1.8);
        EXPECT_EQ(store().dirty(), collected != 3) << collected << " new coins";
        EXPECT_EQ(onDisk("Unrelated"), collected == 3 ? 1 : 0);
        // start() saves this 0 in the next round. Otherwise the 1 flushed with three coins would
        // still be on disk and spoil the check for two.
        store().setInt("Unrelated", 0);
    }
}

// The scene changes 0.5 s after the finish, before the count-up begins at about 1 s. The 90 frames
// then carry on well past the time it would have ended, and the total must still be 5 + 2 = 7.
TEST_F(Outcome, LeavingWithinASecondOfTheFinishKeepsRecordFlagAndCoins) {
    start(0, 5);
    collect(2);
    touch(Kind::Collision, "Finish");
    runFor(0.5);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadFromJson("Elsewhere", json{{"objects", json::array()}}, err)) << err;
    frames(90);
    EXPECT_EQ(store().getInt("Desert4"), 2);
    EXPECT_EQ(store().getInt("Desert4Check"), 1);
    EXPECT_EQ(store().getInt("Coins"), 7);
    EXPECT_EQ(onDisk("Coins"), 7);

    // A second run cannot win those two coins again, so nothing is lost between the two.
    load();
    frames(1);
    collect(2);
    touch(Kind::Collision, "Finish");
    runFor(2);
    EXPECT_EQ(store().getInt("Coins"), 7);
}

TEST_F(Outcome, FinishFadesTheLevelMusicOutAndRemovesIt) {
    start(0, 0);
    touch(Kind::Collision, "Finish");
    AudioSource* music = find("Music")->getComponent<AudioSource>();
    // The first fade step comes with the finish itself. Five more steps of 0.1 within 0.55 s bring
    // the volume to 0.4.
    EXPECT_NEAR(music->volume(), 0.9f, 1e-5);
    runFor(0.55);
    EXPECT_NEAR(music->volume(), 0.4f, 1e-4);
    // By 1.15 s the music object is gone, so the last check looks it up by name instead of using
    // the old pointer.
    runFor(0.6);
    EXPECT_EQ(find("Music"), nullptr);
}

TEST_F(Outcome, DeathAfterCoinsLosesThemAndDeactivatesTheCharacterLater) {
    start(1, 20);
    collect(2);
    // Without gravity or speed the character stays where it died, so the camera movement measured
    // below is the glide and not a fall being followed.
    body().setGravityScale(0);
    body().setVelocity({0, 0});
    touch(Kind::Collision, "Spikes");
    EXPECT_FALSE(pc().isAlive);
    EXPECT_TRUE(shown("GameOver"));
    EXPECT_FALSE(shown("ControlButtons"));
    EXPECT_TRUE(anim(playerName).getBool("DeathBool"));
    EXPECT_TRUE(anim(playerName).getTrigger("DeathTrigger"));
    EXPECT_TRUE(playing("Death"));
    EXPECT_TRUE(eng.trace().seen("death"));

    SceneObject* cam = find("MainCamera");
    const Vec3 c0 = cam->transform().position();
    runFor(0.45);
    EXPECT_TRUE(player()->activeSelf());
    const Vec3 c1 = cam->transform().position();
    EXPECT_NE(c1, c0) << "the camera glides towards the character until it is gone";
    // The character is deactivated between 0.45 and 0.55 s after death, and from then on the
    // camera must hold still.
    runFor(0.1);
    EXPECT_FALSE(player()->activeSelf());
    const Vec3 c2 = cam->transform().position();
    runFor(0.5);
    EXPECT_EQ(cam->transform().position(), c2);

    // Two coins beat the record of 1, so a finish would have stored record 2 and total 21. Death
    // leaves both stored values alone, and the flag, which start() does not set, still reads 0.
    EXPECT_EQ(store().getInt("Desert4"), 1);
    EXPECT_EQ(store().getInt("Coins"), 20);
    EXPECT_EQ(store().getInt("Desert4Check"), 0);
    EXPECT_FALSE(shown("LevelComplete"));
    EXPECT_FALSE(find("Music") == nullptr) << "death does not fade the music";
}

// The game-over panel names the hazard: by its HazardName, or by its tag when it has none.
TEST_F(Outcome, DeathNamesWhatEndedTheRun) {
    struct Case {
        const char* hazard;
        Kind kind;
        const char* word;
    };
    const Case cases[] = {
        {"Spikes", Kind::Collision, "Spikes"},
        {"Saw", Kind::Trigger, "Buzzsaw"},
        {"Bullet", Kind::Trigger, "Bullet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hazard);
        // Built anew for each hazard, because the loop below edits it. Only the saw gets a
        // HazardName, so the other two cases test the fallback to the tag.
        json doc = levelScene();
        for (json& o : doc["objects"]) {
            if (o["name"] == "Saw") o["components"].push_back({{"type", "HazardName"}, {"word", "Buzzsaw"}});
            if (o["name"] == "Canvas") o["children"].push_back(obj("Cause", json::array({{{"type", "Text"}}})));
            if (o["name"] == playerName)
                for (json& comp : o["components"])
                    if (comp["type"] == "PlayerCollisions") comp["deathCauseText"] = "Cause";
        }
        load(doc);
        frames(1);
        EXPECT_EQ(pc().deathCause, "");
        touch(c.kind, c.hazard);
        EXPECT_EQ(pc().deathCause, c.word);
        EXPECT_EQ(text("Cause"), c.word);
        touch(Kind::Collision, "Spikes");  // a second hazard after death changes nothing
        EXPECT_EQ(text("Cause"), c.word);
    }
}

// "1/3" beside the coin total: only while the character runs, counting this run's coins.
TEST_F(Outcome, RunCoinsShowWhileTheCharacterRuns) {
    json doc = levelScene();
    for (json& o : doc["objects"])
        if (o["name"] == "Canvas") {
            // The component sits on the holder, outside the panel it shows and hides. The panel
            // starts inactive, so the first check proves that the component turned it on.
            json holder = obj("RunCoins", json::array({{{"type", "RunCoinsText"}, {"text", "RunCount"}, {"panel", "RunPanel"}}}));
            json panel = obj("RunPanel", json::array(), {{"active", false}});
            panel["children"] = json::array({obj("RunCount", json::array({{{"type", "Text"}}}))});
            holder["children"] = json::array({panel});
            o["children"].push_back(holder);
        }
    load(doc);
    frames(1);
    EXPECT_TRUE(shown("RunPanel"));
    EXPECT_EQ(text("RunCount"), "0/3");
    // This test does not go through start(), so the total is read here rather than assumed.
    const std::string total = text("Total");
    collect(2);
    frames(1);
    EXPECT_EQ(text("RunCount"), "2/3");
    EXPECT_EQ(text("Total"), total) << "the total changes only at the finish";
    player()->setActive(false);  // as while the player builds
    frames(1);
    EXPECT_FALSE(shown("RunPanel"));
    player()->setActive(true);
    frames(1);
    // The character stays active for a while after death, so one frame later the panel must be
    // hidden because the run ended, not because the character is inactive.
    touch(Kind::Collision, "Spikes");
    frames(1);
    EXPECT_FALSE(shown("RunPanel")) << "the run is over";
}

}  // namespace
}  // namespace gr::test
