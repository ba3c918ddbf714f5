#pragma once
// Colour scheme of the menu decoration, chosen by the stored "Scheme".
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// Owned by its SceneObject; acts once, before its first frame.
class MenuChooseScheme : public Behaviour {
public:
    /// The two colour variants of the decoration.
    Ref<SceneObject> orangeScheme;
    Ref<SceneObject> blueScheme;

    /// 0 (also an absent key) shows orange, 1 shows blue; any other value leaves the scene as it is.
    void onStart() override;
};

}  // namespace gr
