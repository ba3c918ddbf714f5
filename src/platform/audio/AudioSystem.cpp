#include "platform/audio/AudioSystem.h"

#include <cstdio>

#include "platform/core/Engine.h"

namespace gr {

AudioSystem::AudioSystem() : clips_(Engine::current().dataDir()), device_(mixer_) {
    if (!Engine::current().config().headless)
        device_.open([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

AudioSystem::~AudioSystem() { device_.close(); }

void AudioSystem::onFrameEnd(Engine& engine) { device_.pump(engine.clock().unscaledDeltaTime()); }

Mixer& mixer() { return Engine::current().system<AudioSystem>().mixer(); }

}  // namespace gr
