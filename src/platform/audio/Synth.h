#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace gr {

/// The two kinds of definition: a sound effect (data/sounds, mono) or a music loop (data/music,
/// stereo, seamless when looped). The formats are described in docs/sounds.md.
enum class ClipKind { Sound, Music };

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
