// The offline advertising stand-in: readiness, the panel, its close control, the result callback.
#include <optional>

#include "UiFixture.h"
#include "platform/ads/OfflineAds.h"

namespace gr::test {
namespace {

// Drives the advertising service through the engine's own frames and checks when the result
// callback arrives and with which result. A test initialises the service, calls show() and then
// runs frames or taps, because the outcome comes later than the call. Events named "ad" in the
// engine trace tell whether an advertisement was really shown.
class AdsTest : public UiFixture {
protected:
    explicit AdsTest(bool headless = true) : UiFixture(headless) {}
    // Counts over the whole trace since the engine was made, and leaves the detail of the newest
    // "ad" event in lastDetail. Call it before reading lastDetail, which is not updated otherwise.
    int countAdEvents() {
        int n = 0;
        for (auto& e : eng.trace().events())
            if (e.name == "ad") ++n, lastDetail = e.detail;
        return n;
    }
    std::string lastDetail;
};

// TEST_F builds its fixture without arguments, so running with a window needs a fixture class of
// its own.
class WindowedAdsTest : public AdsTest {
protected:
    WindowedAdsTest() : AdsTest(false) {}
};

TEST_F(AdsTest, ReadyOnlyAfterInitialisationAndNotWhileShowing) {
    AdsService& s = ads();
    EXPECT_TRUE(s.isSupported());
    EXPECT_FALSE(s.isReady());
    s.initialize(adGameId(), false);
    EXPECT_TRUE(s.isReady());
    EXPECT_TRUE(s.isReady("rewardedVideo"));
    s.show("rewardedVideo");
    EXPECT_FALSE(s.isReady()) << "one advertisement at a time";
    EXPECT_EQ(countAdEvents(), 1);
    EXPECT_EQ(lastDetail, "rewardedVideo");
}

TEST_F(AdsTest, HeadlessShowEndsFinishedAfterAShortDelayEvenWhilePaused) {
    ads().initialize("game", true);
    std::vector<AdResult> results;
    eng.clock().setTimeScale(0);  // the level's pause does not hold the advertisement
    ads().show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "never from inside show()";
    // Frames last 1/60 s, so the result must come after 1/3 s and by 40 frames, 2/3 s.
    for (int i = 0; i < 20; ++i) frame();  // 1/3 s
    EXPECT_TRUE(results.empty());
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
    EXPECT_TRUE(ads().isReady());
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(results.size(), 1u) << "called once";
}

TEST_F(AdsTest, ShowWhenNotReadyFailsOnTheNextFrame) {
    std::vector<AdResult> results;
    ads().show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    frame();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_EQ(countAdEvents(), 0) << "nothing was shown";

    // The second show() is refused because the first still holds the panel. One frame is too short
    // for the first to finish, so the two failures are the earlier one and this one.
    ads().initialize("game", false);
    ads().show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    ads().show("rewardedVideo", [&](AdResult r) { results.push_back(r); });  // while the first shows
    frame();
    EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
}

// The button fills the 2400 x 1080 canvas, so a tap that got past the panel would be recorded by
// the probe.
TEST_F(WindowedAdsTest, ThePanelCoversTheUiAndItsCloseControlSkips) {
    load(canvasScene(R"(
      {"name": "Under", "components": [{"type": "UiRect", "size": [2400, 1080]}, {"type": "Image"},
         {"type": "Button", "onClick": {"call": "UiProbe.Click", "target": "Probe"}}]})"));
    ads().initialize(adGameId(), false);
    std::optional<AdResult> result;
    ads().show("rewardedVideo", [&](AdResult r) { result = r; });
    // The cast has no runtime check: it relies on ads() being an OfflineAds in this fixture.
    auto& panel = static_cast<OfflineAds&>(ads());
    ASSERT_TRUE(panel.showing());

    tap(at(0, 0));  // the middle of the panel
    EXPECT_TRUE(probe().calls.empty()) << "the button under the panel is covered";
    EXPECT_FALSE(result);
    press(at(1090, 430));  // the close control, top right
    release(at(0, 0));     // released elsewhere: not a close
    EXPECT_FALSE(result);
    tap(at(1090, 430));
    // Stops the test here when no result came, as the next line reads the optional.
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, AdResult::Skipped);
    EXPECT_FALSE(panel.showing());
    tap(at(0, 0));
    EXPECT_EQ(probe().calls, std::vector<std::string>{"click"}) << "the UI works again";
}

TEST_F(WindowedAdsTest, LeftAloneThePanelClosesItselfFinished) {
    ads().initialize(adGameId(), false);
    std::optional<AdResult> result;
    ads().show("rewardedVideo", [&](AdResult r) { result = r; });
    for (int i = 0; i < 60 * 4; ++i) frame();
    EXPECT_FALSE(result) << "still up after 4 s";
    // 240 + 70 frames are about 5.2 s, so the panel has to close between 4 s and then.
    for (int i = 0; i < 70; ++i) frame();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, AdResult::Finished);
}

}  // namespace
}  // namespace gr::test
