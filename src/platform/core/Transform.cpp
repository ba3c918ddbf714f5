#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace gr {

static uint64_t gTransformClock = 0;

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::touched() { version_ = ++gTransformClock; }

uint64_t Transform::version() const {
    uint64_t v = version_;
    for (Transform* p = parent(); p; p = p->parent()) v = std::max(v, p->version_);
    return v;
}

void Transform::setLocalPosition(Vec3 p) { localPosition_ = p; touched(); }
void Transform::setLocalRotation(Quat q) { localRotation_ = q.normalized(); touched(); }
void Transform::setLocalScale(Vec3 s) { localScale_ = s; touched(); }

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localRotation_.rotate(scaled(local, localScale_)) + localPosition_;
    Transform* par = parent();
    return par ? par->transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Transform* par = parent();
    Vec3 p = par ? par->inverseTransformPoint(world) : world;
    p = localRotation_.inverse().rotate(p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vec3 Transform::position() const {
    Transform* par = parent();
    return par ? par->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    Transform* par = parent();
    return par ? par->rotation() * localRotation_ : localRotation_;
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
