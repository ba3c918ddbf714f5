#pragma once
// Small null-safe steps the build stage repeats many times: tint an object's sprite, set a sorting
// order, write a counter (showing an object and playing a sound are setShown and playIfSet, next to
// SceneObject and AudioSource). A reference left empty by the level data does nothing here.
#include <string>

#include "build/FrameTint.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gr::buildstage {

/// The colour of the object's own sprite; a button drawn in the interface canvas has an image instead.
inline void tintSprite(const Ref<SceneObject>& o, Color c) {
    if (SceneObject* p = o.get()) TintParts::of(*p).paint(c);
}

inline void setSortingOrder(SceneObject* o, int order) {
    if (o)
        if (auto* sprite = o->getComponent<SpriteRenderer>()) sprite->setSortingOrder(order);
}

/// Counters show the bare decimal count.
inline void writeCount(const Ref<Text>& t, int n) {
    if (Text* text = t.get()) text->setText(std::to_string(n));
}

}  // namespace gr::buildstage
