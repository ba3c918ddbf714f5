// Music loops: instruments (tones, or kits of drum pieces named by single letters), patterns of
// steps written as note strings, and tracks that play a sequence of patterns on one instrument.
// Rendered into a stereo clip whose end flows into its start, so it loops without a seam.

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/audio/SynthCommon.h"
#include "platform/audio/Tone.h"

namespace gr::synth {

namespace {

constexpr double kMaxMusicSeconds = 60.0;

struct Instrument {
    bool isKit = false;
    Tone tone;            // melodic: pitch comes from the notes
    float slide = 0.0f;   // melodic: semitones each note glides by over sweepTime (or its length)
    float gate = 0.9f;    // melodic: fraction of the written length a note is held
    float pan = 0.0f;
    struct Piece {
        Tone tone;
        float duration = 0.0f;  // 0: one step
    };
    std::map<char, Piece> kit;
};

// One sounding event of a track, in steps.
struct Event {
    std::size_t step;
    std::size_t length;  // steps until the next note or rest (ties extend it)
    float hz;            // melodic
    char piece;          // kit
};

bool readInstrument(const nlohmann::json& j, const std::string& path, Instrument& inst, Diag& diag) {
    Fields f(j, path, diag);
    if (!f.valid()) return false;
    f.number("pan", inst.pan, -1.0f, 1.0f);
    if (const nlohmann::json* kit = f.get("kit")) {
        inst.isKit = true;
        if (!kit->is_object() || kit->empty())
            return diag.fail(f.at("kit"), "expected an object of pieces named by single letters");
        for (auto it = kit->begin(); it != kit->end(); ++it) {
            const std::string piecePath = f.at("kit") + "." + it.key();
            const char c = it.key().size() == 1 ? it.key()[0] : '\0';
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                return diag.fail(piecePath, "a kit piece is named by one letter");
            Fields pf(it.value(), piecePath, diag);
            if (!pf.valid()) return false;
            Instrument::Piece piece;
            piece.tone.seed = static_cast<std::uint32_t>(c);
            if (!readTone(pf, piece.tone, true, true)) return false;
            if (!pf.number("duration", piece.duration, 0.0f, 10.0f)) return false;
            if (!pf.finish()) return false;
            inst.kit[c] = std::move(piece);
        }
        return f.finish();
    }
    if (!readTone(f, inst.tone, false, false)) return false;
    f.number("slide", inst.slide, -48.0f, 48.0f);
    f.number("sweepTime", inst.tone.sweepTime, 0.0f, 10.0f);
    f.number("gate", inst.gate, 0.05f, 1.0f);
    return f.finish();
}

// Splits a pattern into events. `path` names the pattern, `user` the track that uses it.
bool readPattern(const std::string& text, const Instrument& inst, const std::string& instName, std::size_t offset,
                 std::vector<Event>& events, std::size_t& steps, const std::string& path, const std::string& user,
                 Diag& diag) {
    std::istringstream in(text);
    std::string tok;
    steps = 0;
    auto bad = [&](const std::string& why) {
        return diag.fail(path, "step " + std::to_string(steps + 1) + " \"" + tok + "\" " + why + " (used by " + user + ")");
    };
    while (in >> tok) {
        if (tok == "|") continue;
        const std::size_t at = offset + steps;
        if (tok == ".") {
            // rest: ends the note before it
        } else if (tok == "-") {
            if (inst.isKit) return bad("ties mean nothing to the kit \"" + instName + "\"");
            if (!events.empty() && events.back().step + events.back().length == at) ++events.back().length;
        } else if (inst.isKit) {
            for (char c : tok) {
                if (!inst.kit.count(c)) {
                    std::string names;
                    for (const auto& [k, piece] : inst.kit) names += std::string(names.empty() ? "" : ", ") + k;
                    return bad("has no piece '" + std::string(1, c) + "' in the kit \"" + instName + "\" (" + names + ")");
                }
                events.push_back(Event{at, 1, 0.0f, c});
            }
        } else {
            float hz = 0.0f;
            if (!noteFrequency(tok, hz)) return bad("is not a note (like C4, F#3, Bb5), a rest \".\" or a tie \"-\"");
            events.push_back(Event{at, 1, hz, 0});
        }
        ++steps;
    }
    if (steps == 0) return diag.fail(path, "has no steps (used by " + user + ")");
    return true;
}

// Notes that sound the same (same instrument, pitch and length, no noise) are rendered once and
// the samples added wherever they recur: a loop repeats its patterns, so most notes are repeats.
// The cached samples are the very values addTone would add, so the loop comes out bit for bit the same.
class NoteCache {
public:
    void add(const Tone& tone, const void* instrument, double gate, float gain, float* out, std::size_t len,
             std::size_t start, std::uint32_t seedMix) {
        if (tone.wave == Wave::Noise) {  // every hit draws its own noise
            addTone(tone, gate, gain, out, len, start, true, seedMix);
            return;
        }
        Key key{instrument, tone.freq, tone.freqEnd, gate, gain};
        auto it = notes_.find(key);
        if (it == notes_.end()) {
            std::vector<float> samples(toneFrames(tone, gate), 0.0f);
            addTone(tone, gate, gain, samples.data(), samples.size(), 0, false, seedMix);
            it = notes_.emplace(key, std::move(samples)).first;
        }
        // Added from `start`, running on past the loop's end at its beginning.
        const float* v = it->second.data();
        std::size_t left = it->second.size();
        std::size_t at = start % len;
        while (left > 0) {
            const std::size_t run = std::min(left, len - at);
            for (std::size_t i = 0; i < run; ++i) out[at + i] += v[i];
            v += run;
            left -= run;
            at = 0;
        }
    }

private:
    struct Key {
        const void* instrument;
        float freq, freqEnd;
        double gate;
        float gain;
        bool operator<(const Key& o) const {
            return std::tie(instrument, freq, freqEnd, gate, gain) < std::tie(o.instrument, o.freq, o.freqEnd, o.gate, o.gain);
        }
    };
    std::map<Key, std::vector<float>> notes_;
};

// One echo repeat of a track: the track delayed by `shift` frames (wrapped), at these side gains.
struct Tap {
    std::size_t shift;
    float l, r;
};

constexpr std::size_t kMixBlock = 256;

// Adds frames [from, to) of a mono track into interleaved stereo `out`: each frame gets the dry
// signal, then each tap in order. `src` holds the track twice over, so a delayed read never wraps.
// Worked in blocks from `from` (a multiple of kMixBlock) so every step is a straight run over
// contiguous samples. Kept out of line: inlined into its caller, the compiler no longer
// vectorizes its loops.
[[gnu::noinline]] void mixTrack(float* out, const float* src, std::size_t len, float gl, float gr,
                                const std::vector<Tap>& taps, std::size_t from, std::size_t to) {
    constexpr std::size_t kBlock = kMixBlock;
    float bl[kBlock], br[kBlock];
    for (std::size_t b0 = from; b0 < to; b0 += kBlock) {
        const std::size_t m = std::min(kBlock, to - b0);
        float* o = out + 2 * b0;
        const float* x = src + b0;
        for (std::size_t i = 0; i < m; ++i) {
            bl[i] = o[2 * i] + x[i] * gl;
            br[i] = o[2 * i + 1] + x[i] * gr;
        }
        for (const Tap& t : taps) {
            const float* d = src + b0 + len - t.shift;
            const float tl = t.l, tr = t.r;
            for (std::size_t i = 0; i < m; ++i) {
                bl[i] += d[i] * tl;
                br[i] += d[i] * tr;
            }
        }
        for (std::size_t i = 0; i < m; ++i) {
            o[2 * i] = bl[i];
            o[2 * i + 1] = br[i];
        }
    }
}

struct Track {
    const Instrument* inst;
    std::vector<Event> events;
    std::size_t steps = 0;
    float volume = 1.0f, pan = 0.0f, echo = 0.0f;
    long long transpose = 0;
};

// Everything the loop is made of, read and checked.
struct Song {
    std::map<std::string, Instrument> instruments;  // the tracks point into it
    std::vector<Track> tracks;
    std::size_t steps = 0;
    double stepSec = 0.0;
    float swing = 0.0f, echoFeedback = 0.0f;
    std::size_t echoFrames = 0;
    Level level;
};

// The loop rendered track by track: each note of a track is a slice, then its echo and mix in
// runs of blocks; then the level over the whole loop.
class MusicRendering final : public ClipRendering {
public:
    MusicRendering(Song song, std::size_t len) : song_(std::move(song)), levelPass_(song_.level, clip_->samples) {
        clip_->channels = 2;
        frames_ = len;
    }

private:
    static constexpr std::size_t kMixRun = 64 * kMixBlock;
    static constexpr std::size_t kZeroRun = 1 << 18;
    enum class Stage { Allocate, Notes, Mix, Level };

