#pragma once
// A static laser's shot: flies straight like a bullet and passes through portals, but simply ends
// at walls, slopes and saws (sounding the saw) instead of bursting; it destroys guns like a bullet.
#include "objects/Projectile.h"

namespace gr {

/// On the root of the laser shot template (the bullet's shape, no explosion). Created by
/// StaticLaserScript::Shoot, which calls Setup and starts beginShooting.
class LaserBullet : public Projectile {
public:
    void onTriggerBegin(const Contact& c) override;
};

}  // namespace gr
