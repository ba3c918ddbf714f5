/*
 * Maps each menu button to a fixed scene and hands both the scene name and the handler's own
 * member pointer to one shared step. A scene found in the build order starts the loading
 * coroutine; otherwise nothing starts.
 */
#include "flow/MenuNavigation.h"

#include "flow/SceneChange.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"

namespace gr {

// The quoted names are what scene data refers to, so they stay fixed while the C++ names may
// change.
GR_REGISTER_AS(MenuNavigation, "MenuManagment") {
    t.field("clickSound", &MenuNavigation::clickSound);
    t.field("transition", &MenuNavigation::transition);
    t.op("ToDesertLevels", &MenuNavigation::toDesertLevels);
    t.op("ToCityLevels", &MenuNavigation::toCityLevels);
    t.op("ToMenu", &MenuNavigation::toMenu);
    t.op("ToShop", &MenuNavigation::toShop);
    t.op("ToLocations", &MenuNavigation::toLocations);
    t.op("ToSettings", &MenuNavigation::toSettings);
}

void MenuNavigation::toDesertLevels() { go("LevelsDesert", &MenuNavigation::toDesertLevels); }
void MenuNavigation::toCityLevels() { go("LevelsCity", &MenuNavigation::toCityLevels); }
void MenuNavigation::toMenu() { go("MainMenu", &MenuNavigation::toMenu); }
void MenuNavigation::toShop() { go("Shop", &MenuNavigation::toShop); }
void MenuNavigation::toLocations() { go("Menu", &MenuNavigation::toLocations); }
void MenuNavigation::toSettings() { go("SettingsOk", &MenuNavigation::toSettings); }

// The pointer is never called here; callName turns it into the name for the error line.
void MenuNavigation::go(const char* scene, void (MenuNavigation::*button)()) {
    if (!sceneInBuild(scene, callName(button))) return;
    start(LoadLevel(scene));
}

// The string parameter lives in the coroutine, so it is still valid after the wait.
Sequence MenuNavigation::LoadLevel(std::string LevelName) {
    announceSceneChange(clickSound.get(), transition.get());
    co_await seconds(0.75f);
    loadScene(LevelName);
}

}  // namespace gr
