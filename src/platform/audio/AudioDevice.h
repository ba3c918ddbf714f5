#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gr {

class Mixer;

/// The sound card: an SDL audio device at 48 kHz, float, stereo, whose callback pulls from a
/// Mixer. Without a device (none available, or a headless run) the mixer is advanced by pump()
/// on the game thread instead, so voices still start, run and end on time.
/// Owned by the audio system; game thread only. Must be closed before its Mixer goes away.
class AudioDevice {
public:
    explicit AudioDevice(Mixer& mixer);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the default output device and starts pulling. On failure returns false and hands
    /// one line to `log` (the game then runs silent).
    bool open(const std::function<void(const std::string&)>& log);
    /// Stops pulling and closes the device. Safe to call when closed.
    void close();
    bool isOpen() const { return device_ != 0; }

    /// Without an open device: renders `seconds` of mixer output here and passes it to the
    /// capture sink; without a sink only moves the voices on (Mixer::advance). Does nothing
    /// while a device is open.
    void pump(double seconds);
    /// Receives everything pump renders (interleaved stereo); for tests of the running game.
    void setCapture(std::vector<float>* sink) { capture_ = sink; }
    bool capturing() const { return capture_ != nullptr; }

private:
    static void callback(void* self, std::uint8_t* stream, int len);

    Mixer& mixer_;
    std::uint32_t device_ = 0;
    bool sdlAudioInit_ = false;
    double owed_ = 0.0;  // fraction of a frame carried between pumps
    std::vector<float> scratch_;
    std::vector<float>* capture_ = nullptr;
};

}  // namespace gr
