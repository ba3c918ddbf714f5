// Every level of the game gives its build stage all the objects and templates the stage needs.
#include <gtest/gtest.h>

#include "build/BuildStageScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/GameApi.h"
#include "platform/render/Tilemap.h"

using namespace gr;

// A scene without a BuildStageScript is passed over, so only level scenes are checked, and one
// engine serves the whole build order, each load taking over from the last.
TEST(ShippedLevels, EveryBuildStageIsFullyWired) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    int levels = 0;
    for (const std::string& name : eng.scenes().buildOrder()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(eng.scenes().loadNow(name, err)) << err;
        eng.frame(1.0 / 60);
        auto* bs = eng.scene().findComponent<BuildStageScript>();
        if (!bs) continue;
        ++levels;
        // Only errors whose detail names BuildStageScript fail the level; an error from another
        // component in the same scene passes here.
        for (const TraceEvent& e : eng.trace().events())
            EXPECT_TRUE(e.name != "error" || e.detail.find("BuildStageScript") == std::string::npos) << e.detail;
        // Each kind's template can be placed in this level.
        for (size_t k = 0; k < bs->BuildObjects.size(); ++k) {
            // A null result means the template could not be built; the last trace event is then
            // printed as the reason, with the empty check guarding back().
            SceneObject* o = instantiate(bs->BuildObjects[k], Vec3{0.5f, 0.5f, 7}, Quat{});
            EXPECT_NE(o, nullptr) << "BuildObjects[" << k << "]: " << (eng.trace().events().empty() ? "" : eng.trace().events().back().detail);
            destroy(o);
        }
        SceneObject* pair = instantiate(bs->portalsParent, Vec3{}, Quat{});
        EXPECT_NE(pair, nullptr) << "portalsParent";
        destroy(pair);
        // Destroyed objects go at the end of a frame, so this one clears the trial copies before
        // the next scene loads.
        eng.frame(1.0 / 60);
    }
    // Without levels the loop checks nothing, and a plain pass would hide that.
    if (levels == 0) GTEST_SKIP() << "no level scenes in the build order yet";
}

// The start ghost shows the player where the run begins; a cactus or a rock on that cell hides it.
TEST(ShippedLevels, TheStartCellIsFreeOfDecoration) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    int levels = 0;
    for (const std::string& name : eng.scenes().buildOrder()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(eng.scenes().loadNow(name, err)) << err;
        // An inactive ghost or map still counts, hence the lookup that includes them; a scene
        // lacking either is not a level here.
        SceneObject* ghost = eng.scene().findIncludingInactive("StartGhost");
        SceneObject* map = eng.scene().findIncludingInactive("Map");
        if (!ghost || !map) continue;
        const Tilemap* tiles = map->getComponent<Tilemap>();
        ASSERT_NE(tiles, nullptr);
        ++levels;
        const Vec3 start = ghost->transform().position();
        // The ghost's z plays no part: the cell comes from x and y alone.
        const TileCell cell = tiles->worldToCell({start.x, start.y});
        EXPECT_FALSE(tiles->hasTile(cell.cx, cell.cy))
            << "the start cell (" << start.x << ", " << start.y << ") holds " << tiles->frameAt(cell.cx, cell.cy);
    }
    if (levels == 0) GTEST_SKIP() << "no level scenes in the build order yet";
}
