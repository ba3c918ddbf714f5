#pragma once
// Tinting a build stage object: its own sprite, or the image of a button drawn in the interface
// canvas; and the same for a tint repeated every frame, without looking the parts up each time.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace gr {
class Image;
class SceneObject;
class SpriteRenderer;
}  // namespace gr

namespace gr::buildstage {

/// What a tint colours on an object: its sprite, else its image (both null: nothing to tint).
struct TintParts {
    SpriteRenderer* sprite = nullptr;
    Image* image = nullptr;

    static TintParts of(const SceneObject& o);
    void paint(Color c) const;
};

/// A tint made every frame. The parts found are kept while the object's component list is the very
/// one they were found in (the same components in the same order, none destroyed): that list is all
/// the lookup reads, and a component's handle is never given to another, so an equal list gives the
/// same answer. Any difference makes it look again. Game thread.
class FrameTint {
public:
    /// As tintSprite(o, c).
    void paint(const Ref<SceneObject>& o, Color c);

private:
    bool sameComponents(const SceneObject& o) const;

    ObjectId object_;
    std::vector<ObjectId> components_;
    TintParts parts_;
};

}  // namespace gr::buildstage
