/*
 * Turns each menu button into a fixed scene name and sends it through one shared path. That path
 * checks the name against the build order, then starts a coroutine that announces the change,
 * waits and loads.
 */
#include "flow/MenuManagment.h"

#include "flow/SceneChange.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

GR_REGISTER(MenuManagment) {
    t.field("clickSound", &MenuManagment::clickSound);
    t.field("transition", &MenuManagment::transition);
    t.op("ToDesertLevels", &MenuManagment::ToDesertLevels);
    t.op("ToCityLevels", &MenuManagment::ToCityLevels);
    t.op("ToMenu", &MenuManagment::ToMenu);
    t.op("ToShop", &MenuManagment::ToShop);
    t.op("ToLocations", &MenuManagment::ToLocations);
    t.op("ToSettings", &MenuManagment::ToSettings);
}

void MenuManagment::ToDesertLevels() { go("LevelsDesert", "MenuManagment.ToDesertLevels"); }
void MenuManagment::ToCityLevels() { go("LevelsCity", "MenuManagment.ToCityLevels"); }
void MenuManagment::ToMenu() { go("MainMenu", "MenuManagment.ToMenu"); }
void MenuManagment::ToShop() { go("Shop", "MenuManagment.ToShop"); }
void MenuManagment::ToLocations() { go("Menu", "MenuManagment.ToLocations"); }
void MenuManagment::ToSettings() { go("SettingsOk", "MenuManagment.ToSettings"); }

// The handler text only names the button in the error line, so it must be kept in step with the
// registered operation by hand.
void MenuManagment::go(const char* scene, const char* handler) {
    if (!sceneInBuild(scene, handler)) return;
    start(LoadLevel(scene));
}

// Waiting between the announcement and the load gives the click and transition 0.75 seconds to
// play.
Sequence MenuManagment::LoadLevel(std::string LevelName) {
    announceSceneChange(clickSound.get(), transition.get());
    co_await seconds(0.75f);
    loadScene(LevelName);
}

}  // namespace gr
