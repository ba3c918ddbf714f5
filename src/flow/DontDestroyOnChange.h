#pragma once
// Keeps one object (the menu music) alive across scene changes; the copies later scenes bring
// along remove themselves.
#include "platform/core/Behaviour.h"

namespace gr {

/// Owned by its SceneObject. The class-wide kept instance lives as long as its object; once that
/// object is destroyed, the next copy that is created takes its place. Game thread.
class DontDestroyOnChange : public Behaviour {
public:
    void onCreated() override;

    /// The kept instance, or null when none is alive.
    static DontDestroyOnChange* keptInstance() { return kept_.get(); }

private:
    static Ref<DontDestroyOnChange> kept_;
};

/// The rule DontDestroyOnChange and FontFix share: if `kept` names a live instance, `self`'s object
/// is deactivated at once, destroyed at the end of the frame and false returned; otherwise `self`
/// becomes the kept instance, its object is kept across scene changes and true returned. Game
/// thread, from onCreated.
template <class T>
bool keepFirstInstance(Ref<T>& kept, T& self);

}  // namespace gr

#include "platform/data/GameApi.h"

namespace gr {

template <class T>
bool keepFirstInstance(Ref<T>& kept, T& self) {
    if (T* other = kept.get(); other && other != &self) {
        // Switched off at once: removal waits for the end of the frame, and until then a copy of
        // the menu music would play its first notes over the music that is already running.
        self.object().setActive(false);
        destroy(&self.object());
        return false;
    }
    kept = Ref<T>(&self);
    keepAcrossScenes(&self.object());
    return true;
}

}  // namespace gr
