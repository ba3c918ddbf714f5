// A long session of scene changes: every scene of the build order loaded in turn, thousands of
// times, as a player wandering the menus and levels for hours would. Nothing the engine keeps may
// grow with the number of loads (objects, axis sources of the steering buttons, kept objects), and
// no load may report an error. How fast the loads go is measured by bench/scene_soak.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneManager.h"
#include "platform/input/Input.h"

namespace gr::test {
namespace {

struct Tables {
    std::size_t objects;
    std::size_t axisSources;
    std::size_t kept;
    bool operator==(const Tables&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tables& t) {
    return os << "{objects " << t.objects << ", axis sources " << t.axisSources << ", kept " << t.kept << "}";
}

TEST(SceneSoak, ThousandsOfLoadsAcrossEverySceneLeaveTheEngineTablesAsTheyWere) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    const std::vector<std::string> scenes = eng.scenes().buildOrder();
    ASSERT_FALSE(scenes.empty());
    // GRIDRUN_SOAK_LOADS lengthens the run by hand (20000 for the long soak); the suite's run is
    // long enough to show a table that grows with every load.
    const char* asked = std::getenv("GRIDRUN_SOAK_LOADS");
    const long loads = asked ? std::max(1L, std::atol(asked)) : 2000;

    auto tables = [&] {
        return Tables{ObjectTable::liveCount(), eng.input().axisSourceCount(), eng.keptScene().objectCount()};
    };
    auto cycle = [&] {
        for (const std::string& name : scenes) {
            ASSERT_TRUE(eng.scenes().loadNow(name, err)) << name << ": " << err;
            // A few frames, with a steering button held and let go, as a player's visit has.
            eng.frame(1.0 / 60);
            eng.input().pressPointer({10, 500});
            eng.frame(1.0 / 60);
            eng.input().releasePointer({10, 500});
            eng.frame(1.0 / 60);
        }
    };
    // The first round pays what is paid once a session (the kept menu music, the clip caches).
    cycle();
    eng.scenes().loadNow(scenes.front(), err);
    eng.frame(1.0 / 60);
    const Tables first = tables();

    long done = 0;
    while (done < loads) {
        cycle();
        if (HasFatalFailure()) return;
        done += static_cast<long>(scenes.size());
    }
    eng.scenes().loadNow(scenes.front(), err);
    eng.frame(1.0 / 60);
    EXPECT_EQ(tables(), first) << "after " << done << " loads";
    for (const TraceEvent& e : eng.trace().events()) EXPECT_NE(e.name, "error") << e.detail;
    RecordProperty("loads", static_cast<int>(done));
}

}  // namespace
}  // namespace gr::test
