/*
 * Registers the camera's scene fields, maps between window pixels and world points, and picks the
 * main camera. Both mappings build a new WorldView from the object's position and the engine's
 * current screen size at each call, so no stored mapping can go stale after a move or a resize.
 * The main camera is likewise searched for at each call.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(Camera) {
    t.property("orthographicSize", &Camera::setOrthographicSize, &Camera::orthographicSize);
    t.property("backgroundColor", &Camera::setBackgroundColor, &Camera::backgroundColor);
    t.field("minVisibleAspect", &Camera::minVisibleAspect);
}

namespace {
constexpr float kMinOrthographicSize = 0.001f;

Camera* enabledCamera(const SceneObject& o) {
    for (const auto& c : o.components())
        if (Camera* cam = componentCast<Camera>(c.get()); cam && c->alive() && cam->isActiveAndEnabled()) return cam;
    return nullptr;
}

/// The first object tagged "MainCamera" with an enabled camera, else the first enabled camera.
Camera* findMain(const Scene& scene) {
    Camera* found = nullptr;
    // The tag is tested before the assignment, so `found` stays null unless a tagged object has an
    // enabled camera; that null is what starts the untagged search below.
    scene.findActive([&](SceneObject& o) {
        return !o.destroying() && o.tag == "MainCamera" && (found = enabledCamera(o)) != nullptr;
    });
    if (!found) scene.findActive([&](SceneObject& o) { return (found = enabledCamera(o)) != nullptr; });
    return found;
}
}  // namespace

void Camera::setOrthographicSize(const float& size) {
    // NaN fails this comparison, so it ends at the minimum too: 0, -3 and NaN all give 0.001.
    orthographicSize_ = size > kMinOrthographicSize ? size : kMinOrthographicSize;
}

WorldView Camera::view(int width, int height) const {
    Vec3 p = transform().position();
    return WorldView::make(width, height, p.xy(), orthographicSize_, minVisibleAspect);
}

Vec3 Camera::screenToWorld(Vec2 screenPx) const {
    const Screen& s = Engine::current().screen();
    return Vec3(view(s.width, s.height).toWorld(screenPx), 0);
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    const Screen& s = Engine::current().screen();
    return view(s.width, s.height).toPixels(world.xy());
}

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    Engine& e = Engine::current();
    if (Camera* c = findMain(e.scene())) return c;
    return findMain(e.keptScene());
}

}  // namespace gr
