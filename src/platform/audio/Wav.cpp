/*
 * Builds a whole WAV image in memory, a 44-byte header followed by 16-bit samples, and writes it
 * to disk in one call. The clip overload passes its samples to the raw one, which reports failure
 * through its return value and the error text. Offline rendering is separate: it pulls a mixer's
 * output into a stereo buffer that can then be written with two channels.
 */
#include "platform/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/audio/Mixer.h"

namespace gr {

namespace {

void put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
// Low byte first, as RIFF requires, whatever the byte order of the machine.
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}
void putTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

bool writeWav(const std::string& path, const float* interleaved, std::size_t frames, int channels,
              std::string& error) {
    if (channels < 1 || channels > 2) {
        error = path + ": can only write mono or stereo";
        return false;
    }
    const std::size_t count = frames * static_cast<std::size_t>(channels);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(count * 2);
    std::vector<unsigned char> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 gives 36.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<std::uint16_t>(channels));
    put32(b, kSampleRate);
    put32(b, static_cast<std::uint32_t>(kSampleRate * channels * 2));
    put16(b, static_cast<std::uint16_t>(channels * 2));
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (std::size_t i = 0; i < count; ++i) {
        float x = interleaved[i];
        // This must come before the clamp, which would let NaN through to lround.
        if (!std::isfinite(x)) x = 0.0f;
        x = std::clamp(x, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5 gives
        // 16383.5, rounded to 16384.
        const auto s = static_cast<std::int16_t>(std::lround(x * 32767.0f));
        put16(b, static_cast<std::uint16_t>(s));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot open for writing: " + std::strerror(errno);
        return false;
    }
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

bool writeWav(const std::string& path, const AudioClip& clip, std::string& error) {
    return writeWav(path, clip.samples.data(), clip.frames(), clip.channels, error);
}

std::vector<float> renderOffline(Mixer& mixer, double seconds) {
    // Negative lengths give an empty buffer, and a fraction of a frame is dropped.
    const auto frames = static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate);
    std::vector<float> out(frames * 2);
    mixer.render(out.data(), static_cast<int>(frames));
    return out;
}

}  // namespace gr
