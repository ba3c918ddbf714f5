#pragma once
// A breakable light wall: the first bullet that touches it shatters it, and the way is open at once.
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Animator;
class AudioSource;

/// On a light wall's root, next to the box collider through which it meets bullets; the first child
/// is the rest of the wall. Light walls are children of the object named "LightWalls". The engine
/// calls onTriggerBegin on the game thread.
class LightWallAnimation : public Behaviour {
public:
    /// The shatter sound.
    Ref<AudioSource> glassSound;
    /// The wall's animator ("WallBreakAnimBool").
    Ref<Animator> lightWallAnim;
    /// The object that broke the wall.
    Ref<SceneObject> bullet;

    /// A trigger contact with anything tagged "Bullet" breaks the wall.
    void onTriggerBegin(const Contact& c) override;

private:
    /// The break: sound, the wall opened at once, the animation; the wall gone 0.667 s later.
    Sequence WallAnimTiming();
};

}  // namespace gr
