#pragma once
// Drawing one frame: the world through the main camera, then the UI canvases, then overlays.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"
#include "platform/render/RenderBackend.h"

namespace gr {

class Renderer2D;

/// The world renderer. An engine system (`engine().system<RenderSystem>()`); game thread only.
/// The application calls render() once per frame, after Engine::frame.
class RenderSystem : public EngineSystem {
public:
    /// Something drawn over everything, in target pixels, after the UI.
    using Overlay = std::function<void(RenderBackend&)>;

    /// Draws the frame into `backend` (beginFrame included, present not): bars in `barColor`, the
    /// playfield in the main camera's background colour, the world's sprites and tilemaps by sorting
    /// order, then z (farther first), then the order they were shown; then the UI; then the overlays.
    /// Without a camera only the UI and overlays are drawn.
    void render(RenderBackend& backend);
    /// Adds an overlay; returns its id for removeOverlay.
    int addOverlay(Overlay overlay);
    void removeOverlay(int id);

    /// The renderers in drawing order (what render() would draw now).
    std::vector<Renderer2D*> drawOrder() const;
    /// Objects carrying one of these tags are drawn with a high-contrast outline (SpriteOutline.h)
    /// just below their picture; an empty list (the default) outlines nothing. Drawing only. The
    /// list belongs to the scene that set it: a scene change empties it.
    void setOutlinedTags(std::vector<std::string> tags) { outlinedTags_ = std::move(tags); }
    const std::vector<std::string>& outlinedTags() const { return outlinedTags_; }

    /// Colour of the bars around a letterboxed playfield.
    Color barColor = Color::black();

    void onSceneUnloading(Scene&) override { outlinedTags_.clear(); }

    /// Renderer2D only: joins and leaves the drawing list.
    void add(Renderer2D& r);
    void remove(Renderer2D& r);

private:
    struct Entry {
        Ref<Renderer2D> renderer;
        uint64_t serial;
    };
    struct OverlayEntry {
        int id;
        Overlay draw;
    };
    std::vector<Entry> entries_;
    std::vector<OverlayEntry> overlays_;
    std::vector<std::string> outlinedTags_;
    uint64_t nextSerial_ = 1;
    int nextOverlay_ = 1;
};

}  // namespace gr
