#pragma once
// The level-selection screen of one location: each level's coin record and completion, the coin
// total, the buy panel of a location sold for coins, and the way into a level or back to a menu.
#include <array>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;
struct OpBinding;
class AudioSource;
class Text;

/// One per level-selection scene. Owned by its SceneObject; the button handlers run on the game
/// thread whenever the screen's buttons are pressed.
class LevelSelect : public Behaviour {
public:
    /// Number of level slots the fields offer; the screen itself shows at most kShownLevels.
    static constexpr int kLevelSlots = 14;
    static constexpr int kShownLevels = 12;

    Ref<AudioSource> clickSound;
    Ref<AudioSource> errorSound;
    Ref<Animator> transition;
    /// Identifies the location in the store's keys.
    std::string locationName;
    /// locationName + "Buy", formed when the object is created.
    std::string boughtKey;
    /// The group of level buttons.
    Ref<SceneObject> levelIcons;
    /// The buy panel; empty for a location that is never sold.
    Ref<SceneObject> buyIcon;
    // Per level: the completion marker (hidden in the scene) and the three gray covers over the
    // coin images (shown in the scene).
    Ref<SceneObject> lvl1Check, grayCoin1L1, grayCoin2L1, grayCoin3L1;
    Ref<SceneObject> lvl2Check, grayCoin1L2, grayCoin2L2, grayCoin3L2;
    Ref<SceneObject> lvl3Check, grayCoin1L3, grayCoin2L3, grayCoin3L3;
    Ref<SceneObject> lvl4Check, grayCoin1L4, grayCoin2L4, grayCoin3L4;
    Ref<SceneObject> lvl5Check, grayCoin1L5, grayCoin2L5, grayCoin3L5;
    Ref<SceneObject> lvl6Check, grayCoin1L6, grayCoin2L6, grayCoin3L6;
    Ref<SceneObject> lvl7Check, grayCoin1L7, grayCoin2L7, grayCoin3L7;
    Ref<SceneObject> lvl8Check, grayCoin1L8, grayCoin2L8, grayCoin3L8;
    Ref<SceneObject> lvl9Check, grayCoin1L9, grayCoin2L9, grayCoin3L9;
    Ref<SceneObject> lvl10Check, grayCoin1L10, grayCoin2L10, grayCoin3L10;
    Ref<SceneObject> lvl11Check, grayCoin1L11, grayCoin2L11, grayCoin3L11;
    Ref<SceneObject> lvl12Check, grayCoin1L12, grayCoin2L12, grayCoin3L12;
    Ref<SceneObject> lvl13Check, grayCoin1L13, grayCoin2L13, grayCoin3L13;
    Ref<SceneObject> lvl14Check, grayCoin1L14, grayCoin2L14, grayCoin3L14;
    /// The menu music; replaced when created by the one tagged "MenuMusic", if there is one.
    Ref<AudioSource> menuMusic;
    /// Volume taken off the menu music per fade step; set before the first frame.
    float fadeOutSpeed = 0.05f;
    /// Shows the coin total.
    Ref<Text> coinsText;

    void onCreated() override;
    void onStart() override;

    /// Level button: fades the menu music and loads the level scene of that name.
    void openLevel(const std::string& levelNumberF);
    /// Back button: loads the menu scene of that name; the music plays on.
    void openMenu(const std::string& levelNumberM);
    /// Buy button: unlocks the location for `mapPrice` coins, or plays the error sound.
    void buyLocation(int mapPrice);

    /// The four objects of one level slot, as member pointers (registration and the screen's set-up).
    struct LevelSlot {
        Ref<SceneObject> LevelSelect::*check;
        Ref<SceneObject> LevelSelect::*cover1;
        Ref<SceneObject> LevelSelect::*cover2;
        Ref<SceneObject> LevelSelect::*cover3;
    };
    /// Slots of levels 1..kLevelSlots, level N at index N - 1.
    static const std::array<LevelSlot, kLevelSlots>& levelSlots();

    /// The scene that `call` opens when it is a level button of this screen, or nullptr.
    static const std::string* levelOpenedBy(const OpBinding& call);

private:
    void levelCoins(SceneObject* grayCoin1, SceneObject* grayCoin2, SceneObject* grayCoin3, SceneObject* lvlCheck,
                    int levelNumber);
    void showCoins();
    Sequence LoadLevel(std::string LevelName);
};

}  // namespace gr
