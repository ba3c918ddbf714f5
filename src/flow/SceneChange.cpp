#include "flow/SceneChange.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/render/Animator.h"

namespace gr {

bool sceneInBuild(const std::string& scene, std::string_view caller) {
    if (engine().scenes().indexOf(scene) >= 0) return true;
    // A button's scene name is data; checking it before the click and the transition keeps a typo
    // from leaving the player behind a closed transition (or the menu music faded away).
    trace().error(std::string(caller) + ": scene '" + scene + "' is not in the build order; staying in '" +
                  activeSceneName() + "'");
    return false;
}

void announceSceneChange(AudioSource* click, Animator* transition) {
    if (click) click->play();
    if (transition) transition->setTrigger("Start");
}

}  // namespace gr
