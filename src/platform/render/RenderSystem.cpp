/*
 * Turns the registered renderers into one ordered frame. Renderers enter and leave entries_ as
 * they are enabled and disabled; render() sorts the active ones afresh, draws them inside the
 * camera's viewport, then runs the overlays unclipped over the whole target. Presenting is left to
 * the caller.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/WorldView.h"

namespace gr {

// A second add keeps the first entry and its serial. Removing and adding again gives a new serial,
// which puts the renderer above others of equal order and z.
void RenderSystem::add(Renderer2D& r) {
    for (auto& e : entries_)
        if (e.renderer.get() == &r) return;
    entries_.push_back({Ref<Renderer2D>(&r), nextSerial_++});
}

void RenderSystem::remove(Renderer2D& r) {
    std::erase_if(entries_, [&](const Entry& e) { return e.renderer.get() == &r || !e.renderer; });
}

std::vector<Renderer2D*> RenderSystem::drawOrder() const {
    struct Item {
        Renderer2D* r;
        int order;
        float z;
        uint64_t serial;
    };
    std::vector<Item> items;
    items.reserve(entries_.size());
    for (const auto& e : entries_) {
        Renderer2D* r = e.renderer.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        items.push_back({r, r->sortingOrder(), r->transform().position().z, e.serial});
    }
    // std::sort is not stable, but serials are unique, so ties always fall the same way and equal
    // sprites do not flicker. With equal order, z 5 is drawn before z 1 and ends up beneath it.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther from the camera first
        return a.serial < b.serial;
    });
    std::vector<Renderer2D*> out;
    out.reserve(items.size());
    for (auto& i : items) out.push_back(i.r);
    return out;
}

void RenderSystem::render(RenderBackend& backend) {
    std::erase_if(entries_, [](const Entry& e) { return !e.renderer; });
    backend.beginFrame(barColor);
    if (Camera* cam = Camera::main()) {
        WorldView view = cam->view(backend.width(), backend.height());
        backend.fillRect(view.viewport, cam->backgroundColor());
        // Clips are whole pixels while the viewport is float, hence the rounding.
        backend.pushClip({static_cast<int>(std::lround(view.viewport.x)), static_cast<int>(std::lround(view.viewport.y)),
                          static_cast<int>(std::lround(view.viewport.w)), static_cast<int>(std::lround(view.viewport.h))});
        for (Renderer2D* r : drawOrder()) {
            // The outline goes first so that the picture covers its inner part.
            if (!outlinedTags_.empty() &&
                std::find(outlinedTags_.begin(), outlinedTags_.end(), r->object().tag) != outlinedTags_.end())
                r->drawOutline(backend, view);
            r->draw(backend, view);
        }
        backend.popClip();
    }
    for (size_t i = 0; i < overlays_.size(); ++i) overlays_[i].draw(backend);
}

int RenderSystem::addOverlay(Overlay overlay) {
    int id = nextOverlay_++;
    overlays_.push_back({id, std::move(overlay)});
    return id;
}

void RenderSystem::removeOverlay(int id) {
    std::erase_if(overlays_, [id](const OverlayEntry& o) { return o.id == id; });
}

}  // namespace gr
