#include "solver/BindNow.h"

#include <cstdlib>

#include <unistd.h>

namespace gr::solver {

void bindEverySymbolAtStart(char** argv) {
#if defined(__linux__)
    if (std::getenv("LD_BIND_NOW")) return;
    if (setenv("LD_BIND_NOW", "1", 1) != 0) return;
    execv("/proc/self/exe", argv);
    // No restart: nothing changes but the lookups each copy makes.
    unsetenv("LD_BIND_NOW");
#else
    (void)argv;
#endif
}

}  // namespace gr::solver
