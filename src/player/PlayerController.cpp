#include "player/PlayerController.h"

#include <cmath>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/replay/RunRecorder.h"
#include "player/PlayerCollisions.h"
#include "player/SkinTuning.h"

namespace gr {

GR_REGISTER(PlayerController) {
    t.field("walkSound", &PlayerController::walkSound);
    t.field("moveSpeed", &PlayerController::moveSpeed);
    t.field("maxSpeed", &PlayerController::maxSpeed);
    t.field("localscale", &PlayerController::localScale);
    t.field("fHorDamping", &PlayerController::horizontalDamping);
    t.field("playerAnim", &PlayerController::playerAnim);
    t.field("groundLayer", &PlayerController::groundLayer);
    t.field("boost", &PlayerController::boost);
}

namespace {

constexpr std::string_view kGhost = "PlayerGhost";

constexpr const char* kAxis = "Horizontal";

}  // namespace

void PlayerController::onStart() {
    rb = object().getComponent<Rigidbody2D>();
    applySkinTuning();
    // Captured after the tuning so the ghost keeps its smaller size.
    localScale = transform().localScale();
}

void PlayerController::applySkinTuning() {
    for (const SkinTuning& s : kSkinTunings) {
        if (object().name != s.objectName) continue;
        // The ghost is drawn a little smaller than the others.
        if (s.objectName == kGhost) transform().setLocalScale({0.91f, 0.91f, 0.0f});
        boost = s.boost;
        if (auto* collisions = object().getComponent<PlayerCollisions>()) collisions->jumpForce = s.jumpForce;
        return;
    }
    // Any other character keeps the values its level gives it.
}

void PlayerController::onUpdate() {
    const float a = input().axis(kAxis);
    const float dt = gameTime().deltaTime();
    dirX += a * moveSpeed * dt;
    // Keeps (1 - horizontalDamping) of dirX per tenth of a second, whatever the frame rate.
    dirX *= std::pow(1.0f - horizontalDamping, 10.0f * dt);
}

void PlayerController::onPhysicsStep() {
    const Vec3 p = transform().position();
    if (auto* recorder = engine().findSystem<RunRecorder>()) recorder->runnerAt({p.x, p.y});
    // A thin strip just under the feet; it stays below the position under either gravity.
    isGrounded = physics::overlapArea({p.x - 0.5f, p.y - 0.5f}, {p.x + 0.5f, p.y - 0.51f}, groundLayer) != nullptr;

    const float a = input().axis(kAxis);
    if (AudioSource* step = walkSound.get(); step && a != 0 && isGrounded && !step->isPlaying()) step->play();
    if (Animator* anim = playerAnim.get()) anim->setFloat("WalkFloat", a);

    Rigidbody2D* body = rb.get();
    if (!body) return;
    Vec2 v = body->velocity();
    const float speed = v.length();
    if (speed > maxSpeed) v = v * (maxSpeed / speed);
    // The horizontal part is always the drive, so in effect the cap trims the vertical speed.
    body->setVelocity({dirX * boost, v.y});
}

void PlayerController::onLateUpdate() {
    if (gravityChanging) return;
    Rigidbody2D* body = rb.get();
    const float g = body ? body->gravityScale() : 1.0f;
    // Upside down the character is turned half a turn, which mirrors its x axis on screen.
    if (dirX > 0) facingRight = g >= 0;
    else if (dirX < 0) facingRight = g < 0;
    localScale.x = facingRight ? std::fabs(localScale.x) : -std::fabs(localScale.x);
    transform().setLocalScale(localScale);
}

void PlayerController::onTriggerBegin(const Contact& c) {
    if (!c.other || c.other->tag != "GravityPlatform") return;
    gravityChanging = true;
    // Inside a contact the frame time is the physics step: ten steps of suspension.
    start(gravityRotation(10.0f * gameTime().deltaTime()));
}

Sequence PlayerController::gravityRotation(float wait) {
    co_await seconds(wait);
    gravityChanging = false;
}

}  // namespace gr
