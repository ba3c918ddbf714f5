#pragma once
// The base of everything the world renderer draws (sprites, tilemaps).
#include "platform/core/Component.h"

namespace gr {

class RenderBackend;
struct WorldView;

/// A component drawn in the world, ordered by sorting order, then by distance (higher z is farther
/// and drawn first), then by the order in which they were shown. Joins the RenderSystem while active
/// and enabled; owned by its SceneObject; game thread only.
class Renderer2D : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(const int& order) { sortingOrder_ = order; }

    /// Draws itself through `backend` as seen by `view`. Called by the RenderSystem only.
    virtual void draw(RenderBackend& backend, const WorldView& view) const = 0;
    /// Draws the high-contrast outline around what draw() shows, just before it; nothing by default.
    /// Called by the RenderSystem only, for objects whose tag it outlines.
    virtual void drawOutline(RenderBackend&, const WorldView&) const {}

    void onEnabled() override;
    void onDisabled() override;

private:
    int sortingOrder_ = 0;
};

}  // namespace gr
