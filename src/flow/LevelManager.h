#pragma once
// The level manager: pause and resume, restart with the build kept, the next level, the way back
// to a level-selection scene with the music fading, and doubling the coins just won through a
// rewarded advertisement.
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "player/DoubleCoinsOffer.h"

namespace gr {

class Animator;
class AudioSource;

/// One per level scene, on the object the level's panels call. Owned by that SceneObject; button
/// operations run on the game thread at any time while the level runs.
class LevelManager : public Behaviour, public DoubleCoinsOffer {
public:
    /// Hidden while the pause panel is open.
    Ref<SceneObject> pauseButton;
    /// The on-screen steering buttons, hidden while paused.
    Ref<SceneObject> controlButtons;
    /// The pause panel.
    Ref<SceneObject> pauseObject;
    /// Played by every operation (the doubling only when an advertisement is ready).
    Ref<AudioSource> clickSound;
    /// The double-coins button of the level-complete panel (a Button and an Image).
    Ref<SceneObject> x2Button;
    /// The amount credited by the last doubling.
    int coins = 0;
    /// The screen transition; its trigger "Start" runs it.
    Ref<Animator> transition;
    /// Volume taken off the level music per fade step.
    float fadeOutSpeed = 0.1f;

    /// Starts the advertising service where the device supports it.
    void onStart() override;
    /// Switches the double-coins button on (white) or off (gray); a level without one does nothing.
    void offerDoubleCoins(bool usable) override;

    /// Opens the pause panel and stops game time.
    void openPause();
    /// Closes the pause panel, shows the pause button and the steering again when paused in play,
    /// and lets game time run again.
    void resume();
    /// Saves the build, then reloads this level.
    void restartScene();
    /// Drops the saved build and loads the scene after this one in the build order.
    void nextLevel();
    /// Drops the saved build, fades the music and returns to the desert's level selection.
    void toMenu();
    /// As toMenu, to the named level-selection scene.
    void toMenuByName(const std::string& MenuName);
    /// Shows a rewarded advertisement and credits the coins of the last finish once more.
    void doubleCoins();

private:
    Sequence LoadLevel(int LevelIndex);
    Sequence LoadLevelByName(std::string LevelName);
    void fadeOutLevelMusic();
    void leaveToMenu(const std::string& menu, std::string_view caller);

    /// The pause panel was opened with the pause button shown, in play; false when it was opened
    /// from the build stage, where resume leaves the pause button and the steering hidden.
    bool pausedInPlay_ = true;
};

}  // namespace gr
