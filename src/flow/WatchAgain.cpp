/*
 * Plays a level's last run again from a panel button and puts the player's own panel state back
 * afterwards. watch() collects the button states and texts to keep and passes them to RunPlayback
 * along with the run. A scene that starts while RunPlayback is watching marks itself in
 * watchingHere_, and its updates drive the watching panel until playback stops; afterWatching then
 * reads the kept values back. The same updates time the watch buttons, which start unusable.
 */
#include "flow/WatchAgain.h"

#include "flow/UsableButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/replay/RunPlayback.h"
#include "platform/replay/RunRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gr {

GR_REGISTER(WatchAgain) {
    t.field("watchButtons", &WatchAgain::watchButtons).required();
    t.field("readyAfter", &WatchAgain::readyAfter).range(0.0f, 60.0f);
    t.field("settleSeconds", &WatchAgain::settleSeconds).range(0.0f, 60.0f);
    t.field("watchingPanel", &WatchAgain::watchingPanel).required();
    t.field("speedButton", &WatchAgain::speedButton).required();
    t.field("speedIcon", &WatchAgain::speedIcon);
    t.field("fasterIcon", &WatchAgain::fasterIcon);
    t.field("skipIcon", &WatchAgain::skipIcon);
    t.field("speedText", &WatchAgain::speedText);
    t.field("normalText", &WatchAgain::normalText);
    t.field("doubleText", &WatchAgain::doubleText);
    t.field("skipText", &WatchAgain::skipText);
    t.field("keptButtons", &WatchAgain::keptButtons);
    t.field("keptTexts", &WatchAgain::keptTexts);
    t.field("hiddenWhileWatching", &WatchAgain::hiddenWhileWatching);
    t.field("clickSound", &WatchAgain::clickSound);
    t.field("errorSound", &WatchAgain::errorSound);
    t.op("Watch", &WatchAgain::watch);
    t.op("Faster", &WatchAgain::faster);
}

void WatchAgain::onStart() {
    RunPlayback& playback = engine().system<RunPlayback>();
    // Remembered here because watching() alone cannot tell a scene whose watched run has just
    // ended from one that never showed a watched run.
    watchingHere_ = playback.watching();
    if (watchingHere_) playback.setControl(speedButton);
    // One timer per watch button, matched by index. onUpdate reads shownFor_ without a bounds
    // check, so watchButtons must not grow after this.
    shownFor_.assign(watchButtons.size(), 0.0f);
    for (const Ref<SceneObject>& b : watchButtons) setButtonUsable(b.get(), false);
    showWatching();
}

void WatchAgain::onUpdate() {
    const bool watching = engine().system<RunPlayback>().watching();
    // Runs once per watched scene, since afterWatching clears watchingHere_. The showWatching call
    // at the end of the same update then takes the panel off.
    if (watchingHere_ && !watching) afterWatching();
    // A panel's button waits until the run's coins are counted and banked: a run watched earlier
    // would leave the level before the total is written.
    for (size_t i = 0; i < watchButtons.size(); ++i) {
        SceneObject* b = watchButtons[i].get();
        if (!b || !b->activeInHierarchy()) {
            // A hidden button loses the time it has gathered, so the wait starts over whenever its
            // panel is shown again.
            shownFor_[i] = 0;
            continue;
        }
        shownFor_[i] += gameTime().deltaTime();
        // With readyAfter at 2.0 and frames of 0.5 s, the button becomes usable on the fourth
        // frame its panel is up. While a run is being watched it stays off however long it has
        // been shown.
        const bool ready = shownFor_[i] >= readyAfter && !watching;
        if (buttonUsable(b) != ready) setButtonUsable(b, ready);
    }
    showWatching();
}

void WatchAgain::showWatching() {
    const bool watching = watchingHere_ && engine().system<RunPlayback>().watching();
    // Also runs when nothing is watched, which is what closes the panel after the run; the state
    // is compared first so that setActive is called only on a change.
    if (SceneObject* panel = watchingPanel.get(); panel && panel->activeSelf() != watching) panel->setActive(watching);
    if (!watching) return;
    // The watched level shows these as its own run goes, every frame, so they are hidden every frame.
    for (const Ref<SceneObject>& o : hiddenWhileWatching) setShown(o, false);
    const int speed = engine().system<RunPlayback>().speed();
    if (Image* icon = speedIcon.get()) icon->setFrameName(speed == RunPlayback::kNormal ? fasterIcon : skipIcon);
    if (Text* text = speedText.get())
        text->setText(speed == RunPlayback::kNormal ? normalText : speed == RunPlayback::kDouble ? doubleText : skipText);
}

void WatchAgain::afterWatching() {
    watchingHere_ = false;
    const nlohmann::json& kept = engine().system<RunPlayback>().kept();
    // Kept data that is not an object is used whole as the list, here and for the texts below. The
    // type checks in the loops then let only booleans reach buttons and only strings reach texts,
    // and the size checks leave anything without a kept entry as it is.
    const nlohmann::json& buttons = kept.is_object() ? kept.value("buttons", nlohmann::json::array()) : kept;
    for (size_t i = 0; i < keptButtons.size() && i < buttons.size(); ++i)
        if (buttons[i].is_boolean()) setButtonUsable(keptButtons[i].get(), buttons[i].get<bool>());
    const nlohmann::json& texts = kept.is_object() ? kept.value("texts", nlohmann::json::array()) : kept;
    for (size_t i = 0; i < keptTexts.size() && i < texts.size(); ++i)
        if (Text* t = keptTexts[i].get(); t && texts[i].is_string()) t->setText(texts[i].get<std::string>());
}

void WatchAgain::watch() {
    RunPlayback& playback = engine().system<RunPlayback>();
    if (playback.watching()) return;
    RunRecorder* recorder = engine().findSystem<RunRecorder>();
    const std::string level = activeSceneName();
    // The run just made becomes this level's last run now, as leaving the level would make it.
    if (recorder) recorder->finish();
    const nlohmann::json* run = recorder ? recorder->lastRun(level) : nullptr;
    std::string error = run ? "" : "no run of " + level + " is recorded";
    // Taken before playback starts, one entry per reference in list order, because afterWatching
    // matches them by index. An empty text reference still adds an empty string, so the entries
    // after it keep their places.
    nlohmann::json keep = {{"buttons", nlohmann::json::array()}, {"texts", nlohmann::json::array()}};
    for (const Ref<SceneObject>& b : keptButtons) keep["buttons"].push_back(buttonUsable(b.get()));
    for (const Ref<Text>& t : keptTexts) keep["texts"].push_back(t ? t->text() : std::string());
    // A missing run and a refused playback end the same way: the error sound and a log line with
    // the text in error.
    if (run && playback.watch(*run, settleSeconds, keep, error)) {
        playIfSet(clickSound);
        return;
    }
    playIfSet(errorSound);
    trace().log("watch again: " + error);
}

void WatchAgain::faster() {
    playIfSet(clickSound);
    engine().system<RunPlayback>().faster();
}

}  // namespace gr
