/*
 * Flips a level's interface once, on creation, when the left-handed setting is on. Interface
 * elements are reflected through anchors, pivot and local offset, world objects through their x
 * position about the main camera.
 */
#include "flow/HandedLayout.h"

#include "progress/ComfortSettings.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiRect.h"

namespace gr {

GR_REGISTER(HandedLayout) {
    t.field("mirrored", &HandedLayout::mirrored);
    t.field("mirroredInWorld", &HandedLayout::mirroredInWorld);
}

void mirrorUiElement(SceneObject& element) {
    if (UiRect* r = element.getComponent<UiRect>()) {
        const float minX = r->anchorMin.x;
        // The two anchors trade places so that min stays the smaller: 0.75 to 1 becomes 0 to 0.25.
        // The old min is saved first because this line overwrites it.
        r->anchorMin.x = 1 - r->anchorMax.x;
        r->anchorMax.x = 1 - minX;
        r->pivot.x = 1 - r->pivot.x;
    }
    Vec3 p = element.transform().localPosition();
    p.x = -p.x;
    element.transform().setLocalPosition(p);
}

void HandedLayout::onCreated() {
    leftHanded_ = comfortOn(Comfort::LeftHanded);
    if (!leftHanded_) return;
    for (const Ref<SceneObject>& o : mirrored)
        if (SceneObject* e = o.get()) mirrorUiElement(*e);
    const Camera* cam = Camera::main();
    const float centre = cam ? cam->object().transform().position().x : 0.0f;
    for (const Ref<SceneObject>& o : mirroredInWorld) {
        if (SceneObject* w = o.get()) {
            Vec3 p = w->transform().position();
            // With the camera at x 2, an object at 5 lands at -1.
            p.x = 2 * centre - p.x;
            w->transform().setPosition(p);
        }
    }
}

}  // namespace gr
