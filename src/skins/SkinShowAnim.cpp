/*
 * Reveals the player images one by one on a timer, then clears them and begins again, in a
 * coroutine started once by onStart().
 */
#include "skins/SkinShowAnim.h"

#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(SkinShowAnim) { t.field("playerImages", &SkinShowAnim::playerImages).count(4); }

namespace {
constexpr int kSteps = 4;
}

void SkinShowAnim::onStart() {
    for (size_t i = 1; i < kSteps && i < playerImages.size(); ++i) setShown(playerImages[i], false);
    start(showcase());
}

Sequence SkinShowAnim::showcase() {
    auto image = [this](int i) {
        return static_cast<size_t>(i) < playerImages.size() ? playerImages[static_cast<size_t>(i)] : Ref<SceneObject>();
    };
    int counter = 0;
    setShown(image(counter), true);
    for (;;) {
        co_await seconds(animSpeed);
        ++counter;
        // With animSpeed 1, images 0 to 3 appear at 0, 1, 2 and 3 s, and at 4 s image 0 stands
        // alone again.
        if (counter == kSteps) {
            for (int i = 0; i < kSteps; ++i) setShown(image(i), false);
            counter = 0;
        }
        setShown(image(counter), true);
    }
}

}  // namespace gr
