#include "objects/CharacterLookup.h"

#include <string>

#include "progress/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "player/PlayerCollisions.h"

namespace gr {

SceneObject* characterOfStoredSkin(const std::vector<Ref<SceneObject>>& playerSkins, const SceneObject& owner,
                                   const char* behaviourName) {
    int skin = prefs().getInt(prefkeys::kSkin);
    if (skin < 0 || static_cast<size_t>(skin) >= playerSkins.size() || !playerSkins[static_cast<size_t>(skin)]) {
        trace().error("object '" + owner.name + "': " + behaviourName + ": field 'playerSkins' has no character for skin " +
                      std::to_string(skin));
        return nullptr;
    }
    return playerSkins[static_cast<size_t>(skin)].get();
}

bool characterAlive(const SceneObject* character) {
    const PlayerCollisions* pc = character ? character->getComponent<PlayerCollisions>() : nullptr;
    return pc && pc->isAlive;
}

}  // namespace gr
