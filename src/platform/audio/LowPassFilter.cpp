/*
 * Keeps a cutoff frequency and passes it, with an on or off flag, to the object's AudioSource,
 * which is looked up anew each time and may be absent.
 */
#include "platform/audio/LowPassFilter.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Biquad.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(LowPassFilter) {
    t.property("cutoffFrequency", &LowPassFilter::setCutoffFrequency, &LowPassFilter::cutoffFrequency);
}

AudioSource* LowPassFilter::source() const { return object().getComponent<AudioSource>(); }

void LowPassFilter::setCutoffFrequency(const float& hz) {
    cutoff_ = clampCutoff(hz);
    // While disabled, the value is just stored; onEnabled() passes it on later.
    if (isActiveAndEnabled())
        if (AudioSource* s = source()) s->applyFilter(true, cutoff_);
}

void LowPassFilter::onEnabled() {
    if (AudioSource* s = source()) s->applyFilter(true, cutoff_);
}

void LowPassFilter::onDisabled() {
    if (AudioSource* s = source()) s->applyFilter(false, cutoff_);
}

}  // namespace gr
