/*
 * Turns a named clip from scene data into at most one tracked mixer voice per source. Reading or
 * setting a clip requests its samples by name, and play() then starts a voice, substitutes
 * silence, fetches the samples at once or leaves the source waiting. A waiting source registers
 * with the audio system, which polls startIfRendered() until it returns false. The voice id and
 * the waiting flag together decide isPlaying(), and stop() clears both.
 */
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
        AudioSystem& audio = Engine::current().system<AudioSystem>();
        const std::string name = j.get<std::string>();
        // A refused request leaves the field's old value in place; on success the clip pointer may
        // still be null, and play() looks it up again.
        if (!audio.request(name, e)) return false;
        v = SoundRef{name, audio.clips().ready(name)};
        return true;
    }
    static void copy(SoundRef& d, const SoundRef& s, CopyContext&) { d = s; }
};

template <>
struct FieldCodec<MixerGroup> {
    static bool read(const nlohmann::json& j, MixerGroup& v, LoadContext&, std::string& e) {
        MixerGroup g;
        // Master parses as a valid group but is refused here, since a source may only feed one of
        // the two groups below it.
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
    if (clip.name.empty() || !isActiveAndEnabled()) return;
    // Clears the old voice and any pending wait first, so the early returns below cannot leave the
    // previous sound running.
    stop();
    AudioSystem& audio = Engine::current().system<AudioSystem>();
    if (!clip.clip) clip.clip = audio.clips().ready(clip.name);
    if (!clip.clip && !loop && !audio.heard()) {
        // Nobody listens: silence of the clip's length keeps isPlaying() as it would be, and the
        // real samples are taken by a later play once they are there.
        if (auto standIn = audio.clips().silentStandIn(clip.name)) {
            startVoice(standIn);
            return;
        }
    }
    if (!clip.clip && (!loop || !audio.loopsMayStartLate())) {
        // A one-shot is short to render and its length is what isPlaying() reports, so it is
        // had now: the same replay then reads the same thing however busy the worker is.
        std::string error;
        clip.clip = audio.clips().get(clip.name, error);
        if (!clip.clip) {
            Engine::current().trace().error("object '" + object().name + "': AudioSource: clip: " + error);
            return;
        }
    }
    // Only a loop that may start late gets here without samples.
    if (!clip.clip) {
        waiting_ = true;
        audio.waitForClip(*this);
        return;
    }
    startVoice(clip.clip);
}

// Loop, group and filter are read here, so a waiting loop uses their values at its actual start,
// including a volume set meanwhile.
void AudioSource::startVoice(const std::shared_ptr<const AudioClip>& samples) {
    waiting_ = false;
    Mixer& m = mixer();
    PlayParams p;
    p.volume = volume_;
    p.loop = loop;
    p.group = output;
    if (const LowPassFilter* f = object().getComponent<LowPassFilter>(); f && f->isActiveAndEnabled()) {
        p.lowPass = true;
        p.lowPassCutoff = f->cutoffFrequency();
    }
    voice_ = m.play(samples, p);
}

bool AudioSource::startIfRendered() {
    if (!waiting_) return false;
    if (!isActiveAndEnabled()) {
        waiting_ = false;
        return false;
    }
    clip.clip = Engine::current().system<AudioSystem>().clips().ready(clip.name);
    // True keeps the source waiting for another poll.
    if (!clip.clip) return true;
    startVoice(clip.clip);
    return false;
}

void AudioSource::stop() {
    waiting_ = false;
    // The id outlives a one-shot that ended by itself, so isPlaying() also has to ask the mixer.
    if (voice_ == kNoVoice) return;
    mixer().stop(voice_);
    voice_ = kNoVoice;
}

bool AudioSource::isPlaying() const { return waiting_ || (voice_ != kNoVoice && mixer().isPlaying(voice_)); }

void AudioSource::setVolume(const float& v) {
    // NaN is tested first because clamp would pass it through; 1.4 becomes 1 and -0.2 becomes 0.
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    if (voice_ != kNoVoice) mixer().setVolume(voice_, volume_);
}

bool AudioSource::setClip(const std::string& name) {
    std::string error;
    AudioSystem& audio = Engine::current().system<AudioSystem>();
    if (!audio.request(name, error)) {
        Engine::current().trace().error("object '" + object().name + "': AudioSource: clip: " + error);
        return false;
    }
    // A voice already sounding keeps its old samples until the next play(), but a waiting loop
    // will start with the new name.
    clip = SoundRef{name, audio.clips().ready(name)};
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
