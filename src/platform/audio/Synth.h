#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace gr {

/// The two kinds of definition: a sound effect (data/sounds, mono) or a music loop (data/music,
/// stereo, seamless when looped). The formats are described in docs/sounds.md.
enum class ClipKind { Sound, Music };

/// A clip being rendered a slice at a time, for a thread that must keep its frames short (a
/// browser has no worker thread for it): a music loop takes tens of milliseconds in one piece.
/// The slices are the steps rendering in one piece takes, in the same order, so the samples are
/// the same however the work is spread. Rendering cannot fail once started: the definition was
/// read and checked when it began.
class ClipRendering {
public:
    virtual ~ClipRendering() = default;
    /// Renders the next slice: one note or layer, or a run of mixing or levelling (about a
    /// millisecond at most on a desktop). True once the clip is complete.
    bool step() {
        if (!done_) done_ = renderSlice();
        return done_;
    }
    /// Renders slices until the clip is complete (true) or `deadline` has passed (false). At
    /// least one slice is rendered on every call, so the clip is done after finitely many calls.
    bool stepUntil(std::chrono::steady_clock::time_point deadline);
    /// The finished clip, once step() returned true; null before.
    std::shared_ptr<const AudioClip> clip() const { return done_ ? clip_ : nullptr; }
    /// The length the clip will have, in frames, known from the start.
    std::size_t frames() const { return frames_; }

protected:
    /// One slice of the work; true when it was the last.
    virtual bool renderSlice() = 0;
    std::shared_ptr<AudioClip> clip_ = std::make_shared<AudioClip>();
    std::size_t frames_ = 0;
    bool done_ = false;
};

/// Reads and checks a definition and sets up its rendering, without rendering a sample yet. On
/// bad data returns null with synthesize()'s error.
std::unique_ptr<ClipRendering> startSynthesis(ClipKind kind, const std::string& jsonText, const std::string& file,
                                              std::string& error);
/// Reads the file at `path` and starts its rendering as startSynthesis does.
std::unique_ptr<ClipRendering> startSynthesisFile(ClipKind kind, const std::string& path, std::string& error);

/// Renders a definition given as JSON text into a clip at kSampleRate. On bad data returns null
/// and sets `error` to one line naming `file` and the field ("data/sounds/coin.json:
/// layers[1].wave: unknown wave ..."). Deterministic: the same text gives the same samples.
/// Pure computation on the caller's thread (load time, never the audio callback).
std::shared_ptr<const AudioClip> synthesize(ClipKind kind, const std::string& jsonText, const std::string& file,
                                            std::string& error);

/// Reads the file at `path` and renders it as synthesize does; `path` is what errors name.
std::shared_ptr<const AudioClip> synthesizeFile(ClipKind kind, const std::string& path, std::string& error);

/// As checkDefinitionFile, on a definition's text already read from `file` (named in errors).
bool checkDefinition(ClipKind kind, const std::string& jsonText, const std::string& file, std::string& error,
                     std::size_t* frames = nullptr);

/// Reads and checks the definition at `path` as synthesizeFile does, with the same errors, but
/// renders nothing: a fraction of a millisecond where rendering a music loop takes tens. The
/// length the clip will have, in frames, goes to `frames` when given.
bool checkDefinitionFile(ClipKind kind, const std::string& path, std::string& error, std::size_t* frames = nullptr);

}  // namespace gr
