#pragma once

#include "platform/core/Component.h"

namespace gr {

class AudioSource;

/// Low-pass filter on the AudioSource of the same object (12 dB per octave). Scene field:
/// `cutoffFrequency` in Hz; on or off through the component's enabled state (setEnabled, or
/// "enabled" in scene data). Owned by its SceneObject; game thread only.
class LowPassFilter : public Component {
public:
    /// Cutoff in Hz, after clamping to 10..22000.
    float cutoffFrequency() const { return cutoff_; }
    /// Sets the cutoff (clamped to 10..22000 Hz; NaN opens it fully); a playing source follows.
    void setCutoffFrequency(const float& hz);

    void onEnabled() override;
    void onDisabled() override;

private:
    AudioSource* source() const;
    float cutoff_ = 5000.0f;
};

}  // namespace gr
