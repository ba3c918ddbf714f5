#pragma once
// Keeps the window's frames to the target rate where nothing else holds them to it (no vsync, a
// virtual display, a monitor faster than the game).
namespace gr {

/// Each frame is due one period after the one before, not one period after the previous frame
/// happened to start: a wait rounded to whole milliseconds then makes frames neither shorter nor
/// longer on average, and the game's clock, which counts a frame close to 1/60 s as exactly one,
/// keeps to the wall's. Plain value; the window's loop only.
class FramePacer {
public:
    /// Whole milliseconds to wait at `now` (seconds), for a frame that began at `frameStart`, before
    /// the next one; `period` is the target frame time. A frame that began more than a period off
    /// its due time (the first, one after a stall, one held by vsync to another beat) starts the
    /// count again from itself, so a stall is never made up by a rush of frames.
    int waitMs(double frameStart, double now, double period);

private:
    double due_ = -1;  // when the frame now ending was due
};

}  // namespace gr
