/*
 * Ties a renderer's enabled state to the RenderSystem's drawing list; leaving does nothing when no
 * system is found.
 */
#include "platform/render/Renderer2D.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace gr {

void Renderer2D::onEnabled() { Engine::current().system<RenderSystem>().add(*this); }

void Renderer2D::onDisabled() {
    if (auto* rs = Engine::current().findSystem<RenderSystem>()) rs->remove(*this);
}

}  // namespace gr
