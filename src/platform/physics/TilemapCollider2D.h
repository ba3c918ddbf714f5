#pragma once
#include <cstdint>

#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/TileOutline.h"

namespace gr {

class Tilemap;

/// The solid cells of the Tilemap on the same object, as one collider. Neighbouring cells are
/// merged into outlines (no seams inside a run of tiles, so a character slides along a floor or a
/// wall without catching on tile edges). Rebuilt when the map's cells change. Scene field: "offset"
/// and the base fields. Presses and area queries test the cells themselves, so the inside of a
/// wall counts, not only its outline. Owned by its SceneObject; game thread only.
class TilemapCollider2D : public Collider2D {
public:
    /// The tilemap it is built from (same object), or null.
    Tilemap* tilemap() const;
    bool overlapPoint(Vec2 world) const override;
    /// A solid cell overlaps the world rectangle with corners `lo` and `hi` (lo <= hi).
    bool overlapsBox(Vec2 lo, Vec2 hi) const;
    /// Number of outline loops the collider was last built from (for tests and tools).
    int loopCount() const { return loops_; }

    static void describe(TypeBuilder<TilemapCollider2D>& t);

protected:
    bool buildShapes(physics_detail::ShapeSet& out, const physics_detail::Placement& where,
                     std::string& error) const override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    mutable int loops_ = 0;
    mutable uint64_t builtMapVersion_ = 0;
    mutable Ref<Tilemap> builtFrom_;  // the map the outlines were made from
    mutable std::vector<std::vector<physics::GridPoint>> outlines_;  // traced from that map, in cells
};

}  // namespace gr
