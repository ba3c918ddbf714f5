#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/LowPassFilter.h"
#include "platform/core/Engine.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

template <>
struct FieldCodec<SoundRef> {
    static bool read(const nlohmann::json& j, SoundRef& v, LoadContext&, std::string& e) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = {};
            return true;
        }
        if (!j.is_string()) {
            e = std::string("expected a sound name, got ") + jsonTypeName(j);
            return false;
        }
        auto clip = Engine::current().system<AudioSystem>().clips().get(j.get<std::string>(), e);
        if (!clip) return false;
        v = SoundRef{j.get<std::string>(), std::move(clip)};
        return true;
    }
    static void copy(SoundRef& d, const SoundRef& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<MixerGroup> {
    static bool read(const nlohmann::json& j, MixerGroup& v, LoadContext&, std::string& e) {
        MixerGroup g;
        if (!j.is_string() || !parseMixerGroup(j.get<std::string>(), g) || g == MixerGroup::Master) {
            e = "expected \"Sounds\" or \"Music\"";
            return false;
        }
        v = g;
        return true;
    }
    static void copy(MixerGroup& d, const MixerGroup& s, CopyContext&) { d = s; }
};

GR_REGISTER(AudioSource) {
    t.field("clip", &AudioSource::clip);
    t.property("volume", &AudioSource::setVolume, &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("output", &AudioSource::output);
    t.op("play", &AudioSource::play);
    t.op("stop", &AudioSource::stop);
}

void AudioSource::play() {
    if (!clip.clip || !isActiveAndEnabled()) return;
    Mixer& m = mixer();
    if (voice_ != kNoVoice) m.stop(voice_);
    PlayParams p;
    p.volume = volume_;
    p.loop = loop;
    p.group = output;
    if (const LowPassFilter* f = object().getComponent<LowPassFilter>(); f && f->isActiveAndEnabled()) {
        p.lowPass = true;
        p.lowPassCutoff = f->cutoffFrequency();
    }
    voice_ = m.play(clip.clip, p);
}

void AudioSource::stop() {
    if (voice_ == kNoVoice) return;
    mixer().stop(voice_);
    voice_ = kNoVoice;
}

bool AudioSource::isPlaying() const { return voice_ != kNoVoice && mixer().isPlaying(voice_); }

void AudioSource::setVolume(const float& v) {
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    if (voice_ != kNoVoice) mixer().setVolume(voice_, volume_);
}

bool AudioSource::setClip(const std::string& name) {
    std::string error;
    auto c = Engine::current().system<AudioSystem>().clips().get(name, error);
    if (!c) {
        Engine::current().trace().error("object '" + object().name + "': AudioSource: clip: " + error);
        return false;
    }
    clip = SoundRef{name, std::move(c)};
    return true;
}

void AudioSource::onEnabled() {
    if (playOnAwake) play();
}

void AudioSource::onDisabled() { stop(); }

void AudioSource::applyFilter(bool enabled, float cutoffHz) {
    if (voice_ != kNoVoice) mixer().setLowPass(voice_, enabled, cutoffHz);
}

}  // namespace gr
