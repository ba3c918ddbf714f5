/*
 * Moves a running due time on by one period per call and returns the milliseconds left until it,
 * or zero when late.
 */
#include "platform/app/FramePacer.h"

#include <cmath>

namespace gr {

int FramePacer::waitMs(double frameStart, double now, double period) {
    if (due_ < 0 || std::fabs(frameStart - due_) > period) due_ = frameStart;
    due_ += period;
    const double wait = due_ - now;
    return wait > 0 ? static_cast<int>(std::lround(wait * 1000.0)) : 0;
}

}  // namespace gr
