/*
 * Declares a behaviour that turns engine hooks into text entries in a shared log, so a test can
 * compare their exact order. Its fields and small operations give tests something to load and
 * change.
 */
#pragma once
// Test behaviours that record what the engine does to them.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Template.h"

namespace gr::test {

/// Every hook call of every Probe, as "name:hook".
std::vector<std::string>& probeLog();

class Probe : public Behaviour {
public:
    std::string label = "probe";
    int count = 0;
    float speed = 0;
    bool flag = false;
    Ref<SceneObject> other;
    std::vector<Ref<SceneObject>> others;
    Prefab spawn;
    void onCreated() override { log("created"); }
    void onEnabled() override { log("enabled"); }
    void onStart() override { log("start"); }
    void onUpdate() override;
    void onLateUpdate() override;
    void onDisabled() override { log("disabled"); }
    void onDestroyed() override { log("destroyed"); }
    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void SetLabel(const std::string& s) { label = s; }
    // Off by default, so running frames does not fill the log with update and late entries.
    bool logUpdates = false;

private:
    // Reads the label at the moment of the call, so a changed label shows in later entries only.
    void log(const char* hook) { probeLog().push_back(label + ":" + hook); }
};


}  // namespace gr::test
