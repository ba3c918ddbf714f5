/*
 * Gives each menu test an engine whose preference store is a file in a new temporary folder. The
 * constructor installs the store and reads the build order, tests then load inline scenes and
 * search the trace for errors, and the destructor drops the store before it deletes the folder.
 */
#include "MenuFixture.h"

#include <stdlib.h>

namespace gr::test {

MenuFixture::MenuFixture() : eng(EngineConfig{GRIDRUN_TEST_DIR "/data"}) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gridrun-menus-XXXXXX").string();
    // mkdtemp replaces the six X's in place. If it fails, dir stays empty and the destructor
    // deletes nothing.
    if (::mkdtemp(tmpl.data())) dir = tmpl;
    eng.setPrefs(std::make_unique<Prefs>(dir / "prefs.json"));
    eng.trace().setQuiet(true);
    std::string err;
    EXPECT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
}

MenuFixture::~MenuFixture() {
    // The engine is destroyed after this body and flushes its store then: move it off the folder first.
    eng.setPrefs(nullptr);
    // With an error code a failed delete is reported here instead of thrown out of the destructor.
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

void MenuFixture::load(const std::string& json) {
    std::string err;
    ASSERT_TRUE(eng.scenes().loadFromJson("Fixture", nlohmann::json::parse(json), err)) << err;
}

bool MenuFixture::errorMentions(const std::string& part) {
    for (const auto& e : trace().events())
        if (e.name == "error" && e.detail.find(part) != std::string::npos) return true;
    return false;
}

std::string MenuFixture::commonObjects() {
    return R"(
      { "name": "Click", "components": [ { "type": "AudioSource", "clip": "blip" } ] },
      { "name": "Error", "components": [ { "type": "AudioSource", "clip": "blip" } ] },
      { "name": "Transition", "components": [ { "type": "Animator", "parameters": { "Start": "trigger" },
                                                 "states": [ { "name": "open", "keep": true } ] } ] },)";
}

}  // namespace gr::test
