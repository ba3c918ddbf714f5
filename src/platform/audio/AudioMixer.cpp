/*
 * Forwards parameter writes and reads to the one shared mixer, so handles keep no values
 * themselves.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioSystem.h"

namespace gr {

bool AudioMixer::setFloat(const std::string& param, float dB) const { return mixer().setFloat(param, dB); }

bool AudioMixer::getFloat(const std::string& param, float& out) const { return mixer().getFloat(param, out); }

}  // namespace gr
