/*
 * Shows a scene's listed controls at start, gated by one environment variable.
 */
#include "flow/DeveloperControls.h"

#include <cstdlib>
#include <string_view>

#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(DeveloperControls) { t.field("controls", &DeveloperControls::controls); }

bool developerOptionOn() {
    const char* v = std::getenv("GRIDRUN_DEVELOPER");
    // Unset gives null, which string_view must not receive; values such as "true" or "01" count as
    // off.
    return v && std::string_view(v) == "1";
}

void DeveloperControls::onStart() {
    if (!developerOptionOn()) return;
    for (const auto& c : controls) setShown(c, true);
}

}  // namespace gr
