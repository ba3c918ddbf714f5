#include "Headless.h"

#include <cstdio>

namespace gr::app {

int runHeadless(const Options&, const std::filesystem::path&) {
    std::fprintf(stderr, "gridrun: replays are not wired up yet\n");
    return 2;
}

}  // namespace gr::app