    bool renderSlice() override {
        const std::size_t len = frames_;
        switch (stage_) {
            case Stage::Allocate:
                // Zeroed a run at a time: the first touch of 17 MB is milliseconds of page faults.
                for (std::vector<float>* v : {&clip_->samples, &mono_}) {
                    if (v->size() == 2 * len) continue;
                    if (v->capacity() < 2 * len) v->reserve(2 * len);
                    v->resize(std::min(2 * len, v->size() + kZeroRun));  // mono_: the track, then a copy (for the echo)
                    return false;
                }
                beginTrack();
                return false;
            case Stage::Notes:
                if (addNextNote()) return false;
                beginMix();
                return false;
            case Stage::Mix: {
                const Track& track = song_.tracks[track_];
                const float gl = std::min(1.0f, 1.0f - track.pan), gr = std::min(1.0f, 1.0f + track.pan);
                const std::size_t to = std::min(len, mixed_ + kMixRun);
                mixTrack(clip_->samples.data(), mono_.data(), len, gl, gr, taps_, mixed_, to);
                mixed_ = to;
                if (mixed_ < len) return false;
                if (++track_ < song_.tracks.size()) beginTrack();
                else stage_ = Stage::Level;
                return false;
            }
            case Stage::Level:
                return levelPass_.step();
        }
        return true;
    }

