#include "flow/LevelManager.h"

#include "build/BuildStageScript.h"
#include "progress/CoinTotal.h"
#include "progress/PrefKeys.h"
#include "flow/SceneChange.h"
#include "flow/UsableButton.h"
#include "platform/ads/AdsService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MusicFade.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerCollisions.h"

namespace gr {

GR_REGISTER_AS(LevelManager, "LevelManagment") {
    t.field("pauseButton", &LevelManager::pauseButton);
    t.field("controlButtons", &LevelManager::controlButtons);
    t.field("pauseObject", &LevelManager::pauseObject);
    t.field("clickSound", &LevelManager::clickSound);
    t.field("x2Button", &LevelManager::x2Button);
    t.field("coins", &LevelManager::coins);
    t.field("transition", &LevelManager::transition);
    t.field("fadeOutSpeed", &LevelManager::fadeOutSpeed);
    t.op("PauseOpen", &LevelManager::openPause);
    t.op("Resume", &LevelManager::resume);
    t.op("RestartScene", &LevelManager::restartScene);
    t.op("NextLevel", &LevelManager::nextLevel);
    t.op("ToMenu", &LevelManager::toMenu);
    t.op("ToMenuByName", &LevelManager::toMenuByName);
    t.op("DoubleCoins", &LevelManager::doubleCoins);
}

namespace {
constexpr const char* kPlacement = "rewardedVideo";
constexpr const char* kDefaultMenu = "LevelsDesert";
/// Where the next level of the last scene in the build order leads.
constexpr const char* kAfterLastLevel = "Menu";

}  // namespace

void LevelManager::offerDoubleCoins(bool usable) {
    setButtonUsable(x2Button.get(), usable);
}

void LevelManager::onStart() {
    AdsService& service = ads();
    if (service.isSupported()) service.initialize(adGameId(), false);
}

// ---- pause --------------------------------------------------------------------------------------

void LevelManager::openPause() {
    playIfSet(clickSound);
    // The panel also opens from the build stage, before the pause button and the steering are
    // shown; resuming there must not show them. A second open keeps what the first one saw.
    SceneObject* panel = pauseObject.get();
    if (!panel || !panel->activeSelf()) {
        SceneObject* p = pauseButton.get();
        pausedInPlay_ = !p || p->activeSelf();
    }
    setShown(pauseButton, false);
    setShown(pauseObject, true);
    setShown(controlButtons, false);
    gameTime().setTimeScale(0);
}

void LevelManager::resume() {
    playIfSet(clickSound);
    if (pausedInPlay_) setShown(pauseButton, true);
    setShown(pauseObject, false);
    if (pausedInPlay_) setShown(controlButtons, true);
    gameTime().setTimeScale(1);
}

// ---- leaving the level --------------------------------------------------------------------------
// Every way out sets the time scale back to 1 first, so the transition's wait runs even when the
// player leaves from the pause panel.

void LevelManager::restartScene() {
    if (SceneObject* map = findWithTag("Map"))
        if (auto* build = map->getComponent<BuildStageScript>()) build->saveBuild();
    gameTime().setTimeScale(1);
    start(LoadLevel(activeSceneBuildIndex()));
}

void LevelManager::nextLevel() {
    gameTime().setTimeScale(1);
    prefs().setInt(prefkeys::kObjectsAmount, 0);
    int next = activeSceneBuildIndex() + 1;
    // The last scene of the build has no next level: back to the choice of location instead.
    if (next >= static_cast<int>(engine().scenes().buildOrder().size()))
        next = engine().scenes().indexOf(kAfterLastLevel);
    start(LoadLevel(next));
}

void LevelManager::toMenu() { leaveToMenu(kDefaultMenu, callName(&LevelManager::toMenu)); }

void LevelManager::toMenuByName(const std::string& MenuName) {
    leaveToMenu(MenuName, callName(&LevelManager::toMenuByName));
}

void LevelManager::leaveToMenu(const std::string& menu, std::string_view caller) {
    // A name that leads nowhere must leave the level exactly as it was: the build kept, the music
    // playing and the transition open.
    if (!sceneInBuild(menu, caller)) return;
    prefs().setInt(prefkeys::kObjectsAmount, 0);
    gameTime().setTimeScale(1);
    fadeOutLevelMusic();
    start(LoadLevelByName(menu));
}

Sequence LevelManager::LoadLevel(int LevelIndex) {
    playIfSet(clickSound);
    if (Animator* a = transition.get()) a->setTrigger("Start");
    co_await seconds(0.75f);
    loadScene(LevelIndex);
}

Sequence LevelManager::LoadLevelByName(std::string LevelName) {
    playIfSet(clickSound);
    if (Animator* a = transition.get()) a->setTrigger("Start");
    co_await seconds(1.0f);
    loadScene(LevelName);
}

void LevelManager::fadeOutLevelMusic() {
    SceneObject* music = findWithTag("LevelMusic");
    if (!music) return;
    BuildStageScript::musicFilterOpening = false;
    if (auto* source = music->getComponent<AudioSource>()) start(fadeOutAndRemove(Ref<AudioSource>(source), fadeOutSpeed));
    else destroy(music);
}

// ---- doubling -----------------------------------------------------------------------------------

void LevelManager::doubleCoins() {
    AdsService& service = ads();
    if (!service.isReady()) return;
    service.show(kPlacement);
    playIfSet(clickSound);
    SceneObject* player = findWithTag("Player");
    PlayerCollisions* pc = player ? player->getComponent<PlayerCollisions>() : nullptr;
    coins = pc ? pc->levelCoinsWrite : 0;
    trace().log("toX2" + std::to_string(coins));
    // The credit does not wait for the advertisement to end, however it ends.
    const int total = addCoins(prefs().getInt(prefkeys::kCoins), coins);
    prefs().setInt(prefkeys::kCoins, total);
    // The player has paid for these coins by watching the advertisement: a crash right after it
    // must not lose them.
    prefs().save();
    if (pc)
        if (Text* t = pc->playerCoinsText.get()) t->setText(std::to_string(total));
    // The panel's "+ N" told what this finish paid; now it has paid twice that.
    if (pc && coins > 0)
        if (Text* t = pc->endLevelCoinsText.get()) t->setText("+ " + std::to_string(2 * coins));
    offerDoubleCoins(false);
    trace().log("Ad should play!");
}

}  // namespace gr
