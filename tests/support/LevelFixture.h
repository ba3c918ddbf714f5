/*
 * Builds a level as a JSON document and runs it in a headless engine. Small builders make single
 * objects, levelObjects() and character() combine them, and levelScene() joins the two into the
 * document that load() hands to the scene loader. Components refer to other objects by name, so a
 * name changed in one builder must be changed wherever another mentions it. A test loads first,
 * then uses the accessors, and sends contacts through touch().
 */
#pragma once
// A small level for the character's tests: one character with its body, sprite, animator and both
// behaviours, the sounds, the level music, the camera, the panels and texts of the level-complete
// screen, the level manager with its double-coins button, and a few level objects to touch.
// Contacts can be delivered straight to the character's behaviours, as the physics world does.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "flow/LevelManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerCollisions.h"
#include "player/PlayerController.h"
#include "support/Harness.h"

namespace gr::test {

using nlohmann::json;

// The keys of `extra` are copied on last, so they add fields such as "tag", "position" or "active"
// beside the components, and would replace "name" or "components" if given there.
inline json obj(const std::string& name, json components = json::array(), json extra = json::object()) {
    json o = {{"name", name}, {"components", std::move(components)}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}
inline json sound(const std::string& name, const std::string& clip) {
    return obj(name, json::array({{{"type", "AudioSource"}, {"clip", clip}}}));
}
// One state is enough here: the tests need an animator that has the named parameters, not one that
// moves between animations.
inline json animator(json params) {
    return {{"type", "Animator"}, {"parameters", std::move(params)}, {"states", json::array({{{"name", "idle"}, {"keep", true}}})}};
}

/// The character, as a level carries it. `name` picks the skin's tuning.
inline json character(const std::string& name = "PlayerSprite1") {
    // `name` is used for the object itself and for the fields that point back at it (playerAnim,
    // playerAnimator, playerRB), so the character stays wired to its own components under another
    // name. A test that passes another name must also set the fixture's playerName.
    json controller = {{"type", "PlayerController"}, {"walkSound", "Walk"}, {"moveSpeed", 20}, {"maxSpeed", 10},
                       {"fHorDamping", 0.5}, {"playerAnim", name}, {"groundLayer", json::array({3})}};
    // Apart from the numbers, the level number and the location, the values are names of objects
    // built in levelObjects(), or the character's own name. The three gray coins and three coin
    // animations belong to the level-complete panel, not to the coins lying in the level.
    json collisions = {
        {"type", "PlayerCollisions"}, {"playerAnimator", name}, {"jumpSound", "Jump"},
        {"levelCompleteSound", "Complete"}, {"deathSound", "Death"}, {"gravSound", "Grav"},
        {"LevelComplete", "LevelComplete"}, {"gameOver", "GameOver"}, {"playerRB", name},
        {"dashSound", "Dash"}, {"coinSound", "CoinSound"}, {"controlButtons", "ControlButtons"},
        {"JumpForce", 7}, {"gravityRotationSpeed", 3}, {"ZoomSpeed", 2}, {"gotoPlayerSpeed", 3},
        {"zoomValue", 3}, {"maincam", "MainCamera"}, {"pauseButton", "PauseButton"},
        {"levelNumber", "4"}, {"locationName", "Desert"},
        {"endLevelCoinsText", "EndCoins"}, {"overallCollectedCoinsText", "Record"}, {"playerCoinsText", "Total"},
        {"grayCoin1", "Gray1"}, {"grayCoin2", "Gray2"}, {"grayCoin3", "Gray3"},
        {"coinAnimEnd1", "CoinAnim1"}, {"coinAnimEnd2", "CoinAnim2"}, {"coinAnimEnd3", "CoinAnim3"},
        {"coinMainEnd", "CoinMain"}, {"fallMultyplier", 2}, {"levelManagmentObj", "Manager"}};
    return obj(name,
               json::array({{{"type", "Rigidbody2D"}, {"fixedRotation", true}},
                            // Off: these tests deliver the contacts themselves.
                            {{"type", "BoxCollider2D"}, {"size", {0.8, 0.8}}, {"enabled", false}},
                            {{"type", "SpriteRenderer"}, {"sprite", "player_runner"}},
                            animator({{"WalkFloat", "float"}, {"JumpTrigger", "trigger"},
                                      {"CoinCollectTrigger", "trigger"}, {"DeathTrigger", "trigger"},
                                      {"DeathBool", "bool"}}),
                            controller, collisions}),
               {{"tag", "Player"}, {"position", {0, 0, 0}}});
}

// Makes a level object the character can touch: a tag, a position and a box collider, solid or
// trigger. Components in `more` follow the collider, as the coins' animators do.
inline json tagged(const std::string& name, const std::string& tag, json pos, bool trigger,
                   json more = json::array()) {
    json comps = json::array({{{"type", "BoxCollider2D"}, {"isTrigger", trigger}}});
    for (auto& c : more) comps.push_back(c);
    return obj(name, comps, {{"tag", tag}, {"position", pos}});
}

/// Everything but the character.
inline json levelObjects() {
    json ui = obj("Canvas", json::array({{{"type", "Canvas"}}}));
    // Starts inactive, and its children are therefore hidden as well. The fixture can still look
    // them up, because find() includes inactive objects.
    json panel = obj("LevelComplete", json::array(), {{"active", false}});
    panel["children"] = json::array({
        obj("Gray1"), obj("Gray2"), obj("Gray3"), obj("CoinAnim1"), obj("CoinAnim2"), obj("CoinAnim3"),
        obj("CoinMain", json::array({animator({{"Spin", "bool"}})})),
        obj("EndCoins", json::array({{{"type", "Text"}, {"text", "+ 0"}}})),
        obj("Record", json::array({{{"type", "Text"}, {"text", "0/3"}}})),
        obj("X2", json::array({{{"type", "UiRect"}, {"size", {400, 200}}},
                               {{"type", "Image"}},
                               {{"type", "Button"}, {"onClick", {{"call", "LevelManagment.DoubleCoins"}, {"target", "Manager"}}}}})),
    });
    // "Total" starts as "?", so a test can tell a text that was written from one that was never
    // touched.
    ui["children"] = json::array({
        panel, obj("GameOver", json::array(), {{"active", false}}), obj("ControlButtons"), obj("PauseButton"),
        obj("PausePanel", json::array(), {{"active", false}}),
        obj("Total", json::array({{{"type", "Text"}, {"text", "?"}}})),
    });
    json sounds = obj("Sounds");
    sounds["children"] = json::array({sound("Jump", "jump"), sound("Complete", "finish"), sound("Death", "death"),
                                      sound("Grav", "gravity"), sound("Dash", "dash"), sound("CoinSound", "coin"),
                                      sound("Walk", "step"), sound("Click", "click")});
    // The value is copied into each coin's JSON, so the three coins get separate animators and a
    // parameter set on one does not show on the others.
    json coinAnim = animator({{"CoinCollectAnimBool", "bool"}});
    // The character starts at the origin. Finish, Spikes and Jumper are solid and the rest of the
    // tagged objects are triggers. The two portals differ in both x and y, (5, 0) and (10, 3), so
    // a jump from one to the other can be seen on either axis.
    return json::array({
        sounds,
        obj("Music", json::array({{{"type", "AudioSource"}}}), {{"tag", "LevelMusic"}}),
        obj("MainCamera", json::array({{{"type", "Camera"}, {"orthographicSize", 6}}}),
            {{"tag", "MainCamera"}, {"position", {20, 10, -10}}}),
        ui,
        obj("Transition", json::array({animator({{"Start", "trigger"}})})),
        obj("Manager", json::array({{{"type", "LevelManagment"}, {"pauseButton", "PauseButton"},
                                     {"controlButtons", "ControlButtons"}, {"pauseObject", "PausePanel"},
                                     {"clickSound", "Click"}, {"x2Button", "X2"}, {"transition", "Transition"}}})),
        tagged("Finish", "Finish", {30, 0, 0}, false),
        tagged("Spikes", "Spikes", {31, 0, 0}, false),
        tagged("Jumper", "Jumper", {32, 0, 0}, false),
        tagged("GravityPlatform", "GravityPlatform", {33, 0, 0}, true),
        tagged("Coin1", "Coin", {34, 0, 0}, true, json::array({coinAnim})),
        tagged("Coin2", "Coin", {35, 0, 0}, true, json::array({coinAnim})),
        tagged("Coin3", "Coin", {36, 0, 0}, true, json::array({coinAnim})),
        tagged("PortalA", "Portal1", {5, 0, 0}, true),
        tagged("PortalB", "Portal2", {10, 3, 0}, true),
        tagged("Booster", "Booster", {37, 0, 0}, true),
        tagged("Saw", "Saw", {38, 0, 0}, true),
        tagged("Bullet", "Bullet", {39, 0, 0}, true),
    });
}

// Takes the character as a parameter so that a test can change its JSON first. The character is
// appended last, after the objects its fields name.
inline json levelScene(json characterObject = character()) {
    json objects = levelObjects();
    objects.push_back(std::move(characterObject));
    return {{"objects", objects}};
}

// Selects which pair of callbacks touch() calls. It is not compared with the isTrigger flag of the
// touched object, so the test has to pass the kind that fits.
enum class Kind { Collision, Trigger };

/// A headless engine with the small level loaded.
class LevelFixture : public ::testing::Test, public Harness {
public:
    // The name player() searches for, and through it every accessor of the character's components.
    // It must equal the name given to character().
    std::string playerName = "PlayerSprite1";

    // A failed load is a fatal failure inside the helper, but that returns only from the helper:
    // the test body goes on unless it checks for the failure itself.
    void load(const json& doc = levelScene()) { loadSceneJson("Level", doc); }
    SceneObject* player() { return find(playerName); }
    // These accessors dereference what they find without a check, so the scene must be loaded and
    // the named object must carry the component.
    PlayerCollisions& pc() { return *player()->getComponent<PlayerCollisions>(); }
    PlayerController& ctl() { return *player()->getComponent<PlayerController>(); }
    Rigidbody2D& body() { return *player()->getComponent<Rigidbody2D>(); }
    Animator& anim(const std::string& name) { return *find(name)->getComponent<Animator>(); }
    std::string text(const std::string& name) { return find(name)->getComponent<Text>()->text(); }
    bool playing(const std::string& name) { return find(name)->getComponent<AudioSource>()->isPlaying(); }

    /// Delivers a contact's beginning (or end) to every behaviour on the character, inside a
    /// physics step as the physics world does.
    void touch(Kind kind, const std::string& other, bool begin = true) {
        // Only `other` is filled in; the remaining fields keep their defaults, so a behaviour that
        // reads them sees no real contact geometry.
        Contact c;
        c.other = find(other);
        // Checked before the physics flag is set, so returning early here cannot leave the clock
        // inside a step.
        ASSERT_NE(c.other, nullptr) << other;
        // The flag covers the callbacks only. No frame runs here, so whatever a behaviour leaves
        // for its next update happens once the test runs frames.
        eng.clock().setInPhysicsStep(true);
        for (Behaviour* b : player()->getComponents<Behaviour>()) {
            // The outer if picks collision or trigger, and the conditional picks begin or end:
            // touch(Kind::Trigger, "Coin1") reaches onTriggerBegin on each behaviour.
            if (kind == Kind::Collision) begin ? b->onCollisionBegin(c) : b->onCollisionEnd(c);
            else begin ? b->onTriggerBegin(c) : b->onTriggerEnd(c);
        }
        eng.clock().setInPhysicsStep(false);
    }
    // Ends a trigger contact. To end a solid one, call touch() with Kind::Collision and `begin`
    // false.
    void leave(const std::string& other) { touch(Kind::Trigger, other, false); }
};

}  // namespace gr::test
