/*
 * Shows a level's tutorial pages until they have been closed once, then leaves the build stage to
 * the player. onStart settles the full store key and either shows page 0 or opens the build stage
 * and switches its own object off. The page buttons swap one page for the next, and closeTutorial
 * writes the mark that onStart looks for.
 */
#include "flow/Tutorial.h"

#include "progress/PrefKeys.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"

namespace gr {

GR_REGISTER(Tutorial) {
    t.field("levelPrefsKey", &Tutorial::levelPrefsKey);
    t.field("tutorials", &Tutorial::tutorials).count(4);
    t.field("buildStageCanvas", &Tutorial::buildStageCanvas);
    t.op("Next1", &Tutorial::next1);
    t.op("Next2", &Tutorial::next2);
    t.op("Next3", &Tutorial::next3);
    t.op("CloseTutorial", &Tutorial::closeTutorial);
}

void Tutorial::onStart() {
    // The prefix is replaced in place, so this may run only once per object, and before
    // closeTutorial writes under the key.
    levelPrefsKey = prefkeys::tutorial(levelPrefsKey);
    if (prefs().getInt(levelPrefsKey) != 1) {
        setShown(page(0), true);
        return;
    }
    enableBuildStage();
    object().setActive(false);
}

void Tutorial::next1() { turnPage(0, 1); }
void Tutorial::next2() { turnPage(1, 2); }
void Tutorial::next3() { turnPage(2, 3); }

void Tutorial::closeTutorial() {
    enableBuildStage();
    prefs().setInt(levelPrefsKey, 1);
    prefs().save();
    // Last, because this behaviour belongs to the object being destroyed.
    destroy(&object());
}

void Tutorial::turnPage(size_t from, size_t to) {
    setShown(page(from), false);
    setShown(page(to), true);
}

Ref<SceneObject> Tutorial::page(size_t index) const {
    // A missing page becomes an empty reference, which setShown ignores: with three pages, next3
    // hides page 2 and shows nothing.
    return index < tutorials.size() ? tutorials[index] : Ref<SceneObject>();
}

void Tutorial::enableBuildStage() {
    SceneObject* canvas = buildStageCanvas.get();
    CanvasGroup* group = canvas ? canvas->getComponent<CanvasGroup>() : nullptr;
    if (!group) {
        // Without its group the build stage would never take input: say so rather than hang quietly.
        trace().error("Tutorial on '" + object().name + "': buildStageCanvas carries no CanvasGroup");
        return;
    }
    group->setInteractable(true);
    group->setBlocksRaycasts(true);
}

}  // namespace gr
