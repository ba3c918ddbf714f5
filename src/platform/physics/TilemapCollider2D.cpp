#include "platform/physics/TilemapCollider2D.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/TileOutline.h"
#include "platform/render/Tilemap.h"

namespace gr {

namespace {
// Shapes closer than this count as touching (as in the other queries).
constexpr float kTouch = 1e-5f;
}  // namespace

Tilemap* TilemapCollider2D::tilemap() const { return object().getComponent<Tilemap>(); }

namespace {
/// World position of the bottom-left corner of cell (0, 0).
Vec2 gridOrigin(const TilemapCollider2D& c, const Tilemap& map) {
    return c.transform().position().xy() + map.origin() + c.offset();
}
}  // namespace

bool TilemapCollider2D::overlapPoint(Vec2 p) const {
    const Tilemap* map = tilemap();
    if (!map || !inWorld()) return false;
    Vec2 q = p - gridOrigin(*this, *map);
    return map->isSolid(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)));
}

bool TilemapCollider2D::overlapsBox(Vec2 lo, Vec2 hi) const {
    const Tilemap* map = tilemap();
    if (!map || !inWorld()) return false;
    Vec2 o = gridOrigin(*this, *map);
    // Cells within the box (touching counts), clipped to the map.
    int x0 = std::max(0, static_cast<int>(std::floor(lo.x - o.x - kTouch)));
    int y0 = std::max(0, static_cast<int>(std::floor(lo.y - o.y - kTouch)));
    int x1 = std::min(map->width() - 1, static_cast<int>(std::floor(hi.x - o.x + kTouch)));
    int y1 = std::min(map->height() - 1, static_cast<int>(std::floor(hi.y - o.y + kTouch)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (map->isSolid(x, y)) return true;
    return false;
}

bool TilemapCollider2D::buildShapes(physics_detail::ShapeSet& out, const physics_detail::Placement& where,
                                    std::string& error) const {
    const Tilemap* map = tilemap();
    if (!map) {
        error = "needs a Tilemap on the same object";
        return false;
    }
    // A collider switched off and on again (the build stage does so at every placement) reuses the
    // outlines it traced while its map is unchanged.
    if (builtFrom_.get() != map || builtMapVersion_ != map->version()) {
        int w = map->width(), h = map->height();
        std::vector<char> solid(static_cast<size_t>(std::max(0, w * h)), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) solid[static_cast<size_t>(y * w + x)] = map->isSolid(x, y) ? 1 : 0;
        outlines_ = physics::traceOutlines(w, h, solid);
        builtMapVersion_ = map->version();
        builtFrom_ = Ref<Tilemap>(const_cast<Tilemap*>(map));
    }
    const auto& loops = outlines_;
    loops_ = static_cast<int>(loops.size());
    if (loops.empty()) return false;  // no solid cell: nothing to collide with, nothing to report
    Vec2 base = map->origin() + offset();
    for (const auto& loop : loops) {
        auto& pts = out.addLoop();
        for (const auto& g : loop)
            pts.push_back(where.mapUnrotated({base.x + static_cast<float>(g.x), base.y + static_cast<float>(g.y)}));
    }
    return true;
}

void TilemapCollider2D::describe(TypeBuilder<TilemapCollider2D>& t) { describeBase(t); }

GR_REGISTER(TilemapCollider2D) { TilemapCollider2D::describe(t); }

}  // namespace gr
