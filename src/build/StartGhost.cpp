/*
 * Dresses its own sprite as the stored skin's character, then switches its object off once that
 * character is active. The character must therefore be hidden before the first onUpdate, or the
 * ghost goes at once.
 */
#include "build/StartGhost.h"

#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/Skins.h"

namespace gr {

GR_REGISTER(StartGhost) {
    t.field("characters", &StartGhost::characters).count(kSkinCount);
    t.field("tint", &StartGhost::tint);
}

void StartGhost::onStart() {
    // The same character as the build stage shows.
    const auto skin = static_cast<size_t>(storedSkin());
    // An index past the list leaves character_ empty, and onUpdate then hides the ghost.
    if (skin < characters.size()) character_ = characters[skin];

    SpriteRenderer* own = object().getComponent<SpriteRenderer>();
    SceneObject* character = character_.get();
    const SpriteRenderer* look = character ? character->getComponent<SpriteRenderer>() : nullptr;
    if (!own) return;
    // Without a look to copy, the ghost keeps its own sprite and is only tinted.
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
