/*
 * Holds the one log that Probes write to and registers Probe's fields and operations under the
 * names that scene JSON uses. The per-frame hooks write only when logUpdates is set.
 */
#include "Probe.h"

#include "platform/core/Engine.h"
#include "platform/data/TypeBuilder.h"

namespace gr::test {

std::vector<std::string>& probeLog() {
    // Created on the first call and kept until the process ends, so entries outlive a test unless
    // it clears them.
    static std::vector<std::string> log;
    return log;
}

void Probe::onUpdate() {
    if (logUpdates) log("update");
}
void Probe::onLateUpdate() {
    if (logUpdates) log("late");
}

}  // namespace gr::test

namespace gr::test {
using gr::TypeBuilder;
GR_REGISTER(Probe) {
    t.field("label", &Probe::label);
    t.field("count", &Probe::count);
    t.field("speed", &Probe::speed);
    t.field("flag", &Probe::flag);
    t.field("other", &Probe::other);
    t.field("others", &Probe::others);
    t.field("spawn", &Probe::spawn);
    t.field("logUpdates", &Probe::logUpdates);
    t.op("Bump", &Probe::Bump);
    t.op("Add", &Probe::Add);
    t.op("SetLabel", &Probe::SetLabel);
}
}  // namespace gr::test
