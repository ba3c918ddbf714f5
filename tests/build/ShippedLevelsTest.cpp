// Every level of the game gives its build stage all the objects and templates the stage needs.
#include <gtest/gtest.h>

#include "build/BuildStageScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/GameApi.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace gr;

namespace {
/// Loads every scene of the build order in turn, runs its first frame and, in a level (a scene
/// with a build stage), calls `check`. Skips the test when the build has no level yet.
template <class Check>
void forEachLevel(Check check) {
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
        check(eng, *bs);
    }
    if (levels == 0) GTEST_SKIP() << "no level scenes in the build order yet";
}
}  // namespace

TEST(ShippedLevels, EveryBuildStageIsFullyWired) {
    forEachLevel([](Engine& eng, BuildStageScript& stage) {
        BuildStageScript* bs = &stage;
        for (const TraceEvent& e : eng.trace().events())
            EXPECT_TRUE(e.name != "error" || e.detail.find("BuildStageScript") == std::string::npos) << e.detail;
        // Each kind's template can be placed in this level.
        for (size_t k = 0; k < bs->buildTemplates.size(); ++k) {
            SceneObject* o = instantiate(bs->buildTemplates[k], Vec3{0.5f, 0.5f, 7}, Quat{});
            EXPECT_NE(o, nullptr) << "BuildObjects[" << k << "]: " << (eng.trace().events().empty() ? "" : eng.trace().events().back().detail);
            destroy(o);
        }
        SceneObject* pair = instantiate(bs->portalsParent, Vec3{}, Quat{});
        EXPECT_NE(pair, nullptr) << "portalsParent";
        destroy(pair);
        eng.frame(1.0 / 60);
    });
}

// The start ghost shows the player where the run begins; a cactus or a rock on that cell hides it.
TEST(ShippedLevels, TheStartCellIsFreeOfDecoration) {
    forEachLevel([](Engine& eng, BuildStageScript& stage) {
        SceneObject* ghost = eng.scene().findIncludingInactive("StartGhost");
        ASSERT_NE(ghost, nullptr) << "the level's Characters have no StartGhost";
        const Tilemap* tiles = stage.object().getComponent<Tilemap>();
        ASSERT_NE(tiles, nullptr);
        const Vec3 start = ghost->transform().position();
        const TileCell cell = tiles->worldToCell({start.x, start.y});
        EXPECT_FALSE(tiles->hasTile(cell.cx, cell.cy))
            << "the start cell (" << start.x << ", " << start.y << ") holds " << tiles->frameAt(cell.cx, cell.cy);
    });
}

// A tutorial page turns with the "forward" glyph: the "next" glyph is the next level's, on the
// level-complete panel, and a player who learned one must not mistake the other.
TEST(ShippedLevels, TutorialPagesTurnWithTheirOwnGlyph) {
    forEachLevel([](Engine& eng, BuildStageScript&) {
        eng.scene().forEachObject([&](SceneObject& o) {
            for (Button* b : o.getComponents<Button>())
                for (const OpBinding& call : b->onClick.calls) {
                    if (!call.type || call.type->name != "Tutorial") continue;
                    for (Image* icon : o.getComponentsInChildren<Image>(true))
                        EXPECT_NE(icon->frame(), "next") << o.name << " turns a tutorial page";
                }
        });
    });
}
