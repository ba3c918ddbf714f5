/*
 * Mixes playing clips into interleaved stereo, with gliding gains, optional low-pass filters and
 * three volume groups. Calls such as play() and stop() don't touch voices: under mutex_ they
 * update live_ and queue a Command. render() or advance() takes the queue, applies it in order and
 * moves the voices on without holding the lock. Ended voices return through retired_ and
 * finished_, and the next play(), isPlaying() or similar call removes their ids from live_. Since
 * voices_ has no lock, render() and advance() must not run at the same time.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/audio/Decibel.h"

namespace gr {

namespace {

// Longer requests are split into pieces of this many frames; each group's row in scratch_ has
// exactly this length.
constexpr int kChunk = 512;
// Gain changes glide over 5 ms so volume steps and stops do not click.
constexpr int kRampFrames = kSampleRate / 200;
// MixerGroup values index groupGain_ and the rows of scratch_, so a new group needs this count
// raised too.
constexpr int kGroupCount = 3;

// NaN needs its own test because std::clamp would pass it through.
float clampVolume(float v) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

float sanitizeDb(float dB) {
    if (std::isnan(dB)) return -std::numeric_limits<float>::infinity();
    return std::min(dB, kMaxDb);
}

// Soft knee above 0.9: transparent below, never beyond 1, continuous slope at the knee.
float softClip(float x) {
    // One NaN or infinite sample becomes silence instead of reaching the output.
    if (!std::isfinite(x)) return 0.0f;
    constexpr float knee = 0.9f;
    constexpr float room = 1.0f - knee;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    // For x = 1.0 this gives 0.9 + 0.1 * tanh(1), about 0.976.
    const float y = knee + room * std::tanh((a - knee) / room);
    return x < 0.0f ? -y : y;
}

}  // namespace

// Names match exactly, including case; on failure `out` is left as it was.
bool parseMixerGroup(std::string_view name, MixerGroup& out) {
    if (name == "Master") out = MixerGroup::Master;
    else if (name == "Sounds") out = MixerGroup::Sounds;
    else if (name == "Music") out = MixerGroup::Music;
    else return false;
    return true;
}

const char* mixerGroupName(MixerGroup group) {
    switch (group) {
        case MixerGroup::Master: return "Master";
        case MixerGroup::Sounds: return "Sounds";
        case MixerGroup::Music: return "Music";
    }
    return "Master";
}

// A value that glides linearly to its target, one step per frame. Setting a new target midway
// starts a full-length glide from the current value, so there is no jump.
struct Mixer::Smooth {
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    int remaining = 0;

    void set(float t) {
        target = t;
        remaining = kRampFrames;
        step = (target - current) / static_cast<float>(kRampFrames);
    }
    void jump(float t) {
        current = target = t;
        remaining = 0;
        step = 0.0f;
    }
    float next() {
        if (remaining > 0) {
            current += step;
            // Landing on the target itself removes the rounding error of the added steps, so a
            // fade-out ends at exactly 0.
            if (--remaining == 0) current = target;
        }
        return current;
    }
    /// As `n` calls of next().
    void skip(int n) {
        if (remaining <= 0 || n <= 0) return;
        if (n >= remaining) {
            current = target;
            remaining = 0;
        } else {
            current += step * static_cast<float>(n);
            remaining -= n;
        }
    }
};

// One queued request from the calling side to the audio side. Which fields count depends on the
// kind.
struct Mixer::Command {
    enum class Kind { Play, Stop, StopAll, Volume, LowPass, GroupGain };
    explicit Command(Kind k) : kind(k) {}
    Kind kind;
    VoiceId id = kNoVoice;
    std::shared_ptr<const AudioClip> clip;
    PlayParams params;
    // Volume (0..1), cutoff in Hz or linear group gain, depending on kind; already clamped by the
    // method that queued it.
    float value = 0.0f;
    bool flag = false;
    MixerGroup group = MixerGroup::Master;
};

// A slot of the fixed voice array. It is free exactly when its id is kNoVoice; a busy slot holds a
// clip.
struct Mixer::Voice {
    VoiceId id = kNoVoice;
    std::shared_ptr<const AudioClip> clip;
    // Counted in frames, so a stereo clip reads samples 2 * pos and 2 * pos + 1.
    std::size_t pos = 0;
    bool loop = false;
    bool stopping = false;
    MixerGroup group = MixerGroup::Sounds;
    float panL = 1.0f, panR = 1.0f;
    Smooth gain;
    bool filterOn = false;
    LowPassBiquad filterL, filterR;
};

struct Mixer::Finished {
    VoiceId id;
    // The clip travels back so its last reference, if any, is dropped on the game thread.
    std::shared_ptr<const AudioClip> clip;
};

Mixer::Mixer()
    : voices_(new Voice[kMaxVoices]), groupGain_(new Smooth[kGroupCount]), scratch_(kGroupCount * kChunk) {
    // Room reserved ahead keeps the usual push_back from allocating, above all on the audio side.
    pending_.reserve(64);
    work_.reserve(64);
    finished_.reserve(kMaxVoices * 2);
    retired_.reserve(kMaxVoices * 2);
}

Mixer::~Mixer() = default;

// Needs mutex_ held. The flag lets takeCommands() skip the lock when nothing is queued.
void Mixer::push(Command&& c) {
    pending_.push_back(std::move(c));
    commandsWaiting_.store(true, std::memory_order_release);
}

// Needs mutex_ held. Ids already removed by stop() or stopAll() are simply not found.
void Mixer::collectFinished() {
    for (const Finished& f : finished_) live_.erase(f.id);
    finished_.clear();
}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, const PlayParams& params) {
    if (!clip) return kNoVoice;
    std::lock_guard lock(mutex_);
    collectFinished();
    VoiceId id = nextId_++;
    if (nextId_ == kNoVoice) nextId_ = 1;
    // The id counts as playing from here on, before the audio side has seen the command. If no
    // voice is free, it stays live until the drop is reported back.
    live_.insert(id);
    Command c(Command::Kind::Play);
    c.id = id;
    c.clip = std::move(clip);
    c.params = params;
    push(std::move(c));
    return id;
}

bool Mixer::isPlaying(VoiceId id) {
    if (id == kNoVoice) return false;
    std::lock_guard lock(mutex_);
    collectFinished();
    return live_.count(id) != 0;
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    collectFinished();
    // Erasing first makes isPlaying() false at once, though the voice is still fading out, and
    // turns a second stop() into a no-op.
    if (live_.erase(id) == 0) return;
    Command c(Command::Kind::Stop);
    c.id = id;
    push(std::move(c));
}

void Mixer::stopAll() {
    std::lock_guard lock(mutex_);
    live_.clear();
    // With live_ empty these reports have nothing left to remove; voices still fading report
    // later, harmlessly.
    finished_.clear();
    push(Command(Command::Kind::StopAll));
}

void Mixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    collectFinished();
    if (live_.count(id) == 0) return;
    Command c(Command::Kind::Volume);
    c.id = id;
    c.value = clampVolume(volume);
    push(std::move(c));
}

void Mixer::setLowPass(VoiceId id, bool enabled, float cutoffHz) {
    std::lock_guard lock(mutex_);
    collectFinished();
    if (live_.count(id) == 0) return;
    Command c(Command::Kind::LowPass);
    c.id = id;
    c.flag = enabled;
    c.value = clampCutoff(cutoffHz);
    push(std::move(c));
}

// Only the Sounds and Music levels can be set; other names return false and change nothing. The
// stored level is capped at the top only: -100 reads back as -100 while its gain is 0, and 50 is
// stored as 20, a gain of 10.
bool Mixer::setFloat(const std::string& param, float dB) {
    MixerGroup group;
    float* slot;
    if (param == "SoundsVolume") {
        group = MixerGroup::Sounds;
        slot = &soundsDb_;
    } else if (param == "MusicVolume") {
        group = MixerGroup::Music;
        slot = &musicDb_;
    } else {
        return false;
    }
    std::lock_guard lock(mutex_);
    *slot = sanitizeDb(dB);
    Command c(Command::Kind::GroupGain);
    c.group = group;
    c.value = dbToGain(*slot);
    push(std::move(c));
    return true;
}

// Gives the level last set, not the point a glide has reached.
bool Mixer::getFloat(const std::string& param, float& out) const {
    std::lock_guard lock(mutex_);
    if (param == "SoundsVolume") out = soundsDb_;
    else if (param == "MusicVolume") out = musicDb_;
    else return false;
    return true;
}

// ---- audio side ----

void Mixer::retire(Voice& v) {
    retired_.push_back(Finished{v.id, std::move(v.clip)});
    v.clip.reset();
    v.id = kNoVoice;
    --busyVoices_;
}

// Runs without the lock, as voices belong to the audio side. A command whose voice has meanwhile
// ended finds no slot and does nothing.
void Mixer::apply(Command& c) {
    auto find = [this](VoiceId id) -> Voice* {
        for (int i = 0; i < kMaxVoices; ++i)
            if (voices_[i].id == id) return &voices_[i];
        return nullptr;
    };
    switch (c.kind) {
        case Command::Kind::Play: {
            // Free slots carry kNoVoice, so the same search finds one.
            Voice* v = find(kNoVoice);
            if (!v) {  // all voices busy: the new one is dropped and reported finished at once
                retired_.push_back(Finished{c.id, std::move(c.clip)});
                return;
            }
            v->id = c.id;
            ++busyVoices_;
            v->clip = std::move(c.clip);
            v->pos = 0;
            v->loop = c.params.loop;
            v->stopping = false;
            v->group = c.params.group;
            const float pan = std::isnan(c.params.pan) ? 0.0f : std::clamp(c.params.pan, -1.0f, 1.0f);
            // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and the centre
            // leaves both at 1.
            v->panL = std::min(1.0f, 1.0f - pan);
            v->panR = std::min(1.0f, 1.0f + pan);
            // The slot may still hold the gain of its previous voice, so the new one starts at its
            // volume without a glide.
            v->gain.jump(clampVolume(c.params.volume));
            v->filterOn = c.params.lowPass;
            v->filterL.reset();
            v->filterR.reset();
            v->filterL.setCutoff(c.params.lowPassCutoff, kSampleRate);
            v->filterR.setCutoff(c.params.lowPassCutoff, kSampleRate);
            break;
        }
        case Command::Kind::Stop:
            if (Voice* v = find(c.id)) {
                v->stopping = true;
                v->gain.set(0.0f);
            }
            break;
        case Command::Kind::StopAll:
            for (int i = 0; i < kMaxVoices; ++i)
                if (voices_[i].id != kNoVoice) {
                    voices_[i].stopping = true;
                    voices_[i].gain.set(0.0f);
                }
            break;
        case Command::Kind::Volume:
            // A stopping voice ignores volume changes, which would otherwise replace its fade to
            // zero and make it audible again.
            if (Voice* v = find(c.id); v && !v->stopping) v->gain.set(c.value);
            break;
        case Command::Kind::LowPass:
            if (Voice* v = find(c.id)) {
                // Turning the filter on clears memory left from earlier audio; a cutoff change
                // while it is on must keep that memory.
                if (c.flag && !v->filterOn) {
                    v->filterL.reset();
                    v->filterR.reset();
                }
                v->filterOn = c.flag;
                v->filterL.setCutoff(c.value, kSampleRate);
                v->filterR.setCutoff(c.value, kSampleRate);
            }
            break;
        case Command::Kind::GroupGain:
            groupGain_[static_cast<int>(c.group)].set(c.value);
            break;
    }
}

void Mixer::takeCommands() {
    if (!commandsWaiting_.load(std::memory_order_acquire)) return;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short and reuses both vectors' storage. The flag is cleared
        // under the same lock push() runs under, so no later command is missed.
        work_.swap(pending_);
        commandsWaiting_.store(false, std::memory_order_relaxed);
    }
    for (Command& c : work_) apply(c);
    work_.clear();
}

void Mixer::handBackRetired() {
    if (retired_.empty()) return;
    std::lock_guard lock(mutex_);
    for (Finished& f : retired_) finished_.push_back(std::move(f));
    retired_.clear();
}

// Writes 2 * frames floats. Commands are taken once, before the first chunk, so they all take
// effect at the start of the call: 1200 frames are mixed as 512, 512 and 176.
void Mixer::render(float* out, int frames) {
    if (frames <= 0 || !out) return;
    takeCommands();
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        mixChunk(out, n);
        out += 2 * n;
        frames -= n;
    }
    handBackRetired();
}

void Mixer::advance(int frames) {
    if (frames <= 0) return;
    takeCommands();
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        skipChunk(n);
        frames -= n;
    }
    handBackRetired();
}

// mixChunk's bookkeeping without its samples: positions, gain glides and the chunk in which each
// voice ends come out the same, so isPlaying() reads the same on either path.
void Mixer::skipChunk(int frames) {
    for (int g = 0; g < kGroupCount; ++g) groupGain_[g].skip(frames);
    // Most of the slots are empty: stop at the last busy one.
    for (int vi = 0, left = busyVoices_; vi < kMaxVoices && left > 0; ++vi) {
        Voice& v = voices_[vi];
        if (v.id == kNoVoice) continue;
        // Counts down a copy, because retire() lowers busyVoices_ during the walk.
        --left;
        const std::size_t len = v.clip->frames();
        bool done = len == 0;
        std::size_t played = 0;
        if (!done && v.loop) {
            played = static_cast<std::size_t>(frames);
            // With len 1000 and pos 900, 512 frames lead to 1412 % 1000 = 412.
            v.pos = (v.pos + played) % len;
        } else if (!done) {
            played = std::min<std::size_t>(static_cast<std::size_t>(frames), len - std::min(v.pos, len));
            v.pos += played;
            // A clip that ends exactly with the chunk is retired in the next one, where it plays 0
            // frames; mixChunk() does the same.
            done = played < static_cast<std::size_t>(frames);
        }
        // mixChunk ends a stopping voice after the sample on which its fade reaches zero.
        if (v.stopping && played > 0 && static_cast<std::size_t>(v.gain.remaining) <= played) done = true;
        v.gain.skip(static_cast<int>(played));
        if (done) retire(v);
    }
}

// Adds each busy voice into `out`, then limits the sum. Any change to when a voice ends or how far
// it moves must be repeated in skipChunk().
void Mixer::mixChunk(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    // Per-frame gain of each group, with the routing into "Master" folded in.
    float* gains[kGroupCount];
    for (int g = 0; g < kGroupCount; ++g) gains[g] = scratch_.data() + g * kChunk;
    Smooth& master = groupGain_[static_cast<int>(MixerGroup::Master)];
    Smooth& sounds = groupGain_[static_cast<int>(MixerGroup::Sounds)];
    Smooth& music = groupGain_[static_cast<int>(MixerGroup::Music)];
    // Group gains are worked out once per frame, ahead of the voices, so every voice of a group
    // shares the same glide. Voices in Master get the master gain alone.
    for (int i = 0; i < frames; ++i) {
        const float m = master.next();
        gains[static_cast<int>(MixerGroup::Master)][i] = m;
        gains[static_cast<int>(MixerGroup::Sounds)][i] = sounds.next() * m;
        gains[static_cast<int>(MixerGroup::Music)][i] = music.next() * m;
    }

    for (int vi = 0; vi < kMaxVoices; ++vi) {
        Voice& v = voices_[vi];
        if (v.id == kNoVoice) continue;
        const AudioClip& clip = *v.clip;
        const std::size_t len = clip.frames();
        const bool stereo = clip.channels == 2;
        const float* routed = gains[static_cast<int>(v.group)];
        bool done = len == 0;
        for (int i = 0; i < frames && !done; ++i) {
            if (v.pos >= len) {
                if (v.loop) {
                    v.pos = 0;
                } else {
                    done = true;
                    break;
                }
            }
            float l, r;
            if (stereo) {
                l = clip.samples[2 * v.pos];
                r = clip.samples[2 * v.pos + 1];
            } else {
                l = r = clip.samples[v.pos];
            }
            ++v.pos;
            if (v.filterOn) {
                l = v.filterL.process(l);
                r = v.filterR.process(r);
            }
            const float g = v.gain.next() * routed[i];
            out[2 * i] += l * g * v.panL;
            out[2 * i + 1] += r * g * v.panR;
            // Checked after the sample is added: the last step of the fade has brought the gain to
            // 0, so the voice ends without a click.
            if (v.stopping && v.gain.remaining == 0) done = true;
        }
        if (done) retire(v);
    }

    // Clipping comes after all voices are summed, since together they can exceed 1 even when each
    // stays below it.
    for (int i = 0; i < 2 * frames; ++i) out[i] = softClip(out[i]);
}

}  // namespace gr
