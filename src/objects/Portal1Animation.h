#pragma once
// The first portal's animation and sound while the character or a projectile passes.
#include "objects/ContactAnimation.h"

namespace gr {

class AudioSource;

/// On the first portal of the pair: "Portal1AnimBool" on its animator (see ContactAnimation), and
/// the portal's sound at each counted begin, before the bool goes on. The engine calls onStart on
/// the game thread.
class Portal1Animation : public ContactAnimation {
public:
    Portal1Animation() : ContactAnimation({"Portal1AnimBool", Touch::Trigger, true}) {}

    /// The audio source on the portal object itself, taken before the first frame.
    Ref<AudioSource> portalSound;

    void onStart() override;

protected:
    void onCountedBegin() override;
};

}  // namespace gr
