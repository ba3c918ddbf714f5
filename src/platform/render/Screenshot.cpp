/*
 * Renders the engine's frame into a temporary headless backend, reads the pixels back and can
 * write them as a PNG. Texture caches belong to a backend, so each shot builds its textures anew
 * and frees them with it.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Engine.h"
#include "platform/render/Png.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace gr {

bool renderFrameImage(PngImage& out, int width, int height, std::string& error) {
    auto backend = createHeadlessBackend(width, height, error);
    if (!backend) return false;
    Engine::current().system<RenderSystem>().render(*backend);
    // Ends the frame before its pixels are read, in the order the interface sets.
    backend->present();
    if (!backend->readPixels(out)) {
        error = "the drawn frame could not be read back";
        return false;
    }
    return true;
}

bool saveScreenshot(const std::string& pngPath, std::string& error) {
    const Screen& s = Engine::current().screen();
    PngImage img;
    if (!renderFrameImage(img, s.width, s.height, error)) return false;
    return writePng(pngPath, img, error);
}

bool saveScreenshot(const std::string& pngPath) {
    std::string error;
    if (saveScreenshot(pngPath, error)) return true;
    Engine::current().trace().error("screenshot: " + error);
    return false;
}

}  // namespace gr
