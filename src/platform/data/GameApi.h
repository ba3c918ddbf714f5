#pragma once
// The calls game behaviours make on the engine: finding, creating and destroying objects, scenes.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/SceneManager.h"
#include "platform/data/Template.h"
#include "platform/prefs/Prefs.h"

namespace gr {

/// First active object with the tag, in the active scene and then among the kept objects.
inline SceneObject* findWithTag(const std::string& tag) {
    Engine& e = Engine::current();
    if (auto* o = e.scene().findWithTag(tag)) return o;
    return e.keptScene().findWithTag(tag);
}

/// First active object with that name (or "A/B" path), active scene first.
inline SceneObject* findObject(const std::string& name) {
    Engine& e = Engine::current();
    if (auto* o = e.scene().find(name)) return o;
    return e.keptScene().find(name);
}

/// A live copy of a template or scene object; its created/enabled hooks have run when this returns.
inline SceneObject* instantiate(const Prefab& p, Vec3 position, Quat rotation = {}, SceneObject* parent = nullptr) {
    if (p.tmpl) return instantiateTemplate(*p.tmpl, position, rotation, parent);
    if (SceneObject* src = p.source.get()) return cloneObject(*src, position, rotation, parent);
    return nullptr;
}

/// Destroys at the end of the frame, or after `delay` seconds of game time.
inline void destroy(SceneObject* o, float delay = 0) {
    if (o) o->scene().runtime().destroy(*o, delay);
}
inline void destroy(Component* c) {
    if (c) c->object().scene().runtime().destroy(*c);
}
/// Destroys at once: hooks run now and every Ref to it reads empty.
inline void destroyImmediate(SceneObject* o) {
    if (o) o->scene().runtime().destroyImmediate(*o);
}

/// Requests a scene change at the end of the frame; unknown names are refused (false).
inline bool loadScene(const std::string& name) { return Engine::current().scenes().loadScene(name); }
inline bool loadScene(int buildIndex) { return Engine::current().scenes().loadScene(buildIndex); }
inline int activeSceneBuildIndex() { return Engine::current().scenes().activeBuildIndex(); }
inline const std::string& activeSceneName() { return Engine::current().scenes().activeName(); }
/// Keeps a root object (and its subtree) alive across scene changes.
inline void keepAcrossScenes(SceneObject* o) {
    if (o) Engine::current().scenes().keepAcrossScenes(*o);
}
inline void quitGame() { Engine::current().quit(); }
/// Whether the game can quit: not in a browser, where quitting would leave a dead page.
inline constexpr bool gameCanQuit() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

}  // namespace gr
