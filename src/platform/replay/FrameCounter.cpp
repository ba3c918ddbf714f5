/*
 * Counts frames in onUpdate() and timed steps in a coroutine that onStart() launches, writing each
 * count to the prefs only when its key is set.
 */
#include "platform/replay/FrameCounter.h"

#include "platform/core/Engine.h"
#include "platform/data/TypeBuilder.h"
#include "platform/prefs/Prefs.h"

namespace gr {

GR_REGISTER(FrameCounter) {
    t.field("wait", &FrameCounter::wait);
    t.field("framesKey", &FrameCounter::framesKey);
    t.field("stepsKey", &FrameCounter::stepsKey);
    t.op("StartCounting", &FrameCounter::StartCounting);
    t.op("StopCounting", &FrameCounter::StopCounting);
}

void FrameCounter::onStart() { StartCounting(); }

void FrameCounter::onUpdate() {
    ++frames;
    if (!framesKey.empty()) prefs().setInt(framesKey, frames);
}

void FrameCounter::StartCounting() { handle_ = start(counting()); }

void FrameCounter::StopCounting() { stop(handle_); }

// Counts before it waits, so the first step does not cost a delay. It has no end of its own and
// runs until the sequence is stopped.
Sequence FrameCounter::counting() {
    for (;;) {
        ++steps;
        if (!stepsKey.empty()) prefs().setInt(stepsKey, steps);
        trace().emit("step", std::to_string(steps));
        co_await seconds(wait);
    }
}

}  // namespace gr
