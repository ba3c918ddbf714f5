#pragma once
// "Watch again" on the level-complete and game-over panels: the run just made plays back in the
// level, at normal speed, then at double speed on a tap, and ends on the same panel. The watched run
// plays on a stand-in store, so it credits no coins, records or tutorials a second time.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class AudioSource;
class Button;
class Image;
class Text;

/// One per level scene, on the level manager's object. Owned by that SceneObject; its operations
/// are button calls on the game thread.
class WatchAgain : public Behaviour {
public:
    /// Level data: the panels' watch buttons (a Button and an Image each). Each becomes usable
    /// `readyAfter` seconds after its panel is shown, once the run's coins have been counted.
    std::vector<Ref<SceneObject>> watchButtons;
    float readyAfter = 2.0f;
    /// Level data: seconds the watched run plays on after the recording ends, so the panel and the
    /// count-up behind it come to rest before the player has the level again.
    float settleSeconds = 2.0f;
    /// Level data: shown while a run is watched; its button (the one control the player has then)
    /// speeds the run up, then skips to its end.
    Ref<SceneObject> watchingPanel;
    Ref<Button> speedButton;
    Ref<Image> speedIcon;
    std::string fasterIcon = "fast";
    std::string skipIcon = "next";
    Ref<Text> speedText;
    std::string normalText = "Replay";
    std::string doubleText = "Replay x2";
    std::string skipText = "Skipping";
    /// Level data: what shows the player's own progress after the run, put back as it was once the
    /// watching ends (the watched run counts its coins again, into a stand-in store): buttons keep
    /// whether they were usable (a doubling spent stays spent), texts their words (the coin total).
    std::vector<Ref<SceneObject>> keptButtons;
    std::vector<Ref<Text>> keptTexts;
    /// Level data: controls the watched run shows but the player cannot use while it plays (the
    /// pause buttons), hidden until it ends, so that no button on screen looks usable and is not.
    std::vector<Ref<SceneObject>> hiddenWhileWatching;
    Ref<AudioSource> clickSound;
    Ref<AudioSource> errorSound;

    void onStart() override;
    void onUpdate() override;

    /// The panel's button: plays this level's last run again from the next frame.
    void watch();
    /// The watching panel's button: double speed, then the skip to the end.
    void faster();

private:
    void showWatching();
    void afterWatching();

    bool watchingHere_ = false;  // this scene is a run being watched
    std::vector<float> shownFor_;
};

}  // namespace gr
