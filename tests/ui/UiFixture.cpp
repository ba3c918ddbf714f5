/*
 * Counts the presses seen by the probe, builds the test scene text and registers the probe's
 * operations under the names scene JSON calls.
 */
#include "UiFixture.h"

#include "platform/data/TypeBuilder.h"

namespace gr::test {

void UiProbe::onUpdate() {
    if (engine().input().pointerPressed()) ++pressesSeen;
}

// The comma goes in only with moreObjects, since JSON allows no trailing comma.
std::string canvasScene(const std::string& children, const std::string& moreObjects) {
    return R"({"objects": [
        {"name": "Probe", "components": [{"type": "UiProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}" +
           (moreObjects.empty() ? "" : ", " + moreObjects) + "]}";
}

using gr::TypeBuilder;
GR_REGISTER(UiProbe) {
    t.op("Click", &UiProbe::Click);
    t.op("ClickArg", &UiProbe::ClickArg);
    t.op("Name", &UiProbe::Name);
    t.op("Value", &UiProbe::Value);
}

}  // namespace gr::test
