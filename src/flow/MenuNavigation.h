#pragma once
// The buttons that lead to the fixed menu scenes.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;
class AudioSource;

/// Owned by its SceneObject; the handlers run on the game thread when the menu's buttons call them.
/// None of them touches the saved build.
class MenuNavigation : public Behaviour {
public:
    Ref<AudioSource> clickSound;
    /// Screen transition; its trigger "Start" runs it.
    Ref<Animator> transition;

    /// "LevelsDesert"
    void toDesertLevels();
    /// "LevelsCity"
    void toCityLevels();
    /// "MainMenu"
    void toMenu();
    /// "Shop"
    void toShop();
    /// "Menu", the choice of location
    void toLocations();
    /// "SettingsOk"
    void toSettings();

private:
    void go(const char* scene, void (MenuNavigation::*button)());
    Sequence LoadLevel(std::string LevelName);
};

}  // namespace gr
