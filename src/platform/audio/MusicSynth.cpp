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

// Adds a mono track into interleaved stereo `out`: each frame gets the dry signal, then each tap in
// order. `src` holds the track twice over, so a delayed read never wraps. Worked in blocks so every
// step is a straight run over contiguous samples. Kept out of line: inlined into renderMusic, the
// compiler no longer vectorizes its loops.
[[gnu::noinline]] void mixTrack(float* out, const float* src, std::size_t len, float gl, float gr, const std::vector<Tap>& taps) {
    constexpr std::size_t kBlock = 256;
    float bl[kBlock], br[kBlock];
    for (std::size_t b0 = 0; b0 < len; b0 += kBlock) {
        const std::size_t m = std::min(kBlock, len - b0);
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

}  // namespace

std::shared_ptr<AudioClip> renderMusic(const nlohmann::json& root, Diag& diag, std::size_t* checkedFrames) {
    Fields top(root, "", diag);
    if (!top.valid()) return nullptr;
    float tempo = 0.0f, swing = 0.0f, echoBeats = 0.75f, echoFeedback = 0.35f;
    long long stepsPerBeat = 4;
    Level level;
    if (!top.needNumber("tempo", tempo, 40.0f, 300.0f)) return nullptr;
    if (!top.integer("stepsPerBeat", stepsPerBeat, 1, 8)) return nullptr;
    if (!top.number("swing", swing, 0.0f, 0.5f)) return nullptr;
    if (!top.number("echoBeats", echoBeats, 0.05f, 4.0f)) return nullptr;
    if (!top.number("echoFeedback", echoFeedback, 0.0f, 0.9f)) return nullptr;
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

    std::map<std::string, Instrument> insts;
    for (auto it = instruments->begin(); it != instruments->end(); ++it) {
        Instrument inst;
        inst.tone.seed = static_cast<std::uint32_t>(insts.size() + 1);
        if (!readInstrument(it.value(), "instruments." + it.key(), inst, diag)) return nullptr;
        insts.emplace(it.key(), std::move(inst));
    }
    for (auto it = patterns->begin(); it != patterns->end(); ++it)
        if (!it.value().is_string()) return diag.fail("patterns." + it.key(), "expected a note string"), nullptr;

    struct Track {
        const Instrument* inst;
        std::vector<Event> events;
        std::size_t steps = 0;
        float volume = 1.0f, pan = 0.0f, echo = 0.0f;
        long long transpose = 0;
    };
    std::vector<Track> parsed;
    std::size_t songSteps = 0;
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

    auto clip = std::make_shared<AudioClip>();
    clip->channels = 2;
    if (checkedFrames) {
        *checkedFrames = len;
        return clip;
    }
    clip->samples.assign(len * 2, 0.0f);
    std::vector<float> mono(2 * len);  // the track, then a copy of it (for the echo)
    const auto echoFrames = static_cast<std::size_t>(std::llround(echoBeats * 60.0 / tempo * kSampleRate));

    NoteCache notes;
    for (const Track& track : parsed) {
        std::fill(mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(len), 0.0f);
        std::uint32_t hit = 0;
        for (std::size_t rep = 0; rep < songSteps / track.steps; ++rep) {
            for (const Event& e : track.events) {
                const std::size_t step = rep * track.steps + e.step;
                double t = double(step) * stepSec;
                if (step % 2 == 1) t += swing * stepSec;  // swing delays every off-beat step
                const auto start = static_cast<std::size_t>(std::llround(t * kSampleRate));
                if (track.inst->isKit) {
                    const Instrument::Piece& piece = track.inst->kit.at(e.piece);
                    const double gate = piece.duration > 0.0f ? piece.duration : stepSec;
                    notes.add(piece.tone, &piece, gate, track.volume, mono.data(), len, start, ++hit);
                } else {
                    Tone tone = track.inst->tone;
                    tone.freq = e.hz * static_cast<float>(std::exp2(double(track.transpose) / 12.0));
                    if (track.inst->slide != 0.0f) tone.freqEnd = tone.freq * std::exp2(track.inst->slide / 12.0f);
                    notes.add(tone, track.inst, double(e.length) * stepSec * track.inst->gate, track.volume, mono.data(),
                              len, start, ++hit);
                }
            }
        }
        const float gl = std::min(1.0f, 1.0f - track.pan), gr = std::min(1.0f, 1.0f + track.pan);
        // Ping-pong echo, wrapped round the loop so the repeats carry over the seam: tap k is the
        // track delayed by k echo lengths, alternating sides.
        std::vector<Tap> taps;
        if (track.echo > 0.0f && echoFrames > 0) {
            float tap = track.echo;
            for (std::size_t k = 1; k <= 24 && tap > 0.003f; ++k, tap *= echoFeedback)
                taps.push_back({(k * echoFrames) % len, k % 2 ? tap * 0.35f : tap, k % 2 ? tap : tap * 0.35f});
        }
        // The track twice over, so a delayed read at n - shift never needs wrapping.
        std::copy(mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(len), mono.begin() + static_cast<std::ptrdiff_t>(len));
        mixTrack(clip->samples.data(), mono.data(), len, gl, gr, taps);
    }
    applyLevel(level, clip->samples);
    return clip;
}

}  // namespace gr::synth
