#include "flow/ComingSoonLevels.h"

#include <variant>

#include "flow/LevelSelect.h"
#include "platform/data/GameApi.h"
#include "platform/data/SceneManager.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gr {

GR_REGISTER(ComingSoonLevels) { t.field("lockedFrame", &ComingSoonLevels::lockedFrame); }

namespace {
/// True when `call` opens a level by a scene name that the build does not have.
bool opensMissingLevel(const OpBinding& call) {
    const std::string* scene = LevelSelect::levelOpenedBy(call);
    return scene && engine().scenes().indexOf(*scene) < 0;
}
}  // namespace

void ComingSoonLevels::onStart() {
    for (Button* b : object().getComponentsInChildren<Button>(true))
        for (const OpBinding& call : b->onClick.calls)
            if (opensMissingLevel(call)) {
                lock(*b);
                break;
            }
}

void ComingSoonLevels::lock(Button& button) const {
    // A disabled button neither clicks nor changes its look; the locked picture says why.
    button.setEnabled(false);
    SceneObject& tile = button.object();
    if (Image* image = tile.getComponent<Image>(); image && !lockedFrame.empty())
        image->setSprite(image->sprite(), lockedFrame);
    for (int i = 0; i < tile.childCount(); ++i)
        if (SceneObject* child = tile.child(i); child && child->getComponent<Text>()) child->setActive(false);
}

}  // namespace gr
