#pragma once
// The geometry shared by sprite drawing: an object's 2D placement, split into what a quad can show.
#include "platform/core/Math.h"

namespace gr {

class Transform;
struct WorldView;

/// An object's world placement as a quad sees it: position, a turn, sizes and mirrorings.
struct Placement2D {
    Vec2 position;
    float angle = 0;         ///< degrees, counter-clockwise in the world
    float scaleX = 1;        ///< always >= 0
    float scaleY = 1;        ///< always >= 0
    bool mirrorX = false;    ///< the object's x axis is mirrored (negative scale, a turn about y)
    bool mirrorY = false;
};

/// Splits the transform's world rotation and scale (as seen in the xy plane) into a turn about z,
/// positive sizes and mirror flags. Shear is dropped.
Placement2D placementOf(const Transform& t);

}  // namespace gr
