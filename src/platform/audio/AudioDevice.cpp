#include "platform/audio/AudioDevice.h"

#include "platform/sdl/Sdl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace gr {

namespace {
// A long stall (a debugger, a slow load) must not make the next pump render minutes of audio.
constexpr double kMaxPumpSeconds = 0.25;
constexpr int kPumpChunk = 1024;
}  // namespace

AudioDevice::AudioDevice(Mixer& mixer) : mixer_(mixer) {}

AudioDevice::~AudioDevice() { close(); }

void AudioDevice::callback(void* self, std::uint8_t* stream, int len) {
    auto* dev = static_cast<AudioDevice*>(self);
    dev->mixer_.render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

bool AudioDevice::open(const std::function<void(const std::string&)>& log) {
    if (device_) return true;
    if (!sdlAudioInit_) {
        if (std::string why; !sdl::load(why)) {
            if (log) log("audio: no sound (" + why + "), the game runs silent");
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (log) log(std::string("audio: no sound (") + SDL_GetError() + "), the game runs silent");
            return false;
        }
        sdlAudioInit_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms: short enough for responsive effects
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants behind our back.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        if (log) log(std::string("audio: no output device (") + SDL_GetError() + "), the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (sdlAudioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
    }
}

void AudioDevice::pump(double seconds) {
    if (device_ || !(seconds > 0.0)) return;
    owed_ += std::min(seconds, kMaxPumpSeconds) * kSampleRate;
    auto frames = static_cast<long>(std::floor(owed_));
    owed_ -= static_cast<double>(frames);
    if (!capture_) {
        // Nobody hears it: the voices only need to move on and end on time.
        mixer_.advance(static_cast<int>(std::min<long>(frames, std::numeric_limits<int>::max())));
        return;
    }
    scratch_.resize(2 * kPumpChunk);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long>(frames, kPumpChunk));
        mixer_.render(scratch_.data(), n);
        capture_->insert(capture_->end(), scratch_.begin(), scratch_.begin() + 2 * n);
        frames -= n;
    }
}

}  // namespace gr
