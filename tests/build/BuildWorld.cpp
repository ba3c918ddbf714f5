/*
 * Runs the build stage level in a headless engine and plays it through simulated pointer input. A
 * temporary data folder is made once per process, and each world writes its scene JSON there
 * before loading it by name. World points and UI box centres are both turned into screen pixels
 * and end in the same press-and-release step, which advances the engine itself, so a caller sees
 * the state after the tap. The scene file is shared, so the last one written is what a later load
 * by that name finds.
 */
#include "BuildWorld.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/data/GameApi.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"

namespace fs = std::filesystem;

namespace gr::test {

nlohmann::json buildFixtureDoc() {
    std::ifstream in(fs::path(GRIDRUN_TEST_DIR) / "BuildFixture.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// The result refers into `doc`, so edits through it change the document itself; `doc` must outlive
// it.
nlohmann::json& controllerData(nlohmann::json& doc) {
    for (auto& o : doc["objects"])
        if (o["name"] == "Map")
            for (auto& c : o["components"])
                if (c["type"] == "BuildStageScript") return c;
    throw std::runtime_error("the fixture has no BuildStageScript on Map");
}

void removeObject(nlohmann::json& doc, const std::string& name) {
    // Depth-first, stopping at the first match. The return straight after the erase matters,
    // because erasing from the array invalidates `it`.
    std::function<bool(nlohmann::json&)> drop = [&](nlohmann::json& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)["name"] == name) {
                list.erase(it);
                return true;
            }
            if (it->contains("children") && drop((*it)["children"])) return true;
        }
        return false;
    };
    if (!drop(doc["objects"])) throw std::runtime_error("the fixture has no object named " + name);
}

namespace {
/// A data folder that shares everything with the game's but the scenes. Made once per test run.
const fs::path& dataDir() {
    static const fs::path dir = [] {
        // The process id keeps test programs running at the same time out of each other's folder.
        fs::path d = fs::temp_directory_path() / ("gridrun-build-test-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "scenes");
        for (const auto& entry : fs::directory_iterator(GRIDRUN_DATA_DIR)) {
            const std::string name = entry.path().filename().string();
            // Both get their own version here. A linked build-order.json would send the write
            // below through to the game's own file.
            if (name == "scenes" || name == "build-order.json") continue;
            fs::create_directory_symlink(entry.path(), d / name);
        }
        std::ofstream(d / "build-order.json") << R"({"scenes": ["BuildFixture"]})";
        // A function given to atexit cannot capture, so the path is built again from the process
        // id. remove_all deletes the links without following them, and the error code keeps a
        // failed removal from throwing during exit.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("gridrun-build-test-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}
}  // namespace

BuildWorld::BuildWorld(const nlohmann::json& scene, const nlohmann::json& prefs) : Harness(dataDir()) {
    std::ofstream(dataDir() / "scenes" / (std::string(kScene) + ".json")) << scene.dump(1);
    eng.trace().setQuiet(true);
    std::string err;
    // ASSERT_ macros cannot be used in a constructor, so a failed step is recorded and the
    // following ones still run.
    EXPECT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    EXPECT_TRUE(writeReplayPrefs(eng, prefs, err)) << err;
    EXPECT_TRUE(eng.scenes().loadNow(kScene, err)) << err;
    frames(1);
}

BuildWorld::~BuildWorld() = default;

std::string BuildWorld::loadError(const nlohmann::json& scene) {
    std::ofstream(dataDir() / "scenes" / (std::string(kScene) + ".json")) << scene.dump(1);
    // A separate engine that runs no frames: only errors reported by the loading itself come back,
    // not those of set-up.
    Engine eng(EngineConfig{dataDir()});
    eng.trace().setQuiet(true);
    std::string err;
    if (!eng.scenes().loadBuildOrder(err)) return err;
    return eng.scenes().loadNow(kScene, err) ? std::string() : err;
}

BuildStageScript& BuildWorld::bs() {
    auto* b = eng.scene().findComponent<BuildStageScript>();
    if (!b) {
        // findComponent skips inactive objects; the controller's object stays active.
        ADD_FAILURE() << "no BuildStageScript in the running scene";
        // A reference has to be returned even after the failure, so the test carries on with this
        // stand-by controller.
        static BuildStageScript none;
        return none;
    }
    return *b;
}

SceneObject& BuildWorld::obj(const std::string& name) {
    SceneObject* o = eng.scene().findIncludingInactive(name);
    // Thrown, so that the test stops here and reports the name instead of crashing.
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
}

void BuildWorld::tapScreen(Vec2 px) {
    eng.input().pressPointer(px);
    frames(1);
    eng.input().releasePointer(px);
    frames(1);
}

void BuildWorld::tapWorld(float x, float y) {
    Camera* cam = Camera::main();
    // A failed ASSERT leaves only this helper; the calling test continues without the tap.
    ASSERT_NE(cam, nullptr);
    tapScreen(cam->worldToScreen(Vec3{x, y, 0}));
}

void BuildWorld::place(const std::string& kindButton, float x, float y) {
    tapUi("InvButton");
    tapUi(kindButton);
    tapWorld(x, y);
    tapWorld(x, y);
}

void BuildWorld::placePair(float x1, float y1, float x2, float y2) {
    place("PortalBut", x1, y1);
    tapWorld(x2, y2);
}

void BuildWorld::holdWorld(float x, float y, double seconds) {
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Worked out once, so the pointer stays on the same pixel even if the camera moves during the
    // hold.
    const Vec2 px = cam->worldToScreen(Vec3{x, y, 0});
    eng.input().pressPointer(px);
    runFor(seconds);
    eng.input().releasePointer(px);
    frames(1);
}

void BuildWorld::tapUi(const std::string& name) {
    const UiBox box = uiBox(obj(name));
    // The box is in canvas units, so its midpoint (x from 100 to 300 gives 200) still needs
    // converting to pixels.
    const Vec2 centre{(box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f};
    tapScreen(CanvasViewport::forScreen().toPixels(centre));
}

void BuildWorld::restart() {
    bs().saveBuild();
    ASSERT_TRUE(loadScene(std::string(kScene)));
    frames(2);  // the change happens at the end of the first frame; set-up runs in the second
}

// `doc` is a copy, so filling in the scene leaves the caller's document alone. A document that
// does not parse runs nothing and returns the parse error as the message.
ReplayOutcome BuildWorld::replay(nlohmann::json doc) {
    if (!doc.contains("scene")) doc["scene"] = kScene;
    Replay r;
    std::string err;
    if (!parseReplay(doc, r, err)) {
        ReplayOutcome bad;
        bad.message = err;
        return bad;
    }
    return runReplay(eng, r);
}

std::string BuildWorld::counter(const std::string& name) {
    Text* t = obj(name).getComponent<Text>();
    return t ? t->text() : "<no text>";
}

}  // namespace gr::test
