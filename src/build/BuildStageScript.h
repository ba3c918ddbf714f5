#pragma once
// The build stage controller of a level: the stock of build objects and its counters, the
// inventory and the choice of a kind, placing on the grid and erasing, the saved build of a
// retried level, the muffled level music, and the switch to the play stage.
//
// Lives on the level's map object (tag "Map", with the tilemap and the collider that reports
// presses). One per level scene. The implementation is split by role:
//   BuildStageScript.cpp   set-up, inventory, music, the switch to play
//   BuildStagePlacing.cpp  choosing a kind, placing, portal pairs, erasing
//   BuildStageSave.cpp     saving and restoring the build through the preferences store
//   BuildStageRemoval.cpp  undo and the long press that take back one placed object
#include <string>
#include <vector>

#include "build/BuildCode.h"
#include "build/FrameTint.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Template.h"

namespace gr {

class AudioSource;
class BoxCollider2D;
class Button;
class Collider2D;
class LowPassFilter;
class Text;

/// Owned by the map object's SceneObject; all calls on the game thread. Button operations may be
/// called at any time while the scene runs; the hooks are the engine's.
class BuildStageScript : public Behaviour {
public:
    // ---- stock (level data, 0..9 each; at most one portal pair) ----
    int slopesAmount = 0;
    int jumpersAmount = 0;
    int portalsAmount = 0;
    int boostersAmount = 0;
    int gravsAmount = 0;
    /// The stock as the level opened, before a saved build is restored; the erase returns to it.
    int startSlopes = 0;
    int startJumpers = 0;
    int startPortals = 0;
    int startBoosters = 0;
    int startGravs = 0;
    /// The level opened without a portal pair; cleared when a saved pair is restored.
    bool portalsZeroOnStart = false;

    // ---- interface objects (level data) ----
    Ref<Text> slopesText, jumpersText, portalsText, boostersText, gravsText;
    /// Kind buttons and the erase button: objects with a sprite whose colour shows their state.
    Ref<SceneObject> slopeButton, jumperButton, portalButton, boosterButton, gravButton;
    Ref<SceneObject> eraserButton;
    Color noMoreObjectsColor{0.5f, 0.5f, 0.5f, 1.0f};
    /// Indicators of the chosen kind, shown while it is being placed.
    Ref<SceneObject> slopeImage, jumperImage, portalImage, boosterImage, gravImage;
    Ref<SceneObject> inventory;
    Ref<SceneObject> inventoryButton;
    Ref<Button> inventoryButtonWidget;
    Ref<SceneObject> startButton;
    Ref<SceneObject> buildInterface;
    Ref<SceneObject> playControls;
    Ref<SceneObject> pauseButton;
    Ref<SceneObject> buildStageText, playStageText;
    Ref<BoxCollider2D> inventoryCollider;
    Ref<SceneObject> collidersToRemove;
    Ref<SceneObject> noBuildColliders;
    Ref<Collider2D> tilemapCol;
    Ref<SceneObject> portalNotAllowedZones, portalGrid, gridBuild;
    /// The level's saw, or none; its SawScript is switched on when play begins.
    Ref<SceneObject> saw;
    /// The character object of each skin, by skin index.
    std::vector<Ref<SceneObject>> playerSkins;
    Ref<AudioSource> clickSound, errorSound;
    /// Plays when a long press takes one placed object away.
    Ref<AudioSource> removeSound;
    /// Seconds a press must stay on a placed object's cell, outside the placing mode, to remove it.
    float removePressSeconds = 0.5f;

    // ---- placing (level data) ----
    /// Templates: 0 slope, 1 jumper, 2 first portal, 3 second portal, 4 booster, 5 gravity platform.
    std::vector<Prefab> buildTemplates;
    /// Parent of every placed object (the same object twice, as the map's data names it).
    Ref<SceneObject> buildObjectsParent;
    Ref<SceneObject> buildObjectsParentObject;
    /// Template of the parent that holds a portal pair.
    Prefab portalsParent;

    // ---- set by the controller ----
    Ref<SceneObject> gameMusic;
    Ref<LowPassFilter> musicFilter;
    /// True while the music filter opens during the switch to play; the level manager's music fade
    /// clears it too. Shared by every controller.
    static bool musicFilterOpening;
    Ref<SceneObject> lightWallsParent;
    Ref<SceneObject> character;
    bool slopeChosen = false, jumperChosen = false, portalChosen = false, boosterChosen = false, gravChosen = false;
    bool anyKindChosen = false;
    /// 0: the next press starts the placing mode; 1: the placing mode is on and a press places.
    int tapCounter = 0;
    bool mapTouch = false;
    bool placingSecondPortal = false;
    bool erasing = false;

    Ref<SceneObject> portalsParentObject;
    Ref<SceneObject> placedSlope, placedJumper, placedBooster, placedGrav, placedPortal, placedSecondPortal;
    /// The occupied-cell list: one entry per placed object, two per portal pair.
    std::vector<Vec3> occupiedCells;
    /// Length of occupiedCells between presses.
    int occupiedCount = 0;
    float roundPosX = 0, roundPosY = 0;
    bool successPortalBuild = false;
    bool portalsDestroyed = false;

