#include "build/StartGhost.h"

#include "progress/PrefKeys.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/SpriteRenderer.h"

namespace gr {

GR_REGISTER(StartGhost) {
    t.field("characters", &StartGhost::characters);
    t.field("tint", &StartGhost::tint);
}

void StartGhost::onStart() {
    const int skin = prefs().getInt(prefkeys::kSkin);
    // The same choice as the build stage makes: a stored index without a character falls back to
    // the first one.
    if (skin >= 0 && skin < static_cast<int>(characters.size())) character_ = characters[static_cast<size_t>(skin)];
    else if (!characters.empty()) character_ = characters.front();

    SpriteRenderer* own = object().getComponent<SpriteRenderer>();
    SceneObject* character = character_.get();
    const SpriteRenderer* look = character ? character->getComponent<SpriteRenderer>() : nullptr;
    if (!own) return;
    if (look) {
        own->setSprite(look->sprite(), look->frame());
        own->setFlipX(look->flipX());
    }
    own->setColor(tint);
}

void StartGhost::onUpdate() {
    SceneObject* character = character_.get();
    if (!character || character->activeInHierarchy()) object().setActive(false);
}

}  // namespace gr
