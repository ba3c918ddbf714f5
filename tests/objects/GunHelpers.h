#pragma once
// Small helpers shared by the gun tests.
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"

namespace gr::test {

/// A trigger box tagged `tag` at `at`, made in the running scene.
inline SceneObject* addTriggerBox(Scene& scene, const std::string& name, const std::string& tag, Vec3 at,
                                  Vec2 size = {1, 1}) {
    SceneObject& o = scene.createObject(name);
    o.tag = tag;
    o.transform().setPosition(at);
    auto* box = o.addComponent<BoxCollider2D>();
    box->setSize(size);
    box->setTrigger(true);
    return &o;
}

}  // namespace gr::test
