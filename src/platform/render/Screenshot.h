#pragma once
#include <string>

namespace gr {

struct PngImage;

/// Draws the running engine's current frame (world, UI, overlays) without a window into an image
/// of `width` x `height` pixels. False with `error` set if no drawing target could be made.
bool renderFrameImage(PngImage& out, int width, int height, std::string& error);

/// Draws the current frame at engine().screen() size without a window and writes it as a PNG.
/// False with `error` naming the path or the cause. Call between frames, on the game thread.
bool saveScreenshot(const std::string& pngPath, std::string& error);
/// As above; a failure is reported as a trace error.
bool saveScreenshot(const std::string& pngPath);

}  // namespace gr
