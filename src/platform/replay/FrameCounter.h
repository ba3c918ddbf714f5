#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace gr {

/// A diagnostic behaviour for replays and engine checks: counts its frames, and runs a sequence that
/// counts its steps every `wait` seconds of game time. With keys set, it writes both counts to the store
/// so a replay can expect them.
class FrameCounter : public Behaviour {
public:
    int frames = 0;
    int steps = 0;
    float wait = 0.5f;
    std::string framesKey;
    std::string stepsKey;
    void onStart() override;
    void onUpdate() override;
    /// Starts (another) counting sequence.
    void StartCounting();
    /// Stops the sequence started last.
    void StopCounting();

private:
    Sequence counting();
    SequenceHandle handle_;
};

}  // namespace gr
