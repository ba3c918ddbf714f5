#pragma once
// Keeps the character of the chosen skin in a level and removes the other five.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// Sits on the level object that holds the six character objects. Owned by that SceneObject;
/// it acts once, when the level scene is created, on the game thread.
class ChooseSkinInLevel : public Behaviour {
public:
    /// The six character objects, indexed by skin index 0..5 (the shop's numbering). Level data.
    std::vector<Ref<SceneObject>> skins;
    /// The skin index read from the store when the level was created.
    int currentSkin = 0;

    /// Reads "Skin" and destroys every character but the chosen one.
    void onCreated() override;
};

}  // namespace gr
