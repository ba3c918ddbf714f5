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
class MenuManagment : public Behaviour {
public:
    Ref<AudioSource> clickSound;
    /// Screen transition; its trigger "Start" runs it.
    Ref<Animator> transition;

    /// "LevelsDesert"
    void ToDesertLevels();
    /// "LevelsCity"
    void ToCityLevels();
    /// "MainMenu"
    void ToMenu();
    /// "Shop"
    void ToShop();
    /// "Menu", the choice of location
    void ToLocations();
    /// "SettingsOk"
    void ToSettings();

private:
    void go(const char* scene, const char* handler);
    Sequence LoadLevel(std::string LevelName);
};

}  // namespace gr
