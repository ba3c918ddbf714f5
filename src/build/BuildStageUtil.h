#pragma once
// Small null-safe steps the build stage repeats many times: show or hide an object, tint its
// sprite, play a sound, write a counter. A reference left empty by the level data does nothing here;
// the controller reports such gaps once at set-up.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gr::buildstage {

inline void setShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* p = o.get()) p->setActive(shown);
}

inline void playSound(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}

/// The colour of the object's own sprite; a button drawn in the interface canvas has an image instead.
inline void tintSprite(const Ref<SceneObject>& o, Color c) {
    SceneObject* p = o.get();
    if (!p) return;
    if (auto* sprite = p->getComponent<SpriteRenderer>()) sprite->setColor(c);
    else if (auto* image = p->getComponent<Image>()) image->setColor(c);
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
