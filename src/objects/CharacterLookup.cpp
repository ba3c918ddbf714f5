/*
 * Turns the stored skin index into a character object and tells whether a character is alive. Both
 * cope with a missing character, so a nullptr from the first can go straight into the second,
 * which answers false.
 */
#include "objects/CharacterLookup.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "player/PlayerCollisions.h"
#include "progress/Skins.h"

namespace gr {

SceneObject* characterOfStoredSkin(const std::vector<Ref<SceneObject>>& playerSkins, const Component& owner) {
    const int skin = storedSkin();
    // The cast makes a negative index huge, so one comparison rejects both ends: in a list of
    // four, -1 fails just as 4 does.
    if (static_cast<size_t>(skin) >= playerSkins.size() || !playerSkins[static_cast<size_t>(skin)]) {
        trace().error("object '" + owner.object().name + "': " + Registry::instance().nameOf(owner) +
                      ": field 'playerSkins' has no character for skin " + std::to_string(skin));
        return nullptr;
    }
    return playerSkins[static_cast<size_t>(skin)].get();
}

bool characterAlive(const SceneObject* character) {
    const PlayerCollisions* pc = character ? character->getComponent<PlayerCollisions>() : nullptr;
    return pc && pc->isAlive;
}

}  // namespace gr
