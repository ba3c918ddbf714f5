/*
 * Colours an object's sprite, or its image when it has no sprite, and remembers the part found so
 * that a tint repeated every frame skips the lookup.
 */
#include "build/FrameTint.h"

#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace gr::buildstage {

TintParts TintParts::of(const SceneObject& o) {
    if (auto* s = o.getComponent<SpriteRenderer>()) return {s, nullptr};
    return {nullptr, o.getComponent<Image>()};
}

void TintParts::paint(Color c) const {
    if (sprite) sprite->setColor(c);
    else if (image) image->setColor(c);
}

void FrameTint::paint(const Ref<SceneObject>& o, Color c) {
    SceneObject* p = o.get();
    if (!p) return;
    // parts_ holds raw pointers, so this check must come before the paint: a destroyed component
    // would leave one dangling.
    if (!(p->id() == object_ && sameComponents(*p))) {
        parts_ = TintParts::of(*p);
        object_ = p->id();
        components_.clear();
        for (const auto& comp : p->components()) components_.push_back(comp->id());
    }
    parts_.paint(c);
}

bool FrameTint::sameComponents(const SceneObject& o) const {
    const auto& list = o.components();
    // Equal sizes keep index i valid in both lists below.
    if (list.size() != components_.size()) return false;
    for (size_t i = 0; i < list.size(); ++i)
        if (!(list[i]->id() == components_[i]) || !list[i]->alive()) return false;
    return true;
}

}  // namespace gr::buildstage
