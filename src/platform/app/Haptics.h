#pragma once
// Short vibration pulses where the device has a motor: SDL's haptic device under a window, the
// browser's vibration interface in the web build. A headless run (replay, test, solver) only counts
// the pulses asked for, so a test can see them and no run depends on hardware.
#include <vector>

namespace gr::haptics {

struct Pulse {
    float seconds = 0;
    float strength = 0;  ///< 0..1
};

/// Asks for one pulse; nothing happens where there is no motor. Game thread only.
void pulse(float seconds, float strength);
/// The window: opens (true) or closes (false) the first haptic device SDL offers.
void useDevice(bool on);
/// The pulses asked for since the last clear (every run keeps them; tests read them).
const std::vector<Pulse>& requested();
void clearRequested();

}  // namespace gr::haptics
