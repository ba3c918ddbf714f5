#pragma once
// The fade that ends a piece of music when a screen or a run is left: the volume steps down every
// tenth of a second of game time, and the music's object goes once it is silent.
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace gr {

class AudioSource;

/// Lowers `music` by `step` (of the 0..1 volume) every 0.1 s of game time; once its volume is 0 or
/// less, removes the object that carries it. Ends quietly when the source goes away first. Start it
/// with a behaviour's start(): it stands still while the time scale is 0.
Sequence fadeOutAndRemove(Ref<AudioSource> music, float step);

}  // namespace gr