    /// What the last press on the grid came to, for the cell marker that shows it under the finger.
    struct CellFeedback {
        enum class Outcome { None, Placed, Refused, Removed };
        Outcome outcome = Outcome::None;
        Vec3 cell;
        /// Raised by every new outcome, so a watcher sees two presses on one cell as two.
        int serial = 0;
    };
    CellFeedback lastFeedback;

    // ---- engine hooks ----
    void onCreated() override;
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    void onPointerDown() override;
    void onPointerUp() override;

    // ---- button operations ----
    void openInventory();
    void closeInventory();
    void startPlay();
    void chooseSlope();
    void chooseJumper();
    void choosePortal();
    void chooseBooster();
    void chooseGravityPlatform();
    void eraseBuild();
    /// Takes back the object placed last (a portal pair counts as one) and returns its stock.
    void undoLast();

    /// The placed object on the cell of `point` (a single object, or the parent of the pair that has
    /// a portal there), or nullptr.
    SceneObject* placedAt(Vec3 point) const;
    /// Takes a placed object (a child of the build parent) away as if it had never been placed: its
    /// cells leave the occupied-cell list and its kind's count comes back. False for anything else.
    bool removePlaced(SceneObject& placed);
    /// A press at `point` in the placing mode would be refused: the cell is taken, it lies on the map
    /// or a no-build area, or a first portal may not stand there.
    bool wouldRefuse(Vec3 point) const;

    // ---- share codes (BuildStageCode.cpp) ----
    /// Shows a copied code, or why a pasted one was refused (optional level data).
    Ref<Text> buildCodeText;
    /// The build as it stands, by kind and cell.
    buildcode::Build currentBuild() const;
    /// Replaces the build by `build` during the build stage. The reason, with nothing changed, when
    /// the level cannot take it (another level's, more than the stock, two objects on one cell).
    std::string applyBuild(const buildcode::Build& build);
    /// The inventory's buttons: the build's code onto the clipboard; the clipboard's code as the build.
    void copyBuildCode();
    void pasteBuildCode();

    /// Writes the placed build into the store; called by the level manager before a restart.
    void saveBuild();
    /// Recreates the saved build; called once by the set-up when "ObjectsAmount" is not 0.
    void loadBuild();

    /// The placing step, run every frame while a kind is chosen.
    void placeObjects();
    /// Tints the kind buttons whose count is 0.
    void tintEmptyKinds();
    /// Switch every box collider of the light walls (active ones) off or on.
    void disableGlassColliders();
    void enableGlassColliders();

private:
    Sequence buildStageStart();
    Sequence playStageStart();
    Sequence redBuild();

    // Placing steps (BuildStagePlacing.cpp).
    /// Shared by the five kind buttons; nothing happens when the count is 0 or less.
    void chooseKind(int count, bool BuildStageScript::*flag, const Ref<SceneObject>& button, bool portal);
    void startPlacingMode();
    /// A slope, jumper, booster or gravity platform.
    void placeSingle(int templateIndex, int& count, bool BuildStageScript::*flag, const Ref<SceneObject>& button,
                     const Ref<Text>& counterText, const Ref<SceneObject>& indicator, Ref<SceneObject>& created);
    void placeFirstPortal();
    void placeSecondPortal();
    /// Hangs a new portal under its pair (and the pair under the build), moves it to the centre of
    /// its cell and lists that cell; returns the cell.
    Vec3 seatPortal(SceneObject* portal, SceneObject* pair);
    void endPortalPlacing();
    /// Index of the first earlier entry (up to occupiedCount - 1) on the same cell, or -1.
    int occupiedAt(Vec3 cell) const;
    Vec3 pointerWorldPoint() const;
    /// The pointer lies within the main camera's view, where every cell a player can touch is.
    bool pointerOnVisibleGrid() const;
    void noteFeedback(CellFeedback::Outcome outcome, Vec3 cell);

    // Taking back single objects (BuildStageRemoval.cpp).
    /// Follows a press from its frame: held still on a placed object for removePressSeconds, it
    /// removes that object.
    void watchLongPress();
    bool longPressArmed_ = false;
    /// tintEmptyKinds' lookups, one per kind button.
    buildstage::FrameTint emptyKindTints_[5];
    double longPressStart_ = 0;
    Vec3 longPressCell_;

    /// A live copy of buildTemplates[templateIndex] at `at`, or nullptr when the level lacks it.
    SceneObject* createBuildObject(int templateIndex, Vec3 at);

    // Restore steps (BuildStageSave.cpp).
    /// Recreates a slope, jumper, booster or gravity platform at `at`, paid from the stock; false
    /// (nothing created) when the stock is out or the position unusable.
    bool restoreSingle(int templateIndex, Vec2 at);
    /// Recreates the level's portal pair; false when the level has none left.
    bool restorePair(Vec2 first, Vec2 second);
    /// Lists a restored object's cell and hangs it under `parent`.
    void adoptRestored(SceneObject* obj, SceneObject* parent);

    // Set-up steps (BuildStageScript.cpp).
    void setGlassColliders(bool on);
    SceneObject* characterOfSkin(int skin) const;
    void writeCounters();
    /// One error line when the level has no music the build stage can muffle.
    void reportMissingMusic() const;
};

}  // namespace gr
