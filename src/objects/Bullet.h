#pragma once
// A cannon's bullet: flies straight, passes through portals, bursts on walls, removes slopes and
// saws it hits, and destroys guns once it is 0.02 s old.
#include "objects/Projectile.h"

namespace gr {

class BoxCollider2D;
class SpriteRenderer;

/// On the root of the bullet template (see Projectile for the shape). Created by Cannon::Shoot,
/// which calls Setup and starts beginShooting; the engine calls the hooks on the game thread.
class Bullet : public Projectile {
public:
    /// The explosion model: the active object tagged "SmallExplObject", found before the first frame.
    Ref<SceneObject> smallExplAnimation;
    /// The copy of the model made for this bullet's burst.
    Ref<SceneObject> smallExplInstance;
    /// Shown anew at each burst, as a rule a short camera shake; handed over by the gun (its
    /// `burstShake`), empty for none.
    Ref<SceneObject> burstShake;
    /// The character the gun fired at: a burst shakes only while it is still running, so a bullet
    /// that bursts after the finish leaves the camera's glide alone.
    Ref<SceneObject> target;
    /// Template data kept for the level designer; the bullet does not read them.
    Ref<SpriteRenderer> bulletImage;
    Ref<BoxCollider2D> bulletCol;

    void onStart() override;
    void onTriggerBegin(const Contact& c) override;

private:
    /// The burst: an explosion copy where the bullet is, the bullet hidden; both gone 0.247 s later.
    Sequence mapColExpl();
};

}  // namespace gr
