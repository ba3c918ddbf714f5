/*
 * Converts between local and world space by walking the parent chain, and caches world position
 * and rotation. Each setter draws a new value from one shared clock and pushes it down the
 * subtree, so a reader need only compare its own stamp and its parent's version with the stamp of
 * its cached value.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace gr {

static uint64_t gTransformClock = 0;

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

// A new parent may carry an older version than the previous one, so both stamps are renewed to
// make the cached world values stale.
void Transform::touched() {
    changed(positionVersion_);
    rotationVersion_ = positionVersion_;
}

void Transform::changed(uint64_t& stamp) {
    stamp = ++gTransformClock;
    markChain(stamp);
}

void Transform::markChain(uint64_t clock) {
    chainVersion_ = clock;
    for (SceneObject* c : owner_->children()) c->transform().markChain(clock);
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    changed(positionVersion_);
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    changed(rotationVersion_);
}

// Own world position and rotation do not depend on own scale, so neither stamp moves; the
// children's do, and they see the new chain version.
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markChain(++gTransformClock);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localRotation_.rotate(scaled(local, localScale_)) + localPosition_;
    Transform* par = parent();
    return par ? par->transformPoint(p) : p;
}

void Transform::transformPoints(Vec3* points, int n) const {
    for (const Transform* t = this; t; t = t->parent())
        for (int i = 0; i < n; ++i) points[i] = t->localRotation_.rotate(scaled(points[i], t->localScale_)) + t->localPosition_;
}

// Undoes transformPoint from the root down: with position 3, scale 2 and no rotation, 1 maps to 5,
// and back as (5 - 3) / 2 = 1. An axis of zero scale yields 0.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Transform* par = parent();
    Vec3 p = par ? par->inverseTransformPoint(world) : world;
    p = localRotation_.inverse().rotate(p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vec3 Transform::position() const {
    Transform* par = parent();
    if (!par) return localPosition_;
    // With an own stamp of 5 and a parent version of 7 the cache is kept under 7; a parent move at
    // clock 9 forces a new computation.
    uint64_t stamp = std::max(positionVersion_, par->chainVersion_);
    if (stamp != worldPositionStamp_) {
        worldPosition_ = par->transformPoint(localPosition_);
        worldPositionStamp_ = stamp;
    }
    return worldPosition_;
}

void Transform::setPosition(Vec3 world) {
    Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    Transform* par = parent();
    if (!par) return localRotation_;
    uint64_t stamp = std::max(rotationVersion_, par->chainVersion_);
    if (stamp != worldRotationStamp_) {
        worldRotation_ = par->rotation() * localRotation_;
        worldRotationStamp_ = stamp;
    }
    return worldRotation_;
}

void Transform::setRotation(Quat world) {
    Transform* par = parent();
    setLocalRotation(par ? par->rotation().inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
    Transform* par = parent();
    return par ? scaled(par->lossyScale(), localScale_) : localScale_;
}

}  // namespace gr
