#pragma once
// The character's contacts: what touching each kind of level object does to the run, the
// jumper impulse, portals, the gravity flip, extra fall gravity, the camera after the run, and
// the outcome of a run (coins, the finish with its record and count-up, death).
//
// The implementation is split by role:
//   PlayerCollisions.cpp   start-up, contact dispatch, jump, portals, gravity flip, fall, camera
//   PlayerOutcome.cpp      coins, the finish, the count-up, death, the music fade
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "player/DoubleCoinsOffer.h"

namespace gr {

class Animator;
class AudioSource;
class Rigidbody2D;
class SpriteRenderer;
class Text;

/// Sits on every character object next to PlayerController. Owned by that SceneObject; the engine
/// calls its hooks on the game thread. Cannons and lasers read `isAlive`; the level manager reads
/// `levelCoinsWrite` and `playerCoinsText`.
class PlayerCollisions : public Behaviour {
public:
    /// The character's animator: jump, coin and death parameters (level data).
    Ref<Animator> playerAnimator;
    /// Sounds of a jumper, the finish, death and a gravity platform (level data).
    Ref<AudioSource> jumpSound;
    Ref<AudioSource> levelCompleteSound;
    Ref<AudioSource> deathSound;
    Ref<AudioSource> gravSound;
    /// The level-complete panel, shown at the finish.
    Ref<SceneObject> levelCompletePanel;
    /// The game-over panel, shown at death.
    Ref<SceneObject> gameOver;
    /// The game-over panel's line that names what ended the run (level data, optional).
    Ref<Text> deathCauseText;
    /// What ended the run, in one word; empty while it goes on or after the finish.
    std::string deathCause;
    /// The character's body (level data).
    Ref<Rigidbody2D> characterBody;
    /// Sounds of a booster and of a coin (level data).
    Ref<AudioSource> dashSound;
    Ref<AudioSource> coinSound;
    /// The on-screen steering buttons, hidden when the run ends.
    Ref<SceneObject> controlButtons;
    /// The portal the character was last sent to.
    Ref<SceneObject> secondPortal;
    /// True while the run goes on; false for good after death or the finish.
    bool isAlive = true;
    /// A portal contact may teleport.
    bool teleportWaited = true;
    /// Magnitude of the jumper impulse; tuned per skin by PlayerController.
    float jumpForce = 0;
    /// Scales the pause between the sprite flip and the half-turn of the gravity flip.
    float gravityRotationSpeed = 0;
    /// Rates of the camera zoom and glide after the run, and the size it zooms to.
    float zoomSpeed = 0;
    float gotoPlayerSpeed = 0;
    float zoomValue = 0;
    /// The main camera's object.
    Ref<SceneObject> mainCamera;
    /// Hidden once the run is over.
    Ref<SceneObject> pauseButton;
    /// Upside down under inverted gravity.
    bool top = false;

    /// The player's coin total (as stored under "Coins").
    int coins = 0;
    /// Coins collected in this run.
    int levelCoins = 0;
    /// The level's coin record, 0..3.
    int levelOverallCollectedCoins = 0;
    /// Coins by which the last finish raised the record, 0..3 (the level manager doubles them).
    int levelCoinsWrite = 0;
    /// Parts of the level's store keys (level data): level number in decimal, location name.
    std::string levelNumber;
    std::string locationName;
    /// The level's record key and completion key, built when the object is created.
    std::string overallCollectedCoinsPrefsName;
    std::string levelCheckCompletePrefsName;
    /// "+ n" coins won, "r/3" record, and the coin total.
    Ref<Text> endLevelCoinsText;
    Ref<Text> overallCollectedCoinsText;
    Ref<Text> playerCoinsText;
    /// Level-complete panel: gray coin placeholders, coin animations, the animation by the total.
    Ref<SceneObject> grayCoin1, grayCoin2, grayCoin3;
    Ref<SceneObject> coinAnimEnd1, coinAnimEnd2, coinAnimEnd3;
    Ref<SceneObject> coinMainEnd;
    /// Extra gravity factor while falling under normal gravity.
    float fallMultiplier = 0;
    /// The level music, faded out at the finish.
    Ref<AudioSource> levelMusic;
    /// Volume taken off the music per fade step.
    float fadeOutSpeed = 0.1f;
    /// The object that carries the level manager, and the manager itself.
    Ref<SceneObject> levelManagerObject;
    Ref<Behaviour> levelManager;
    /// The character's own sprite, taken before the first frame.
    Ref<SpriteRenderer> sprite;
    /// The jumpers of the level at the moment the character was enabled.
    std::vector<Ref<SceneObject>> jumpers;

    /// Level keys, the double-coins button off, the level-complete panel reset.
    void onCreated() override;
    /// Takes the level's jumpers (the last time when play starts).
    void onEnabled() override;
    /// Takes the sprite and reads the coin total and the level record.
    void onStart() override;
    /// Extra gravity while falling.
    void onPhysicsStep() override;
    /// The camera glides to the character and zooms once the run is over.
    void onUpdate() override;
    /// Finish, spikes and jumpers, while the run goes on.
    void onCollisionBegin(const Contact& c) override;
    /// Gravity platforms, coins, portals, boosters, saws and bullets, while the run goes on.
    void onTriggerBegin(const Contact& c) override;
    /// Leaving a portal allows teleporting again shortly after.
    void onTriggerEnd(const Contact& c) override;

private:
    // PlayerCollisions.cpp
    void jump();
    void teleportTo(const char* partnerTag);
    Sequence teleportWait();
    Sequence gravityRotation();

    // PlayerOutcome.cpp
    void prepareOutcome();
    void offerDoubleCoins(bool usable);
    void readCounters();
    void finish();
    Sequence coinCollect(Ref<Animator> coinAnimCor, Ref<SceneObject> coinCor);
    Sequence death();
    Sequence PlusOneCoin();
    Sequence PlusTwoCoins();
    Sequence PlusThreeCoins();
    Sequence countUp(int shownCoins, bool flushAtEnd);
};

}  // namespace gr
