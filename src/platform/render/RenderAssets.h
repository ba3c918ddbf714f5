#pragma once
// The content the world renderer draws from: sprite sheets and animation descriptions, loaded once
// from the data folder.
#include <memory>
#include <string>

#include "platform/core/System.h"
#include "platform/render/AnimationLibrary.h"
#include "platform/render/SpriteSheet.h"

namespace gr {

/// Sprite sheets from <data dir>/sprites (each read when first asked for) and animation
/// descriptions from <data dir>/animations (loaded on first use). An engine system: `engine().system<RenderAssets>()`; game thread only.
/// A folder that fails to load is reported once (trace error) and what loaded before stays usable.
class RenderAssets : public EngineSystem {
public:
    /// The sheets; tests may replace them with `useSprites` before anything draws.
    const SpriteLibrary& sprites();
    /// The animation descriptions.
    const AnimationLibrary& animations();
    /// The error of the sprite folder (it cannot be listed), empty when it opened; a sheet that
    /// cannot be read tells why through SpriteLibrary::loadError.
    const std::string& spriteError() { sprites(); return spriteError_; }
    const std::string& animationError() { animations(); return animationError_; }
    /// Replaces the sprite library (tests with their own sheets).
    void useSprites(std::shared_ptr<const SpriteLibrary> lib) { sprites_ = std::move(lib); }
    /// Replaces the animation library (tests with their own descriptions).
    void useAnimations(std::shared_ptr<const AnimationLibrary> lib) { animations_ = std::move(lib); }

private:
    std::shared_ptr<const SpriteLibrary> sprites_;
    std::shared_ptr<const AnimationLibrary> animations_;
    std::string spriteError_, animationError_;
};

/// The running engine's sprite sheets (shorthand for engine().system<RenderAssets>().sprites()).
const SpriteLibrary& spriteLibrary();

}  // namespace gr
