#pragma once
#include <string>

namespace gr {
class Engine;
}

namespace gr::app {

/// Draws the current frame without a window and writes it as a PNG.
bool saveScreenshot(Engine& engine, const std::string& path, std::string& error);

}  // namespace gr::app
