#pragma once
// A level's tutorial: a few pages over the build-stage interface, shown until it is closed once;
// while it shows, the build-stage interface takes no input.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

/// Owned by its SceneObject, in a level scene; the page buttons call the handlers on the game thread.
class Tutorial : public Behaviour {
public:
    /// The tutorial prefix of this level in scene data; from the start on the full key
    /// (prefix + "Tutorial").
    std::string levelPrefsKey;
    /// The pages, page 0 first; hidden in the scene.
    std::vector<Ref<SceneObject>> tutorials;
    /// The build-stage interface; its CanvasGroup is switched off in the scene.
    Ref<SceneObject> buildStageCanvas;

    /// Shows page 0, or, once the tutorial has been closed, hands the input to the build stage and
    /// deactivates itself.
    void onStart() override;

    void next1();
    void next2();
    void next3();
    /// Hands the input to the build stage, remembers the tutorial as closed (saved) and removes it.
    void closeTutorial();

private:
    void turnPage(size_t from, size_t to);
    /// The page at `index`, empty when scene data left the list short (it is checked on load).
    Ref<SceneObject> page(size_t index) const;
    void enableBuildStage();
};

}  // namespace gr