    void beginTrack() {
        std::fill(mono_.begin(), mono_.begin() + static_cast<std::ptrdiff_t>(frames_), 0.0f);
        stage_ = Stage::Notes;
        hit_ = 0;
        rep_ = 0;
        event_ = 0;
    }

    // Adds the track's next note; false when every note of the track is in.
    bool addNextNote() {
        const Track& track = song_.tracks[track_];
        if (track.events.empty()) return false;  // rests only
        if (event_ == track.events.size()) {
            event_ = 0;
            ++rep_;
        }
        if (rep_ >= song_.steps / track.steps) return false;
        const Event& e = track.events[event_++];
        const std::size_t len = frames_;
        const std::size_t step = rep_ * track.steps + e.step;
        double t = double(step) * song_.stepSec;
        if (step % 2 == 1) t += song_.swing * song_.stepSec;  // swing delays every off-beat step
        const auto start = static_cast<std::size_t>(std::llround(t * kSampleRate));
        if (track.inst->isKit) {
            const Instrument::Piece& piece = track.inst->kit.at(e.piece);
            const double gate = piece.duration > 0.0f ? piece.duration : song_.stepSec;
            notes_.add(piece.tone, &piece, gate, track.volume, mono_.data(), len, start, ++hit_);
        } else {
            Tone tone = track.inst->tone;
            tone.freq = e.hz * static_cast<float>(std::exp2(double(track.transpose) / 12.0));
            if (track.inst->slide != 0.0f) tone.freqEnd = tone.freq * std::exp2(track.inst->slide / 12.0f);
            notes_.add(tone, track.inst, double(e.length) * song_.stepSec * track.inst->gate, track.volume,
                       mono_.data(), len, start, ++hit_);
        }
        return true;
    }

    void beginMix() {
        const Track& track = song_.tracks[track_];
        const std::size_t len = frames_;
        // Ping-pong echo, wrapped round the loop so the repeats carry over the seam: tap k is the
        // track delayed by k echo lengths, alternating sides.
        taps_.clear();
        if (track.echo > 0.0f && song_.echoFrames > 0) {
            float tap = track.echo;
            for (std::size_t k = 1; k <= 24 && tap > 0.003f; ++k, tap *= song_.echoFeedback)
                taps_.push_back({(k * song_.echoFrames) % len, k % 2 ? tap * 0.35f : tap, k % 2 ? tap : tap * 0.35f});
        }
        // The track twice over, so a delayed read at n - shift never needs wrapping.
        std::copy(mono_.begin(), mono_.begin() + static_cast<std::ptrdiff_t>(len),
                  mono_.begin() + static_cast<std::ptrdiff_t>(len));
        stage_ = Stage::Mix;
        mixed_ = 0;
    }

