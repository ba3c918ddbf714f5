#pragma once
// What every menu does when it leaves its screen: the click, the transition's "Start", and a
// scene name checked against the build order before anything starts.
#include <string>
#include <string_view>

namespace gr {

class Animator;
class AudioSource;

/// True when `scene` is in the build order. Otherwise logs one error line naming the caller (the
/// button's call as data names it, callName(&Class::op)) and the scene, and returns false: the caller then starts nothing and the current scene stays.
/// Game thread; called by button handlers before they start a load sequence.
bool sceneInBuild(const std::string& scene, std::string_view caller);

/// The first two steps of every load sequence: plays `click` and sets the trigger "Start" on
/// `transition`. Either may be null (a screen without a sound or a transition). Game thread.
void announceSceneChange(AudioSource* click, Animator* transition);

}  // namespace gr
