/*
 * Loads the sprite and animation libraries on first request and hands out the same instance
 * afterwards. A library already put in place by a replacement setter is non-null, so its folder is
 * then not opened.
 */
#include "platform/render/RenderAssets.h"

#include "platform/core/Engine.h"

namespace gr {

const SpriteLibrary& RenderAssets::sprites() {
    if (!sprites_) {
        auto lib = std::make_shared<SpriteLibrary>();
        std::string error;
        if (!lib->openFolder((Engine::current().dataDir() / "sprites").string(), error)) {
            spriteError_ = error;
            Engine::current().trace().error("sprites: " + error);
        }
        // Kept even after a failure; a pointer left null would make each later call open the
        // folder and trace the error again.
        sprites_ = std::move(lib);
    }
    return *sprites_;
}

const AnimationLibrary& RenderAssets::animations() {
    if (!animations_) {
        auto lib = std::make_shared<AnimationLibrary>();
        std::string error;
        if (!lib->loadFolder((Engine::current().dataDir() / "animations").string(), error)) {
            animationError_ = error;
            Engine::current().trace().error("animations: " + error);
        }
        animations_ = std::move(lib);
    }
    return *animations_;
}

const SpriteLibrary& spriteLibrary() { return Engine::current().system<RenderAssets>().sprites(); }

}  // namespace gr
