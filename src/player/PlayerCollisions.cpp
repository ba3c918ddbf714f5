#include "player/PlayerCollisions.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "player/HazardName.h"

namespace gr {

GR_REGISTER(PlayerCollisions) {
    t.field("playerAnimator", &PlayerCollisions::playerAnimator);
    t.field("jumpSound", &PlayerCollisions::jumpSound);
    t.field("levelCompleteSound", &PlayerCollisions::levelCompleteSound);
    t.field("deathSound", &PlayerCollisions::deathSound);
    t.field("gravSound", &PlayerCollisions::gravSound);
    t.field("LevelComplete", &PlayerCollisions::levelCompletePanel);
    t.field("gameOver", &PlayerCollisions::gameOver);
    t.field("deathCauseText", &PlayerCollisions::deathCauseText);
    t.field("playerRB", &PlayerCollisions::characterBody);
    t.field("dashSound", &PlayerCollisions::dashSound);
    t.field("coinSound", &PlayerCollisions::coinSound);
    t.field("controlButtons", &PlayerCollisions::controlButtons);
    t.field("JumpForce", &PlayerCollisions::jumpForce);
    t.field("gravityRotationSpeed", &PlayerCollisions::gravityRotationSpeed);
    t.field("ZoomSpeed", &PlayerCollisions::zoomSpeed);
    t.field("gotoPlayerSpeed", &PlayerCollisions::gotoPlayerSpeed);
    t.field("zoomValue", &PlayerCollisions::zoomValue);
    t.field("maincam", &PlayerCollisions::mainCamera);
    t.field("pauseButton", &PlayerCollisions::pauseButton);
    t.field("levelNumber", &PlayerCollisions::levelNumber);
    t.field("locationName", &PlayerCollisions::locationName);
    t.field("endLevelCoinsText", &PlayerCollisions::endLevelCoinsText);
    t.field("overallCollectedCoinsText", &PlayerCollisions::overallCollectedCoinsText);
    t.field("playerCoinsText", &PlayerCollisions::playerCoinsText);
    t.field("grayCoin1", &PlayerCollisions::grayCoin1);
    t.field("grayCoin2", &PlayerCollisions::grayCoin2);
    t.field("grayCoin3", &PlayerCollisions::grayCoin3);
    t.field("coinAnimEnd1", &PlayerCollisions::coinAnimEnd1);
    t.field("coinAnimEnd2", &PlayerCollisions::coinAnimEnd2);
    t.field("coinAnimEnd3", &PlayerCollisions::coinAnimEnd3);
    t.field("coinMainEnd", &PlayerCollisions::coinMainEnd);
    t.field("fallMultyplier", &PlayerCollisions::fallMultiplier);
    t.field("levelMusic", &PlayerCollisions::levelMusic);
    t.field("levelManagmentObj", &PlayerCollisions::levelManagerObject);
}

// ---- start-up -----------------------------------------------------------------------------------

void PlayerCollisions::onCreated() { prepareOutcome(); }

void PlayerCollisions::onEnabled() {
    // Taken each time the character is enabled; the last time is the start of play, when the
    // player's own jumpers are in place.
    jumpers.clear();
    for (SceneObject* j : engine().scene().findAllWithTag("Jumper")) jumpers.emplace_back(j);
}

void PlayerCollisions::onStart() {
    sprite = object().getComponent<SpriteRenderer>();
    readCounters();
}

// ---- contact dispatch ---------------------------------------------------------------------------

void PlayerCollisions::onCollisionBegin(const Contact& c) {
    if (!isAlive || !c.other) return;
    const std::string& tag = c.other->tag;
    if (tag == "Finish") finish();
    if (tag == "Spikes") {
        deathCause = hazardWord(*c.other);
        start(death());
    }
    if (tag == "Jumper") jump();
}

void PlayerCollisions::onTriggerBegin(const Contact& c) {
    if (!isAlive || !c.other) return;
    SceneObject* other = c.other;
    const std::string tag = other->tag;  // a copy: the bullet below is destroyed
    if (tag == "GravityPlatform") {
        start(gravityRotation());
        playIfSet(gravSound);
    }
    if (tag == "Coin") start(coinCollect(Ref<Animator>(other->getComponent<Animator>()), Ref<SceneObject>(other)));
    // The first teleport clears teleportWaited, so the second test cannot send the character back.
    if (tag == "Portal1" && teleportWaited) teleportTo("Portal2");
    if (tag == "Portal2" && teleportWaited) teleportTo("Portal1");
    if (tag == "Booster") playIfSet(dashSound);
    if (tag == "Saw") {
        deathCause = hazardWord(*other);
        start(death());
    }
    if (tag == "Bullet") {
        deathCause = hazardWord(*other);
        destroy(other);
        start(death());
    }
}

void PlayerCollisions::onTriggerEnd(const Contact& c) {
    if (!isAlive || !c.other) return;
    if (c.other->tag == "Portal1" || c.other->tag == "Portal2") start(teleportWait());
}

// ---- motion reactions ---------------------------------------------------------------------------

void PlayerCollisions::jump() {
    playIfSet(jumpSound);
    if (Animator* a = playerAnimator.get()) a->setTrigger("JumpTrigger");
    // Along the character's own up: turned upside down, it is pushed away from the ceiling.
    const Vec3 up = transform().up();
    if (Rigidbody2D* body = characterBody.get()) body->addImpulse(Vec2{up.x, up.y} * jumpForce);
}

void PlayerCollisions::teleportTo(const char* partnerTag) {
    SceneObject* partner = findWithTag(partnerTag);
    // A portal is only ever placed with its partner; a lone one sends nowhere.
    if (!partner) return;
    secondPortal = partner;
    transform().setPosition(partner->transform().position());
    teleportWaited = false;
}

Sequence PlayerCollisions::teleportWait() {
    // The character arrives inside the partner portal; that contact's beginning finds the flag
    // clear. Leaving the portal re-allows teleporting shortly after.
    teleportWaited = false;
    co_await seconds(0.01f);
    teleportWaited = true;
}

Sequence PlayerCollisions::gravityRotation() {
    // The jumpers turn with the character: upside down when it goes to the ceiling.
    const float jumperAngle = top ? 0.0f : 180.0f;
    for (const Ref<SceneObject>& j : jumpers)
        if (SceneObject* o = j.get()) o->transform().setRotation(Quat::fromEuler(0, 0, jumperAngle));
    co_await seconds(0.03f);

    if (Rigidbody2D* body = characterBody.get()) body->setGravityScale(-body->gravityScale());
    if (SpriteRenderer* s = sprite.get()) s->setFlipY(!s->flipY());
    co_await seconds(gameTime().deltaTime() * gravityRotationSpeed * 2.0f);

    // The flip only showed the turn; the half-turn makes it real, so that "up" points away from
    // the ceiling.
    if (SpriteRenderer* s = sprite.get()) s->setFlipY(false);
    if (top) {
        transform().setRotation(Quat::identity());
    } else {
        const Quat q = transform().rotation();
        transform().setRotation(Quat::fromEuler(q.x, q.y, q.z + 180.0f));
    }
    top = !top;
}

void PlayerCollisions::onPhysicsStep() {
    Rigidbody2D* body = characterBody.get();
    if (!body) return;
    Vec2 v = body->velocity();
    // Falls faster than it rises; the extra pull ignores the gravity scale and stops upside down.
    if (v.y < 0 && body->gravityScale() >= 0.1f) {
        v += Vec2{0, physics::gravity().y} * (fallMultiplier - 1.0f) * gameTime().deltaTime();
        body->setVelocity(v);
    }
}

// ---- the camera once the run is over ------------------------------------------------------------

void PlayerCollisions::onUpdate() {
    if (isAlive) return;
    const float dt = gameTime().deltaTime();
    if (SceneObject* b = pauseButton.get()) b->setActive(false);
    SceneObject* cam = mainCamera.get();
    if (!cam) return;
    const Vec3 c = cam->transform().position();
    const Vec3 me = transform().position();
    const float t = dt * gotoPlayerSpeed;
    cam->transform().setPosition({lerp(c.x, me.x, t), lerp(c.y, me.y, t), c.z});
    if (Camera* camera = cam->getComponent<Camera>())
        camera->setOrthographicSize(lerp(camera->orthographicSize(), zoomValue, zoomSpeed * dt));
}

}  // namespace gr