    Song song_;
    LevelPass levelPass_;
    NoteCache notes_;
    std::vector<float> mono_;
    std::vector<Tap> taps_;
    Stage stage_ = Stage::Allocate;
    std::size_t track_ = 0, rep_ = 0, event_ = 0, mixed_ = 0;
    std::uint32_t hit_ = 0;
};

}  // namespace

std::unique_ptr<ClipRendering> startMusic(const nlohmann::json& root, Diag& diag) {
    Fields top(root, "", diag);
    if (!top.valid()) return nullptr;
    Song song;
    float tempo = 0.0f, echoBeats = 0.75f;
    song.echoFeedback = 0.35f;
    long long stepsPerBeat = 4;
    Level& level = song.level;
    if (!top.needNumber("tempo", tempo, 40.0f, 300.0f)) return nullptr;
    if (!top.integer("stepsPerBeat", stepsPerBeat, 1, 8)) return nullptr;
    if (!top.number("swing", song.swing, 0.0f, 0.5f)) return nullptr;
    if (!top.number("echoBeats", echoBeats, 0.05f, 4.0f)) return nullptr;
    if (!top.number("echoFeedback", song.echoFeedback, 0.0f, 0.9f)) return nullptr;
    if (!readLevel(top, level)) return nullptr;
    const nlohmann::json* instruments = top.get("instruments");
    const nlohmann::json* patterns = top.get("patterns");
    const nlohmann::json* tracks = top.get("tracks");
    if (!instruments || !instruments->is_object() || instruments->empty())
        return diag.fail("instruments", "expected an object of named instruments"), nullptr;
    if (!patterns || !patterns->is_object() || patterns->empty())
        return diag.fail("patterns", "expected an object of named note strings"), nullptr;
    if (!tracks || !tracks->is_array() || tracks->empty())
        return diag.fail("tracks", "expected a non-empty list of tracks"), nullptr;
    if (!top.finish()) return nullptr;

    std::map<std::string, Instrument>& insts = song.instruments;
    for (auto it = instruments->begin(); it != instruments->end(); ++it) {
        Instrument inst;
        inst.tone.seed = static_cast<std::uint32_t>(insts.size() + 1);
        if (!readInstrument(it.value(), "instruments." + it.key(), inst, diag)) return nullptr;
        insts.emplace(it.key(), std::move(inst));
    }
    for (auto it = patterns->begin(); it != patterns->end(); ++it)
        if (!it.value().is_string()) return diag.fail("patterns." + it.key(), "expected a note string"), nullptr;

    std::vector<Track>& parsed = song.tracks;
    std::size_t& songSteps = song.steps;
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const std::string path = "tracks[" + std::to_string(i) + "]";
        Fields f((*tracks)[i], path, diag);
        if (!f.valid()) return nullptr;
        Track track;
        std::string instName;
        if (!f.needString("instrument", instName)) return nullptr;
        auto inst = insts.find(instName);
        if (inst == insts.end()) return diag.fail(f.at("instrument"), "no instrument named \"" + instName + "\""), nullptr;
        track.inst = &inst->second;
        track.pan = inst->second.pan;
        f.number("volume", track.volume, 0.0f, 4.0f);
        f.number("pan", track.pan, -1.0f, 1.0f);
        f.number("echo", track.echo, 0.0f, 1.0f);
        f.integer("transpose", track.transpose, -36, 36);
        const nlohmann::json* seq = f.get("sequence");
        if (!seq || !seq->is_array() || seq->empty())
            return diag.fail(f.at("sequence"), "expected a non-empty list of pattern names"), nullptr;
        if (!f.finish()) return nullptr;
        for (std::size_t s = 0; s < seq->size(); ++s) {
            const std::string at = f.at("sequence") + "[" + std::to_string(s) + "]";
            if (!(*seq)[s].is_string()) return diag.fail(at, "expected a pattern name"), nullptr;
            const std::string name = (*seq)[s].get<std::string>();
            auto pat = patterns->find(name);
            if (pat == patterns->end()) return diag.fail(at, "no pattern named \"" + name + "\""), nullptr;
            std::size_t steps = 0;
            if (!readPattern(pat->get<std::string>(), *track.inst, instName, track.steps, track.events, steps,
                             "patterns." + name, path, diag))
                return nullptr;
            track.steps += steps;
        }
        songSteps = std::max(songSteps, track.steps);
        parsed.push_back(std::move(track));
    }
    for (std::size_t i = 0; i < parsed.size(); ++i)
        if (songSteps % parsed[i].steps != 0)
            return diag.fail("tracks[" + std::to_string(i) + "]",
                             "its " + std::to_string(parsed[i].steps) + " steps do not fit evenly into the song's " +
                                 std::to_string(songSteps) + " steps"),
                   nullptr;

    const double stepSec = 60.0 / tempo / double(stepsPerBeat);
    const double songSec = stepSec * double(songSteps);
    if (songSec > kMaxMusicSeconds)
        return diag.fail("tracks", "the loop would last " + std::to_string(songSec) + " s, above the limit of 60 s"),
               nullptr;
    const std::size_t len = static_cast<std::size_t>(std::llround(songSec * kSampleRate));

    song.stepSec = stepSec;
    song.echoFrames = static_cast<std::size_t>(std::llround(echoBeats * 60.0 / tempo * kSampleRate));
    return std::make_unique<MusicRendering>(std::move(song), len);
}

}  // namespace gr::synth
