#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace gr {

class SceneObject;

/// Position, rotation and scale of a scene object, local to its parent. Part of its SceneObject.
/// World values are computed through the parent chain on demand and kept until an input changes.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.euler(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::fromEuler(degrees)); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().euler(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::fromEuler(degrees)); }
    /// Product of the scales up the chain (rotation ignored, as a 2D game wants).
    Vec3 lossyScale() const;

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    /// The object's up and right directions in world space.
    Vec3 up() const { return rotation().rotate({0, 1, 0}); }
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }

    void translate(Vec3 d) { setPosition(position() + d); }
    void rotateZ(float degrees) { setLocalRotation(localRotation_ * Quat::fromAngleZ(degrees)); }

    /// Bumped whenever this transform or one above it is set by code; physics uses it to follow.
    uint64_t version() const { return chainVersion_; }

    /// The world images of `n` local points, each exactly as transformPoint gives it, in one walk
    /// up the parents.
    void transformPoints(Vec3* points, int n) const;

private:
    friend class SceneObject;
    /// Set by code in some way: a new parent, scale, or anything else.
    void touched();
    /// Takes a fresh clock value as `stamp` (one of the two below) and as the version.
    void changed(uint64_t& stamp);
    /// Hands `clock` down as the version of this transform and everything below it.
    void markChain(uint64_t clock);

    SceneObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    uint64_t positionVersion_ = 0;  // clock at the last change of the local position or the parent
    uint64_t rotationVersion_ = 0;  // clock at the last change of the local rotation or the parent
    // The newest clock among this transform and its parents, handed down at every change rather
    // than gathered up at every question: changes are few, questions many.
    uint64_t chainVersion_ = 0;

    // The world position and rotation as last computed, each with the newest clock among its
    // inputs at the time (own stamp and the parents' version). The clock only grows and every
    // change takes a fresh value, so an equal stamp means no input has changed since: the cached
    // value is the very one the computation would give again.
    static constexpr uint64_t kNotComputed = ~uint64_t{0};
    mutable uint64_t worldPositionStamp_ = kNotComputed;
    mutable uint64_t worldRotationStamp_ = kNotComputed;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
};

}  // namespace gr
