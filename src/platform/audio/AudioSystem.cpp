#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace gr {

AudioSystem::AudioSystem() : clips_(Engine::current().dataDir()), device_(mixer_) {
    if (!Engine::current().config().headless)
        device_.open([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

AudioSystem::~AudioSystem() { device_.close(); }

bool AudioSystem::request(const std::string& name, std::string& error) {
    if (!clips_.request(name, error)) return false;
    if (heard()) clips_.prefetch({name});
    return true;
}

void AudioSystem::onFrameEnd(Engine& engine) {
    // Loops played while nobody listened were never rendered; once a capture listens they are.
    if (!waiting_.empty() && heard() && !waitingRendered_) {
        for (const Ref<AudioSource>& s : waiting_)
            if (s) clips_.prefetch({s->clip.name});
        waitingRendered_ = true;
    }
    // Without worker threads the prefetch is rendered here, 4 ms at a time, so no frame waits for
    // a whole music loop and the browser's frame keeps room for the game's own work. At most once
    // every 12 ms of wall time: a browser frame that catches up several game frames after a stall
    // would otherwise give the clips 4 ms for each of them.
    using Clock = std::chrono::steady_clock;
    if (clips_.hasQueued() && Clock::now() - lastClipSlice_ >= std::chrono::milliseconds(12)) {
        lastClipSlice_ = Clock::now();
        clips_.renderQueued(std::chrono::milliseconds(4));
    }
    if (const uint64_t rendered = clips_.renderedCount(); waitingChanged_ || rendered != waitingCheckedAt_) {
        // A source stopped or gone meanwhile is only dropped here: its own stop() has already
        // ended its wait.
        waitingChanged_ = false;
        waitingCheckedAt_ = rendered;
        std::erase_if(waiting_, [](const Ref<AudioSource>& s) { return !s || !s->startIfRendered(); });
    }
    device_.pump(engine.clock().unscaledDeltaTime());
}

void AudioSystem::waitForClip(AudioSource& source) {
    Ref<AudioSource> ref(&source);
    if (std::find(waiting_.begin(), waiting_.end(), ref) == waiting_.end()) waiting_.push_back(ref);
    waitingChanged_ = true;
    if (!heard()) waitingRendered_ = false;
    // The loop someone waits to hear goes before the ones rendered ahead for later scenes.
    clips_.expedite(source.clip.name);
}

Mixer& mixer() { return Engine::current().system<AudioSystem>().mixer(); }

}  // namespace gr
