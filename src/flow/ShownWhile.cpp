/*
 * Works out every frame, from two lists of objects, whether a UI element shows, and writes the
 * answer to its CanvasGroup; the object itself stays active, so its updates keep coming.
 */
#include "flow/ShownWhile.h"

#include "platform/data/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"

namespace gr {

GR_REGISTER(ShownWhile) {
    t.field("whileShown", &ShownWhile::whileShown);
    t.field("whileHidden", &ShownWhile::whileHidden);
}

bool ShownWhile::wanted() const {
    // An empty reference fails the test here but is passed over in whileHidden; two empty lists
    // give true.
    for (const Ref<SceneObject>& o : whileShown)
        if (!o || !o->activeInHierarchy()) return false;
    for (const Ref<SceneObject>& o : whileHidden)
        if (o && o->activeInHierarchy()) return false;
    return true;
}

void ShownWhile::onStart() { onUpdate(); }

void ShownWhile::onUpdate() {
    CanvasGroup* group = object().getComponent<CanvasGroup>();
    if (!group) return;
    const bool shown = wanted();
    group->setAlpha(shown ? 1.0f : 0.0f);
    group->setInteractable(shown);
    group->setBlocksRaycasts(shown);
}

}  // namespace gr
