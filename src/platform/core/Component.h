#pragma once
#include <string>

#include "platform/core/Object.h"

namespace gr {

class SceneObject;
class Transform;

/// Anything attached to a scene object. Owned by its SceneObject; refer to it by Ref<T>.
/// The lifecycle hooks are called by the engine's runtime; platform components (colliders, sprites,
/// audio sources) use them to join and leave their systems.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& object() const { return *owner_; }
    inline Transform& transform() const;
    bool enabled() const { return enabled_; }
    /// Enables or disables the component; hooks fire only while its object is live and active.
    void setEnabled(bool e);
    /// Enabled and on an object that is active in the hierarchy (and not destroyed).
    inline bool isActiveAndEnabled() const;

    /// Called once, when the object is first live and active (after a scene's references are resolved).
    virtual void onCreated() {}
    /// Called whenever the component becomes enabled on an active object.
    virtual void onEnabled() {}
    /// Called whenever the component stops being enabled on an active object (also before destruction).
    virtual void onDisabled() {}
    /// Called once when the component (or its object) is destroyed, if onCreated had run.
    virtual void onDestroyed() {}

private:
    friend class SceneObject;
    friend class Runtime;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledHooked_ = false;  ///< onEnabled has run without a matching onDisabled
};

}  // namespace gr

// The two inline members above are defined with SceneObject, whose class they need.
#include "platform/core/SceneObject.h"
