#pragma once
// Keeps one object alive across scene changes, like DontDestroyOnChange, and makes the listed
// fonts render with point filtering so the pixel-art menus stay crisp.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace gr {

/// Owned by its SceneObject; its own class-wide kept instance, independent of DontDestroyOnChange's.
/// Game thread.
class FontFix : public Behaviour {
public:
    /// Font names (as Text's "font" field spells them).
    std::vector<std::string> fonts;

    void onCreated() override;
    /// Point filtering (nearest texel, no smoothing) for every font in `fonts`.
    void onStart() override;

    /// The kept instance, or null when none is alive.
    static FontFix* keptInstance() { return kept_.get(); }

private:
    static Ref<FontFix> kept_;
};

}  // namespace gr
