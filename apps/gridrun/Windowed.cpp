#include "Windowed.h"

#include <cstdio>

namespace gr::app {

int runWindowed(const Options&, const std::filesystem::path&) {
    std::fprintf(stderr, "gridrun: the window is not built yet; use --headless --replay FILE\n");
    return 2;
}

}  // namespace gr::app
