#pragma once
// The physics calls game code makes: area and point queries, world gravity, which layers meet.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/LayerMask.h"

namespace gr {
class Collider2D;
}

namespace gr::physics {

/// A collider in the world on one of the mask's layers that overlaps the axis-aligned rectangle
/// with these two corners (any order), or null. Triggers count; touching edges count. The shapes
/// are tested exactly (not their bounding boxes). A tilemap collider answers first when one
/// overlaps (its cells are the quickest test). Valid until the next change of the scene.
Collider2D* overlapArea(Vec2 cornerA, Vec2 cornerB, uint32_t layerMask = kAllLayers);
/// Every such collider, in the order they joined the world.
std::vector<Collider2D*> overlapAreaAll(Vec2 cornerA, Vec2 cornerB, uint32_t layerMask = kAllLayers);
/// The same into a vector the caller keeps (cleared first); returns the count. No allocation once
/// `out` has grown.
int overlapAreaAll(Vec2 cornerA, Vec2 cornerB, uint32_t layerMask, std::vector<Collider2D*>& out);
/// A collider on the mask's layers containing the world point, or null.
Collider2D* overlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);

/// World gravity in units per second squared; (0, -9.81) unless changed.
Vec2 gravity();
void setGravity(Vec2 g);

/// Whether colliders on layers a and b collide and report contacts (all pairs do unless changed).
bool layersCollide(int a, int b);
/// Symmetric; applies to colliders already in the world at the next step.
void setLayersCollide(int a, int b, bool collide);

}  // namespace gr::physics
