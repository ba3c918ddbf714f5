#include "flow/LevelManagment.h"

#include "build/BuildStageScript.h"
#include "flow/CoinTotal.h"
#include "flow/PrefKeys.h"
#include "flow/SceneChange.h"
#include "platform/ads/AdsService.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerCollisions.h"

namespace gr {

GR_REGISTER(LevelManagment) {
    t.field("pauseButton", &LevelManagment::pauseButton);
    t.field("controlButtons", &LevelManagment::controlButtons);
    t.field("pauseObject", &LevelManagment::pauseObject);
    t.field("clickSound", &LevelManagment::clickSound);
    t.field("x2Button", &LevelManagment::x2Button);
    t.field("coins", &LevelManagment::coins);
    t.field("transition", &LevelManagment::transition);
    t.field("fadeOutSpeed", &LevelManagment::fadeOutSpeed);
    t.op("PauseOpen", &LevelManagment::PauseOpen);
    t.op("Resume", &LevelManagment::Resume);
    t.op("RestartScene", &LevelManagment::RestartScene);
    t.op("NextLevel", &LevelManagment::NextLevel);
    t.op("ToMenu", &LevelManagment::ToMenu);
    t.op("ToMenuByName", &LevelManagment::ToMenuByName);
    t.op("DoubleCoins", &LevelManagment::DoubleCoins);
}

namespace {
constexpr const char* kPlacement = "rewardedVideo";
constexpr const char* kDefaultMenu = "LevelsDesert";
/// Where the next level of the last scene in the build order leads.
constexpr const char* kAfterLastLevel = "Menu";

void click(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}
void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* x = o.get()) x->setActive(on);
}
}  // namespace

void setDoubleCoinsButton(SceneObject* x2Button, bool usable) {
    if (!x2Button) return;
    if (Button* b = x2Button->getComponent<Button>()) b->setEnabled(usable);
    if (Image* i = x2Button->getComponent<Image>())
        i->setColor(usable ? Color::white() : Color{0.5f, 0.5f, 0.5f, 1.0f});
}

void LevelManagment::onStart() {
    AdsService& service = ads();
    if (service.isSupported()) service.initialize(adGameId(), false);
}

// ---- pause --------------------------------------------------------------------------------------

void LevelManagment::PauseOpen() {
    click(clickSound);
    // The panel also opens from the build stage, before the pause button and the steering are
    // shown; resuming there must not show them. A second open keeps what the first one saw.
    SceneObject* panel = pauseObject.get();
    if (!panel || !panel->activeSelf()) {
        SceneObject* p = pauseButton.get();
        pausedInPlay_ = !p || p->activeSelf();
    }
    show(pauseButton, false);
    show(pauseObject, true);
    show(controlButtons, false);
    gameTime().setTimeScale(0);
}

void LevelManagment::Resume() {
    click(clickSound);
    if (pausedInPlay_) show(pauseButton, true);
    show(pauseObject, false);
    if (pausedInPlay_) show(controlButtons, true);
    gameTime().setTimeScale(1);
}

// ---- leaving the level --------------------------------------------------------------------------
// Every way out sets the time scale back to 1 first, so the transition's wait runs even when the
// player leaves from the pause panel.

void LevelManagment::RestartScene() {
    if (SceneObject* map = findWithTag("Map"))
        if (auto* build = map->getComponent<BuildStageScript>()) build->SaveBuild();
    gameTime().setTimeScale(1);
    start(LoadLevel(activeSceneBuildIndex()));
}

void LevelManagment::NextLevel() {
    gameTime().setTimeScale(1);
    prefs().setInt(prefkeys::kObjectsAmount, 0);
    int next = activeSceneBuildIndex() + 1;
    // The last scene of the build has no next level: back to the choice of location instead.
    if (next >= static_cast<int>(engine().scenes().buildOrder().size()))
        next = engine().scenes().indexOf(kAfterLastLevel);
    start(LoadLevel(next));
}

void LevelManagment::ToMenu() { leaveToMenu(kDefaultMenu, "LevelManagment.ToMenu"); }

void LevelManagment::ToMenuByName(const std::string& MenuName) {
    leaveToMenu(MenuName, "LevelManagment.ToMenuByName");
}

void LevelManagment::leaveToMenu(const std::string& menu, std::string_view caller) {
    // A name that leads nowhere must leave the level exactly as it was: the build kept, the music
    // playing and the transition open.
    if (!sceneInBuild(menu, caller)) return;
    prefs().setInt(prefkeys::kObjectsAmount, 0);
    gameTime().setTimeScale(1);
    start(FadeOut());
    start(LoadLevelByName(menu));
}

Sequence LevelManagment::LoadLevel(int LevelIndex) {
    click(clickSound);
    if (Animator* a = transition.get()) a->setTrigger("Start");
    co_await seconds(0.75f);
    loadScene(LevelIndex);
}

Sequence LevelManagment::LoadLevelByName(std::string LevelName) {
    click(clickSound);
    if (Animator* a = transition.get()) a->setTrigger("Start");
    co_await seconds(1.0f);
    loadScene(LevelName);
}

Sequence LevelManagment::FadeOut() {
    SceneObject* music = findWithTag("LevelMusic");
    if (!music) co_return;
    BuildStageScript::musicFilterBool = false;
    Ref<SceneObject> musicObj(music);
    Ref<AudioSource> source(music->getComponent<AudioSource>());
    while (AudioSource* s = source.get()) {
        if (s->volume() > 0) {
            s->setVolume(s->volume() - fadeOutSpeed);
            co_await seconds(0.1f);
        } else {
            break;
        }
    }
    destroy(musicObj.get());
}

// ---- doubling -----------------------------------------------------------------------------------

void LevelManagment::DoubleCoins() {
    AdsService& service = ads();
    if (!service.isReady()) return;
    service.show(kPlacement);
    click(clickSound);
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
    setDoubleCoinsButton(x2Button.get(), false);
    trace().log("Ad should play!");
}

}  // namespace gr
