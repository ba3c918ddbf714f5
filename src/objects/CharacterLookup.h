#pragma once
// How guns and boosters find the character they act on: the entry of their own `playerSkins`
// list at the stored skin index.
#include <vector>

#include "platform/core/SceneObject.h"

namespace gr {

/// The entry of `playerSkins` at storedSkin(). When the list has no character there the level data
/// is broken: nullptr, and an error line naming `owner`'s object and data name. Game thread, from a
/// behaviour's hooks.
SceneObject* characterOfStoredSkin(const std::vector<Ref<SceneObject>>& playerSkins, const Component& owner);

/// The `isAlive` of the character's PlayerCollisions; false for no character or one without it.
bool characterAlive(const SceneObject* character);

}  // namespace gr
